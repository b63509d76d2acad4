// Starts the program as a person would (offscreen), sees it come up against a database of its
// own and ask for the login, then asks it to close (with the login window open) and sees it end
// cleanly; a second copy started meanwhile ends at once without touching the first.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/schema/esquema.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

using quirel::test::TempFolder;
using quirel::test::TestDatabase;

namespace {

// The program running with its error output captured.
class Program {
public:
  Program(const std::string& drives, const std::string& runtime) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      setenv("QUIREL_DRIVES", drives.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      setenv("QUIREL_TRACE", "1", 1);
      execl(QUIREL_APP, QUIREL_APP, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~Program() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // Waits up to the time given for a line of output containing the text.
  bool WaitFor(const std::string& text, int seconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, int(left.count())) <= 0) continue;
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) output.append(buf, size_t(n));
      else if (n == 0) return output.find(text) != std::string::npos;
    }
    return true;
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    WaitFor("\x01", 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Terminate() { kill(pid_, SIGTERM); }
  // Bytes the process has read through read() and the like so far (/proc/<pid>/io "rchar").
  long long BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
      if (key == "rchar:") return value;
    return -1;
  }
  // Whether a shared library whose file name begins with `name` is mapped into the process.
  bool Maps(const std::string& name) const {
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find("/" + name) != std::string::npos) return true;
    return false;
  }
  std::string output;

private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
};

TEST(RealProgram, StartsShowsTheMainWindowAndClosesCleanly) {
  TestDatabase db;
  db.Exec("create table cdfil000 (FilCod int primary key, FilFan varchar(40), FilRaz varchar(60), FilRed varchar(20),"
          " FilEtq varchar(30), FilCGC varchar(18), FilCrt char(1), FilAlqPis double, FilAlqCof double,"
          " FilInd char(1), FilAtu char(1), FilDtCad date)");
  // the start gives the branch its SPED periods
  db.Exec("create table cdspd0f0 (SpdFil tinyint, SpdRef char(6), SpdDti date, SpdDtf date, SpdSta char(2),"
          " primary key (SpdFil, SpdRef))");
  db.Exec("insert into cdfil000 (FilCod, FilFan, FilAtu) values (1, 'Loja', 'S')");
  db.Exec("create table tbsis000 (SisVerBco char(8), SisEsp char(1), SisEnt char(1), SisTipBlc char(1), SisUsoCom char(1))");
  db.Exec(std::string("insert into tbsis000 values ('") + esquema::VersaoAtual + "','N','N','N','N')");
  TempFolder drives, runtime;
  // the program goes to the test server's port, as every database test does
  SaveFile(drives / "c/pelmo/quirel/dat/server.dat", db.ServerDat());

  Program first(drives.Path(), runtime.Path());
  ASSERT_TRUE(first.WaitFor("pedindo login")) << first.output;
  EXPECT_NE(first.output.find("pedindo login: QUIREL V."), std::string::npos) << first.output;
  EXPECT_NE(first.output.find(std::string(" / BD V.") + esquema::VersaoAtual), std::string::npos) << first.output;
  // The version shown is the program's compiled stamp: up to the login it has read far less
  // than its own file holds (reading the file for the stamp took seconds and hundreds of MB).
  long long lido = first.BytesRead();
  ASSERT_GE(lido, 0);
  EXPECT_LT(lido, static_cast<long long>(std::filesystem::file_size(QUIREL_APP)) / 2);
#ifdef QUIREL_LAZY
  // The libraries of occasional work (printing, reports, web services, signing, the camera,
  // zip files) are loaded when first used, not to show the login window.
  for (const char* lib : {"libcurl.", "libcups.", "libcairo.", "libpango-", "libgobject-", "libxmlsec1.",
                          "libxmlsec1-openssl.", "libzint.", "libqrencode.", "libv4l2.", "libzip."})
    EXPECT_FALSE(first.Maps(lib)) << lib << " carregada antes do login";
#ifdef QUIREL_LAZY_CHARTS
  EXPECT_FALSE(first.Maps("libQt6Charts.")) << "Qt Charts carregada antes do login";
#endif
  EXPECT_TRUE(first.Maps("libQt6Widgets.")) << "a leitura dos mapas do processo falhou";
#endif

  // A second copy meets the first one's lock. Its message box waits for an answer, so it is
  // seen through its trace and then stopped.
  Program second(drives.Path(), runtime.Path());
  EXPECT_TRUE(second.WaitFor("outra cópia em execução")) << second.output;
  EXPECT_EQ(second.output.find("pedindo login"), std::string::npos);

  first.Terminate();
  EXPECT_TRUE(first.WaitFor("encerrado")) << first.output;
  EXPECT_EQ(first.Wait(), 0) << first.output;
  // Nothing failed against the database: no error log was written (the installation log says
  // which settings files were read).
  if (DirectoryExists(drives / "c/pelmo/quirel/ret/log"))
    for (const auto& e : std::filesystem::directory_iterator(drives / "c/pelmo/quirel/ret/log"))
      EXPECT_NE(e.path().extension(), ".err") << e.path() << "\n" << first.output;
  EXPECT_NE(LoadFile(drives / "c/pelmo/quirel/ret/log/Instalacao.log").find("server.dat: lido "), std::string::npos);
}

}  // namespace
