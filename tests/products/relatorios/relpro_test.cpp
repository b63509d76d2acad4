// The product report: the rows of each choice of active state, break, identifier, supplier and
// stock boxes on the small shop (products without stock rows each listed), red negative stock,
// the supplier code, the directed quotation through the quotation line dialog, and the printed
// list read back from its PDF with a quote in the shop's and the operator's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/os/os.h"
#include "platform/report/report.h"
#include "products/relatorios/comum.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelpro.h"
#include "purchases/cotacao/utomprc.h"
#include "support/digitacao.h"
#include "vendas.h"

namespace {

using quirel::test::Vendas;

class RelPro : public Vendas {};

TEST_F(RelPro, ListsTheRowsOfEveryChoice) {
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
    EXPECT_EQ(f.cmbAtv.Text(), "SOMENTE ATIVOS");
    EXPECT_EQ(f.cmbIde.Items[0], "TODOS");
    EXPECT_EQ(f.cmbFil.Items[0], "TODAS");
    EXPECT_EQ(f.cmbFil.Items.Count(), 3);
    EXPECT_TRUE(f.cmbFil.Enabled());
    struct Caso {
      int atv, qbr;
      const char* ide;
      const char* sbg;
      int forn;
      bool neg, zer, pos, min;
      const char* codigos;
    } casos[] = {
        // Products without stock rows (3, 6) are one row each, with stock 0.
        {0, 0, "TODOS", "TODOS", 0, true, true, true, false, "1,4,2,3,6"},
        {1, 0, "TODOS", "TODOS", 0, true, true, true, false, "5"},
        {2, 0, "TODOS", "TODOS", 0, true, true, true, false, "1,4,2,5,3,6"},
        {0, 0, "TODOS", "TODOS", 0, true, false, false, false, "2"},   // negative only
        {0, 0, "TODOS", "TODOS", 0, false, true, true, false, "1,4,3,6"},
        {0, 0, "TODOS", "TODOS", 0, true, false, true, false, "1,2"},
        {0, 0, "TODOS", "TODOS", 0, false, true, false, false, "4,3,6"},
        {0, 0, "TODOS", "TODOS", 0, true, true, true, true, "1,4"},     // at or below a minimum above 0
        {0, 0, "TODOS", "TODOS", 5, true, true, true, false, "1,4"},
        {0, 0, "BEBIDAS", "TODOS", 0, true, true, true, false, "2,3,6"},
        {0, 0, "BEBIDAS", "SUCOS", 0, true, true, true, false, "3,6"},
        {0, 0, "TODOS", "CERVEJAS", 0, true, true, true, false, "2"},
        {2, 0, "D'AGUA", "TODOS", 0, true, true, true, false, "1"},
        {0, 1, "SOL", "", 0, true, true, true, false, "1,3"},
        {2, 1, "LUA", "", 6, true, true, true, false, "2,6"},
        {0, 2, "MONOFASICA", "", 0, true, true, true, false, "1,2"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigos);
      f.cmbAtv.SelectByUser(c.atv);
      f.cmbQbr.SelectByUser(c.qbr);
      f.cmbIde.SelectByUser(f.cmbIde.Items.IndexOf(c.ide));
      if (c.qbr == 0) f.cmbSbg.SelectByUser(f.cmbSbg.Items.IndexOf(c.sbg));
      EXPECT_EQ(f.cmbSbg.Visible(), c.qbr == 0);
      EXPECT_EQ(f.dbg.Columns[0].Visible, c.qbr == 0);   // Grupo
      EXPECT_EQ(f.dbg.Columns[1].Visible, c.qbr != 0);   // Marca
      f.edtForCod.SetValue(c.forn);
      f.ckbEstNeg.SetChecked(c.neg);
      f.ckbEstZer.SetChecked(c.zer);
      f.ckbEstPos.SetChecked(c.pos);
      f.ckbEstMin.SetChecked(c.min);
      drv.Click(f.cmdFiltrar);
      EXPECT_EQ(Codigos(f.cds), c.codigos);
    }
    // The figures of a row: stock summed over the branches, its value at cost.
    f.cmbAtv.SelectByUser(2);
    f.cmbQbr.SelectByUser(0);
    f.edtForCod.SetValue(0);
    for (TCheckBox* b : {&f.ckbEstNeg, &f.ckbEstZer, &f.ckbEstPos}) b->SetChecked(true);
    f.ckbEstMin.SetChecked(false);
    drv.Click(f.cmdFiltrar);
    EXPECT_EQ(Linha(f.cds, 1, {"GrpDsc", "SbgDsc", "MarDsc", "PisDsc", "PreQtd", "PreMin", "PreTot"}),
              "D'AGUA|SUCOS|SOL|MONOFASICA|6|6|6");
    EXPECT_EQ(Linha(f.cds, 4, {"GrpDsc", "PreQtd", "PreTot"}), "|0|0");
    EXPECT_EQ(Linha(f.cds, 2, {"PreTot"}), "-6");
    // Negative stock is drawn in red, in its own column only.
    auto vermelho = [&](int linha, int col) {
      for (const TCanvasOp& op : f.dbg.DrawCell(linha, col, TRect{0, 0, 60, 18}, 0))
        if (op.kind == TCanvasOp::TextOut || op.kind == TCanvasOp::DrawText) return op.font.Color == clRed;
      return false;
    };
    EXPECT_FALSE(vermelho(1, 8));   // AGUA, 6
    EXPECT_TRUE(vermelho(3, 8));    // CERVEJA, -2
    EXPECT_FALSE(vermelho(3, 7));
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(RelPro, SupplierCodeAndDirectedQuotation) {
  std::vector<std::pair<int, int>> abertos;
  prd::rel::AbreLinhaCotacao = [&](int cot, int cod) {
    abertos.push_back({cot, cod});
    FCotDet = NewForm<TFCotDet>().release();
    FCotDet->cot = cot;
    FCotDet->cod = cod;
    drv.OnModal("FCotDet", [&](TForm&) {
      EXPECT_EQ(FCotDet->edtDsc.Text(), "CERVEJA PILSEN");
      FCotDet->edtQtd.SetValue(24);
      drv.Click(FCotDet->cmdOK);
    });
    FCotDet->ShowModal();
    delete FCotDet;
    FCotDet = nullptr;
  };
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
    // Enter shows the supplier of the code: its person's name, or the legal name alone.
    const struct {
      int cod;
      const char* nome;
      const char* mensagem;
    } fornecedores[] = {{5, "DISTRIBUIDORA SOL LTDA", ""}, {6, "ATACADO LUA", ""}, {77, "", "Fornecedor não conhecido: 77 !!!"},
                        {0, "", ""}};
    for (const auto& c : fornecedores) {
      drv.Dialogs.clear();
      drv.Focus(f.edtForCod);
      f.edtForCod.SetValue(c.cod);
      drv.Key(VK_RETURN);
      EXPECT_EQ(f.edtForNom.Text(), c.nome);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      if (*c.mensagem) {
        EXPECT_EQ(drv.Focused(), &f.edtForCod);
      }
    }
    f.edtForCod.SetValue(6);
    drv.Key(VK_RETURN);
    drv.Focus(f.edtForCod);
    drv.Key(VK_ESCAPE);   // Esc in the code empties it and keeps the screen
    EXPECT_EQ(f.edtForCod.Value(), 0);
    EXPECT_EQ(f.edtForNom.Text(), "");

    drv.Click(f.cmdFiltrar);
    // No quotation chosen: the grid has no menu.
    EXPECT_EQ(f.Height, 500);
    EXPECT_FALSE(drv.Popup(f.dbg, "memDbgCot"));
    drv.Click(f.imgCot);
    EXPECT_EQ(f.Height, 543);
    EXPECT_EQ(f.labCot.Caption, "DESATIVA COTAÇÃO");
    EXPECT_EQ(f.cmbCot.Items.Count(), 2);   // the closed one is not offered
    EXPECT_EQ(f.cmbCot.Items[1], "00001 FEIRA DE MARCO");
    f.cmbCot.SelectByUser(1);
    f.cds.Locate("PreCod", {Variant(int64_t(2))});
    EXPECT_TRUE(drv.Popup(f.dbg, "memDbgCot"));
    EXPECT_EQ(f.memDbgCot.Caption, "Incluir na cotação : FEIRA DE MARCO");
    drv.Click(f.imgCot);
    EXPECT_EQ(f.Height, 500);
    EXPECT_EQ(f.labCot.Caption, "ATIVA COTAÇÃO");
    EXPECT_EQ(f.cmbCot.ItemIndex(), 0);
    EXPECT_FALSE(drv.Popup(f.dbg, "memDbgCot"));
    drv.Key(VK_ESCAPE);
  });
  prd::rel::AbreLinhaCotacao = nullptr;
  EXPECT_EQ(abertos, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(Linhas("select CotNum,CotCod,CotQtd from cdcot00d"), (std::vector<std::string>{"1|2|24"}));
}

// The main supplier's code typed ahead and left with Tab is that supplier, shown by name and
// filtering the list. On the product report, whose box opens the search on letters only, the
// digits are the code: one no supplier has is refused naming it and stays typed, never shown
// beside the name of the supplier chosen before it. On the sales movement a digit opens the search
// with it, the rest go on into it, Enter takes the one supplier listed; a code no supplier has is
// named by the search, and leaving it with Esc keeps the supplier the box held.
TEST_F(RelPro, ASupplierCodeTypedAndLeftWithTabIsTakenOrRefusedNamingItOnEitherReport) {
  struct Caso {
    bool movimento;        // the sales movement report (else the product report)
    const char* teclas;
    const char* disse;     // "" when taken
    const char* codigo;    // the box afterwards
    const char* nome;      // shown beside the code
    const char* codigos;   // the product report filtered afterwards ("" not filtered)
  } casos[] = {
      {false, "6\t", "", "6", "ATACADO LUA", "2,3,6"},
      {false, "77\t", "Fornecedor não conhecido: 77 !!!", "77", "", ""},
      {true, "6\r\t", "", "6", "ATACADO LUA", ""},
      // chosen in the search, shown by its legal name before the box is left
      {true, "6\r", "", "6", "ATACADO LUA", ""},
      {true, "77\r\x1b", "Fornecedor não conhecido: 77 !!!", "5", "DISTRIBUIDORA SOL LTDA", ""},
  };
  auto digita = [&](auto& f, const Caso& c) {
    drv.Dialogs.clear();
    drv.Focus(f.edtForCod);
    f.edtForCod.SetValue(5);   // a supplier shown before
    drv.Key(VK_RETURN);
    ASSERT_EQ(f.edtForNom.Text(), "DISTRIBUIDORA SOL LTDA");
    drv.Focus(f.edtForCod);
    f.edtForCod.SelectAll();
    quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", c.movimento ? 1 : 0);
    EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
    EXPECT_EQ(f.edtForCod.Text(), c.codigo);
    EXPECT_EQ(f.edtForNom.Text(), c.nome);
    EXPECT_EQ(drv.Focused() == &f.edtForCod, *c.disse != 0 || !std::string(c.teclas).ends_with("\t"));
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.teclas);
    if (c.movimento) {
      Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
        digita(f, c);
        f.Close();
      });
      continue;
    }
    Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
      digita(f, c);
      if (*c.codigos) {
        drv.Click(f.cmdFiltrar);
        EXPECT_EQ(Codigos(f.cds), c.codigos);
      }
      f.Close();
    });
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(RelPro, PrintsByTheBreakWithTheNamesAsTyped) {
  Exec("update cdfil000 set FilFan='BAR D''OESTE' where FilCod=1");   // the heading names the branch
  DM->Usuario.nom = "JOANA D'ARC";
  const std::string pdf = drives / "relpro.pdf";
  TReport::SetPreviewHandler([&](TReport& r) {
    r.SaveToPDF(pdf);
    if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d);
  });
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
    f.cmbQbr.SelectByUser(1);
    drv.Click(f.cmdFiltrar);
    drv.Click(f.cmdListagem);
    // The list keeps its own order afterwards.
    EXPECT_EQ(Codigos(f.cds), "1,4,2,3,6");
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string t = TextoPdf(pdf);
  for (const char* s : {"Relatório de Produtos", "BAR D'OESTE", "JOANA D'ARC", "Filtro : SOMENTE ATIVOS - MARCA",
                        "MARCA : LUA", "MARCA : SOL", "AGUA MINERAL", "-2,000", "Total geral: 5 produtos"})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  // Brands in order, each product under its own.
  EXPECT_LT(t.find("MARCA : LUA"), t.find("CERVEJA PILSEN"));
  EXPECT_LT(t.find("CERVEJA PILSEN"), t.find("MARCA : SOL"));
  EXPECT_LT(t.find("MARCA : SOL"), t.find("SUCO UVA"));
  // The extracted template is gone.
  EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\RelPro.fr3")));
}

// What the printed list names is what it sums: the stock of the branch chosen under its own
// name, or every branch's under "Todas as filiais"; kilos and units are totalled apart, in each
// break and over the list. An operator who may not choose another branch gets his own.
TEST_F(RelPro, TheBranchChosenIsTheStockPrintedAndEachUnitIsTotalledApart) {
  Exec("update cdpre00e set PreQtd=12.5 where PreCod=4 and PreFil=1");   // ARROZ, Kg
  Exec("insert into cdpre00e (PreFil,PreCod,PreQtd) values (3,1,5),(3,4,31)");
  struct Caso {
    const char* filial;
    std::string agua, arroz;                 // the rows' stock
    std::vector<std::string> impresso;       // in the PDF
    std::vector<std::string> ausente;
  } casos[] = {
      {"PRAIA", "5", "31", {"LOJA PRAIA", "Filial: PRAIA", "31,000 Kg; 5,000 UN"}, {"LOJA CENTRO", "36,000"}},
      {"CENTRO", "10", "12,5", {"LOJA CENTRO", "Filial: CENTRO", "12,500 Kg; 8,000 UN"}, {"20,500"}},
      // every branch, the closed one's rows too: AGUA 10 - 4 + 5, CERVEJA -2
      {"TODAS", "11", "43,5", {"LOJA CENTRO", "Todas as filiais", "43,500 Kg; 9,000 UN"}, {"52,500"}},
  };
  const std::string pdf = drives / "relpro_filial.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      f.cmbQbr.SelectByUser(1);   // MARCA: ARROZ (no brand) alone, SOL and LUA mixing nothing
      drv.Click(f.cmdFiltrar);
      EXPECT_EQ(Linha(f.cds, 1, {"PreQtd"}), c.agua);
      EXPECT_EQ(Linha(f.cds, 4, {"PreQtd"}), c.arroz);
      drv.Click(f.cmdListagem);
      drv.Key(VK_ESCAPE);
    });
    const std::string t = TextoPdf(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausente) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
  }
  // A break mixing kilos and units totals each apart.
  Exec("update cdpre000 set PreMar=30 where PreCod=4");   // ARROZ joins SOL (AGUA, SUCO)
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
    f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf("PRAIA"));
    f.cmbQbr.SelectByUser(1);
    drv.Click(f.cmdFiltrar);
    drv.Click(f.cmdListagem);
    drv.Key(VK_ESCAPE);
  });
  const std::string t = TextoPdf(pdf);
  EXPECT_NE(t.find("3 produtos"), std::string::npos) << t;   // SOL's footer
  EXPECT_NE(t.find("31,000 Kg; 5,000 UN"), std::string::npos) << t;
  EXPECT_EQ(t.find("36,000"), std::string::npos) << t;
  // Without the right to choose, the operator's own branch, fixed.
  Operador("07", "CAIXA", 1);
  Rotina("TRCFIL", 99);
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    EXPECT_FALSE(f.cmbFil.Enabled());
    drv.Click(f.cmdFiltrar);
    EXPECT_EQ(Linha(f.cds, 4, {"PreQtd"}), "12,5");
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
}

// A branch chosen after FILTRAR is what Listagem prints, heading and stock: the list filtered
// for the earlier branch is filtered again first, never printed under the new branch's name.
TEST_F(RelPro, ABranchChangedAfterFilteringIsFilteredAgainBeforePrinting) {
  Exec("update cdpre00e set PreQtd=12.5 where PreCod=4 and PreFil=1");   // ARROZ, Kg
  Exec("insert into cdpre00e (PreFil,PreCod,PreQtd) values (3,1,5),(3,4,31)");
  struct Caso {
    const char *filial, *depois;
    std::string arroz;                       // the row's stock after printing
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"CENTRO", "PRAIA", "31", {"LOJA PRAIA", "Filial: PRAIA", "31,000 Kg; 5,000 UN"}, {"Filial: CENTRO", "12,500"}},
      {"PRAIA", "TODAS", "43,5", {"Todas as filiais", "43,500 Kg; 9,000 UN"}, {"Filial: PRAIA", "31,000"}},
      {"TODAS", "CENTRO", "12,5", {"Filial: CENTRO", "12,500 Kg; 8,000 UN"}, {"Todas as filiais", "43,500"}},
  };
  const std::string pdf = drives / "relpro_mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.filial) + " -> " + c.depois);
    Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
      f.cmbQbr.SelectByUser(1);
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      drv.Click(f.cmdFiltrar);
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.depois));
      drv.Click(f.cmdListagem);
      EXPECT_EQ(Linha(f.cds, 4, {"PreQtd"}), c.arroz);
      drv.Key(VK_ESCAPE);
    });
    const std::string t = TextoPdf(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(t.find(x), std::string::npos) << x << "\n" << t;
    for (const std::string& x : c.ausente) EXPECT_EQ(t.find(x), std::string::npos) << x << "\n" << t;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
