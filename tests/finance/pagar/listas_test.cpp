// The payables lists over one fixture: which titles each screen lists (cash payments, kind "DM",
// cancelled titles, branches), their totals, paying and undoing from the forecast and the paid
// screen, and the forecast's printout.
#include <algorithm>
#include <cstdio>

#include "core/menu/ambiente.h"
#include "finance/pagar/uforpagind.h"
#include "finance/pagar/ulistapag.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "support/texto_pdf.h"

namespace {

class Listas : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TfPrvCtaPag", Tela(fPrvCtaPag));
    LigaTela("TfMovPagBai", Tela(fMovPagBai));
    LigaTela("TfMovPagEnt", Tela(fMovPagEnt));
    LigaTela("TfPosCtaPag", Tela(fPosCtaPag));
    CriaJanela();
    Operador(99);
    drv.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(10, 0, 0, 0));
    db.Exec("insert into cdfil000 (FilCod,FilRed) values (3,'BAIRRO')");
    db.Exec("update cdfil000 set FilRed='CENTRO' where FilCod=1");
    db.Exec("insert into cdpes000 (PesCod,PesNom) values (70,'ALFA DISTRIBUIDORA')");
    // ALFA is registered through its person row; BETA only has the old name column
    db.Exec("insert into cdfor000 (ForCod,ForRaz,ForCad) values (7,'',70),(8,'BETA LTDA',0)");
    db.Exec(
        "insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForTit,ForTip,ForDti,ForDtv,ForVal,ForSit,ForFil,ForDtp,"
        "ForVap) values "
        "(7,1,100,1,'100','DM','2024-03-01','2024-03-20',100,'A',1,null,0),"
        "(7,2,100,1,'100','DM','2024-03-02','2024-03-20',50,'A',3,null,0),"
        "(8,3,200,1,'200','DM','2024-03-15','2024-03-15',30,'A',1,null,0),"
        "(8,4,201,1,'201','RC','2024-03-15','2024-03-15',40,'A',1,null,0),"
        "(8,5,202,1,'202','CH','2024-03-01','2024-03-18',70,'C',1,null,0),"
        "(7,6,300,2,'NF 300/2','CH','2024-03-15','2024-03-19',25,'B',1,'2024-03-15',25)");
  }
  // Opens the screen by its menu entry, runs `acoes` in it, then closes it.
  template <class F>
  void NaTela(const char* item, const char* form, F acoes) {
    drv.OnModal(form, [&](TForm& f) {
      acoes(static_cast<TfListaPag&>(f));
      f.SetModalResult(mrCancel);
    });
    Item(item)->Click();
  }
  static std::string Linhas(TfListaPag& t) {
    std::string r;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next())
      r += (r.empty() ? "" : ",") + t.cds.FieldByName("ForIde").AsString();
    return r;
  }
  void Periodo(TfPrvCtaPag& t, const char* ini, const char* fim) {
    t.edtDat.SetText(ini);
    drv.Focus(t.edtDtf);
    t.edtDtf.SetText(fim);
    drv.Key(VK_RETURN);
  }
  std::string Titulo(int ide) {
    return db.Scalar("select concat_ws('|',ForSit,ifnull(ForDtp,'-'),format(ForVap,2)) from cdfor00p where ForIde=" +
                     std::to_string(ide));
  }
};

TEST_F(Listas, EachScreenListsItsTitlesWithTheirTotals) {
  NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
    auto& t = static_cast<TfPrvCtaPag&>(l);
    EXPECT_EQ(t.cmbFil.Items.Count(), 3);
    EXPECT_TRUE(t.cmbFil.Enabled());
    Periodo(t, "15/03/2024", "20/03/2024");
    EXPECT_EQ(drv.Focused(), &t.dbg);
    // names from the person row or the old column; the cash "DM" is kept, the cash receipt not
    EXPECT_EQ(Linhas(t), "6,1,2,3,5");
    EXPECT_EQ(t.cds.FieldByName("ForRaz").AsString(), "BETA LTDA");
    EXPECT_EQ(t.lblTotVal.Caption, "205,00");   // the cancelled title counts in neither total
    EXPECT_EQ(t.lblTotVap.Caption, "25,00");
    t.cmbFil.SelectByUser(2);   // branch code 3, the list's third item
    EXPECT_EQ(Linhas(t), "2");
    EXPECT_EQ(t.lblTotVal.Caption, "50,00");
  });
  NaTela("ContasPagas1", "fMovPagBai", [&](TfListaPag& t) {
    drv.Key(VK_RETURN);
    EXPECT_EQ(Linhas(t), "6");
    EXPECT_EQ(t.lblTotVap.Caption, "25,00");
  });
  NaTela("ContasIncludas1", "fMovPagEnt", [&](TfListaPag& t) {
    drv.Key(VK_RETURN);
    EXPECT_EQ(Linhas(t), "6");   // the day's cash payments are left out
    EXPECT_EQ(t.lblTotVal.Caption, "25,00");
  });
  NaTela("PosiodeContasaPagar1", "fPosCtaPag", [&](TfListaPag& t) {
    EXPECT_EQ(Linhas(t), "1,2");
    EXPECT_EQ(t.lblTotVal.Caption, "150,00");
  });
}

// Two notes of one supplier included the same day, each paid in instalments numbered alike: only
// the document number tells their titles apart, on the screen as on its printout.
TEST_F(Listas, TheIncludedTitlesShowTheirDocumentNumber) {
  db.Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForTit,ForTip,ForDti,ForDtv,ForVal,ForSit,ForFil) values "
          "(7,10,4521,1,'001','DM','2024-03-11','2024-04-10',80,'A',1),"
          "(7,11,4530,1,'001','DM','2024-03-11','2024-04-10',80,'A',1)");
  std::vector<std::string> impresso;
  TReport::SetPreviewHandler([&](TReport& r) {
    const std::string pdf = drives.Path() + "/incluidas.pdf";
    r.SaveToPDF(pdf);
    impresso.push_back(quirel::test::TextoPDF(pdf));
  });
  NaTela("ContasIncludas1", "fMovPagEnt", [&](TfListaPag& t) {
    t.edtDat.SetText("11/03/2024");
    drv.Key(VK_RETURN);
    ASSERT_EQ(Linhas(t), "10,11");
    std::vector<std::string> titulos, documentos;
    for (TColumn* c : t.dbg.VisibleColumns()) titulos.push_back(c->Title.Caption);
    const auto col = std::find(titulos.begin(), titulos.end(), "Documento");
    ASSERT_NE(col, titulos.end());
    for (int r = 1; r <= 2; ++r) documentos.push_back(t.dbg.CellText(r, int(col - titulos.begin())));
    EXPECT_EQ(documentos, (std::vector<std::string>{"4521", "4530"}));
    drv.Click(t.btnImp);
  });
  TReport::SetPreviewHandler(nullptr);
  ASSERT_EQ(impresso.size(), 1u);
  // every column title whole, none cut to its column's width
  for (const char* d : {"Documento", "4521", "4530", "DOC", "Desd", "Vencimento", "SIT", "Valor Pag", "Data Pag"})
    EXPECT_NE(impresso[0].find(d), std::string::npos) << d << "\n" << impresso[0];
}

// The forecast (where a clerk chooses which title to pay) and the position show the document
// number too: on the screen and in the forecast's printout, the titles "001" of two notes of one
// supplier are told apart.
TEST_F(Listas, TheForecastAndThePositionShowTheDocumentNumber) {
  db.Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForTit,ForTip,ForDti,ForDtv,ForVal,ForSit,ForFil) values "
          "(7,10,4521,1,'001','DM','2024-03-11','2024-04-10',80,'A',1),"
          "(7,11,4530,1,'001','DM','2024-03-11','2024-04-10',80,'A',1)");
  auto documentos = [](TfListaPag& t) {
    std::vector<std::string> titulos, docs;
    for (TColumn* c : t.dbg.VisibleColumns()) titulos.push_back(c->Title.Caption);
    const auto col = std::find(titulos.begin(), titulos.end(), "Documento");
    if (col == titulos.end()) return docs;
    for (int r = 1; r <= t.cds.RecordCount(); ++r) docs.push_back(t.dbg.CellText(r, int(col - titulos.begin())));
    return docs;
  };
  const std::string pdf = drives.Path() + "/previsao.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
    auto& t = static_cast<TfPrvCtaPag&>(l);
    Periodo(t, "10/04/2024", "10/04/2024");
    ASSERT_EQ(Linhas(t), "10,11");
    EXPECT_EQ(documentos(t), (std::vector<std::string>{"4521", "4530"}));
    drv.Click(t.btnImp);
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string texto = quirel::test::TextoPDF(pdf);
  for (const char* d : {"Documento", "4521", "4530", "Desd Vencimento"})
    EXPECT_NE(texto.find(d), std::string::npos) << d << "\n" << texto;
  NaTela("PosiodeContasaPagar1", "fPosCtaPag", [&](TfListaPag& t) {
    ASSERT_EQ(Linhas(t), "1,2,10,11");
    EXPECT_EQ(documentos(t), (std::vector<std::string>{"100", "100", "4521", "4530"}));
  });
}

TEST_F(Listas, APaymentAndItsUndoReachOneTitleOnlyAndACancelledTitleStaysCancelled) {
  NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
    auto& t = static_cast<TfPrvCtaPag&>(l);
    Periodo(t, "15/03/2024", "20/03/2024");
    ASSERT_TRUE(t.cds.Locate("ForIde", {Variant(1)}));
    drv.OnModal("fForPagInd", [&](TForm&) {
      EXPECT_EQ(fForPagInd->edtVap.Value(), 100);
      fForPagInd->edtVap.SetText("99,90");
      drv.Focus(fForPagInd->edtVap);
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(Titulo(1), "B|2024-03-15|99.90");   // paid today, not on the period's last day
    EXPECT_EQ(Titulo(2), "A|-|0.00");   // same supplier, document and instalment, another entry
    EXPECT_EQ(t.lblTotVap.Caption, "124,90");

    ASSERT_TRUE(t.cds.Locate("ForIde", {Variant(5)}));
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.LastMessage(), "Título cancelado !!!");
    EXPECT_EQ(Titulo(5).substr(0, 1), "C");

    ASSERT_TRUE(t.cds.Locate("ForIde", {Variant(6)}));   // a title text that is not a number
    drv.Answer(mrOk);
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.LastMessage(), "Título já pago, deseja cancelar este pagamento");
    EXPECT_EQ(Titulo(6), "A|-|0.00");
  });
  NaTela("ContasPagas1", "fMovPagBai", [&](TfListaPag& t) {
    t.edtDat.SetText("15/03/2024");
    drv.Key(VK_RETURN);
    EXPECT_EQ(Linhas(t), "1");   // paid today (6, paid today too, was undone above)
    drv.Answer(mrOk);
    drv.Key(VK_SPACE);
    EXPECT_EQ(Linhas(t), "");   // undone: no longer paid
    EXPECT_EQ(Titulo(1), "A|-|0.00");
  });
}

TEST_F(Listas, APaymentIsDatedTheDayTheDialogShowsTodayUnlessChangedAndOKPays) {
  struct Caso {
    const char* nome;
    int ide;
    const char* data;   // typed into "Data Pagamento"; nullptr keeps the proposed day
    bool ok;            // "OK" clicked instead of leaving "Valor Pago"
    const char* esperado;
  };
  const Caso casos[] = {
      {"hoje, saindo do valor", 1, nullptr, false, "B|2024-03-15|100.00"},
      {"outro dia, pelo OK", 2, "14/03/2024", true, "B|2024-03-14|50.00"},
  };
  for (const Caso& c : casos) {
    NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
      auto& t = static_cast<TfPrvCtaPag&>(l);
      Periodo(t, "01/03/2024", "31/03/2024");
      ASSERT_TRUE(t.cds.Locate("ForIde", {Variant(c.ide)}));
      drv.OnModal("fForPagInd", [&](TForm&) {
        TfForPagInd& d = *fForPagInd;
        // the dialog asks only what the title keeps of its payment, the day first
        EXPECT_EQ(drv.Focused(), &d.edtDtp) << c.nome;
        EXPECT_EQ(d.edtDtp.Text(), "15/03/2024") << c.nome;
        EXPECT_TRUE(d.cmdOK.Visible());
        if (c.data) d.edtDtp.SetText(c.data);
        if (c.ok) {
          drv.Click(d.cmdOK);
        } else {
          drv.Focus(d.edtVap);
          drv.Key(VK_RETURN);
        }
        EXPECT_EQ(d.ModalResult(), mrOk) << c.nome;
      });
      drv.Key(VK_SPACE);
    });
    EXPECT_EQ(Titulo(c.ide), c.esperado) << c.nome;
  }
  // an empty date pays nothing and says so
  NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
    auto& t = static_cast<TfPrvCtaPag&>(l);
    Periodo(t, "01/03/2024", "31/03/2024");
    ASSERT_TRUE(t.cds.Locate("ForIde", {Variant(3)}));
    drv.OnModal("fForPagInd", [&](TForm&) {
      TfForPagInd& d = *fForPagInd;
      d.edtDtp.SetText("");
      drv.Click(d.cmdOK);
      EXPECT_EQ(d.ModalResult(), mrNone);
      EXPECT_EQ(drv.LastMessage(), "Data de pagamento inválida !!!");
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
  });
  EXPECT_EQ(Titulo(3), "A|-|0.00");
}

TEST_F(Listas, TheForecastClosesWithEscFromEitherDateAndFromTheListThroughTheDate) {
  for (bool final : {false, true}) {
    TModalResult fechou = mrNone;
    drv.OnModal("fPrvCtaPag", [&](TForm& f) {
      auto& t = static_cast<TfPrvCtaPag&>(f);
      Periodo(t, "15/03/2024", "20/03/2024");
      ASSERT_EQ(drv.Focused(), &t.dbg);
      drv.Key(VK_ESCAPE);   // the list goes back to the start date
      EXPECT_EQ(drv.Focused(), &t.edtDat);
      if (final) drv.Focus(t.edtDtf);
      drv.Key(VK_ESCAPE);
      fechou = t.ModalResult();
      if (fechou == mrNone) t.SetModalResult(mrCancel);
    });
    Item("Baixas1")->Click();
    EXPECT_NE(fechou, mrNone) << final;
  }
}

TEST_F(Listas, TheForecastPrintoutKeepsTheBranchAndLeavesOutCancelledTitles) {
  std::string pdf = drives.Path() + "/prv.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  NaTela("Baixas1", "fPrvCtaPag", [&](TfListaPag& l) {
    auto& t = static_cast<TfPrvCtaPag&>(l);
    Periodo(t, "15/03/2024", "20/03/2024");
    t.cmbFil.SelectByUser(1);   // CENTRO
    t.btnImp.Click();
    EXPECT_EQ(Linhas(t), "6,1,3,5");   // the screen's list is as it was
  });
  TReport::SetPreviewHandler(nullptr);
  std::string txt = drives.Path() + "/prv.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  std::string texto = LoadFile(txt);
  EXPECT_NE(texto.find("Previsão de Contas a Pagar"), std::string::npos);
  EXPECT_NE(texto.find("Vencimentos de 15/03/2024 a 20/03/2024"), std::string::npos);
  EXPECT_NE(texto.find("ALFA DISTRIBUIDORA"), std::string::npos);
  // every column title whole, none cut to its column's width
  EXPECT_NE(texto.find("Desd Vencimento"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Valor SIT "), std::string::npos) << texto;
  EXPECT_EQ(texto.find("70,00"), std::string::npos);    // the cancelled title
  EXPECT_EQ(texto.find("BAIRRO"), std::string::npos);   // other branch
  EXPECT_NE(texto.find("155,00"), std::string::npos);   // 100 + 30 + 25
  EXPECT_NE(texto.find("MARIA"), std::string::npos);
  EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\PrvCtaPag.fr3")));
}

// A date changed after the list was read is what "Imprimir" prints, heading and titles: the
// forecast's initial date (leaving it reads nothing) and a day typed and printed by the button's
// key without leaving the date. The list read for the earlier dates is read again first.
TEST_F(Listas, ADateChangedAfterTheListWasReadIsReadAgainBeforePrinting) {
  struct Caso {
    const char *nome, *item, *tela;
    std::string linhas;                       // the screen's list after printing
    std::vector<std::string> impresso, ausente;
  } casos[] = {
      {"previsão, data inicial", "Baixas1", "fPrvCtaPag", "6,1",
       {"Vencimentos de 19/03/2024 a 20/03/2024", "125,00"}, {"Vencimentos de 15/03", "155,00", "30,00"}},
      {"incluídas no dia", "ContasIncludas1", "fMovPagEnt", "1,5",
       {"01/03/2024", "BETA LTDA", "170,00"},
       {"NF 300/2", "25,00"}},
  };
  const std::string pdf = drives.Path() + "/mudou.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::remove(pdf.c_str());
    NaTela(c.item, c.tela, [&](TfListaPag& t) {
      if (auto* prv = dynamic_cast<TfPrvCtaPag*>(&t)) {
        Periodo(*prv, "15/03/2024", "20/03/2024");
        prv->cmbFil.SelectByUser(1);   // CENTRO
        drv.Focus(t.edtDat);
        t.edtDat.SetText("19/03/2024");
        drv.Click(t.btnImp);
      } else {
        drv.Key(VK_RETURN);   // today, 15/03
        drv.Focus(t.edtDat);
        t.edtDat.SetText("01/03/2024");
        t.btnImp.Click();
      }
      EXPECT_EQ(Linhas(t), c.linhas);
    });
    const std::string texto = quirel::test::TextoPDF(pdf);
    for (const std::string& x : c.impresso) EXPECT_NE(texto.find(x), std::string::npos) << x << "\n" << texto;
    for (const std::string& x : c.ausente) EXPECT_EQ(texto.find(x), std::string::npos) << x << "\n" << texto;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
