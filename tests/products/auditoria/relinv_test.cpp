// The inventory over the daily snapshots: the rows of every combination of the four filters,
// the last snapshot up to the date, every branch under "TODOS", and the printed report read back
// from its PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/report/report.h"
#include "products/auditoria/urelinv.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"
#include "support/texto_pdf.h"

namespace {

using quirel::test::SampleShop;
using quirel::test::ScreenTest;

class RelInv : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size s;
    s.products = 90;
    s.altCodes = 0;
    s.people = 0;
    SampleShop::Fill(db, s);
    // Last snapshots on or before 2024-03-10 in branch 1: 1 zero, 2 negative, 3 without cost,
    // 4 fine (4 x 2.5), 5 negative and without cost; 6 only after the date.
    Exec("insert into cdpre00ed (PreFil,PreCod,PreDat,PreQtd,PreCsm) values "
         "(1,1,'2024-03-10',0,2),(1,1,'2024-03-11',7,2),"
         "(1,2,'2024-03-01',-3,2),(1,3,'2024-03-09',5,0),"
         "(1,4,'2024-02-01',9,9),(1,4,'2024-03-10',4,2.5),"
         "(1,5,'2024-03-05',-1,0),(1,6,'2024-03-11',1,1),"
         "(2,4,'2024-03-02',2,3)");
  }
  std::string Codigos(TArqTmpEst& a) {
    std::string r;
    for (const std::string& l : Linhas("select PreCod from (" + a.FLinCmd + ") x order by PreCod")) r += l;
    return r;
  }
};

TEST_F(RelInv, EveryFilterCombinationListsItsRows) {
  const struct {
    bool zer, neg, cst, ok;
    const char* codigos;
  } casos[] = {
      {false, false, false, false, "12345"}, {true, false, false, false, "1"},   {false, true, false, false, "25"},
      {false, false, true, false, "35"},     {false, false, false, true, "4"},   {true, true, false, false, "125"},
      {true, false, true, false, "135"},     {true, false, false, true, "14"},   {false, true, true, false, "235"},
      {false, true, false, true, "245"},     {false, false, true, true, "345"},  {true, true, true, false, "1235"},
      {true, true, false, true, "1245"},     {true, false, true, true, "1345"},  {false, true, true, true, "2345"},
      {true, true, true, true, "12345"},
  };
  TArqTmpEst a;
  a.FFil = 1;
  for (const auto& c : casos) {
    a.Separa({c.zer, c.neg, c.cst, c.ok}, EncodeDate(2024, 3, 10));
    EXPECT_EQ(Codigos(a), c.codigos) << c.zer << c.neg << c.cst << c.ok;
  }
  // The day before product 1's snapshot leaves it out; the day of it counts.
  a.Separa({}, EncodeDate(2024, 3, 9));
  EXPECT_EQ(Codigos(a), "2345");
  // Every branch: product 4 twice, once per branch.
  a.FFil = 0;
  a.Separa({false, false, false, true}, EncodeDate(2024, 3, 10));
  EXPECT_EQ(Linhas("select PreFil,FilRed,PreCod,PreQtd from (" + a.FLinCmd + ") x order by PreFil"),
            (std::vector<std::string>{"1|CENTRO|4|4", "2|BAIRRO|4|2"}));
}

TEST_F(RelInv, TheScreenListsPrintsAndDropsItsScratchTable) {
  std::string tabela;
  const std::string pdf = drives / "inventario.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d); });
  Abre<TfRelInv>(fRelInv, {}, [&](TfRelInv& f) {
    EXPECT_EQ(f.cmbFil.Items[0], "TODOS");
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    f.edtDat.SetDate(EncodeDate(2024, 3, 10));
    f.ckbOK.SetChecked(false);
    f.ckbNeg.SetChecked(true);
    drv.Click(f.btnExibir);
    EXPECT_EQ(f.cds.RecordCount(), 2);
    tabela = f.arqTmp.FNomArqTmp;
    EXPECT_EQ(Conta("information_schema.tables", "table_name='" + tabela + "'"), 1);
    // The zero box takes effect at once.
    f.ckbZer.SetChecked(true);
    EXPECT_EQ(f.cds.RecordCount(), 3);
    f.ckbZer.SetChecked(false);
    f.ckbNeg.SetChecked(false);
    f.ckbOK.SetChecked(true);
    drv.Click(f.btnExibir);
    ASSERT_EQ(f.cds.RecordCount(), 1);
    EXPECT_EQ(f.cds.FieldByName("PreTot").DisplayText(), "10,00");
    f.ckbNeg.SetChecked(true);
    drv.Click(f.btnExibir);
    drv.Click(f.btnImprimir);
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  EXPECT_EQ(Conta("information_schema.tables", "table_name='" + tabela + "'"), 0);
  const std::string txt = drives / "inventario.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string texto = LoadFile(txt);
  for (const char* s : {"Inventário de Estoque", "LOJA CENTRO", "Estoques em 10/03/2024", "Pág.: 1/1",
                        "Total de Pág : 1", "MARIA", "-3,00", "10,00", "Total da página              4,00", "Total Acumulado"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
}

// A date with no daily snapshot up to it (a new shop, whose tills have written none) lists
// nothing and says so, with what writes them; a list that the boxes leave empty says nothing.
TEST_F(RelInv, ADateWithoutSnapshotsSaysSoAndWhatWritesThem) {
  Exec("delete from cdpre00ed where PreFil=2");
  auto aviso = [](const std::string& ate) {
    return "Não há posição diária de estoque até " + ate +
           ".\r\nO inventário lista as posições diárias do estoque (cdpre00ed), que os caixas (PDV) gravam a cada "
           "dia; enquanto eles não gravarem nenhuma, não há o que listar.";
  };
  struct Caso {
    const char* filial;
    TDateTime dat;
    bool soZerado;      // only "Incluir Estoque Zerado" checked
    std::string mensagem;
  } casos[] = {
      {"CENTRO", EncodeDate(2024, 1, 31), false, aviso("31/01/2024 na filial CENTRO")},
      {"BAIRRO", EncodeDate(2024, 3, 10), false, aviso("10/03/2024 na filial BAIRRO")},
      {"TODOS", EncodeDate(2024, 1, 31), false, aviso("31/01/2024")},
      {"CENTRO", EncodeDate(2024, 3, 1), true, ""},   // snapshots there, none of zero stock
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    drv.Dialogs.clear();
    Abre<TfRelInv>(fRelInv, {}, [&](TfRelInv& f) {
      f.cmbFil.SetItemIndex(f.cmbFil.Items.IndexOf(c.filial));
      f.edtDat.SetDate(c.dat);
      f.ckbOK.SetChecked(!c.soZerado);
      f.ckbZer.SetChecked(c.soZerado);
      drv.Click(f.btnExibir);
      EXPECT_EQ(f.cds.RecordCount(), 0);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      f.Close();
    });
  }
}

TEST_F(RelInv, PageAndRunningTotalsAcrossPages) {
  Exec("delete from cdpre00ed");
  Exec("insert into cdpre00ed (PreFil,PreCod,PreDat,PreQtd,PreCsm) select 1,PreCod,'2024-03-10',2,0.5 from cdpre000");
  const std::string pdf = drives / "inv2.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  Abre<TfRelInv>(fRelInv, {}, [&](TfRelInv& f) {
    f.edtDat.SetDate(EncodeDate(2024, 3, 10));
    drv.Click(f.btnExibir);
    drv.Click(f.btnImprimir);
    f.Close();
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string txt = drives / "inv2.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::vector<std::string> paginas = SplitString(LoadFile(txt), '\f');
  ASSERT_GE(paginas.size(), 2u);
  // Each line is worth 1,00: a page's total is its line count, the running total adds up to 90.
  int linhas1 = 0;
  for (const std::string& l : SplitString(paginas[0], '\n')) linhas1 += l.find("   1,00") != std::string::npos;
  const std::string t1 = FormatFloat("0.00", linhas1);
  EXPECT_NE(paginas[0].find("Pág.: 1/2"), std::string::npos);
  EXPECT_TRUE(std::regex_search(paginas[0], std::regex("Total Acumulado +" + t1 + " +Total da página +" + t1)))
      << paginas[0];
  EXPECT_NE(paginas[1].find("Pág.: 2/2"), std::string::npos);
  EXPECT_TRUE(std::regex_search(
      paginas[1], std::regex("Total Acumulado +90,00 +Total da página +" + FormatFloat("0.00", 90 - linhas1))))
      << paginas[1];
}

// A date or branch changed after "Exibir" is what "Imprimir" prints, heading and rows: the list
// shown for the earlier choice is shown again first.
TEST_F(RelInv, ADateOrBranchChangedAfterShowingIsShownAgainBeforePrinting) {
  struct Caso {
    const char* nome;
    const char* filial;
    TDateTime dat;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      // product 4: 9 x 9 on 01/02, 4 x 2,50 on 10/03; 2 x 3 in branch 2
      {"data", "CENTRO", EncodeDate(2024, 3, 1), {"Estoques em 01/03/2024", "81,00"}, {"10/03/2024", "10,00"}},
      {"filial", "BAIRRO", EncodeDate(2024, 3, 10), {"Estoques em 10/03/2024", "6,00"}, {"10,00"}},
  };
  const std::string pdf = drives / "inventario_mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abre<TfRelInv>(fRelInv, {}, [&](TfRelInv& f) {
      f.edtDat.SetDate(EncodeDate(2024, 3, 10));
      drv.Click(f.btnExibir);   // the fine ones: product 4, 10,00
      ASSERT_EQ(f.cds.RecordCount(), 1);
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      f.edtDat.SetDate(c.dat);
      drv.Click(f.btnImprimir);
      drv.Key(VK_ESCAPE);
    });
    const std::string texto = quirel::test::TextoPDF(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const std::string& x : c.ausente) EXPECT_EQ(texto.find(x), std::string::npos) << x << "\n" << texto;
  }
  TReport::SetPreviewHandler(nullptr);
}

// The name above the pages is that of the branches listed: BAIRRO's alone, or every branch's
// for "TODOS", never the clerk's CENTRO over BAIRRO's stock.
TEST_F(RelInv, TheHeadingNamesTheBranchesListed) {
  ASSERT_EQ(DM->mLoja, 1);
  const std::string pdf = drives / "inventario_filial.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  struct Caso {
    const char* filial;
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"BAIRRO", {"LOJA BAIRRO", "6,00"}, {"LOJA CENTRO", "10,00"}},
      {"TODOS", {"LOJA CENTRO / LOJA BAIRRO", "6,00", "10,00"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    Abre<TfRelInv>(fRelInv, {}, [&](TfRelInv& f) {
      f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(c.filial));
      f.edtDat.SetDate(EncodeDate(2024, 3, 10));
      drv.Click(f.btnExibir);
      drv.Click(f.btnImprimir);
      drv.Key(VK_ESCAPE);
    });
    const std::string texto = quirel::test::TextoPDF(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const std::string& x : c.ausente) EXPECT_EQ(texto.find(x), std::string::npos) << x << "\n" << texto;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
