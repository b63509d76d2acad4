// Windows path mapping, version stamp, idle tick, single-instance lock and picture resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

using quirel::test::TempDrives;
using quirel::test::TempFolder;

namespace {

TEST(MapPath, DriveLettersBecomeFoldersUnderTheDrivesRoot) {
  TempDrives drives;
  const std::string r = drives.Path();
  struct { const char* in; std::string out; } cases[] = {
      {"c:\\pelmo\\QUIREL\\ret\\log\\", r + "/c/pelmo/quirel/ret/log/"},
      {"C:\\pelmo\\quirel\\dat\\server.dat", r + "/c/pelmo/quirel/dat/server.dat"},
      {"h:\\vqpqn\\ojwixo\\uhx\\zaia.msd", r + "/h/vqpqn/ojwixo/uhx/zaia.msd"},
      {"C:\\pelmo\\quirel\\ret\\bin\\DIzuRor.exe", r + "/c/pelmo/quirel/ret/bin/dizuror.exe"},
      {"c:\\pelmo\\tmp\\Ação.txt", r + "/c/pelmo/tmp/ação.txt"},
      {"d:relativo", r + "/d/relativo"},
      {"dat\\Etiq.INI", "dat/etiq.ini"},
      {"/home/loja/Exportar/Arquivo.TXT", "/home/loja/Exportar/Arquivo.TXT"},   // a Linux path stays
      {"PortaRomCfg.dat", "PortaRomCfg.dat"}};
  for (auto& c : cases) EXPECT_EQ(MapPath(c.in), c.out) << c.in;
  ::unsetenv("QUIREL_DRIVES");
  EXPECT_EQ(MapPath("c:\\x"), "/var/lib/quirel/c/x");
  ::setenv("QUIREL_DRIVES", (r + "/").c_str(), 1);
  EXPECT_EQ(MapPath("c:\\x"), r + "/c/x");
}

TEST(Program, VersionIsStampedIntoTheProgramFile) {
  EXPECT_EQ(ProgramVersion(), "1.0.0.0");
  EXPECT_EQ(ReadFileVersion(ProgramPath()), ProgramVersion());
  TempFolder t;
  SaveFile(t / "plain.bin", "no version here");
  EXPECT_EQ(ReadFileVersion(t / "plain.bin"), "");
  EXPECT_THROW(ReadFileVersion(t / "missing.exe"), Exception);
  EXPECT_EQ(ProgramDir().back(), '/');
}

TEST(Idle, LastInputTickIsSetByInputAndByTests) {
  SetTickSource([] { return uint64_t(50000); });
  NoteInput();
  EXPECT_EQ(LastInputTick(), 50000u);
  SetLastInputTick(1234);
  EXPECT_EQ(LastInputTick(), 1234u);
  SetTickSource(nullptr);
}

// Points XDG_RUNTIME_DIR at a temporary folder while it lives: the lock files of a test land
// there and go with it.
class TempRuntime : public TempFolder {
public:
  TempRuntime() {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old_ = v;
    ::setenv("XDG_RUNTIME_DIR", Path().c_str(), 1);
  }
  ~TempRuntime() {
    if (old_) ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }

private:
  std::optional<std::string> old_;
};

TEST(InstanceLock, SecondHolderOfTheSameNameIsRefused) {
  TempRuntime runtime;
  std::string name = "[{RIDOZORE-test-" + std::to_string(::getpid()) + "}]";
  {
    TInstanceLock first(name);
    ASSERT_TRUE(first.Acquired());
    EXPECT_EQ(first.FileName().find('['), std::string::npos);
    // another process asks for the same name while this one holds it
    pid_t child = ::fork();
    if (child == 0) {
      TInstanceLock second(name);
      ::_exit(second.Acquired() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TInstanceLock other(name + "x");
    EXPECT_TRUE(other.Acquired());
  }
  TInstanceLock again(name);   // released when the holder ends
  EXPECT_TRUE(again.Acquired());
}

TEST(InstanceLock, AFolderThatIsNotTheUsersOwnPrivateOneIsRefused) {
  TempRuntime runtime;
  TempFolder alvo;   // where a planted link would send the lock file
  const std::string dir = runtime / "quirel";
  struct Caso {
    const char* nome;
    std::function<void()> planta;
  };
  std::vector<Caso> casos = {
      {"a link to another folder", [&] { std::filesystem::create_directory_symlink(alvo.Path(), dir); }},
      {"a folder others may enter",
       [&] {
         ::mkdir(dir.c_str(), 0700);
         ::chmod(dir.c_str(), 0755);
       }},
      {"a file in its place", [&] { SaveFile(dir, "x"); }},
  };
  if (::geteuid() == 0)
    casos.push_back({"a folder of another user", [&] {
                       ::mkdir(dir.c_str(), 0700);
                       ASSERT_EQ(::chown(dir.c_str(), 4242, 4242), 0);
                     }});
  for (const Caso& c : casos) {
    std::filesystem::remove_all(dir);
    c.planta();
    TInstanceLock lock("[{RIDOZORE-test}]");
    EXPECT_FALSE(lock.Acquired()) << c.nome;
    EXPECT_NE(lock.Error().find(dir), std::string::npos) << c.nome << ": " << lock.Error();
    EXPECT_TRUE(std::filesystem::is_empty(alvo.Path())) << c.nome;
  }
  // its own private folder serves
  std::filesystem::remove_all(dir);
  TInstanceLock lock("[{RIDOZORE-test}]");
  EXPECT_TRUE(lock.Acquired()) << lock.Error();
  EXPECT_EQ(lock.Error(), "");
}

TEST(Resources, PicturesAreFoundByLibraryAndName) {
  auto f = FindResource("ZAZIVOZ.dll", "img_moldura");
  ASSERT_TRUE(f.has_value());
  TPicture p;
  ASSERT_TRUE(p.LoadFromPng(LoadFile(*f)));
  EXPECT_EQ(p.Width(), 526);
  EXPECT_EQ(p.Height(), 425);
  EXPECT_TRUE(FindResource("DIZUROR", "IMG_FOTOCAO").has_value());
  EXPECT_FALSE(FindResource("ZAZIVOZ", "IMG_NAOEXISTE").has_value());
  EXPECT_FALSE(ResourceLibraryDir("NAOHA.dll").has_value());

  TempFolder t;   // QUIREL_RESOURCES, when set, is the only place looked at
  SaveFile(t / "images/DIZUROR/IMG_DOG.png", LoadFile(*FindResource("DIZUROR", "IMG_HUM")));
  ::setenv("QUIREL_RESOURCES", t.Path().c_str(), 1);
  EXPECT_EQ(*FindResource("DIZUROR", "IMG_DOG"), t / "images/DIZUROR/IMG_DOG.png");
  EXPECT_FALSE(FindResource("DIZUROR", "IMG_HUM").has_value());
  EXPECT_FALSE(ResourceLibraryDir("ZAZIVOZ").has_value());
  ::unsetenv("QUIREL_RESOURCES");
}

TEST(Resources, PictureRefusesBytesThatAreNotPng) {
  TPicture p;
  std::string good = LoadFile(*FindResource("ZAZIVOZ", "IMG_MLDOVAL"));
  ASSERT_TRUE(p.LoadFromPng(good));
  for (std::string bad : {std::string(), std::string("GIF89a"), good.substr(0, 40), "\x89PNG\r\n\x1a\n" + std::string(40, 'x')}) {
    EXPECT_FALSE(p.LoadFromPng(bad));
    EXPECT_EQ(p.Width(), 472);   // unchanged
  }
}

}  // namespace
