// The accounts of the test server as scripts/start-db leaves them: the program's account has
// rights on the program's database and on a test database while a test lends it, never on the
// server as a whole nor the right to grant; the tests' account creates and drops test
// databases only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "support/test_database.h"

using quirel::test::TestDatabase;

namespace {

// A connection to the test server, without a database, as the given account.
std::unique_ptr<TSQLConnection> Como(const char* usuario, const char* senha) {
  auto c = std::make_unique<TSQLConnection>();
  c->Params.Add("HostName=" + TestDatabase::Host());
  c->Params.Add("Port=" + std::to_string(TestDatabase::Port()));
  c->Params.Add(std::string("User_Name=") + usuario);
  c->Params.Add(std::string("Password=") + senha);
  c->Open();
  return c;
}

unsigned Recusa(TSQLConnection& c, const std::string& sql) {
  try {
    c.ExecuteDirect(sql);
  } catch (const EDatabaseError& e) {
    return e.ErrorCode;
  }
  return 0;
}

TEST(Contas, TheProgramsAccountReachesItsOwnDatabaseOnly) {
  auto programa = Como("CyaOovb", "Jhu542607");
  for (const auto& linha : programa->Run("show grants").rows) {
    std::string g = linha.at(0).AsString();
    EXPECT_EQ(g.find("WITH GRANT OPTION"), std::string::npos) << g;
    if (g.find(" ON *.* ") != std::string::npos) {
      EXPECT_EQ(g.rfind("GRANT USAGE ON *.*", 0), 0u) << g;
    }
  }
  const std::string nome = "qtest_contas_" + std::to_string(::getpid());
  EXPECT_EQ(Recusa(*programa, "create database " + nome), 1044u);   // access denied to that database
  EXPECT_EQ(Recusa(*programa, "create user 'outro'@'%'"), 1227u);    // that needs a right of the server
  std::string emprestado;
  {
    TestDatabase db;   // lent to the program while it lives
    emprestado = db.Name();
    programa->ExecuteDirect("create table `" + db.Name() + "`.t (a int)");
    programa->ExecuteDirect("insert into `" + db.Name() + "`.t values (1)");
    EXPECT_EQ(db.Scalar("select a from t"), "1");
  }
  EXPECT_EQ(Recusa(*programa, "create database `" + emprestado + "`"), 1044u);   // given back
}

TEST(Contas, TheTestsAccountCreatesAndDropsTestDatabasesOnly) {
  auto testes = Como(TestDatabase::User(), TestDatabase::Password());
  EXPECT_EQ(Recusa(*testes, "create database quirel_contas"), 1044u);
  EXPECT_EQ(Recusa(*testes, "create database qtestx_contas"), 1044u);   // "_" is no wildcard here
  const std::string nome = "qtest_contas_" + std::to_string(::getpid());
  EXPECT_EQ(Recusa(*testes, "create database " + nome), 0u);
  EXPECT_EQ(Recusa(*testes, "drop database " + nome), 0u);
}

}  // namespace
