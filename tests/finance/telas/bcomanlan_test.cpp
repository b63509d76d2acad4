// The bank ledger screen: a weekend day moves to Monday, an entry included through the history
// search posts its balance, reconciling marks it, and deleting the day's last entry empties it;
// a reconciled entry stays reconciled when changed, and "Incluir" of the grid's menu works before
// the day was read.
#include <functional>

#include "core/menu/ambiente.h"
#include "finance/banco/ubcomanlan.h"

namespace {

class BcoManLan : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TfBcoManLan", Tela(fBcoManLan));
    CriaJanela();
    Operador(99);
    // The accounts come from the bank account register; the ledger keeps them by their codes.
    db.Exec("insert into cdbco000 (BcoCod,BcoNom,BcoBco,BcoAge,BcoCta) values (1,'BRASIL',1,'1234','5678-9'),"
            "(341,'ITAU',341,'0001','12345-6')");
    // The histories are the ones a new database has (1 "DEPOSITO", 2 "CHEQUE EMITIDO", ...).
    db.Exec("insert into qrl080s (Banco,Data,Saldo) values (341,'2024-03-01',500)");
  }
  // A new deposit of the ITAU account on that day, its amount box focused for typing.
  void NovoDeposito(TfBcoManLan& t, const char* dia) {
    t.cmbBco.SelectByUser(1);
    drv.Focus(t.edtDat);
    t.edtDat.SetText(dia);
    drv.Focus(t.dbg);
    drv.Key(VK_INSERT);
    t.edtHis.SetText("1");
    drv.Focus(t.edtVal);
  }
};

TEST_F(BcoManLan, IncludeReconcileAndDeleteFollowTheBalance) {
  drv.OnModal("fBcoManLan", [&](TForm& f) {
    auto& t = static_cast<TfBcoManLan&>(f);
    EXPECT_EQ(t.cmbBco.Items[1], "341-ITAU");
    t.cmbBco.SelectByUser(1);
    drv.Focus(t.edtDat);
    t.edtDat.SetText("16/03/2024");   // a Saturday
    drv.Focus(t.dbg);
    EXPECT_EQ(drv.LastMessage(), "Data é Sábado, alterada para Segunda-Feira");
    EXPECT_EQ(t.edtDat.Text(), "18/03/2024");
    EXPECT_EQ(t.banco, 341);
    EXPECT_EQ(t.lblSaldo.Caption, "500,00");
    EXPECT_FALSE(t.mnuAlt.Enabled);
    drv.Key(VK_INSERT);
    EXPECT_EQ(drv.Focused(), &t.edtLanDat);
    drv.Focus(t.edtHis);
    drv.OnModal("FPsqHisBco", [&](TForm& p) {
      EXPECT_EQ(FPsqHisBco->edtPsq.Text(), "C");
      drv.Type("he");   // "CHE": two lines start with it
      EXPECT_EQ(FPsqHisBco->cds.RecordCount(), 2);
      drv.Key(VK_DOWN);
      FPsqHisBco->cds.Locate("HisCod", {Variant(2)});
      drv.Key(VK_RETURN);
      EXPECT_EQ(p.ModalResult(), mrOk);
    });
    drv.Type("c");
    EXPECT_EQ(t.edtHis.Text(), "2");
    EXPECT_EQ(t.lblDC.Caption, "C");
    EXPECT_EQ(drv.Focused(), &t.edtCmp);
    t.edtCmp.SetText("CH 1020");
    t.edtVal.SetText("120,50");
    t.btnOK.Click();
    EXPECT_EQ(t.cds.RecordCount(), 1);
    EXPECT_EQ(t.lblSaldo.Caption, "379,50");
    EXPECT_EQ(t.lblSalDC.Caption, "D");
    EXPECT_TRUE(t.mnuAlt.Enabled);
    EXPECT_TRUE(drv.Popup(t.dbg, "mnuCnc"));
    EXPECT_EQ(t.lblFlg.Caption, "Conciliado");
    drv.AnswerPopup("");   // the menu shows the mark ticked now
    t.dbg.PopupMenu->Popup(0, 0, &t.dbg);
    EXPECT_TRUE(t.mnuCnc.Checked);
    drv.Answer(mrNo);
    EXPECT_TRUE(drv.Popup(t.dbg, "mnuCnc"));
    EXPECT_EQ(drv.LastMessage(), "Deseja desmarcar este lançamento como Conciliado?");
    EXPECT_EQ(t.lblFlg.Caption, "Conciliado");
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Deseja realmente excluir este lançamento ?");
    EXPECT_EQ(t.cds.RecordCount(), 0);
    EXPECT_FALSE(t.panLan.Visible());
    EXPECT_FALSE(t.mnuExc.Enabled);
    EXPECT_EQ(t.lblSaldo.Caption, "500,00");
    f.SetModalResult(mrCancel);
  });
  Item("memTesBcoLan")->Click();
  EXPECT_EQ(db.Scalar("select count(*) from qrl081"), "0");
  EXPECT_EQ(db.Scalar("select group_concat(format(Saldo,2) order by Data) from qrl080s where Banco=341"),
            "500.00,500.00");
}

// A new entry missing what it needs says which field and where, and writes nothing: the history
// (left empty or never visited), either date.
TEST_F(BcoManLan, AnEntryMissingARequiredFieldNamesItAndWritesNothing) {
  struct Caso {
    const char* nome;
    std::function<void(TfBcoManLan&)> preenche;   // the clerk's steps before OK
    const char* mensagem;
    const char* campo;   // where the cursor waits
  };
  const Caso casos[] = {
      {"sai do histórico vazio",
       [&](TfBcoManLan& t) {
         drv.Focus(t.edtHis);
         drv.Key(VK_RETURN);
       },
       TfBcoManLan::kFaltaHistorico, "edtHis"},
      {"OK sem passar pelo histórico",
       [&](TfBcoManLan& t) {
         drv.Focus(t.edtVal);
         drv.Type("50");
       },
       TfBcoManLan::kFaltaHistorico, "edtHis"},
      {"sem data", [&](TfBcoManLan& t) {
         t.edtHis.SetText("1");
         drv.Focus(t.edtVal);
         t.edtLanDat.SetText("");
       },
       "Informe a data do lançamento !!!", "edtLanDat"},
      {"sem data prevista", [&](TfBcoManLan& t) {
         t.edtHis.SetText("1");
         drv.Focus(t.edtVal);
         t.edtLanPre.SetText("");
       },
       "Informe a data prevista do lançamento !!!", "edtLanPre"},
      {"histórico que não existe", [&](TfBcoManLan& t) {
         t.edtHis.SetText("99");
         drv.Focus(t.edtVal);
       },
       "Histórico não cadastrado !!!", "edtHis"},
  };
  for (const Caso& c : casos) {
    drv.OnModal("fBcoManLan", [&](TForm& f) {
      auto& t = static_cast<TfBcoManLan&>(f);
      drv.Focus(t.edtDat);
      t.edtDat.SetText("15/03/2024");
      drv.Focus(t.dbg);
      drv.Key(VK_INSERT);
      c.preenche(t);
      drv.Click(t.btnOK);
      EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.nome;
      ASSERT_NE(drv.Focused(), nullptr) << c.nome;
      EXPECT_EQ(drv.Focused()->Name, c.campo) << c.nome;
      EXPECT_EQ(t.FazOque, "I") << c.nome;   // the entry stays open with what was typed
      f.SetModalResult(mrCancel);
    });
    Item("memTesBcoLan")->Click();
    EXPECT_EQ(db.Scalar("select count(*) from qrl081"), "0") << c.nome;
  }
}

// A deposit is recorded as its box shows it: a point typed is the decimal comma at once, and keys
// the box refuses (a decimal beyond its two) leave no hidden reading behind. A text that does not
// read whole (one no key could make, put there by the code) is refused at OK, clicked or pressed,
// with the text kept for mending, and nothing is recorded.
TEST_F(BcoManLan, ADepositIsRecordedAsItsBoxShowsItOrRefused) {
  struct Caso {
    const char* digitado;     // typed key by key; "=..." is set as the box's text instead
    bool clica;               // OK clicked with the mouse (else its button pressed from the code)
    const char* mostrado;     // what the box holds at OK
    const char* mensagem;     // "" when recorded
    const char* gravado;      // the entries afterwards
  };
  const Caso casos[] = {
      {"2500,00", true, "2500,00", "", "2500.00"},
      {"2.500,00", true, "2,00", "", "2.00"},
      {"1.234.5", false, "1,52", "", "1.52"},
      {"=1.234.5", true, "1.234.5", "Valor inválido: 1.234.5 !!!", ""},
      {"=1.234.5", false, "1.234.5", "Valor inválido: 1.234.5 !!!", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.digitado) + (c.clica ? " clicado" : ""));
    db.Exec("delete from qrl081");
    drv.Dialogs.clear();
    drv.OnModal("fBcoManLan", [&](TForm& f) {
      auto& t = static_cast<TfBcoManLan&>(f);
      NovoDeposito(t, "15/03/2024");
      if (c.digitado[0] == '=') t.edtVal.SetText(c.digitado + 1);
      else drv.Type(c.digitado);
      EXPECT_EQ(t.edtVal.Text(), c.mostrado);
      if (c.clica) drv.Click(t.btnOK);
      else t.btnOK.Click();
      EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.mensagem);
      if (*c.mensagem) {
        EXPECT_EQ(drv.Focused(), &t.edtVal);
        EXPECT_EQ(t.edtVal.Text(), c.mostrado);
        EXPECT_EQ(t.FazOque, "I");
      }
      f.SetModalResult(mrCancel);
    });
    Item("memTesBcoLan")->Click();
    EXPECT_EQ(db.Scalar("select ifnull(group_concat(BanVal),'') from qrl081"), c.gravado);
  }
}

// A reconciled entry stays reconciled whatever of it is changed: its amount, or its day (the
// entry moves to that day as it is, mark included).
TEST_F(BcoManLan, AReconciledEntryKeepsItsMarkWhenChanged) {
  struct Caso {
    const char* nome;
    const char* data;    // typed in the entry
    const char* valor;
    const char* gravado;   // the entry afterwards: day, amount, mark
    const char* saldo;     // the bank's balance on the entry's day
  };
  const Caso casos[] = {
      {"valor", "18/03/2024", "150,00", "2024-03-18|150.00|S", "650.00"},
      {"data", "19/03/2024", "120,50", "2024-03-19|120.50|S", "620.50"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db.Exec("delete from qrl081");
    db.Exec("delete from qrl080s where Data>'2024-03-01'");
    drv.OnModal("fBcoManLan", [&](TForm& f) {
      auto& t = static_cast<TfBcoManLan&>(f);
      NovoDeposito(t, "18/03/2024");
      t.edtVal.SetText("120,50");
      t.btnOK.Click();
      ASSERT_TRUE(drv.Popup(t.dbg, "mnuCnc"));
      ASSERT_EQ(t.lblFlg.Caption, "Conciliado");
      drv.Key(VK_SPACE);
      ASSERT_EQ(t.FazOque, "A");
      t.edtLanDat.SetText(c.data);
      drv.Focus(t.edtVal);
      t.edtVal.SetText(c.valor);
      t.btnOK.Click();
      EXPECT_EQ(t.FazOque, "");
      // the entry where it is now shows its mark
      drv.Focus(t.edtDat);
      t.edtDat.SetText(c.data);
      drv.Focus(t.dbg);
      ASSERT_EQ(t.cds.RecordCount(), 1);
      EXPECT_EQ(t.lblFlg.Caption, "Conciliado");
      EXPECT_TRUE(t.mnuCnc.Checked);
      f.SetModalResult(mrCancel);
    });
    Item("memTesBcoLan")->Click();
    EXPECT_EQ(db.Scalar("select group_concat(concat(BanDat,'|',BanVal,'|',BanFlg)) from qrl081"), c.gravado);
    EXPECT_EQ(db.Scalar("select format(Saldo,2) from qrl080s where Banco=341 order by Data desc limit 1"), c.saldo);
  }
}

// "Incluir" of the grid's menu, with the bank chosen and the day typed but the day not read yet
// (the focus still in the bank list or in the date box), includes on that bank and day.
TEST_F(BcoManLan, IncluirFromTheMenuBeforeTheDayWasReadIncludesOnTheDayTyped) {
  struct Caso {
    const char* nome;
    bool naData;   // the focus in the date box (else in the bank list)
  };
  const Caso casos[] = {{"foco no banco", false}, {"foco na data", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db.Exec("delete from qrl081");
    db.Exec("delete from qrl080s where Data>'2024-03-01'");
    drv.OnModal("fBcoManLan", [&](TForm& f) {
      auto& t = static_cast<TfBcoManLan&>(f);
      t.cmbBco.SelectByUser(1);
      if (c.naData) drv.Focus(t.edtDat);
      t.edtDat.SetText("15/03/2024");
      ASSERT_TRUE(drv.Popup(t.dbg, "mnuInc"));
      ASSERT_EQ(t.FazOque, "I");
      EXPECT_EQ(drv.Focused(), &t.edtLanDat);
      EXPECT_EQ(t.edtLanDat.Text(), "15/03/2024");
      EXPECT_EQ(t.lblSaldo.Caption, "500,00");
      t.edtHis.SetText("1");
      drv.Focus(t.edtVal);
      t.edtVal.SetText("80,00");
      t.btnOK.Click();
      EXPECT_EQ(t.cds.RecordCount(), 1);
      EXPECT_EQ(t.lblSaldo.Caption, "580,00");
      f.SetModalResult(mrCancel);
    });
    Item("memTesBcoLan")->Click();
    EXPECT_EQ(db.Scalar("select group_concat(concat(BanBco,'|',BanDat,'|',BanVal)) from qrl081"),
              "341|2024-03-15|80.00");
  }
}

}  // namespace
