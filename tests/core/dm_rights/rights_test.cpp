// The rights check against the routine catalogue of a real database.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

namespace {

class UsuPodeTest : public ::testing::Test {
protected:
  void SetUp() override {
    db_.Exec("create table tbrot000 (RotAbr varchar(9), RotNiv int, RotNom varchar(15), RotCod int,"
             " RotTip char(1), RotOrd int, RotGrp int)");
    db_.Exec("insert into tbrot000 (RotAbr,RotNiv) values ('RELPRO',5),('MANPRO',0),('TRCFIL',9)");
    dm_.dbQUIREL.Params.Assign(db_.Params());
  }
  TempDrives drives_;   // error logs of the runners land here
  TestDatabase db_;
  TDM dm_{TDM::NoConnect};
};

TEST_F(UsuPodeTest, ComparesTheRoutineLevelWithTheOperatorsLevel) {
  struct Case {
    const char* key;
    int level;
    int expected;
  };
  const Case cases[] = {
      {"NAOCATAL", 0, 1},    // not in the catalogue: free for everybody, level 0 included
      {"NAOCATAL", 9, 1},
      {"RELPRO", 4, 0},      // below the routine's level
      {"RELPRO", 5, 1},      // equal
      {"RELPRO", 6, 1},      // above
      {"MANPRO", 0, 1},
      {"TRCFIL", 8, 0},
      {"relpro", 4, 0},      // the server compares keys without regard to case
      {"X' or '1'='1", 0, 1},   // typed text stays one literal: no routine has that key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " at level " + std::to_string(c.level));
    dm_.Usuario.niv = c.level;
    EXPECT_EQ(dm_.UsuPode(c.key), c.expected);
  }
}

TEST_F(UsuPodeTest, RefusesWhenTheCatalogueCannotBeRead) {
  dm_.Usuario.niv = 99;
  ASSERT_EQ(dm_.UsuPode("RELPRO"), 1);
  db_.Exec("drop table tbrot000");
  EXPECT_EQ(dm_.UsuPode("RELPRO"), 0);
  EXPECT_EQ(dm_.UsuPode("NAOCATAL"), 0);
}

TEST(AchaCmb, FindsTheFirstEqualItem) {
  TDM dm(TDM::NoConnect);
  TStringList l;
  EXPECT_EQ(dm.AchaCmb("TODOS", l), -1);
  for (const char* s : {"TODOS", "MATRIZ", "Filial", "MATRIZ"}) l.Add(s);
  EXPECT_EQ(dm.AchaCmb("MATRIZ", l), 1);
  EXPECT_EQ(dm.AchaCmb("FILIAL", l), -1);   // exact text, as the list holds it
  EXPECT_EQ(dm.AchaCmb("", l), -1);
}

}  // namespace
