// The sales ABC: cost, profit and profit % worked out by hand on the small shop (returned lines
// out, a product without group, subgroup or brand kept, a cost of zero without a %), each order,
// the limit, the branch as its item's own code, the filters of each break, the directed quotation
// (unavailable while none is chosen), and the printed list read back from its PDF.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/report/report.h"
#include "products/relatorios/comum.h"
#include "products/relatorios/urelabc.h"
#include "purchases/cotacao/utomprc.h"
#include "vendas.h"

namespace {

using quirel::test::Vendas;

class RelABC : public Vendas {
protected:
  void Marco(TFRelABC& f) {
    f.edtIni.SetDate(EncodeDate(2024, 3, 1));
    f.edtFim.SetDate(EncodeDate(2024, 3, 31));
    f.Consulta(nullptr);
  }
};

TEST_F(RelABC, FiguresOrdersLimitBranchesAndFilters) {
  Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
    EXPECT_EQ(f.cmbOrd.Text(), "Alfabética");
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    EXPECT_TRUE(f.cdsAbc.Active());
    EXPECT_EQ(f.cdsAbc.RecordCount(), 0);   // nothing sold today
    Marco(f);
    // By hand: AGUA two packs of 6 at 1 a unit costs 12 for 24; CERVEJA's returned line is out;
    // ARROZ has no group, subgroup nor brand.
    const std::vector<const char*> campos = {"PreToQ", "PreToV", "PreToC", "PreToL", "PrePrc", "PreEst"};
    EXPECT_EQ(Codigos(f.cdsAbc), "1,4,2");
    EXPECT_EQ(Linha(f.cdsAbc, 1, campos), "12|24|12|12|100|10");
    EXPECT_EQ(Linha(f.cdsAbc, 2, campos), "3|15|9|6|66,66666667|-2");
    EXPECT_EQ(Linha(f.cdsAbc, 4, campos), "10|30|20|10|50|0");
    EXPECT_EQ(f.dbg.CellText(3, 9), "66,667");
    const struct {
      int ordem, limite;
      const char* codigos;
    } casos[] = {{1, 0, "1,4,2"}, {2, 0, "2,4,1"}, {3, 0, "4,1,2"}, {4, 0, "2,1,4"},
                 {5, 0, "1,4,2"}, {6, 0, "2,4,1"}, {3, 2, "4,1"},   {6, 1, "2"}};
    for (const auto& c : casos) {
      f.edtLim.SetValue(c.limite);
      f.cmbOrd.SelectByUser(c.ordem);
      EXPECT_EQ(Codigos(f.cdsAbc), c.codigos) << c.ordem << " " << c.limite;
    }
    // Leaving the limit asks again.
    drv.Focus(f.edtLim);
    f.edtLim.SetValue(0);
    drv.Focus(f.edtIni);
    EXPECT_EQ(Codigos(f.cdsAbc), "2,4,1");
    f.cmbOrd.SelectByUser(0);
    // The second branch of the list is branch 3: its own sales, without stock rows there, and
    // a % left empty where the cost is zero.
    f.cmbFil.SelectByUser(1);
    EXPECT_EQ(f.cmbFil.Text(), "PRAIA");
    EXPECT_EQ(Codigos(f.cdsAbc), "1,3");
    EXPECT_EQ(Linha(f.cdsAbc, 1, campos), "1|2,5|1|1,5|150|");
    EXPECT_EQ(Linha(f.cdsAbc, 3, campos), "4|16|0|16||");
    f.cmbFil.SelectByUser(0);
    const struct {
      int qbr;
      const char* ide;
      const char* sbg;
      const char* codigos;
    } filtros[] = {{0, "BEBIDAS", "TODOS", "2"}, {0, "TODOS", "SUCOS", "1"}, {0, "D'AGUA", "TODOS", "1"},
                   {0, "BEBIDAS", "SUCOS", ""},  {1, "SOL", "", "1"},         {1, "TODOS", "", "1,4,2"}};
    for (const auto& c : filtros) {
      f.cmbQbr.SelectByUser(c.qbr);
      EXPECT_EQ(f.cmbSbg.Visible(), c.qbr == 0);
      EXPECT_EQ(f.dbg.Columns[0].Visible, c.qbr == 0);
      EXPECT_EQ(f.dbg.Columns[1].Visible, c.qbr == 1);
      f.cmbIde.SelectByUser(f.cmbIde.Items.IndexOf(c.ide));
      if (c.qbr == 0) f.cmbSbg.SelectByUser(f.cmbSbg.Items.IndexOf(c.sbg));
      if (c.qbr == 0 && std::string(c.ide) == "TODOS") {
        EXPECT_EQ(f.cdsAbc.Filter(), "SbgDsc='SUCOS'");   // the subgroup alone
      }
      EXPECT_EQ(Codigos(f.cdsAbc), c.codigos) << c.ide << " " << c.sbg;
    }
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(RelABC, WithoutBranchRightsOnlyTheOperatorsBranch) {
  Rotina("TRCFIL", 100);
  Exec("update cdfil000 set FilAtu='N'");
  Exec("update cdfil000 set FilAtu='S' where FilCod=3");
  Reconecta();
  Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
    EXPECT_EQ(f.cmbFil.Text(), "PRAIA");
    EXPECT_FALSE(f.cmbFil.Enabled());
    Marco(f);
    EXPECT_EQ(Codigos(f.cdsAbc), "1,3");
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(RelABC, AddsToTheChosenQuotationOnly) {
  std::vector<std::pair<int, int>> abertos;
  prd::rel::AbreLinhaCotacao = [&](int cot, int cod) { abertos.push_back({cot, cod}); };
  Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
    Marco(f);
    EXPECT_EQ(f.cmbCot.Text(), "Não Selecionado");
    EXPECT_FALSE(drv.Popup(f.dbg, "memDbgCot"));
    drv.Click(f.imgCot);
    EXPECT_EQ(f.Height, 543);
    EXPECT_EQ(f.labCot.Caption, "DESATIVA COTAÇÃO");
    f.cmbCot.SelectByUser(1);
    f.cdsAbc.Locate("PreCod", {Variant(int64_t(4))});
    EXPECT_TRUE(drv.Popup(f.dbg, "memDbgCot"));
    drv.Click(f.imgCot);
    EXPECT_EQ(f.Height, 500);
    EXPECT_EQ(f.cmbCot.Text(), "Não Selecionado");
    EXPECT_FALSE(drv.Popup(f.dbg, "memDbgCot"));
    drv.Key(VK_ESCAPE);
  });
  prd::rel::AbreLinhaCotacao = nullptr;
  EXPECT_EQ(abertos, (std::vector<std::pair<int, int>>{{1, 4}}));
}

TEST_F(RelABC, PrintsTheListAsShown) {
  const std::string pdf = drives / "abc.pdf";
  TReport::SetPreviewHandler([&](TReport& r) {
    r.SaveToPDF(pdf);
    if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d);
  });
  Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
    Marco(f);
    f.cmbOrd.SelectByUser(5);
    drv.Click(f.btnImp);
    f.cmbFil.SelectByUser(1);
    drv.Click(f.btnImp);   // the second print replaces the first file
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string t = TextoPdf(pdf);
  for (const char* s : {"Movimentação de Vendas - ABC", "De 01/03/2024 a 31/03/2024 - Filial : PRAIA",
                        "Ordem : Maior Lucratividade", "150,000", "Total: 2 produtos", "18,50"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  EXPECT_LT(t.find("SUCO UVA"), t.find("AGUA MINERAL"));
}

// A period changed after the list was read is what the printout names and sums: the initial
// date (whose leaving reads nothing) or a final date typed and printed by the button's key
// without leaving it; the list read for the earlier period is read again before printing.
TEST_F(RelABC, APeriodChangedAfterTheListWasReadIsReadAgainBeforePrinting) {
  struct Caso {
    const char* nome;
    TDateTime ini, fim;
    bool pelaTecla;   // printed without leaving the date
    const char* codigos;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"data inicial", EncodeDate(2024, 3, 12), EncodeDate(2024, 3, 31), false, "4",
       {"De 12/03/2024 a 31/03/2024 - Filial : CENTRO", "Total: 1 produtos", "30,00"}, {"AGUA MINERAL"}},
      {"data final", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 11), true, "1,2",
       {"De 01/03/2024 a 11/03/2024 - Filial : CENTRO", "Total: 2 produtos"}, {"ARROZ"}},
  };
  const std::string pdf = drives / "abc_mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
      Marco(f);
      ASSERT_EQ(Codigos(f.cdsAbc), "1,4,2");
      f.edtIni.SetDate(c.ini);
      if (c.pelaTecla) {
        drv.Focus(f.edtFim);
        f.edtFim.SetDate(c.fim);
        f.btnImp.Click();
      } else {
        drv.Click(f.btnImp);
      }
      EXPECT_EQ(Codigos(f.cdsAbc), c.codigos);
      drv.Key(VK_ESCAPE);
    });
    const std::string t = TextoPdf(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausente) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
