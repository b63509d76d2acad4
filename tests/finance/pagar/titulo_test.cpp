// The payable title editor: the kinds offered by purchase, repeated instalments, the account by
// its whole number, and a statement the database refuses.
#include "core/menu/ambiente.h"
#include "core/menu/instancia.h"
#include "finance/pagar/uforfatind.h"

namespace {

class Titulo : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    // the accounts of the bank account register, by their codes
    db.Exec("insert into cdbco000 (BcoCod,BcoNom,BcoBco) values (1,'BRASIL',1),(341,'ITAU',341)");
    db.Exec("insert into cdfor000 (ForCod,ForRaz) values (7,'FORNECEDOR')");
    // the entry the titles belong to, in branch 3
    db.Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntNot,EntPrc) values (55,3,7,1234,'N')");
  }
  // Opens the editor as the purchase entry does and runs `script` in it.
  void Abre(int oque, const std::string& vp, const std::function<void(TfForFatInd&)>& script,
            const std::function<void(TfForFatInd&)>& prepara = {}) {
    drv.OnModal("fForFatInd", [&](TForm& f) { script(static_cast<TfForFatInd&>(f)); });
    TInstancia<TfForFatInd> d(fForFatInd);
    d->oque = oque;
    d->codfor = 7;
    d->ide = 55;
    d->fil = 3;
    d->VP = vp;
    d->tipfat = "CH";
    d->dti = EncodeDate(2024, 3, 15);
    d->edtDoc.SetText("1234");
    d->edtCmp.SetText("A");
    if (prepara) prepara(*d);
    resultado_ = d->ShowModal();
  }
  std::string Titulos() {
    return db.Scalar("select group_concat(concat_ws('|',ForDoc,ForDes,ForTit,ForTip,ForBco,ForDtv,ForFil,format(ForVal,2),ForDti,"
                     "ForSit) order by ForDes) from cdfor00p");
  }
  TModalResult resultado_ = mrNone;
};

TEST_F(Titulo, KindsOfferedByPurchaseAndTheChequeHidesTheAccount) {
  for (auto [vp, esperado] : {std::pair{"V", "CH CHEQUE|DI DINHEIRO|RC RECIBO"}, {"P", "CH CHEQUE|DM DUPLICATA|RC RECIBO"}}) {
    Abre(1, vp, [&](TfForFatInd& d) {
      std::string itens;
      for (int i = 0; i < d.cmbTip.Items.Count(); ++i) itens += (i ? "|" : "") + d.cmbTip.Items[i];
      EXPECT_EQ(itens, esperado);
      EXPECT_EQ(drv.Focused(), &d.cmbTip);
      EXPECT_FALSE(d.cmbBco.Visible());   // the first kind is the cheque
      d.cmbTip.SelectByUser(1);
      EXPECT_TRUE(d.cmbBco.Visible());
      EXPECT_EQ(d.edtDtv.Text(), "14/04/2024");   // today + 30
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(resultado_, mrCancel);
  }
  EXPECT_EQ(Titulos(), "");
}

TEST_F(Titulo, ARepeatedInstalmentIsIncrementedAndTheWholeAccountNumberIsKept) {
  auto novo = [&](double valor) {
    Abre(1, "P", [&](TfForFatInd& d) {
      d.cmbTip.SelectByUser(1);   // DUPLICATA
      d.cmbBco.SetItemIndex(1);   // 341 ITAU
      d.edtDes.SetText("1");
      d.edtVal.SetText(FormatFloat("0.00", valor));
      drv.Focus(d.edtVal);
      drv.Key(VK_RETURN);
    });
    EXPECT_EQ(resultado_, mrOk);
  };
  novo(100.1);
  novo(200.2);
  novo(300.3);
  EXPECT_EQ(drv.Dialogs.size(), 3u);   // once for the second, twice for the third
  EXPECT_EQ(drv.LastMessage(), "Desdobramento deste documento já existe, irei incrementar este");
  EXPECT_EQ(Titulos(),
            "1234|1|A|DM|341|2024-04-14|3|100.10|2024-03-15|A,1234|2|A|DM|341|2024-04-14|3|200.20|2024-03-15|A,"
            "1234|3|A|DM|341|2024-04-14|3|300.30|2024-03-15|A");

  // a change finds the account 341 (not 34) and the kind, and touches only its instalment
  Abre(2, "P",
       [&](TfForFatInd& d) {
         EXPECT_EQ(d.ContaEscolhida(), 341);
         EXPECT_EQ(d.TipoEscolhido(), "DM");
         EXPECT_FALSE(d.edtDes.Enabled());
         d.edtCmp.SetText("NOVO");
         d.edtDtv.SetText("20/05/2024");
         d.edtVal.SetText("12,34");
         drv.Focus(d.edtVal);
         drv.Key(VK_RETURN);
       },
       [](TfForFatInd& d) {
         d.tipfat = "DM";
         d.bco = 341;
         d.edtDes.SetText("2");
       });
  EXPECT_EQ(resultado_, mrOk);
  EXPECT_EQ(Titulos(),
            "1234|1|A|DM|341|2024-04-14|3|100.10|2024-03-15|A,1234|2|NOVO|DM|341|2024-05-20|3|12.34|2024-03-15|A,"
            "1234|3|A|DM|341|2024-04-14|3|300.30|2024-03-15|A");
}

TEST_F(Titulo, ARefusedStatementKeepsTheDialogOpenWithAMessage) {
  db.Exec("create trigger recusa before insert on cdfor00p for each row "
          "signal sqlstate '45000' set message_text='recusado'");
  Abre(1, "P", [&](TfForFatInd& d) {
    d.edtDes.SetText("1");
    d.edtVal.SetText("10,00");
    drv.Focus(d.edtVal);
    drv.Key(VK_RETURN);
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(drv.LastMessage(), "Não foi possível gravar o título !!!");
    EXPECT_EQ(drv.Focused(), &d.edtVal);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(resultado_, mrCancel);
  EXPECT_EQ(Titulos(), "");
}

}  // namespace
