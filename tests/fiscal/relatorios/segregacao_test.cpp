// The PIS/COFINS segregation list on a fixture of till items in two branches: products of a
// special PIS code listed with their sums, ordinary ones and cancelled items left out, the
// branch filter, both menu entries, and the printed list read back through pdftotext.
#include <cstdlib>

#include "core/menu/ambiente.h"
#include "fiscal/relatorios/urelvndsempis.h"
#include "platform/report/report.h"

namespace {

// Seeds two branches, three products and six till items, then drives the segregation form through
// its menu entries and checks the grid and the printed text. SetUp fills the tables, so the
// expected figures in the tests all derive from its rows. NaTela clicks an entry and runs a test's
// actions while the form is open, and Linha turns the current grid row into strings for
// comparison. Printing goes through a preview handler that is shared by the whole process, so the
// printing tests install one that writes a PDF and remove it afterwards.
class Segregacao : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TFRelVndSemPis", Tela(FRelVndSemPis));
    CriaJanela();
    Operador(99);
    db.Exec("update cdfil000 set FilRed='CENTRO' where FilCod=1");
    db.Exec("insert into cdfil000 (FilCod,FilRed) values (3,'BAIRRO')");
    // With replace, a row that already holds the same code is overwritten instead of raising a
    // duplicate key error, so the descriptions are known whatever was there.
    db.Exec("replace into tbtip015 (TipCod,TipDsc) values ('01','TRIBUTAVEL'),('04','MONOFASICA')");
    // 10: monophasic (04), 20: ordinary (01), 30: monophasic, never sold in the period.
    for (auto [cod, pis, dsc] : {std::tuple{10, "04", "CERVEJA PILSEN"}, {20, "01", "ARROZ BRANCO"},
                                 {30, "04", "REFRIGERANTE COLA"}})
      db.Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PrePISCod,PreUnd,PreVnd,PreImp) values (" +
              std::to_string(cod) + ",'789000000" + std::to_string(cod) + "00'," + QuotedStr(dsc) + "," +
              QuotedStr(pis) + ",'UN',5,1)");
    // The items share CupDHA and CupTrn, so the running number is what tells apart lines of the
    // same branch. CupPdv simply repeats the branch number.
    int seq = 0;
    auto item = [&](int fil, const char* dat, int cod, double qtd, double bai, double tot, double cst, const char* dev) {
      ++seq;
      db.Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupQtd,CupBai,CupTot,CupCst,"
              "CupDev) values (" + std::to_string(fil) + ",'20240315080000',1," + std::to_string(seq) + "," +
              std::to_string(fil) + "," + QuotedStr(dat) + "," + std::to_string(cod) + "," + std::to_string(qtd) +
              "," + std::to_string(bai) + "," + std::to_string(tot) + "," + std::to_string(cst) + "," +
              QuotedStr(dev) + ")");
    };
    // CupQtd times CupBai gives the units, while CupTot is the line total and CupCst a cost per
    // unit: 2 x 6 = 12 units, 60 sold, 12 x 3 = 36 cost.
    item(1, "2024-03-15", 10, 2, 6, 60, 3, "N");      // a pack of 6, twice: 12 units
    item(1, "2024-03-16", 10, 1, 1, 5, 3, "N");
    item(1, "2024-03-16", 10, 1, 1, 5, 3, "S");       // cancelled line
    item(3, "2024-03-20", 10, 3, 1, 15, 3, "N");      // the other branch
    item(1, "2024-03-15", 20, 4, 1, 40, 6, "N");      // ordinary PIS code
    item(1, "2024-04-01", 10, 9, 1, 45, 3, "N");      // after the period
  }
  // The handler has to be registered before the click, because the form is handled during it. It
  // captures locals by reference, so it is valid only while this call runs. A fatal assertion
  // inside `acoes` leaves just that lambda, and the form is still closed with mrCancel.
  template <class F>
  void NaTela(const std::string& entrada, F acoes) {
    bool abriu = false;
    drv.OnModal("FRelVndSemPis", [&](TForm& f) {
      abriu = true;
      acoes(*FRelVndSemPis);
      f.SetModalResult(mrCancel);
    });
    Item(entrada)->Click();
    EXPECT_TRUE(abriu) << entrada;
  }
  // The column order here must match the expected rows in the tests. Values are compared as text,
  // so the code inserted as '04' is expected as "4" in the grid, though the printed list shows
  // "04".
  static std::vector<std::string> Linha(TClientDataSet& c) {
    std::vector<std::string> l;
    for (const char* f : {"PreCod", "PrePISCod", "PrePisMsk", "PreToQ", "PreToV", "PreToC", "PreToL"})
      l.push_back(c.FieldByName(f).AsString());
    return l;
  }
};

TEST_F(Segregacao, ListsSpecialCodesWithTheirSumsPerBranch) {
  NaTela("memFscSPDPISDemSemPIS", [&](TFRelVndSemPis& t) {
    EXPECT_EQ(t.Caption, "Demonstração de Segregação de PIS/COFINS");
    EXPECT_EQ(t.edtIni.Date(), Date());
    ASSERT_EQ(t.cmbFil.Items.Count(), 3);
    EXPECT_EQ(t.cmbFil.Text(), "TODOS");
    t.edtIni.SetDate(EncodeDate(2024, 3, 1));
    t.edtFim.SetDate(EncodeDate(2024, 3, 31));
    // CENTRO adds 12 + 1 = 13 units, 60 + 5 = 65 sold and 13 x 3 = 39 cost, leaving 26. BAIRRO
    // adds 3, 15, 9 and 6, which gives 16, 80, 48 and 32 for both.
    struct Caso {
      int item;                               // branch selector position
      std::vector<std::vector<std::string>> linhas;
    } casos[] = {
        {0, {{"10", "4", "MONOFASICA", "16", "80", "48", "32"}}},   // both branches
        {1, {{"10", "4", "MONOFASICA", "13", "65", "39", "26"}}},   // CENTRO
        {2, {{"10", "4", "MONOFASICA", "3", "15", "9", "6"}}},      // BAIRRO, code 3
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.item);
      t.cmbFil.SelectByUser(c.item);
      t.cmdFiltro.Click();
      std::vector<std::vector<std::string>> linhas;
      // Collecting every row makes the comparison also fail if product 20 or the unsold product 30
      // shows up.
      for (t.cds.First(); !t.cds.Eof(); t.cds.Next()) linhas.push_back(Linha(t.cds));
      EXPECT_EQ(linhas, c.linhas);
    }
    // A period without matching sales.
    t.edtIni.SetDate(EncodeDate(2024, 2, 1));
    t.edtFim.SetDate(EncodeDate(2024, 2, 29));
    t.cmdFiltro.Click();
    EXPECT_TRUE(t.cds.IsEmpty());
  });
}

TEST_F(Segregacao, BothMenuEntriesOpenItAndThePrintedList) {
  // No actions are needed: NaTela itself fails if this entry doesn't open the form.
  NaTela("memFscSPDAcE", [&](TFRelVndSemPis&) {});
  std::string pdf = drives.Path() + "/seg.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  NaTela("memFscSPDPISDemSemPIS", [&](TFRelVndSemPis& t) {
    t.edtIni.SetDate(EncodeDate(2024, 3, 1));
    t.edtFim.SetDate(EncodeDate(2024, 3, 31));
    t.cmbFil.SelectByUser(1);
    t.cmdFiltro.Click();
    t.cmdListagem.Click();
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  });
  // The handler refers to the local `pdf`, so it must not outlive the test. Clearing it before the
  // assertion below means a failed conversion can't leave it installed.
  TReport::SetPreviewHandler(nullptr);
  std::string txt = drives.Path() + "/seg.txt";
  // The -layout option keeps the columns side by side, which the search for "04   MONOFASICA"
  // relies on.
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  std::string texto = LoadFile(txt);
  for (const char* s : {"Demonstração de Segregação de PIS/COFINS", "Período : 01/03/2024 a 31/03/2024",
                        "Filial : CENTRO", "CERVEJA PILSEN", "04   MONOFASICA", "13,000", "65,00", "39,00", "26,00",
                        "TOTAL (1 produtos)"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  EXPECT_EQ(texto.find("ARROZ"), std::string::npos);
}

// A branch or period chosen after FILTRAR is what IMPRIMIR prints, heading and sums: the list
// filtered by the earlier choice is filtered again first.
TEST_F(Segregacao, ABranchOrPeriodChangedAfterFilteringIsFilteredAgainBeforePrinting) {
  // In the second case only the single unit of 16 March remains, worth 5,00. That text is also
  // found inside "65,00", so the absent strings are what prove that the 60,00 sale of the 15th was
  // dropped.
  struct Caso {
    const char* nome;
    int item;              // the branch chosen afterwards
    TDateTime ini, fim;    // the period chosen afterwards
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"filial", 2, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31),
       {"Filial : BAIRRO", "Período : 01/03/2024 a 31/03/2024", "15,00"}, {"CENTRO", "65,00"}},
      {"período", 1, EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 31),
       {"Filial : CENTRO", "Período : 16/03/2024 a 31/03/2024", "5,00"}, {"65,00", "60,00"}},
  };
  const std::string pdf = drives.Path() + "/seg_mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NaTela("memFscSPDPISDemSemPIS", [&](TFRelVndSemPis& t) {
      t.edtIni.SetDate(EncodeDate(2024, 3, 1));
      t.edtFim.SetDate(EncodeDate(2024, 3, 31));
      t.cmbFil.SelectByUser(1);   // CENTRO
      t.cmdFiltro.Click();
      // From here on the choices change without another click on cmdFiltro, so the grid still
      // holds CENTRO for the whole of March when printing is requested.
      t.cmbFil.SelectByUser(c.item);
      t.edtIni.SetDate(c.ini);
      t.edtFim.SetDate(c.fim);
      t.cmdListagem.Click();
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    });
    const std::string txt = drives.Path() + "/seg_mudou.txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
    const std::string texto = LoadFile(txt);
    for (const std::string& x : c.impresso) EXPECT_NE(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const std::string& x : c.ausente) EXPECT_EQ(texto.find(x), std::string::npos) << x << "\n" << texto;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
