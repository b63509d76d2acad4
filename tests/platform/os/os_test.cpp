// Windows path mapping, version stamp, idle tick, single-instance lock and picture resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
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

// A settings file put in place by a shop is read whatever the case of its name: the documented
// name first, else another spelling; the installation log says once which file was read, and
// again when another one is; a file looked for and not there writes nothing.
TEST(ArquivoInstalado, TheDocumentedNameFirstThenAnyCaseAndTheLogSaysWhich) {
  TempDrives drives;
  const std::string dat = drives / "c/pelmo/quirel/ret/dat/";
  ForceDirectories(dat);
  const std::string documentado = "c:\\pelmo\\quirel\\ret\\dat\\NFe.ini";
  struct Caso {
    const char* nome;
    std::vector<std::string> arquivos;   // what the shop put in the folder
    std::string lido;                    // the file name returned
    std::string linha;                   // the log's new line, after the time stamp ("" none)
  } casos[] = {
      {"nenhum: nada a dizer", {}, "NFe.ini", ""},
      {"em minúsculas", {"nfe.ini"}, "nfe.ini", "NFe.ini: lido " + dat + "nfe.ini"},
      {"em maiúsculas", {"NFE.INI"}, "NFE.INI", "NFe.ini: lido " + dat + "NFE.INI"},
      {"como documentado", {"NFe.ini"}, "NFe.ini", "NFe.ini: lido " + dat + "NFe.ini"},
      {"o documentado vence", {"NFe.ini", "nfe.ini", "NFE.INI"}, "NFe.ini",
       "NFe.ini: lido " + dat + "NFe.ini (não lidos: NFE.INI, nfe.ini)"},
      {"duas grafias sem a documentada", {"nfe.ini", "NFE.INI"}, "NFE.INI",
       "NFe.ini: lido " + dat + "NFE.INI (não lidos: nfe.ini)"},
      {"uma pasta com o nome não é o arquivo", {"nfe.ini/"}, "NFe.ini", ""},
      {"de novo como documentado", {"NFe.ini"}, "NFe.ini", "NFe.ini: lido " + dat + "NFe.ini"},
      {"outro nome não serve", {"nfe.ini.bak", "nfe.in"}, "NFe.ini", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove_all(dat);
    ForceDirectories(dat);
    for (const std::string& a : c.arquivos)
      if (a.back() == '/') ForceDirectories(dat + a);
      else SaveFile(dat + a, "[NFCe]\r\nIdCSC=1\r\n");
    auto log = [] { return FileExists(LogInstalacao()) ? LoadFile(LogInstalacao()) : std::string(); };
    const std::string antes = log();
    EXPECT_EQ(ArquivoInstalado(documentado), dat + c.lido);
    const std::string novo = log().substr(antes.size());
    EXPECT_EQ(novo.empty() ? "" : novo.substr(20), c.linha.empty() ? "" : c.linha + "\n");
    // asked again, it says nothing more
    ArquivoInstalado(documentado);
    EXPECT_EQ(log().size(), antes.size() + novo.size());
  }
  // A name without a folder is a file of the working folder.
  TempFolder trabalho;
  const auto atual = std::filesystem::current_path();
  std::filesystem::current_path(trabalho.Path());
  SaveFile(trabalho / "portaromcfg.DAT", "LPT1");
  EXPECT_EQ(ArquivoInstalado("PortaRomCfg.dat"), "portaromcfg.DAT");
  std::filesystem::current_path(atual);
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

// Points XDG_RUNTIME_DIR (and XDG_CACHE_HOME, the lock's fall-back) at a temporary folder
// while it lives: the lock files of a test land there and go with it.
class TempRuntime : public TempFolder {
public:
  TempRuntime() {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old_ = v;
    if (const char* v = std::getenv("XDG_CACHE_HOME")) oldCache_ = v;
    ::setenv("XDG_RUNTIME_DIR", Path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (*this / "cache").c_str(), 1);
  }
  ~TempRuntime() {
    if (old_) ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    if (oldCache_) ::setenv("XDG_CACHE_HOME", oldCache_->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
  }

private:
  std::optional<std::string> old_, oldCache_;
};

// True when another process asking for the lock `name` is refused.
bool OutroProcessoRecusado(const std::string& name) {
  pid_t child = ::fork();
  if (child == 0) {
    TInstanceLock second(name);
    ::_exit(second.Acquired() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, SecondHolderOfTheSameNameIsRefused) {
  TempRuntime runtime;
  std::string name = "[{RIDOZORE-test-" + std::to_string(::getpid()) + "}]";
  {
    TInstanceLock first(name);
    ASSERT_TRUE(first.Acquired());
    EXPECT_EQ(first.FileName().find('['), std::string::npos);
    // another process asks for the same name while this one holds it
    EXPECT_TRUE(OutroProcessoRecusado(name));
    TInstanceLock other(name + "x");
    EXPECT_TRUE(other.Acquired());
  }
  TInstanceLock again(name);   // released when the holder ends
  EXPECT_TRUE(again.Acquired());
}

// Another user of the machine made the runtime folder first (or put a link or a file there):
// the program still starts, its lock in a private folder of the user's own, the same one for
// every start, and nothing of the planted folder is touched.
TEST(InstanceLock, AFolderSomebodyElseMadeFirstGivesWayToOneOfTheUsersOwn) {
  TempRuntime runtime;
  TempFolder alvo;   // where a planted link would send the lock file
  const std::string dir = runtime / "quirel", reserva = runtime / "cache/quirel";
  const std::string name = "[{RIDOZORE-test-" + std::to_string(::getpid()) + "}]";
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
    SCOPED_TRACE(c.nome);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(runtime / "cache");
    c.planta();
    {
      TInstanceLock lock(name);
      ASSERT_TRUE(lock.Acquired()) << lock.Error();
      EXPECT_EQ(ExtractFilePath(lock.FileName()), reserva + "/");
      EXPECT_TRUE(OutroProcessoRecusado(name));
      struct stat st {};
      ASSERT_EQ(::lstat(reserva.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(alvo.Path()));
  }
  // Neither folder serves: refused, naming both.
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(runtime / "cache");
  std::filesystem::create_directory_symlink(alvo.Path(), dir);
  std::filesystem::create_directories(runtime / "cache");
  std::filesystem::create_directory_symlink(alvo.Path(), reserva);
  {
    TInstanceLock lock(name);
    EXPECT_FALSE(lock.Acquired());
    EXPECT_NE(lock.Error().find(dir), std::string::npos) << lock.Error();
    EXPECT_NE(lock.Error().find(reserva), std::string::npos) << lock.Error();
  }
  EXPECT_TRUE(std::filesystem::is_empty(alvo.Path()));
  // its own private folder serves first
  std::filesystem::remove_all(dir);
  TInstanceLock lock(name);
  EXPECT_TRUE(lock.Acquired()) << lock.Error();
  EXPECT_EQ(lock.Error(), "");
  EXPECT_EQ(ExtractFilePath(lock.FileName()), dir + "/");
}

// Names read from the database or a document, as a hostile one would store them.
TEST(NomeDeArquivo, OnlyTheFileNamePartOfAStoredTextIsKept) {
  struct { std::string in, out; } cases[] = {
      {"35240312345678000195550010000001231000001234-nfe.xml", "35240312345678000195550010000001231000001234-nfe.xml"},
      {"  nota fiscal ação.xml ", "nota fiscal ação.xml"},
      {"../../../../tmp/victim", "victim"},
      {"/etc/cron.d/x.xml", "x.xml"},
      {"..\\..\\windows\\x.xml", "x.xml"},
      {"c:\\pelmo\\tmp\\..\\x.xml", "x.xml"},
      {"a/b\\c.xml", "c.xml"},
      {"..", ""},
      {"../..", ""},
      {"x/.", ""},
      {"pasta/", ""},
      {"", ""},
      {"   ", ""},
      {"a\nb.xml", ""},
      {"a\rb.xml", ""},
      {"a\tb.xml", ""},
      {std::string("a\0b.xml", 7), ""},
      {"a\x7f.xml", ""},
      {std::string(256, 'x'), ""},
      {std::string(255, 'x'), std::string(255, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(NomeDeArquivo(c.in), c.out) << c.in;
}

TEST(PastaTemporaria, APrivateFolderThatGoesWithWhatItHolds) {
  TempFolder tmp;
  const char* antes = std::getenv("TMPDIR");
  std::optional<std::string> velho;
  if (antes) velho = antes;
  ::setenv("TMPDIR", tmp.Path().c_str(), 1);
  std::string caminho;
  {
    TPastaTemporaria p;
    caminho = p.Caminho();
    EXPECT_EQ(ExtractFilePath(caminho), tmp.Path() + "/");
    struct stat st {};
    ASSERT_EQ(::lstat(caminho.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(p.Arquivo("../../../../tmp/victim"), caminho + "/victim");
    EXPECT_EQ(p.Arquivo("..", "123-nfe.xml"), caminho + "/123-nfe.xml");
    EXPECT_EQ(p.Arquivo("", ""), caminho + "/arquivo");
    SaveFile(p.Arquivo("nota.xml"), "x");
    std::filesystem::create_directory(caminho + "/sub");
    SaveFile(caminho + "/sub/y", "y");
    TPastaTemporaria outra;
    EXPECT_NE(outra.Caminho(), caminho);
  }
  EXPECT_FALSE(std::filesystem::exists(caminho));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
  if (velho) ::setenv("TMPDIR", velho->c_str(), 1);
  else ::unsetenv("TMPDIR");
}

// A work folder under the drives folder that somebody replaced (a link, a file, a folder of
// another user), at its own place or on the way to it, is refused with its name and nothing
// is written where it leads; missing folders are made private.
TEST(PastaDeTrabalho, CreatedPrivateOrRefusedWhenNotTheUsersOwn) {
  TempDrives drives;
  TempFolder alheia;
  const std::string tmp = MapPath("c:\\pelmo\\quirel\\tmp\\");
  EXPECT_EQ(PastaDeTrabalho(tmp), tmp);
  for (const std::string& d : {drives / "c", drives / "c/pelmo", drives / "c/pelmo/quirel", drives / "c/pelmo/quirel/tmp"}) {
    struct stat st {};
    ASSERT_EQ(::lstat(d.c_str(), &st), 0) << d;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
  EXPECT_EQ(PastaDeTrabalho(drives / "c/pelmo/quirel/tmp"), tmp);   // there already: served again

  struct Caso {
    const char* nome;
    std::string pasta;   // the one replaced
    std::function<void(const std::string&)> planta;
    bool soRoot = false;
  };
  std::vector<Caso> casos = {
      {"a link in its place", drives / "c/pelmo/quirel/tmp",
       [&](const std::string& d) { std::filesystem::create_directory_symlink(alheia.Path(), d); }},
      {"a link on the way", drives / "c/pelmo",
       [&](const std::string& d) { std::filesystem::create_directory_symlink(alheia.Path(), d); }},
      {"a file in its place", drives / "c/pelmo/quirel/tmp", [&](const std::string& d) { SaveFile(d, "x"); }},
      {"a folder of another user", drives / "c/pelmo/quirel/tmp",
       [&](const std::string& d) {
         ::mkdir(d.c_str(), 0777);
         ASSERT_EQ(::chown(d.c_str(), 4242, 4242), 0);
       },
       true},
      {"a folder of another user on the way", drives / "c/pelmo",
       [&](const std::string& d) {
         ::mkdir(d.c_str(), 0777);
         ASSERT_EQ(::chown(d.c_str(), 4242, 4242), 0);
       },
       true},
  };
  for (const Caso& c : casos) {
    if (c.soRoot && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.nome);
    std::filesystem::remove_all(drives / "c");
    std::filesystem::create_directories(ExtractFilePath(c.pasta));
    c.planta(c.pasta);
    try {
      PastaDeTrabalho(tmp);
      ADD_FAILURE() << "aceita";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find("A pasta " + c.pasta + " não pode ser usada"), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(std::filesystem::is_empty(alheia.Path()));
  }
  // A folder a setting names outside the drives folder is checked itself.
  TempFolder outra;
  std::filesystem::create_directory_symlink(alheia.Path(), outra / "fora");
  EXPECT_THROW(PastaDeTrabalho(outra / "fora"), Exception);
  EXPECT_EQ(PastaDeTrabalho(alheia / "nova"), alheia / "nova/");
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
