// Price quotations: a new quotation with its observation lines, a product added twice becoming a
// change of its line, deleting a line, closing, and a failed statement that keeps the dialog open.
#include <gtest/gtest.h>

#include "purchases/cotacao/utomprc.h"
#include "purchases/support/tela_compras.h"
#include "support/digitacao.h"

using quirel::test::TelaCompras;

namespace {

class Cotacao : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Produto(10, "7891000100103");
  }
};

TEST_F(Cotacao, AQuotationKeepsOneLinePerProductAndIsClosedOnConfirmation) {
  Abre<TFTomPrc>(FTomPrc, {}, [&](TFTomPrc& f) {
    drv.OnModal("FTomPrcCab", [&](TForm&) {
      TFTomPrcCab& c = *FTomPrcCab;
      EXPECT_EQ(c.labNum.Caption, "INCLUSÃO");
      drv.Focus(c.edtDsc);
      drv.Type("feira de março");
      drv.Focus(c.edtOb1);
      drv.Type("entrega em 5 dias");
      drv.Focus(c.edtOb2);
      drv.Type("frete pago");
      drv.Click(c.cmdOK);
    });
    drv.Click(f.cmdNov);
    ASSERT_EQ(f.cdsCot.RecordCount(), 1);
    EXPECT_EQ(f.cdsCot.FieldByName("CotSitMsk").AsString(), "ABERTA");
    EXPECT_EQ(f.cdsCot.FieldByName("CotOb2").AsString().substr(0, 10), "FRETE PAGO");
    // the same product twice: the second time changes its line
    for (const char* q : {"3", "5"}) {
      drv.OnModal("FCotDet", [&](TForm&) {
        TFCotDet& d = *FCotDet;
        drv.Type("7891000100103");
        drv.Key(VK_RETURN);
        EXPECT_EQ(d.edtDsc.Text(), "PRODUTO 10");
        EXPECT_EQ(d.oque, q == std::string("3") ? "I" : "A");
        d.edtQtd.SetText("");
        drv.Type(q);
        drv.Click(d.cmdOK);
        EXPECT_EQ(d.ModalResult(), mrOk) << d.cod << " " << d.edtCba.Value() << " " << d.edtQtd.Value() << " "
                                         << drv.LastMessage();
      });
      drv.Focus(f.dbgDet);
      drv.Key(VK_INSERT);
    }
    EXPECT_EQ(Linhas("select CotCod,CotQtd,CotUsu from cdcot00d"),
              (std::vector<std::string>{"10|5|" + DM->Usuario.cod}));
    // a failed statement is said and the dialog stays open
    Falha("cdcot00d", "update");
    drv.OnModal("FCotDet", [&](TForm&) {
      TFCotDet& d = *FCotDet;
      EXPECT_EQ(d.edtQtd.Value(), 5);
      d.edtQtd.SetText("");
      drv.Type("8");
      drv.Click(d.cmdOK);
      EXPECT_EQ(drv.LastMessage(), "Operação não pôde ser gravada, tente novamente !!!");
      EXPECT_EQ(d.ModalResult(), mrNone);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    Repara("cdcot00d", "update");
    // the altered header keeps its number and the observations their blanks
    drv.OnModal("FTomPrcCab", [&](TForm&) {
      TFTomPrcCab& c = *FTomPrcCab;
      EXPECT_EQ(c.edtOb1.Text().size(), 50u);
      drv.Click(c.cmdOK);
    });
    drv.Click(f.cmdImp);
    drv.Answer(mrYes);
    drv.Click(f.cmdEnc);
    EXPECT_EQ(f.cdsCot.FieldByName("CotSitMsk").AsString(), "FECHADA");
    drv.Focus(f.dbgDet);
    drv.Key(VK_DELETE);
    EXPECT_EQ(Conta("cdcot00d"), 0);
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select CotDsc,CotSit,CotQtd from cdcot000"), (std::vector<std::string>{"FEIRA DE MARÇO|F|N"}));
}

// The description and the observation lines are cut by letters, never inside one: typed to
// their edits' lengths with an accented letter across the 40th and the 50th byte, they are saved
// as typed, and the list and the dialog read the two lines back where they were typed.
TEST_F(Cotacao, AccentedLettersAtTheEndOfAFieldAreSavedAndReadBackWhole) {
  const std::string dsc = "COTAÇÃO DE PÁSCOA: OVOS E BOMBOM DE ÊXTA";          // 40 letters, 44 bytes
  const std::string ob1 = "ENTREGA EM DIAS ÚTEIS NO DEPÓSITO DA RUA DO CAFÉ E";  // 50 letters, 53 bytes
  const std::string ob2 = "FRETE POR CONTA DO FORNECEDOR";
  ASSERT_EQ(Length(dsc), 40);
  ASSERT_EQ(Length(ob1), 50);
  Abre<TFTomPrc>(FTomPrc, {}, [&](TFTomPrc& f) {
    drv.OnModal("FTomPrcCab", [&](TForm&) {
      TFTomPrcCab& c = *FTomPrcCab;
      drv.Focus(c.edtDsc);
      drv.Type(dsc);
      drv.Focus(c.edtOb1);
      drv.Type(ob1);
      drv.Focus(c.edtOb2);
      drv.Type(ob2);
      drv.Click(c.cmdOK);
      EXPECT_EQ(c.ModalResult(), mrOk) << drv.LastMessage();
      if (c.ModalResult() != mrOk) drv.Key(VK_ESCAPE);
    });
    drv.Click(f.cmdNov);
    ASSERT_EQ(f.cdsCot.RecordCount(), 1);
    EXPECT_EQ(f.cdsCot.FieldByName("CotOb1").AsString(), ob1);
    EXPECT_EQ(f.cdsCot.FieldByName("CotOb2").AsString(), ob2);
    drv.OnModal("FTomPrcCab", [&](TForm&) {
      TFTomPrcCab& c = *FTomPrcCab;
      EXPECT_EQ(c.edtDsc.Text(), dsc);
      EXPECT_EQ(c.edtOb1.Text(), ob1);
      EXPECT_EQ(c.edtOb2.Text(), ob2);
      drv.Click(c.cmdOK);
    });
    drv.Click(f.cmdAlt);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select CotDsc,CotObs from cdcot000"), (std::vector<std::string>{dsc + "|" + ob1 + ob2}));
}

// The line dialog typed at a scanner's speed, code, Tab, quantity, Tab, Enter: Tab looks the
// product up as Enter does, the quantity typed next is kept and OK saves the line. OK that cannot
// save says why, and saves nothing: no product, a code typed over the one looked up and not
// looked up itself (the product shown before would have been saved under it), no quantity.
TEST_F(Cotacao, TabLooksTheLineProductUpAndOKSaysWhyItSavesNothing) {
  Produto(11, "7891000100110");
  Exec("insert into cdcot000 (CotNum,CotDsc,CotDti,CotSit,CotQtd) values (1,'FEIRA',curdate(),'A','N')");
  const std::string produto = "Informe o produto: digite o código de barras e tecle Enter.";
  struct Caso {
    const char* nome;
    const char* teclas;     // typed from the barcode on
    const char* outroCba;   // then typed over the barcode, without Enter
    const char* mensagem;   // what OK says ("" : it saves)
    const char* foco;       // where OK leaves the keyboard when it refuses
    std::vector<std::string> linhas;
  } casos[] = {
      {"código Tab quantidade Tab", "7891000100103\t5\t", "", "", "", {"10|5"}},
      {"sem produto", "", "", produto.c_str(), "edtCba", {}},
      {"código trocado sem Enter", "7891000100103\t5", "7891000100110", produto.c_str(), "edtCba", {}},
      {"quantidade zero", "7891000100103\t0\t", "", "Quantidade Inválida", "edtQtd", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdcot00d");
    const size_t antes = drv.Dialogs.size();
    TModalResult r = Abre<TFCotDet>(FCotDet, [](TFCotDet& d) { d.cot = 1; }, [&](TFCotDet& d) {
      EXPECT_EQ(drv.Focused(), &d.edtCba);
      quirel::test::DigitaAdiante(drv, c.teclas);
      if (*c.outroCba) {
        drv.Focus(d.edtCba);
        d.edtCba.SelectAll();
        drv.Type(c.outroCba);
      }
      if (drv.Focused() == &d.cmdOK) drv.Key(VK_RETURN);
      else drv.Click(d.cmdOK);
      if (*c.mensagem) {
        EXPECT_EQ(drv.LastMessage(), c.mensagem);
        EXPECT_EQ(drv.Dialogs.size(), antes + 1);
        ASSERT_NE(drv.Focused(), nullptr);
        EXPECT_EQ(drv.Focused()->Name, c.foco);
        EXPECT_EQ(d.ModalResult(), mrNone);
        d.SetModalResult(mrCancel);
      } else {
        EXPECT_EQ(drv.Dialogs.size(), antes) << drv.LastMessage();
        EXPECT_EQ(d.edtDsc.Text(), "PRODUTO 10");
      }
    });
    EXPECT_EQ(r, *c.mensagem ? mrCancel : mrOk);
    EXPECT_EQ(Linhas("select CotCod,CotQtd from cdcot00d"), c.linhas);
  }
}

}  // namespace
