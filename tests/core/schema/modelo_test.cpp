// The test databases that start at the newest schema: what they hold is what the upgrade gives,
// also after a test changed them in any way and they are taken again.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "support/newest_schema.h"
#include "support/temp_folder.h"

using quirel::test::NewestSchemaDatabase;
using quirel::test::ResetToNewestSchema;
using quirel::test::TempDrives;
using quirel::test::TestDatabase;

namespace {

std::vector<std::string> Coluna(TSQLConnection& c, const std::string& sql, int col) {
  std::vector<std::string> out;
  for (const auto& r : c.Run(sql).rows) out.push_back(r[col].AsString());
  return out;
}

// Everything a test could see of a database: each table's definition with its counter and the
// checksum of its rows, its views, functions and triggers (without their definer).
std::string Retrato(TestDatabase& db) {
  static const std::regex definer(R"(DEFINER=`[^`]*`@`[^`]*`\s*)");
  TSQLConnection c;
  db.Configure(c);
  std::string r;
  std::vector<std::string> tabelas = Coluna(c, "show full tables", 0), tipos = Coluna(c, "show full tables", 1);
  for (std::size_t i = 0; i < tabelas.size(); ++i) {
    const std::string& t = tabelas[i];
    if (tipos[i] == "VIEW") {
      r += "VIEW " + t + "\n";
      continue;
    }
    std::string definicao = Coluna(c, "show create table `" + t + "`", 1)[0];
    std::replace(definicao.begin(), definicao.end(), '\n', ' ');   // one line per table, named in it
    r += definicao + " checksum " + Coluna(c, "checksum table `" + t + "`", 1)[0] + "\n";
  }
  for (const std::string& f : Coluna(c, "select routine_name from information_schema.routines where routine_schema=database() order by 1", 0))
    r += std::regex_replace(Coluna(c, "show create function `" + f + "`", 2)[0], definer, "") + "\n";
  std::vector<std::string> gatilhos = Coluna(c, "show triggers", 0);
  std::sort(gatilhos.begin(), gatilhos.end());
  for (const std::string& g : gatilhos)
    r += std::regex_replace(Coluna(c, "show create trigger `" + g + "`", 2)[0], definer, "") + "\n";
  return r;
}

// The lines of one picture the other lacks ("-" expected, "+" found), so a failure names them.
std::string Diferenca(const std::string& esperado, const std::string& visto) {
  auto linhas = [](const std::string& t) {
    std::multiset<std::string> out;
    std::size_t i = 0;
    for (std::size_t j; (j = t.find('\n', i)) != std::string::npos; i = j + 1) out.insert(t.substr(i, j - i));
    return out;
  };
  std::multiset<std::string> a = linhas(esperado), b = linhas(visto);
  std::vector<std::string> so;
  std::string r;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(so));
  for (const auto& l : so) r += "- " + l + "\n";
  so.clear();
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(so));
  for (const auto& l : so) r += "+ " + l + "\n";
  return r;
}

TEST(TemplateDatabase, HoldsWhatTheUpgradeGivesAndComesBackAfterAnyChange) {
  TempDrives drives;
  TestDatabase atualizado;
  {
    TDM dm(TDM::NoConnect);
    dm.dbQUIREL.Params.Assign(atualizado.Params());
    esquema::Atualiza(dm, esquema::Passos(), nullptr);
  }
  const std::string esperado = Retrato(atualizado);
  ASSERT_NE(esperado.find("CREATE TABLE `cdent000`"), std::string::npos);
  ASSERT_NE(esperado.find("cdpes00t_seq"), std::string::npos);

  // A database the test server hands out, and one made empty and brought to the template.
  EXPECT_EQ(Diferenca(esperado, Retrato(*std::make_unique<NewestSchemaDatabase>())), "");
  TestDatabase db;
  ResetToNewestSchema(db.Name());
  ASSERT_EQ(Diferenca(esperado, Retrato(db)), "");

  // What tests do to their database; each is undone by the next reset.
  const std::vector<std::vector<std::string>> mudancas = {
      {"insert into tbtip022 (TipCod,TipDsc,TipBan) values (99,'NOVO',1)"},                 // rows added to seeded rows
      {"delete from tbsis000"},                                                               // seeded rows gone
      {"update tbtip001 set TipDsc = concat(TipDsc, 'x')"},                                  // seeded rows changed
      {"insert into cdent000 (EntFil) values (1)"},                                          // rows and counter
      {"insert into cdent000 (EntFil) values (1)", "delete from cdent000"},                  // counter only
      {"insert into tbtip015 (TipDsc) values ('X')", "delete from tbtip015 where TipDsc='X'"},// a seeded counter
      {"alter table cdent000 add column Nova int"},                                          // definition
      {"alter table tbtip022 drop primary key"},                                             // index of a seeded table
      {"drop table tbtip001"},                                                                // a table gone
      {"create table sobra (x int)", "create view vista as select 1 as x"},                  // objects added
      {"drop trigger cdpes00t_seq"},                                                          // a trigger gone
      {"drop function isnumeric", "create function isnumeric(s text) returns int return 0"}, // a function changed
      {"create trigger extra before insert on cdent000 for each row set new.EntFil = 2"},    // a trigger added
  };
  for (const auto& m : mudancas) {
    SCOPED_TRACE(m[0]);
    for (const std::string& s : m) db.Exec(s);
    ASSERT_NE(Retrato(db), esperado);
    ResetToNewestSchema(db.Name());
    EXPECT_EQ(Diferenca(esperado, Retrato(db)), "");
  }
}

}  // namespace
