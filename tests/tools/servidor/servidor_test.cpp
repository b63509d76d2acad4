// scripts/start-db as a new machine runs it: a server of its own made from nothing. Two set up at
// once (two worktrees, two CI runs) each keep their temporary files in a folder of their own,
// inside their data folder, and both answer; scripts/stop-db ends each.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

namespace {

using quirel::test::TempFolder;

// A port nothing listens on now, as the system hands one out.
int PortaLivre() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    if (s >= 0) close(s);
    return 0;
  }
  close(s);
  return ntohs(a.sin_port);
}

std::string Script(const char* nome) { return std::string(std::getenv("QUIREL_SOURCE_DIR")) + "/scripts/" + nome; }

struct Servidor {
  std::string pasta;
  int porta = 0;
  std::string Ambiente() const {
    return "QUIREL_DB_DIR='" + pasta + "' QUIREL_DB_PORT=" + std::to_string(porta) + " QUIREL_DB_NAME=QUIREL_SERVIDOR ";
  }
};

class StartDb : public ::testing::Test {
protected:
  TempFolder tmp;
  Servidor a{tmp / "a", PortaLivre()}, b{tmp / "b", PortaLivre()};

  void TearDown() override {
    for (const Servidor* s : {&a, &b}) std::system((s->Ambiente() + "bash '" + Script("stop-db") + "'").c_str());
  }
  // A variable of the server on its port, asked by the tests' account the script made.
  static std::string Variavel(const Servidor& s, const std::string& nome) {
    TSQLConnection c;
    c.Params.Add("HostName=127.0.0.1");
    c.Params.Add("Port=" + std::to_string(s.porta));
    c.Params.Add("User_Name=QrlTeste");
    c.Params.Add("Password=QrlTeste.3309");
    c.Open();
    return c.Run("select @@" + nome).rows.at(0).at(0).AsString();
  }
};

TEST_F(StartDb, TwoServersSetUpAtOnceEachKeepTheirOwnTemporaryFolder) {
  ASSERT_NE(a.porta, 0);
  ASSERT_NE(b.porta, 0);
  ASSERT_NE(a.porta, b.porta);
  // Both scripts run together; each writes its exit status and what it said.
  std::string linha;
  for (const Servidor* s : {&a, &b})
    linha += "(" + s->Ambiente() + "bash '" + Script("start-db") + "' >'" + s->pasta + ".saida' 2>&1; echo $? >'" +
             s->pasta + ".rc') & ";
  ASSERT_EQ(std::system(("(" + linha + "wait)").c_str()), 0);
  for (const Servidor* s : {&a, &b}) {
    SCOPED_TRACE(s->pasta);
    EXPECT_EQ(Trim(LoadFile(s->pasta + ".rc")), "0") << LoadFile(s->pasta + ".saida");
    std::string temporaria;
    ASSERT_NO_THROW(temporaria = Variavel(*s, "tmpdir")) << LoadFile(s->pasta + ".saida");
    EXPECT_EQ(temporaria, s->pasta + "/tmp");
    struct stat st {};
    ASSERT_EQ(stat(temporaria.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

}  // namespace
