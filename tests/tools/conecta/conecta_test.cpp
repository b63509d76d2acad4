// The connection tool's first-operator mode: on a new database it brings the schema up and
// writes one operator who can log in; on a database that has operators it changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/login/usenha.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

int RunTool(const std::string& args) {
  return std::system((std::string(QUIREL_CONECTA) + " " + args + " >/dev/null 2>&1").c_str());
}

TEST(QuirelConecta, FirstOperatorOnlyOnAnEmptyUsersTable) {
  if (TestDatabase::Port() != 3309) GTEST_SKIP() << "the program's database port is 3309";
  TestDatabase db;
  TempDrives drives;
  std::system(("mkdir -p " + drives / "c/pelmo/quirel/dat").c_str());
  std::ofstream(drives / "c/pelmo/quirel/dat/server.dat")
      << "[SERVER]\r\nPRIMARIO=" << TestDatabase::Host() << "\r\nDB=" << db.Name() << "\r\n";

  ASSERT_EQ(RunTool("--primeiro-operador ADMIN quirel"), 0);
  EXPECT_EQ(db.Scalar("select count(*) from cdusu000"), "1");
  EXPECT_EQ(db.Scalar("select concat(UsuCod,'/',UsuNom,'/',UsuNiv) from cdusu000"), "01/ADMIN/99");
  EXPECT_TRUE(SenhaConfere(db.Scalar("select UsuSen from cdusu000"), "quirel"));
  EXPECT_FALSE(SenhaConfere(db.Scalar("select UsuSen from cdusu000"), "quirer"));
  EXPECT_FALSE(db.Scalar("select SisVerBco from tbsis000").empty());

  db.Exec("update cdusu000 set UsuNom='OUTRO'");
  ASSERT_EQ(RunTool("--primeiro-operador ADMIN quirel"), 0);
  EXPECT_EQ(db.Scalar("select group_concat(UsuNom) from cdusu000"), "OUTRO");

  EXPECT_EQ(WEXITSTATUS(RunTool("--desconhecida")), 2);
}

}  // namespace
