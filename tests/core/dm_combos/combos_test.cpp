// Combo boxes filled from a query of a real database, with their item keys and searches.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "core/dm/ufillcmb.h"
#include "platform/ui/stdctrls.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

namespace {

// Members are destroyed in reverse order, so the query, which points at the module's connection,
// goes before the module, and the module before the test database.
class CombosTest : public ::testing::Test {
protected:
  void SetUp() override {
    db_.Exec("create table cdfil000 (FilCod int primary key, FilRed varchar(15), FilCGC varchar(18))");
    db_.Exec("insert into cdfil000 values (1,'MATRIZ','11.111.111/0001-11'),(2,'FILIAL 2','22'),(3,'CENTRO','33')");
    // The module takes the test database's settings directly; DataModuleCreate is not called here.
    dm_.dbQUIREL.Params.Assign(db_.Params());
    q_.Connection = &dm_.dbQUIREL;
    q_.SQL.Add("select FilCod,FilRed,FilCGC from cdfil000 order by FilCod");
  }
  // Item texts with their keys, "text(ipar,spar)".
  static std::string Items(const TComboBox& c) {
    std::string s;
    for (int i = 0; i < c.Items.Count(); ++i) {
      // An item without a key prints as "()", which keeps it apart from one whose key is zero and
      // empty, "(0,)".
      const TGener* g = GenerDoItem(c, i);
      s += c.Items[i] + (g ? "(" + std::to_string(g->ipar()) + "," + g->spar() + ")" : "()") + " ";
    }
    return s;
  }
  TempDrives drives_;
  TestDatabase db_;
  TDM dm_{TDM::NoConnect};
  TSQLQuery q_;
  TComboBox cmb_{nullptr};
};

TEST_F(CombosTest, FillCmbAddsOneItemPerRowWithTheKeysOfItsKind) {
  struct Case {
    const char* prc;
    const char* kind;
    const char* items;
  };
  // Kind N fills only the number, A only the text, D both. The row 2, 'FILIAL 2', '22' therefore
  // gives (2,), (0,22) and, listed by FilCGC, 22(2,FILIAL 2).
  const Case cases[] = {
      {"FilRed", "N", "TODOS(0,) MATRIZ(1,) FILIAL 2(2,) CENTRO(3,) "},
      {"FilRed", "A", "TODOS(0,) MATRIZ(0,11.111.111/0001-11) FILIAL 2(0,22) CENTRO(0,33) "},
      {"FilCGC", "D", "11.111.111/0001-11(1,MATRIZ) 22(2,FILIAL 2) 33(3,CENTRO) "},
      {"FilRed", "X", "TODOS(0,) "},   // an unknown kind adds no row
      {"CnjDsc", "X", "NENHUM(0,) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prc) + " " + c.kind);
    // This leftover appears in no expected list, so each fill has to drop the earlier items first.
    cmb_.Items.Add("antigo");
    std::string alf = std::string(c.prc) == "FilCGC" ? "FilRed" : "FilCGC";
    if (std::string(c.prc) == "CnjDsc") {
      TSQLQuery sets(&dm_.dbQUIREL);
      // The condition 1=0 yields the columns but no row, which leaves just the leading item.
      sets.SQL.Add("select 1 as CnjCod,'Conjunto' as CnjDsc from dual where 1=0");
      EXPECT_TRUE(dm_.FillCmb(cmb_, sets, c.prc, "CnjDsc", "CnjCod", c.kind));
    } else {
      EXPECT_TRUE(dm_.FillCmb(cmb_, q_, c.prc, alf, "FilCod", c.kind));
    }
    EXPECT_EQ(Items(cmb_), c.items);
    EXPECT_FALSE(q_.Active());   // the dataset is left closed
  }
}

TEST_F(CombosTest, FillCmbOverAnEmptyBranchListHoldsOnlyTodos) {
  db_.Exec("delete from cdfil000");
  dm_.FillCmb(cmb_, q_, "FilRed", "FilCGC", "FilCod", "N");
  EXPECT_EQ(Items(cmb_), "TODOS(0,) ");
}

TEST_F(CombosTest, AchaCmbGenFindsTheItemByTextOrNumericKey) {
  dm_.FillCmb(cmb_, q_, "FilRed", "FilRed", "FilCod", "D");
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "2", "N"), 2);
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, " 3", "D"), 3);
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "0", "N"), 0);        // the TODOS item
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "9", "N"), -1);
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "CENTRO", "A"), 3);
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "centro", "A"), -1);
  // The search text is converted to a number once there is an item to compare, so "abc" throws on
  // a filled list.
  EXPECT_THROW(dm_.AchaCmbGen(cmb_, "abc", "N"), EConvertError);
  cmb_.Clear();
  EXPECT_EQ(dm_.AchaCmbGen(cmb_, "abc", "N"), -1);     // nothing to compare: nothing converted
}

TEST_F(CombosTest, TFillCmbFillsReadsKeysAndDropsThem) {
  TFillCmb f(q_, "FilRed", "FilCGC", "FilCod", "D");
  // prm gives the text of the leading item, which has key 0.
  f.prm = "TODAS";
  EXPECT_TRUE(f.Fill(cmb_));
  EXPECT_EQ(Items(cmb_), "TODAS(0,) MATRIZ(1,11.111.111/0001-11) FILIAL 2(2,22) CENTRO(3,33) ");
  EXPECT_EQ(f.getInt(2), 2);
  EXPECT_EQ(f.getStr(3), "33");
  // An index past the last item reads as 0 instead of failing.
  EXPECT_EQ(f.getInt(99), 0);
  EXPECT_EQ(f.AchaCmbObj("3", "N"), 3);
  EXPECT_EQ(f.AchaCmbObj("22", "A"), 2);
  EXPECT_EQ(&f.cds(), &q_);
  EXPECT_EQ(f.KillObj(), -1);
  EXPECT_EQ(f.getInt(2), 0);
  EXPECT_EQ(f.AchaCmbObj("3", "N"), -1);
  EXPECT_EQ(cmb_.Items.Count(), 4);   // the items stay, without keys
}

TEST_F(CombosTest, AFillerAndItsComboBoxMayEndInEitherOrder) {
  auto cmb = std::make_unique<TComboBox>(nullptr);
  {
    TFillCmb f(q_, "FilRed", "FilCGC", "FilCod", "N");
    f.Fill(*cmb);
  }
  // With prm left unset no leading item is added: MATRIZ sits at index 0 and FILIAL 2, code 2, at
  // index 1.
  EXPECT_EQ(GenerDoItem(*cmb, 1)->ipar(), 2);   // the items keep their keys after the filler
  TFillCmb f(q_, "FilRed", "FilCGC", "FilCod", "N");
  f.Fill(*cmb);
  cmb.reset();   // the combo box goes first; the filler's end must not touch it
}

}  // namespace
