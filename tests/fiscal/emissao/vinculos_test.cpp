// The imports and links tab of the NF-e issue screen through the scripted driver on the sample
// shop: a till coupon imported into a typed note, each refusal leaving the note as it was, a
// refused item leaving neither items nor link, and documents linked by their access key.
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/nota_teste.h"
#include "fiscal/emissao/umannfe.h"
#include "products/busca/upreman.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class Vinculos : public TelaNfe {
protected:
  void Loja(SampleShop::Size& s) const override {
    s.products = 30;
    s.nfeCoupons = 8;
  }
  void SetUp() override {
    TelaNfe::SetUp();
    Reconecta();
  }
  void Tela(const std::function<void(TFManNfe&)>& roteiro) {
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      t.AbreModo("PRD");
      roteiro(t);
      t.SetModalResult(mrCancel);
    });
  }
  // The panel of a document type, as the operator opens it.
  void Painel(TFManNfe& t, int tipo) {
    t.pgNfe.SetActivePage(&t.tsVnc);
    t.pgNfeChange(nullptr);
    drv.Click(t.cmdImpNfe);
    ASSERT_TRUE(t.panImpNfe.Visible());
    t.cmbTipImp.SetItemIndex(tipo);
    t.cmbTipImpChange(nullptr);
  }
  // Types the till and coupon of sample coupon k and leaves the coupon's edit.
  void Cupom(TFManNfe& t, int k) {
    SampleShop::Coupon c = SampleShop::CouponAt(k, size);
    Painel(t, 3);   // ECF
    t.edtEcfCup.SetValue(c.pdv);
    drv.Focus(t.edtCooCup);
    t.edtCooCup.SetValue(c.num);
    drv.Focus(t.edtEcfCup);
  }
  int Itens() { return Conta("cdnot00d", "NotOrd=1"); }
  int Links() { return Conta("cdnot00i", "NotOrd=1"); }
};

TEST_F(Vinculos, ACouponsItemsComeInWithItsLinkAndEachRefusalLeavesTheNoteAsItWas) {
  const int antes = Itens();
  SampleShop::Coupon c1 = SampleShop::CouponAt(1, size);
  Tela([&](TFManNfe& t) {
    drv.Answer(mrYes);
    Cupom(t, 1);
    EXPECT_EQ(drv.LastMessage().rfind("Confirma Importação do cupom " + std::to_string(c1.num), 0), 0u) << drv.LastMessage();
    EXPECT_EQ(Itens(), antes + int(c1.itens.size()));
    EXPECT_EQ(Linhas("select NotTip,NotSer,NotNum,NotImp,NotChv,NotVal from cdnot00i where NotOrd=1"),
              std::vector<std::string>{"ECF|" + std::to_string(c1.pdv) + "|" + std::to_string(c1.num) + "|S|" + c1.chave +
                                       "|" + FormatFloat("0.00", c1.tot)});
    EXPECT_EQ(t.labTotVnc.Caption, FormatFloat("###,##0.00", c1.tot));
  });

  struct Caso {
    const char* nome;
    int cupom;
    std::string preparo;
    std::string mensagem;   // the last message (its start)
  } casos[] = {
      {"outra loja", 2, "update cdcup000 set CupFil=2 where CupCup=1002", "Cupom não existe nesta loja !!!"},
      {"cancelado", 3, "update cdcup000 set CupDev='S' where CupCup=1003", "Cupom está cancelado !!!"},
      {"já na nota", 1, "", "Cupom já importado/vinculado !!!"},
      {"item sem NCM", 4,
       "update cdpre000 set PreNcm='' where PreCod=" + std::to_string(SampleShop::CouponAt(4, size).itens[0].cod),
       "Cupom não pode ser importado..."},
      {"itens ainda chegando", 5, "update cdcup000 set CupTot=CupTot+0.5 where CupCup=1005",
       "Provavelmente os ítens do cupom 1005 ainda não foram transferidos"},
  };
  const int itens = Itens(), links = Links();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.preparo.empty()) Exec(c.preparo);
    Tela([&](TFManNfe& t) { Cupom(t, c.cupom); });
    EXPECT_EQ(drv.LastMessage().rfind(c.mensagem, 0), 0u) << drv.LastMessage();
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Links(), links);
  }
  // answering No writes nothing either
  Tela([&](TFManNfe& t) {
    drv.Answer(mrNo);
    Cupom(t, 6);
  });
  EXPECT_EQ(Itens(), itens);
  EXPECT_EQ(Links(), links);
}

// The coupon's number goes into the link's column of seven characters: a longer one cannot be
// typed, so no link ever keeps a number cut short (which would name another coupon).
TEST_F(Vinculos, ACouponNumberLongerThanItsLinkCannotBeTyped) {
  Tela([&](TFManNfe& t) {
    for (int tipo : {3, 4}) {
      Painel(t, tipo);
      TNumEdit& e = tipo == 3 ? t.edtCooCup : t.edtCFe;
      drv.Focus(e);
      drv.Type("123456789");
      EXPECT_EQ(e.Text(), "1234567") << tipo;
    }
  });
}

TEST_F(Vinculos, AnItemTheDatabaseRefusesLeavesNeitherItemsNorTheLink) {
  SampleShop::Coupon c = SampleShop::CouponAt(5, size);   // three items
  ASSERT_EQ(c.itens.size(), 3u);
  const int antes = Itens();
  Falha("cdnot00d", "insert", "NEW.NotInt=" + std::to_string(c.itens[2].cod));
  Tela([&](TFManNfe& t) {
    drv.Answer(mrYes);
    Cupom(t, 5);
  });
  EXPECT_EQ(drv.LastMessage(), "Operação não efetuada, tente novamente...");
  EXPECT_EQ(Itens(), antes);
  EXPECT_EQ(Links(), 0);
}

// The import locks the coupon's products after the note, as every writer of a note's items:
// another workstation deleting one of them meanwhile never waits for the import (which would wait
// for it in turn) and is refused at once by the coupon's own sale; the items come in whole.
TEST_F(Vinculos, AProductDeletionMeetsACouponsImportWithoutWaiting) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  SampleShop::Coupon c = SampleShop::CouponAt(5, size);
  const int cod = c.itens[1].cod;
  Exec("update cdpre00e set PreQtd=0 where PreCod=" + std::to_string(cod));
  for (Momento quando : {Momento::AntesDaTrava, Momento::ComATrava}) {
    Exec("delete from cdnot00d where NotOrd=1");
    Exec("delete from cdnot00i where NotOrd=1");
    Tela([&](TFManNfe& t) {
      drv.Answer(mrYes);
      outra.Em(quando, [&] { return TFPreMan::ExcluiProduto(cod); });
      Cupom(t, 5);
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "Produto não pode ser excluído : Utilizado em Vendas");
    EXPECT_EQ(Itens(), int(c.itens.size()));
    EXPECT_EQ(Links(), 1);
  }
}

// The screen finds the coupon or the key not yet on the note (the coupon valid) and asks;
// another workstation links it to the same note, or cancels the coupon, before this one's answer
// is written. The write looks again under the note's lock and refuses with the screen's own
// message, or the coupon's refusal: the note keeps the other's link alone and no item of the
// coupon comes in a second time.
TEST_F(Vinculos, ALinkMadeOnAnotherWorkstationWhileTheQuestionWaitsIsNotMadeAgain) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  const SampleShop::Coupon c = SampleShop::CouponAt(6, size);
  const std::string chave = SampleShop::CouponAt(7, size).chave;
  auto cupom = [&](TFManNfe& t) { Cupom(t, 6); };
  struct Caso {
    const char* nome;
    std::string outraFaz;   // what the other workstation commits meanwhile
    std::function<void(TFManNfe&)> aqui;
    std::string mensagem;
    int links;   // the note's links afterwards
  } casos[] = {
      {"cupom importado",
       "insert into cdnot00i set NotFil=1,NotOrd=1,NotSer=" + QuotedStr(std::to_string(c.pdv)) + ",NotNum=" +
           QuotedStr(std::to_string(c.num)) + ",NotTip='ECF',NotImp='S',NotChv=" + QuotedStr(c.chave) +
           ",NotVal=" + std::to_string(c.tot),
       cupom, "Cupom já importado/vinculado !!!", 1},
      {"cupom cancelado", "update cdcup000 set CupDev='S' where CupCup=" + std::to_string(c.num), cupom,
       "O cupom foi cancelado em outra estação; reabra a tela.", 0},
      {"chave vinculada",
       "insert into cdnot00i set NotFil=1,NotOrd=1,NotChv=" + QuotedStr(chave) + ",NotTip='NFE',NotImp='N'",
       [&](TFManNfe& t) {
         Painel(t, 0);   // NF-e
         drv.Focus(t.edtVncChv);
         t.edtVncChv.SetText(chave);
         drv.Focus(t.cmbTipImp);
       },
       "Documento já importado/vinculado !!!", 1},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Exec("delete from cdnot00i where NotOrd=1");
    Exec("update cdcup000 set CupDev='N' where CupCup=" + std::to_string(c.num));
    const int itens = Itens();
    Tela([&](TFManNfe& t) {
      drv.Answer(mrYes);
      outra.Em(Momento::AntesDaTrava, [&] { return DM->FazGeral(k.outraFaz, 'E') ? "" : "falhou"; });
      k.aqui(t);
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(outra.Resultado(), "");
      EXPECT_EQ(drv.LastMessage(), k.mensagem);
    });
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Links(), k.links);
  }
}

TEST_F(Vinculos, AKeyIsLinkedOnceAndOnlyWhenValid) {
  const std::string chave = SampleShop::CouponAt(7, size).chave;
  Tela([&](TFManNfe& t) {
    Painel(t, 0);   // NF-e
    for (const std::string& k : {std::string("3524"), chave.substr(0, 43) + char('0' + (chave[43] - '0' + 1) % 10)}) {
      drv.Focus(t.edtVncChv);
      t.edtVncChv.SetText(k);
      drv.Focus(t.cmbTipImp);
      EXPECT_EQ(drv.LastMessage(), "Chave inválida") << k;
    }
    for (int vez = 0; vez < 2; ++vez) {
      if (vez == 0) drv.Answer(mrYes);
      drv.Focus(t.edtVncChv);
      t.edtVncChv.SetText(chave);
      drv.Focus(t.cmbTipImp);
    }
    EXPECT_EQ(drv.LastMessage(), "Documento já importado/vinculado !!!");
  });
  EXPECT_EQ(Linhas("select NotTip,NotChv,NotImp from cdnot00i where NotOrd=1"),
            std::vector<std::string>{"NFE|" + chave + "|N"});
}

}  // namespace
}  // namespace quirel::test
