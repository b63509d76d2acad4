// The individual price change as the operator drives it: one change per visit of a price
// field, the quick load by the shop's special-price mode, the price set, F10, the history,
// and a change the server refuses.
#include "products/cadastro/cadastro.h"
#include "products/busca/upreman.h"
#include "products/precos/uprealt.h"
#include "products/controle/ucntprd.h"
#include "products/estoque/umovest.h"
#include "products/estoque/utrfest.h"
#include "products/etiquetas/uimpetq.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Alteracao : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(1, 7891000000011, "GUARANA 2L");
    Produto(2, 7891000000028, "COLA 2L");
    Produto(3, 7891000000035, "LARANJA 2L");
    Exec("update cdpre000 set PreVnd=5.5,PreVnP=5.0 where PreCod in (1,2,3)");
    Exec("update cdpre000 set PreVnd=6.1,PreVnP=5.9 where PreCod=3");
    Exec("insert into cdpre00d (PreCod,PreAlt,PreTip) values (1,17891000000018,'A')");
    Exec("insert into cdter000 (TerCod,TerTip,TerFil) values (1,'P',1)");
  }
  void Modo(const std::string& esp) {
    Exec("update tbsis000 set SisEsp=" + QuotedStr(esp));
    Reconecta();
  }
  void Tela(const std::function<void(TFPreAlt&)>& roteiro) {
    Abre<TFPreAlt>(FPreAlt, {}, [&](TFPreAlt& f) {
      roteiro(f);
      drv.Focus(f.edtCba);
      drv.Key(VK_ESCAPE);
    });
  }
  // Types a barcode and leaves it as Enter does.
  void Codigo(TFPreAlt& f, const std::string& cba) {
    drv.Focus(f.edtCba);
    drv.Type(cba);
    drv.Key(VK_RETURN);
  }
  std::vector<std::string> Historico() {
    return Linhas("select PreCod,PreMot,PrePre,PrePos,PreUsu from cdpre00a order by PreCod,PrePre desc,PrePos desc");
  }
};

TEST_F(Alteracao, EachVisitOfAPriceRecordsOneChangeAndTheQuickLoadFollowsTheShopMode) {
  using L = std::vector<std::string>;
  struct Caso {
    const char* esp;
    bool especial;       // the special price is typed and left (else the sale price)
    bool esc;            // Esc in the field instead of leaving it
    L historico, precos, carga;
  };
  const Caso casos[] = {
      {"N", false, false, {"1|A|5,5|6,25|01"}, {"6,25|5"}, {"6,25"}},
      {"N", false, true, {}, {"5,5|5"}, {}},
      {"S", false, false, {"1|A|5,5|6,25|01"}, {"6,25|5"}, {}},
      // the sale price was left unchanged on the way to the special one: no change
      {"S", true, false, {"1|A|5|6,25|01"}, {"5,5|6,25"}, {"5,5"}},
  };
  for (const Caso& c : casos) {
    Exec("delete from cdpre00a");
    Exec("delete from cdprecrg");
    Exec("update cdpre000 set PreVnd=5.5,PreVnP=5.0 where PreCod=1");
    Modo(c.esp);
    Tela([&](TFPreAlt& f) {
      EXPECT_EQ(f.grbVndEsp.Visible(), std::string(c.esp) == "S");
      EXPECT_EQ(f.Width, std::string(c.esp) == "S" ? 800 : 675);
      Codigo(f, "17891000000018");   // an alternative code loads its product
      EXPECT_EQ(f.edtCba.Text(), "7891000000011");
      EXPECT_EQ(f.labDsc.Caption, "GUARANA 2L");
      TNumEdit& campo = c.especial ? f.edtVndEsp : f.edtVnd;
      Digita(campo, "6,25");
      if (c.esc) drv.Key(VK_ESCAPE);
      else drv.Focus(f.edtCba);
      EXPECT_EQ(drv.Focused(), &f.edtCba);
    });
    std::string nome = std::string(c.esp) + (c.especial ? " especial" : " venda") + (c.esc ? " Esc" : "");
    EXPECT_EQ(Historico(), c.historico) << nome;
    EXPECT_EQ(Linhas("select PreVnd,PreVnP from cdpre000 where PreCod=1"), c.precos) << nome;
    EXPECT_EQ(Linhas("select PreVnd from cdprecrg where PreSub=0"), c.carga) << nome;
    EXPECT_EQ(Conta("cdpre00et"), c.esc || c.especial ? 0 : 1) << nome;   // a special price queues no label
    Exec("delete from cdpre00et");
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Alteracao, CargaRapidaFollowsEachClickOnIt) {
  Modo("N");
  for (int cliques : {1, 2, 3}) {
    Exec("delete from cdprecrg");
    Exec("update cdpre000 set PreVnd=5.5 where PreCod=1");   // 6,40 is a change each time
    bool marcada = true;
    Tela([&](TFPreAlt& f) {
      for (int i = 0; i < cliques; ++i) {
        drv.Focus(f.edtCba);   // the click leaves the code, as it does at the counter
        drv.Click(f.ckbCrgRap);
      }
      marcada = f.ckbCrgRap.Checked();
      Codigo(f, "7891000000011");
      Digita(f.edtVnd, "6,40");
      drv.Focus(f.edtCba);
    });
    EXPECT_EQ(marcada, cliques % 2 == 0) << cliques;
    EXPECT_EQ(Conta("cdprecrg"), marcada ? 2 : 0) << cliques;   // the product and its alternative code
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The quick load goes out for the product whose price was written, also when another code was
// typed over the loaded one and left for the quick-load box (where no look-up runs).
TEST_F(Alteracao, TheQuickLoadIsForTheProductWhosePriceWasWritten) {
  Modo("N");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    drv.Focus(f.edtCba);
    drv.Type("7891000000035");   // another product's code, not looked up
    drv.Click(f.ckbCrgRap);
    drv.Click(f.ckbCrgRap);      // the quick load stays on
    ASSERT_TRUE(f.ckbCrgRap.Checked());
    Digita(f.edtVnd, "6,40");
    drv.Focus(f.edtCba);
  });
  EXPECT_EQ(Linhas("select PreVnd from cdpre000 where PreCod in (1,3) order by PreCod"),
            (std::vector<std::string>{"6,4", "6,1"}));
  EXPECT_EQ(Linhas("select distinct PreCba,PreVnd from cdprecrg where PreSub=0"),
            (std::vector<std::string>{"7891000000011|6,4"}));
}

// A price left as it was loaded (a Tab through it) is no change: nothing written, queued or sent,
// and a product deactivated in the register opened from the price stays inactive.
TEST_F(Alteracao, AnUnchangedPriceIsNoChangeAndLeavesADeactivatedProductInactive) {
  Modo("N");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000028");
    drv.OnModal("FPreCad", [&](TForm& t) {
      auto& r = static_cast<TFPreCad&>(t);
      drv.Key(VK_F9);
      drv.Answer(mrYes);
      drv.Click(r.ckbAtv);   // no stock: deactivated at once
      ASSERT_FALSE(r.ckbAtv.Checked());
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    drv.Key(VK_TAB);          // through the price, unchanged
    Codigo(f, "7891000000028");
    drv.Focus(f.edtCba);      // and again, from a new lookup
    EXPECT_EQ(f.cds.RecordCount(), 0);
  });
  EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=2"), "N");
  EXPECT_EQ(Conta("cdpre00a"), 0);
  EXPECT_EQ(Conta("cdpre00et"), 0);
  EXPECT_EQ(Conta("cdprecrg"), 0);
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Alteracao, ThePriceSetTakesTheFieldLeftWithEachMembersOwnPreviousPrice) {
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (4,'REFRIGERANTES 2L')");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (1,4),(3,4)");
  Modo("S");
  for (bool sim : {false, true}) {
    Exec("delete from cdpre00a");
    Exec("update cdpre000 set PreVnd=5.5,PreVnP=5.0 where PreCod=1");
    Exec("update cdpre000 set PreVnd=6.1,PreVnP=5.9 where PreCod=3");
    Tela([&](TFPreAlt& f) {
      Codigo(f, "7891000000011");
      Digita(f.edtVndEsp, "4,99");   // the sale price left unchanged on the way: no change, no question
      if (sim) drv.Answer(mrYes);
      else drv.AnswerEnter();       // "Não" is the default
      drv.Focus(f.edtCba);
      EXPECT_EQ(drv.LastMessage(), "Devo alterar todo o conjunto de preços vinculado a este produto");
      EXPECT_EQ(drv.Dialogs.back().request.defaultResult, mrNo);
    });
    if (sim) {
      // Both prices of every member; the special price is the one the history records.
      EXPECT_EQ(Linhas("select PreCod,PreVnd,PreVnP from cdpre000 where PreCod in (1,3) order by PreCod"),
                (std::vector<std::string>{"1|5,5|4,99", "3|5,5|4,99"}));
      // The product itself already had 4,99 when the set followed: no second row for it.
      EXPECT_EQ(Historico(), (std::vector<std::string>{"1|A|5|4,99|01", "3|A|5,9|4,99|01"}));
    } else {
      EXPECT_EQ(Linhas("select PreCod,PreVnd,PreVnP from cdpre000 where PreCod in (1,3) order by PreCod"),
                (std::vector<std::string>{"1|5,5|4,99", "3|6,1|5,9"}));
      EXPECT_EQ(Historico(), (std::vector<std::string>{"1|A|5|4,99|01"}));
    }
  }
  // A member the server refuses leaves the whole set as it was.
  Exec("delete from cdpre00a");
  Falha("cdpre00a", "insert", "NEW.PreCod=3");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    Digita(f.edtVnd, "7");
    drv.Answer(mrYes);
    drv.Focus(f.edtCba);
    EXPECT_EQ(drv.LastMessage(), "O conjunto de preços não foi alterado, tente novamente !!!");
  });
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre000 where PreCod in (1,3) order by PreCod"),
            (std::vector<std::string>{"1|7", "3|5,5"}));
  EXPECT_EQ(Historico(), std::vector<std::string>{"1|A|5,5|7|01"});
}

TEST_F(Alteracao, ARefusedChangeSaysSoAndRecordsNothing) {
  Modo("N");
  Falha("cdpre00a", "insert");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    Digita(f.edtVnd, "9,90");
    drv.Focus(f.edtCba);
    EXPECT_EQ(drv.LastMessage(), "O preço não foi alterado, tente novamente !!!");
  });
  EXPECT_EQ(Linhas("select PreVnd from cdpre000 where PreCod=1"), std::vector<std::string>{"5,5"});
  EXPECT_EQ(Conta("cdpre00et"), 0);
  EXPECT_EQ(Conta("cdprecrg"), 0);
}

// A price changed for a product another workstation deleted after the screen loaded it: the
// change goes under the product's lock and is refused, writing no history, label or till load.
TEST_F(Alteracao, APriceOfAProductDeletedOnAnotherWorkstationIsNotRecorded) {
  Modo("N");
  OutraEstacao outra(DM->dbQUIREL.Params);
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    outra.Em(Momento::AntesDaTrava, [] { return TFPreMan::ExcluiProduto(1); });
    Digita(f.edtVnd, "9,90");
    drv.Focus(f.edtCba);
    EXPECT_EQ(drv.LastMessage(), "O produto foi excluído em outra estação; reabra a tela.");
  });
  EXPECT_TRUE(outra.Agiu());
  EXPECT_EQ(outra.Resultado(), "");
  for (const char* t : {"cdpre000", "cdpre00a", "cdpre00et"}) EXPECT_EQ(Conta(t, "PreCod=1"), 0) << t;
  EXPECT_EQ(Conta("cdprecrg"), 0);
}

TEST_F(Alteracao, F10CreatesAProductWhosePriceIsRecordedOnceAndAHistoryRowReloadsItsProduct) {
  Modo("N");
  Tela([&](TFPreAlt& f) {
    drv.OnModal("FPreCad", [&](TForm& t) {
      auto& r = static_cast<TFPreCad&>(t);
      Digita(r.edtCba, "7891000000042");
      Digita(r.edtDsc, "UVA 2L");
      Digita(r.edtVnd, "5");
      drv.Click(r.cmdOK);
    });
    drv.Focus(f.edtCba);
    drv.Key(VK_F10);
    EXPECT_EQ(f.labDsc.Caption, "UVA 2L");
    EXPECT_EQ(drv.Focused(), &f.edtCba);
    EXPECT_EQ(f.edtCba.Value(), 0);
    // a double click on the change loads that product again
    drv.DoubleClick(f.dbg);
    EXPECT_EQ(f.edtCba.Text(), "7891000000042");
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    drv.Key(VK_ESCAPE);
  });
  // Created at 5: the creation row says so and no change 5 -> 5 is recorded; the label and the
  // tills' rows go out as for a change.
  std::string c = Valor("select PreCod from cdpre000 where PreCba=7891000000042");
  EXPECT_EQ(Linhas("select PreCod,PreMot,PrePos from cdpre00a"), std::vector<std::string>{c + "|I|5"});
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre00et"), std::vector<std::string>{c + "|5"});
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdprecrg"), std::vector<std::string>{c + "|5"});
  EXPECT_TRUE(drv.Failures.empty());
}

// After F10 the focus is back on the code whatever price the product was created at, so the
// next barcode scanned never becomes a price. Created at a price, that price goes out as any
// price left; created without one, nothing is recorded, queued or sent at 0.
TEST_F(Alteracao, F10ReturnsToTheCodeWhateverThePriceTheProductWasCreatedAt) {
  Modo("N");
  struct Caso {
    const char* preco;
    int etiquetas, cargas;
  } casos[] = {{"5", 1, 1}, {"0", 0, 0}};
  int64_t cba = 7891000000042;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preco);
    Exec("delete from cdpre00et");
    Exec("delete from cdprecrg");
    const std::string codigo = std::to_string(++cba);
    Tela([&](TFPreAlt& f) {
      drv.OnModal("FPreCad", [&](TForm& t) {
        auto& r = static_cast<TFPreCad&>(t);
        Digita(r.edtCba, codigo);
        Digita(r.edtDsc, "UVA 2L");
        Digita(r.edtVnd, c.preco);
        drv.Click(r.cmdOK);
      });
      drv.Focus(f.edtCba);
      drv.Key(VK_F10);
      EXPECT_EQ(drv.Focused(), &f.edtCba);
      drv.Type("7891000000028");   // the next product scanned goes into the code
      drv.Key(VK_RETURN);
      EXPECT_EQ(f.labDsc.Caption, "COLA 2L");
      drv.Key(VK_ESCAPE);
    });
    const std::string p = Valor("select PreCod from cdpre000 where PreCba=" + codigo);
    EXPECT_EQ(Linhas("select PreMot,PrePos from cdpre00a where PreCod=" + p), std::vector<std::string>{std::string("I|") + c.preco});
    EXPECT_EQ(Conta("cdpre00et", "PreCod=" + p), c.etiquetas);
    EXPECT_EQ(Conta("cdprecrg", "PreCod=" + p), c.cargas);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// A sale price of 0,00 is asked before it is recorded and sent to the tills, "Não" by default so
// a slip of Enter, Enter stores nothing; No records nothing and leaves the price to be typed
// again. A special price of 0 (no special price) is not asked.
TEST_F(Alteracao, AZeroSalePriceIsAskedBeforeItIsRecorded) {
  using L = std::vector<std::string>;
  constexpr TModalResult enter = -1;
  struct Caso {
    const char* nome;
    const char* esp;
    bool especial;
    TModalResult resposta;   // mrNone: nothing asked; enter: the default button
    L historico, carga;
    const char* venda;       // the sale price stored afterwards
  } casos[] = {
      {"sim", "N", false, mrYes, {"1|A|5,5|0|01"}, {"0"}, "0"},
      {"não, depois 6,10", "N", false, mrNo, {"1|A|5,5|6,1|01"}, {"6,1"}, "6,1"},
      {"Enter", "N", false, enter, {}, {}, "5,5"},
      {"especial 0", "S", true, mrNone, {"1|A|5|0|01"}, {"5,5"}, "5,5"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdpre00a");
    Exec("delete from cdprecrg");
    Exec("update cdpre000 set PreVnd=5.5,PreVnP=5.0 where PreCod=1");
    Modo(c.esp);
    drv.Dialogs.clear();
    Tela([&](TFPreAlt& f) {
      Codigo(f, "7891000000011");
      Digita(c.especial ? f.edtVndEsp : f.edtVnd, "0");
      if (c.resposta == enter) drv.AnswerEnter();
      else if (c.resposta != mrNone) drv.Answer(c.resposta);
      drv.Focus(f.edtCba);
      if (c.resposta == mrNone) {
        EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
        return;
      }
      ASSERT_EQ(drv.Dialogs.size(), 1u);
      EXPECT_EQ(drv.LastMessage(), "Confirma o preço de venda 0,00 para GUARANA 2L ?");
      EXPECT_EQ(drv.Dialogs.back().request.defaultResult, mrNo);
      if (c.resposta != mrYes) {
        EXPECT_EQ(drv.Focused(), &f.edtVnd);
        if (c.resposta == enter) {
          drv.Key(VK_ESCAPE);   // leaves the price without recording it
          return;
        }
        Digita(f.edtVnd, "6,10");
        drv.Focus(f.edtCba);
      }
      EXPECT_EQ(drv.Focused(), &f.edtCba);
    });
    EXPECT_EQ(Historico(), c.historico);
    EXPECT_EQ(Linhas("select PreVnd from cdprecrg where PreSub=0"), c.carga);
    EXPECT_EQ(Valor("select PreVnd from cdpre000 where PreCod=1"), c.venda);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// "Não" to a sale price of 0,00 puts the price before back in its field: a click elsewhere then
// asks nothing more and records nothing (an emptied field was asked about at every click until a
// price was typed).
TEST_F(Alteracao, NoToAZeroSalePricePutsThePriceBeforeBack) {
  struct Caso {
    const char* nome;
    const char* digitado;   // "" empties the field
  } casos[] = {{"0 digitado", "0"}, {"campo esvaziado", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    Tela([&](TFPreAlt& f) {
      Codigo(f, "7891000000011");
      Digita(f.edtVnd, c.digitado);
      if (!*c.digitado) drv.Key(VK_BACK);
      ASSERT_EQ(f.edtVnd.Value(), 0);
      drv.Answer(mrNo);
      drv.Focus(f.edtCba);
      ASSERT_EQ(drv.Dialogs.size(), 1u);
      EXPECT_EQ(drv.Focused(), &f.edtVnd);
      EXPECT_EQ(f.edtVnd.Text(), "5,50");
      drv.Focus(f.edtCba);   // a click elsewhere: nothing more is asked
      EXPECT_EQ(drv.Dialogs.size(), 1u);
      EXPECT_EQ(drv.Focused(), &f.edtCba);
    });
    EXPECT_EQ(Historico(), std::vector<std::string>{});
    EXPECT_EQ(Valor("select PreVnd from cdpre000 where PreCod=1"), "5,5");
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The price typed is stored as typed or not at all: a negative price, or a number the price
// columns cannot hold (a barcode scanned into the price), is refused naming its field, with the
// text kept in the field; nothing is written and the next exit is handled again.
TEST_F(Alteracao, ANegativeOrTooLargePriceIsRefusedNamingItsField) {
  struct Caso {
    const char* esp;
    bool especial;
    const char* digitado;
    const char* mensagem;
  } casos[] = {
      {"N", false, "-1", "O preço em Venda não pode ser negativo (-1,00) !!!"},
      {"N", false, "7891000100103",
       "O preço em Venda (7.891.000.100.103,00) passa do máximo de 99.999.999,99 !!!"},
      {"S", true, "-0,5", "O preço em Venda Especial não pode ser negativo (-0,50) !!!"},
      {"S", true, "100000000", "O preço em Venda Especial (100.000.000,00) passa do máximo de 99.999.999,99 !!!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    Modo(c.esp);
    drv.Dialogs.clear();
    Tela([&](TFPreAlt& f) {
      Codigo(f, "7891000000011");
      TNumEdit& campo = c.especial ? f.edtVndEsp : f.edtVnd;
      Digita(campo, c.digitado);
      drv.Focus(f.edtCba);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      EXPECT_EQ(drv.Focused(), &campo);
      EXPECT_DOUBLE_EQ(campo.Value(), StrToFloat(c.digitado));   // kept as typed, not clamped
      // Corrected, it goes out as any price left.
      Digita(campo, "6,75");
      drv.Focus(f.edtCba);
      EXPECT_EQ(drv.Focused(), &f.edtCba);
    });
    EXPECT_EQ(Valor(std::string("select ") + (c.especial ? "PreVnP" : "PreVnd") + " from cdpre000 where PreCod=1"), "6,75");
    Exec("update cdpre000 set PreVnd=5.5,PreVnP=5.0 where PreCod=1");
  }
  EXPECT_EQ(Linhas("select PrePos from cdpre00a"), (std::vector<std::string>{"6,75", "6,75", "6,75", "6,75"}));
  EXPECT_TRUE(drv.Failures.empty());
}

// A point typed into the price shown is the decimal comma, there at once: typed at its start it
// moves the caret to the decimals ("1.2.3" before 25,90 once saved 12.325,90, then was refused
// as typed; it is 125,32, as it shows). A price the screen refuses is left selected, so what is
// typed next replaces it, as it shows.
TEST_F(Alteracao, APointTypedInThePriceIsTheCommaAndARefusedPriceIsTypedOver) {
  Modo("N");
  Exec("update cdpre000 set PreVnd=25.9 where PreCod=1");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    ASSERT_EQ(drv.Focused(), &f.edtVnd);
    drv.Key(VK_HOME);
    drv.Type("1.2.3");
    EXPECT_EQ(f.edtVnd.Text(), "125,32");
    drv.Key(VK_HOME);
    drv.Type("-");
    drv.Key(VK_HOME);
    drv.Type("1");   // nothing goes in front of the sign
    EXPECT_EQ(f.edtVnd.Text(), "-125,32");
    EXPECT_EQ(drv.Beeps, 1);
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.LastMessage(), "O preço em Venda não pode ser negativo (-125,32) !!!");
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    drv.Type("7");
    drv.Key(VK_RETURN);
  });
  EXPECT_EQ(Historico(), std::vector<std::string>{"1|A|25,9|7|01"});
  EXPECT_EQ(Valor("select PreVnd from cdpre000 where PreCod=1"), "7");
}

// Space in a price opens the register; what it changed (the barcode here) is shown when it
// closes, and the tills' quick load goes out with the product as stored, not with the barcode
// the screen held before. Saved with OK, the focus is back in the code, so the next barcode
// scanned loads its product and never becomes the price; the price typed before goes out as any
// price left. Left with Esc, the price stays in its field, typed as it was.
TEST_F(Alteracao, TheRegisterOpenedFromThePriceReloadsTheProductAndOKReturnsToTheCode) {
  Modo("N");
  Tela([&](TFPreAlt& f) {
    Codigo(f, "7891000000011");
    drv.OnModal("FPreCad", [&](TForm& t) {
      auto& r = static_cast<TFPreCad&>(t);
      Digita(r.edtCba, "7891000000097");
      Digita(r.edtDsc, "GUARANA 2 LITROS");
      drv.Click(r.cmdOK);
    });
    Digita(f.edtVnd, "6,40");
    drv.Key(VK_SPACE);
    EXPECT_EQ(f.labDsc.Caption, "GUARANA 2 LITROS");
    EXPECT_EQ(drv.Focused(), &f.edtCba);
    drv.Type("7891000000028");   // the next product scanned
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.labDsc.Caption, "COLA 2L");
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    // Esc in the register: back in the price as typed.
    drv.OnModal("FPreCad", [&](TForm&) { drv.Key(VK_ESCAPE); });
    Digita(f.edtVnd, "3,10");
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    EXPECT_DOUBLE_EQ(f.edtVnd.Value(), 3.10);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  EXPECT_EQ(Historico(), std::vector<std::string>{"1|A|5,5|6,4|01"});
  EXPECT_EQ(Linhas("select PreCod,cast(PreCba as unsigned),PreVnd from cdprecrg where PreSub=0"),
            std::vector<std::string>{"1|7891000000097|6,4"});
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre000 where PreCod in (1,2) order by PreCod"),
            (std::vector<std::string>{"1|6,4", "2|5,5"}));
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Alteracao, ALetterInTheBarcodeOpensThePickerAndLoadsThePickedProduct) {
  Modo("N");
  Tela([&](TFPreAlt& f) {
    drv.OnModal("FPreMan", [&](TForm& t) {
      EXPECT_EQ(static_cast<TFPreMan&>(t).edt.Text(), "C");
      drv.Type("OLA");
      drv.Key(VK_DOWN);
      drv.Key(VK_RETURN);
    });
    drv.Focus(f.edtCba);
    drv.Type("c");
    EXPECT_EQ(f.edtCba.Text(), "7891000000028");
    EXPECT_EQ(f.labDsc.Caption, "COLA 2L");
    EXPECT_EQ(drv.Focused(), &f.edtVnd);
    drv.Key(VK_ESCAPE);   // nothing recorded
  });
  EXPECT_EQ(Conta("cdpre00a"), 0);
  EXPECT_TRUE(drv.Failures.empty());
}

// F2 labels the product on screen at the price it sells by, whatever row of today's changes the
// history has selected; a price being typed is recorded first; with no product there, nothing.
TEST_F(Alteracao, F2PrintsTheLabelOfTheProductOnScreen) {
  Modo("N");
  std::vector<std::string> etiquetas;
  for (int i = 0; i < 2; ++i)
    drv.OnModal("FImpEtq", [&](TForm& t) {
      auto& e = static_cast<TFImpEtq&>(t);
      etiquetas.push_back(e.dsc + "|" + FormatFloat("0.00", e.val) + "|" + e.cba + "|" + std::to_string(e.cod));
      drv.Key(VK_ESCAPE);
    });
  Tela([&](TFPreAlt& f) {
    drv.Focus(f.edtCba);
    drv.Key(VK_F2);   // no product on screen: nothing to label
    EXPECT_TRUE(etiquetas.empty());
    Codigo(f, "7891000000035");
    Digita(f.edtVnd, "6,75");
    drv.Focus(f.edtCba);   // LARANJA is today's change, the history's selected row
    Codigo(f, "17891000000018");   // GUARANA by its alternative code
    drv.Key(VK_F2);
    EXPECT_EQ(drv.Focused(), &f.edtCba);   // ready for the next code
    Codigo(f, "7891000000011");
    Digita(f.edtVnd, "5,95");
    drv.Key(VK_F2);        // typed, not yet left: recorded, then labelled at it
    EXPECT_EQ(drv.Focused(), &f.edtCba);
    EXPECT_EQ(FImpEtq, nullptr);   // freed after it closed
  });
  EXPECT_EQ(etiquetas, (std::vector<std::string>{"GUARANA 2L|5,50|7891000000011|1", "GUARANA 2L|5,95|7891000000011|1"}));
  EXPECT_EQ(Linhas("select PreCod,PrePos from cdpre00a order by PreCod"),
            (std::vector<std::string>{"1|5,95", "3|6,75"}));
  EXPECT_TRUE(drv.Failures.empty());
}

// The quick load reads the product it sends through the data module's product query; the
// stock windows and the control centre open their own datasets on that query afterwards. Each
// must move or show the product typed there, not the one whose price was just changed.
TEST_F(Alteracao, AfterAQuickLoadEveryScreenOnTheProductQueryTakesTheProductTyped) {
  Modo("N");
  Exec("insert ignore into tbtip009 (TipCod,TipDsc,TipEnt,TipSai) values ('C','COMPRA AVULSA','S','N')");
  Exec("insert into cdtrf000 (TrfIde,TrfDat,TrfOri,TrfDst,TrfDsc) values (1,'2024-03-15',1,2,'REPOSICAO')");
  auto trocaPreco = [&] {
    Tela([&](TFPreAlt& f) {
      Codigo(f, "7891000000011");
      Digita(f.edtVnd, "7,25");
      drv.Focus(f.edtCba);   // GUARANA goes to the tills, through the product query
    });
    ASSERT_EQ(Linhas("select distinct PreCod from cdprecrg"), std::vector<std::string>{"1"});
  };
  auto movimento = [&](const std::string& cba, const std::string& qtd) {
    Abre<TfMovEstInd>(
        fMovEstInd,
        [](TfMovEstInd& f) {
          f.dat = EncodeDate(2024, 3, 15);
          f.fil = 1;
          f.E_S = "E";
        },
        [&](TfMovEstInd& f) {
          drv.Type(cba);
          drv.Focus(f.edtQtd);
          EXPECT_EQ(f.edtNom.Text(), cba == "7891000000028" ? "COLA 2L" : "LARANJA 2L");
          drv.Type(qtd);
          drv.Click(f.cmbOK);
        });
  };
  auto itemTransferencia = [&](const std::string& cba, const std::string& qtd) {
    Abre<TfTrfEstDet>(
        fTrfEstDet,
        [](TfTrfEstDet& f) {
          f.oque = 1;
          f.ide = 1;
        },
        [&](TfTrfEstDet& f) {
          drv.Type(cba);
          drv.Focus(f.edtQtd);
          drv.Type(qtd);
          drv.Click(f.cmbOK);
        });
  };

  trocaPreco();
  movimento("7891000000028", "10");
  trocaPreco();
  movimento("7891000000035", "4");
  EXPECT_EQ(Linhas("select PreCod,PreFil,PreQtd from cdpre00e where PreFil=1 order by PreCod"),
            (std::vector<std::string>{"1|1|0", "2|1|10", "3|1|4"}));
  EXPECT_EQ(Linhas("select PreCod,PreE_S,PreQtd from cdpre00m order by PreCod"),
            (std::vector<std::string>{"2|E|10", "3|E|4"}));

  trocaPreco();
  itemTransferencia("7891000000028", "3");
  trocaPreco();
  itemTransferencia("7891000000035", "2");
  EXPECT_EQ(Linhas("select TrfSeq,TrfCod,TrfQtd from cdtrf00d order by TrfSeq"),
            (std::vector<std::string>{"1|2|3", "2|3|2"}));

  trocaPreco();
  ScreenTest::Abre<TfCntPrd>(fCntPrd, {}, [&](TfCntPrd& f) {
    Digita(f.edtCba, "7891000000035");
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.edtDsc.Text(), "LARANJA 2L");
    EXPECT_EQ(f.edtVnd.Text(), "6,10");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
