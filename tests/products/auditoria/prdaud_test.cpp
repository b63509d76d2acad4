// The NCM audit on a small fixture: which products it lists and flags, the flag pictures in the
// grid, the title filters, and the replacement of an outdated code after the register's OK.
#include <gtest/gtest.h>

#include "products/auditoria/uprdaud.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace {

using quirel::test::SampleShop;
using quirel::test::ScreenTest;

class PrdAud : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size s;
    s.products = 7;
    s.altCodes = 0;
    s.people = 0;
    SampleShop::Fill(db, s);
    Exec("delete from tbtip900 where TipCod in ('11111111','22222222')");
    Exec("insert into tbtip900 (TipCod,TipDsc) values ('22222222','VALIDO')");
    // 1 none, 2 malformed, 3 and 4 outdated (4 inactive), 5 and 6 valid, 7 outdated too.
    const char* ncm[] = {"", "1234", "11111111", "11111111", "22222222", "22222222", "11111111"};
    for (int i = 1; i <= 7; ++i)
      Exec("update cdpre000 set PreDsc='PRODUTO " + std::to_string(i) + "',PreNcm='" + ncm[i - 1] + "',PreAtv='" +
           (i == 4 ? "N" : "S") + "' where PreCod=" + std::to_string(i));
  }
  void TearDown() override {
    TFPrdAud::AbreCadastro = nullptr;
    ScreenTest::TearDown();
  }
  // Each listed row as "code:flags".
  static std::vector<std::string> Lista(TFPrdAud& f) {
    std::vector<std::string> r;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next())
      r.push_back(f.cds.FieldByName("PreCod").AsString() + ":" + f.cds.FieldByName("NCMSem").AsString() +
                  f.cds.FieldByName("NCMDes").AsString() + f.cds.FieldByName("NCMInv").AsString());
    f.cds.First();
    return r;
  }
};

TEST_F(PrdAud, ListsFlagsFiltersAndReplacesAnOutdatedCode) {
  std::vector<int> abertos;
  std::string novo;
  TFPrdAud::AbreCadastro = [&](TForm*, int cod, std::string& ncm) {
    abertos.push_back(cod);
    Exec("update cdpre000 set PreNcm='" + novo + "' where PreCod=" + std::to_string(cod));
    ncm = novo;
    return true;
  };
  Abre<TFPrdAud>(FPrdAud, {}, [&](TFPrdAud& f) {
    EXPECT_FALSE(f.btnListar.Enabled());
    drv.Click(f.btnNCM);
    EXPECT_EQ(f.memObs.Lines().Count(), 4);
    drv.Click(f.btnListar);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"1:100", "2:001", "3:010", "7:010"}));
    // The flag columns: the empty box, and the mark over it where the row is flagged.
    auto desenhos = [&](int linha, int col) {
      int n = 0;
      for (const TCanvasOp& op : f.dbg.DrawCell(linha, col, TRect{0, 0, 55, 18}, 0)) n += op.kind == TCanvasOp::Draw;
      return n;
    };
    EXPECT_EQ(desenhos(1, 0), 2);
    EXPECT_EQ(desenhos(1, 1), 1);
    EXPECT_EQ(desenhos(3, 1), 2);
    // Title clicks filter by a flag; another column shows every row again.
    drv.ClickTitle(f.dbg, 1);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"3:010", "7:010"}));
    drv.ClickTitle(f.dbg, 3);
    EXPECT_EQ(f.cds.RecordCount(), 4);
    // Product 3 corrected to 7 characters: only it changes.
    novo = "2222222";
    f.cds.Locate("PreCod", {Variant(int64_t(3))});
    drv.Focus(f.dbg);
    drv.Key(VK_SPACE);
    EXPECT_EQ(Valor("select count(*) from cdpre000 where PreNcm='11111111'"), "2");
    // Product 7 corrected to a full code: every product with the old one, the inactive too.
    novo = "22222222";
    f.cds.Locate("PreCod", {Variant(int64_t(7))});
    drv.Key(VK_SPACE);
    EXPECT_EQ(Valor("select count(*) from cdpre000 where PreNcm='11111111'"), "0");
    EXPECT_EQ(Valor("select count(*) from cdpre000 where PreNcm='22222222'"), "4");
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"1:100", "2:001", "3:001"}));
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(abertos, (std::vector<int>{3, 7}));
}

// A new installation whose NCM table is still empty: nothing is called out of use (there is
// nothing to compare with), the operator is told why, and the other two checks still list.
TEST_F(PrdAud, WithoutTheNcmTableNoCodeIsCalledOutOfUse) {
  Exec("delete from tbtip900");
  Abre<TFPrdAud>(FPrdAud, {}, [&](TFPrdAud& f) {
    drv.Click(f.btnNCM);
    drv.Click(f.btnListar);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"1:100", "2:001"}));
    EXPECT_EQ(drv.LastMessage(),
              "A tabela de NCM está vazia: nenhum NCM foi conferido como em desuso.\r\n"
              "Atualize a tabela de NCM para conferir os códigos.");
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(PrdAud, TheLabelCentreCaptionFollowsItsBox) {
  Abre<TFCntEtq>(FCntEtq, {}, [&](TFCntEtq& f) {
    f.ckbCnj.SetChecked(true);
    EXPECT_TRUE(f.ckbCnj.Font.Bold());
    f.ckbCnj.SetChecked(false);
    EXPECT_FALSE(f.ckbCnj.Font.Bold());
    drv.Focus(f.dbg);
    drv.Key(VK_ESCAPE);
  });
}

}  // namespace
