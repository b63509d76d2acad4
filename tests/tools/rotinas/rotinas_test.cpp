// The catalogue tool as scripts/run calls it for the local database, before the first
// operator: a new database gets the start set, and the next runs change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/menu/catalogo.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

namespace {

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

// Runs a tool with `entrada` (no quotes in it) as its standard input.
int Roda(const char* programa, const std::string& args, const std::string& entrada = "") {
  return std::system(
      ("printf '" + entrada + "' | " + std::string(programa) + " " + args + " >/dev/null 2>&1").c_str());
}

TEST(QuirelRotinas, ANewDatabaseGetsTheStartSetOnce) {
  TestDatabase db;
  TempDrives drives;
  std::system(("mkdir -p " + drives / "c/pelmo/quirel/dat").c_str());
  std::ofstream(drives / "c/pelmo/quirel/dat/server.dat") << db.ServerDat();   // host, port and database
  auto tabelas = [&] {
    return db.Scalar("select concat((select count(*) from tbrotgrp),'/',(select count(*) from tbrot000),'/',"
                     "(select count(*) from cdrotnom),'/',(select count(*) from cdusu000))");
  };

  for (int vez = 0; vez < 2; ++vez) {
    ASSERT_EQ(Roda(QUIREL_ROTINAS, "--inicial"), 0);
    ASSERT_EQ(Roda(QUIREL_CONECTA, "--primeiro-operador ADMIN", "quirel\\n"), 0);
    const TCatalogo c = CatalogoInicial();
    EXPECT_EQ(tabelas(), std::to_string(c.grupos.size()) + "/" + std::to_string(c.rotinas.size()) + "/" +
                             std::to_string(c.nomes.size()) + "/1");
  }
  EXPECT_EQ(db.Scalar("select concat(r.RotNiv,'/',u.UsuNiv) from tbrot000 r, cdusu000 u where r.RotAbr='MANUSU'"),
            "99/99");
  EXPECT_EQ(WEXITSTATUS(Roda(QUIREL_ROTINAS, "")), 2);
}

}  // namespace
