// The sales movement: the sums per product of a period (returned lines never counted, products
// without group or brand kept), every order, the client filters of each break (a group named with
// a quote included), the supplier code, and the printed list read back from its PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "products/relatorios/urelmov.h"
#include "support/texto_pdf.h"
#include "vendas.h"

namespace {

using quirel::test::Vendas;

class RelMov : public Vendas {
protected:
  void Periodo(TFRelMov& f, TDateTime ini, TDateTime fim) {
    f.edtIni.SetDate(ini);
    f.edtFim.SetDate(fim);
  }
};

TEST_F(RelMov, SumsOrdersAndFilters) {
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
    EXPECT_EQ(f.edtIni.Date(), Date());
    EXPECT_EQ(f.cmbOrd.Text(), "Alfabética");
    EXPECT_EQ(f.cmbSbg.Items.Count(), 4);   // TODOS, CERVEJAS, DIVERSOS, SUCOS
    EXPECT_FALSE(f.cmbCot.Enabled());
    Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    drv.Click(f.cmdFiltrar);
    // Both branches; a pack counts its units; the cost is the unit cost times the units.
    const std::vector<const char*> campos = {"PreToQ", "PreToV", "PreToC", "PreToL"};
    EXPECT_EQ(Linha(f.cds, 1, campos), "13|26,5|13|13,5");
    EXPECT_EQ(Linha(f.cds, 2, campos), "3|15|9|6");     // the returned line left out
    EXPECT_EQ(Linha(f.cds, 3, campos), "4|16|0|16");    // April's sale left out
    EXPECT_EQ(Linha(f.cds, 4, {"GrpDsc", "MarDsc", "PreToQ"}), "||10");
    const char* ordens[] = {"1,4,2,3", "1,4,3,2", "2,3,4,1", "4,1,3,2", "2,3,1,4"};
    for (int o = 0; o < 5; ++o) {
      f.cmbOrd.SelectByUser(o);
      drv.Click(f.cmdFiltrar);
      EXPECT_EQ(Codigos(f.cds), ordens[o]) << o;
    }
    f.cmbOrd.SelectByUser(0);
    drv.Click(f.cmdFiltrar);
    const struct {
      int qbr;
      const char* ide;
      const char* sbg;
      const char* codigos;
    } filtros[] = {
        {0, "BEBIDAS", "TODOS", "2,3"}, {0, "BEBIDAS", "SUCOS", "3"}, {0, "TODOS", "SUCOS", "1,3"},
        {0, "D'AGUA", "TODOS", "1"},    {1, "SOL", "", "1,3"},        {2, "MONOFASICA", "", "1,2"},
        {0, "TODOS", "TODOS", "1,4,2,3"},
    };
    for (const auto& c : filtros) {
      f.cmbQbr.SelectByUser(c.qbr);
      EXPECT_EQ(f.dbg.Columns[0].Visible, c.qbr == 0);   // Grupo
      EXPECT_EQ(f.dbg.Columns[1].Visible, c.qbr == 1);   // Marca
      EXPECT_EQ(f.dbg.Columns[3].Visible, c.qbr == 2);   // PIS/COFINS
      f.cmbIde.SelectByUser(f.cmbIde.Items.IndexOf(c.ide));
      if (c.qbr == 0) f.cmbSbg.SelectByUser(f.cmbSbg.Items.IndexOf(c.sbg));
      EXPECT_EQ(Codigos(f.cds), c.codigos) << c.ide << " " << c.sbg;
    }
    // A new search keeps the filter chosen.
    f.cmbIde.SelectByUser(f.cmbIde.Items.IndexOf("BEBIDAS"));
    Periodo(f, EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 11));
    drv.Click(f.cmdFiltrar);
    EXPECT_EQ(Codigos(f.cds), "2");
    EXPECT_EQ(Linha(f.cds, 2, {"PreToQ"}), "3");
    drv.Key(VK_ESCAPE);
  });
}

// A group chosen in the list shows its own products only, whatever its name ends in: "BEB*"
// is not BEBIDAS' prefix and "*" is not every group.
TEST_F(RelMov, AChosenGroupShowsThatGroupOnly) {
  for (const char* nome : {"BEB*", "*"}) {
    Exec("update cdgrp000 set GrpDsc=" + QuotedStr(nome) + " where GrpCod=11");
    Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
      Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
      drv.Click(f.cmdFiltrar);
      f.cmbQbr.SelectByUser(0);
      const struct {
        const char* ide;
        const char* codigos;
      } casos[] = {{nome, "1"}, {"BEBIDAS", "2,3"}, {"TODOS", "1,4,2,3"}};
      for (const auto& c : casos) {
        f.cmbIde.SelectByUser(f.cmbIde.Items.IndexOf(c.ide));
        EXPECT_EQ(Codigos(f.cds), c.codigos) << nome << ": " << c.ide;
      }
      drv.Key(VK_ESCAPE);
    });
  }
}

TEST_F(RelMov, SupplierCodeShowsThatSupplier) {
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
    for (auto [cod, nome] : {std::pair{6, "ATACADO LUA"}, {5, "DISTRIBUIDORA SOL LTDA"}, {0, ""}}) {
      drv.Focus(f.edtForCod);
      f.edtForCod.SetValue(cod);
      drv.Key(VK_RETURN);
      EXPECT_EQ(f.edtForNom.Text(), nome);
    }
    drv.Focus(f.edtForCod);
    f.edtForCod.SetValue(9);
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.LastMessage(), "Fornecedor não conhecido: 9 !!!");
    EXPECT_EQ(drv.Focused(), &f.edtForCod);
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(f.edtForCod.Value(), 0);
    EXPECT_EQ(f.edtForNom.Text(), "");
    EXPECT_EQ(f.ModalResult(), mrNone);   // the screen stays
    drv.Focus(f.cmbOrd);
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(RelMov, PrintsThePeriodInTheListOrder) {
  Exec("update cdfil000 set FilFan='BAR D''OESTE' where FilCod=1");   // the heading names the branch
  const std::string pdf = drives / "movvnd.pdf";
  TReport::SetPreviewHandler([&](TReport& r) {
    r.SaveToPDF(pdf);
    if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d);
  });
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
    Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    f.cmbOrd.SelectByUser(3);
    f.cmbQbr.SelectByUser(1);
    drv.Click(f.cmdFiltrar);
    drv.Click(f.cmdImprimir);
    f.Close();
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string t = TextoPdf(pdf);
  for (const char* s : {"Relatório de Movimentação de Vendas", "BAR D'OESTE", "De 01-03-2024 a 31-03-2024", "MARIA",
                        "Marca", "Total: 4 produtos", "87,50"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  EXPECT_LT(t.find("ARROZ"), t.find("AGUA MINERAL"));
  EXPECT_LT(t.find("SUCO UVA"), t.find("CERVEJA PILSEN"));
}

// The branch list holds every branch; what the printed list names is what it sums: the sales
// of the branch chosen under its own name, or of every branch under "Todas as filiais"; the
// quantities of kilos and of units are totalled apart. An operator who may not choose another
// branch gets his own.
TEST_F(RelMov, TheBranchChosenIsTheSalesPrintedAndEachUnitIsTotalledApart) {
  struct Caso {
    const char* filial;
    const char* codigos;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"PRAIA", "1,3", {"LOJA PRAIA", "Filial: PRAIA", "Quantidades: 5,000 UN", "18,50"}, {"LOJA CENTRO", "Kg"}},
      {"CENTRO", "1,4,2", {"LOJA CENTRO", "Filial: CENTRO", "Quantidades: 10,000 Kg; 15,000 UN"}, {"25,000"}},
      {"TODAS", "1,4,2,3", {"LOJA CENTRO", "Todas as filiais", "Quantidades: 10,000 Kg; 20,000 UN"}, {"30,000"}},
  };
  const std::string pdf = drives / "movvnd_filial.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
      EXPECT_EQ(f.cmbFil.Items.Count(), 3);   // TODAS, CENTRO, PRAIA
      EXPECT_EQ(f.cmbFil.Text(), "TODAS");
      EXPECT_TRUE(f.cmbFil.Enabled());
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
      drv.Click(f.cmdFiltrar);
      EXPECT_EQ(Codigos(f.cds), c.codigos);
      drv.Click(f.cmdImprimir);
      f.Close();
    });
    const std::string t = TextoPdf(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausente) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
  }
  TReport::SetPreviewHandler(nullptr);
  Operador("07", "CAIXA", 1);
  Rotina("TRCFIL", 99);
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    EXPECT_FALSE(f.cmbFil.Enabled());
    Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    drv.Click(f.cmdFiltrar);
    EXPECT_EQ(Codigos(f.cds), "1,4,2");
    f.Close();
  });
}

// A month of six-digit sales: every figure of the rows and of the totals ("Lucro R$" among
// them, past a million) prints whole in its column, drawn glyph by glyph, never ended by "…".
TEST_F(RelMov, SixDigitFiguresAndTheirTotalsPrintWhole) {
  Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupQtd,CupBai,CupTot,CupCst,CupDev) "
       "values (1,'20240313080000',2,1,1,'2024-03-13',6,40000,1,987654.32,2.5,'N'),"
       "(1,'20240314080000',2,2,1,'2024-03-14',2,30000,1,750000.55,1.25,'N')");
  const std::string pdf = drives / "movvnd_milhoes.pdf";
  TReport::SetPreviewHandler([&](TReport& r) {
    r.SaveToPDF(pdf);
    if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d);
  });
  std::vector<std::string> figuras;
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
    Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    drv.Click(f.cmdFiltrar);
    double v = 0, c = 0, l = 0;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next()) {
      const double rv = f.cds.FieldByName("PreToV").AsFloat(), rc = f.cds.FieldByName("PreToC").AsFloat(),
                   rl = f.cds.FieldByName("PreToL").AsFloat();
      if (rv >= 100000)
        for (double x : {rv, rc, rl}) figuras.push_back(FormatFloat("###,###,##0.00", x));
      v += rv, c += rc, l += rl;
    }
    for (double x : {v, c, l}) figuras.push_back(FormatFloat("###,###,##0.00", x));
    drv.Click(f.cmdImprimir);
    f.Close();
  });
  TReport::SetPreviewHandler(nullptr);
  ASSERT_EQ(figuras.size(), 9u);
  EXPECT_EQ(figuras[8], "1.600.200,37");   // "Lucro R$"
  const std::vector<quirel::test::PalavraPDF> ps = quirel::test::PalavrasPDF(pdf);
  constexpr double kPt = 72.0 / 25.4, kDireita = (10 + 190) * kPt;
  for (const std::string& x : figuras) {
    SCOPED_TRACE(x);
    auto p = std::find_if(ps.begin(), ps.end(), [&](const quirel::test::PalavraPDF& w) { return w.texto == x; });
    ASSERT_NE(p, ps.end());
    // As wide as its characters at its height: a digit is more than half as wide as the line is
    // high; a "…" carrying the hidden digits as its text is one glyph.
    EXPECT_GT(p->x1 - p->x0, 0.45 * double(x.size()) * (p->y1 - p->y0));
    EXPECT_LE(p->x1, kDireita + 0.5);
  }
  const std::string t = TextoPdf(pdf);
  EXPECT_EQ(t.find("…"), std::string::npos) << t;
  EXPECT_EQ(t.find("..."), std::string::npos) << t;
}

// A branch or period chosen after FILTRAR is what IMPRIMIR prints, heading and rows: the list
// filtered by the earlier choice is filtered again first, never printed under the new name.
TEST_F(RelMov, ABranchOrPeriodChangedAfterFilteringIsFilteredAgainBeforePrinting) {
  struct Caso {
    const char* nome;
    const char *filial, *depois;   // the branch filtered, the one chosen afterwards
    TDateTime ini, fim;             // the period chosen afterwards (the first: March)
    const char* codigos;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"filial", "TODAS", "PRAIA", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), "1,3",
       {"Filial: PRAIA", "De 01-03-2024 a 31-03-2024", "Quantidades: 5,000 UN"}, {"Todas as filiais", "Kg"}},
      {"de volta a todas", "CENTRO", "TODAS", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), "1,4,2,3",
       {"Todas as filiais", "Quantidades: 10,000 Kg; 20,000 UN"}, {"Filial: CENTRO"}},
      {"período", "TODAS", "TODAS", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), "3",
       {"De 01-04-2024 a 30-04-2024", "Quantidades: 1,000 UN"}, {"De 01-03-2024", "Kg"}},
  };
  const std::string pdf = drives / "movvnd_mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      Periodo(f, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
      drv.Click(f.cmdFiltrar);
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.depois));
      Periodo(f, c.ini, c.fim);
      drv.Click(f.cmdImprimir);
      EXPECT_EQ(Codigos(f.cds), c.codigos);
      f.Close();
    });
    const std::string t = TextoPdf(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausente) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
