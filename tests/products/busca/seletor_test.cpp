// The product list: its three searches as the operator types, the stock text, the picker from
// the screens that open it, maintenance mode, and the deletion (its refusals and what stays).
#include "products/busca/upreman.h"
#include "products/cadastro/cadastro.h"
#include "products/cadastro/ucrgbaldet.h"
#include "products/cadastro/uprdcmpite.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Seletor : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(1, 7891000000011, "BOLACHA MARIA", "UN", 1, 3, 4);
    Produto(2, 7891000000028, "BOLO DE FUBA", "Kg", 1, 1.25, 0);
    Produto(3, 7891000000035, "BOLSA TERMICA");
    Produto(4, 7891000000042, "CAFE 100% ARABICA");
    Produto(5, 7891000000059, "CAFE 100G");
    Produto(6, 7891000000066, "BOLINHO INATIVO");
    Exec("update cdpre000 set PreAtv='N' where PreCod=6");
    Exec("update cdpre000 set PreDer='*' where PreCod=3");
  }
  // The descriptions the list shows, top to bottom ("-" when the list is closed).
  static std::vector<std::string> Lista(TFPreMan& f) {
    if (!f.cds.Active()) return {"-"};
    std::vector<std::string> r;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next()) r.push_back(Trim(f.cds.FieldByName("PreDsc").AsString()));
    return r;
  }
  // Deletes the first product the search finds, from the list as a picker; `sim`: the question
  // is answered Yes (a refusal asks none).
  void Exclui(const std::string& busca, bool sim = true) {
    Lista(0, "", [&](TFPreMan&) {
      drv.Type(busca);
      drv.Key(VK_DOWN);
      if (sim) drv.Answer(mrYes);
      drv.Key(VK_DELETE);
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
  }
  TModalResult Lista(int qual, const std::string& letra, const std::function<void(TFPreMan&)>& roteiro) {
    return Abre<TFPreMan>(
        FPreMan,
        [&](TFPreMan& f) {
          f.Qual = qual;
          f.edt.SetText(letra);
        },
        roteiro);
  }
};

TEST_F(Seletor, TheListFollowsTheTypingAndEnterWidensIt) {
  using L = std::vector<std::string>;
  struct Caso {
    const char* letra;     // what the caller put in the search
    const char* digitado;  // then typed
    bool enter;
    L lista;
  };
  const Caso casos[] = {
      {"B", "", false, {"-"}},                                           // the letter alone lists nothing
      {"B", "O", false, {"-"}},                                          // two letters neither
      {"B", "OL", false, {"BOLACHA MARIA", "BOLO DE FUBA", "BOLSA TERMICA"}},   // inactive never found
      {"B", "OLO", false, {"BOLO DE FUBA"}},
      {"", "DE F", false, {}},                                          // "DE " already searched
      {"", "DE F", true, {"BOLO DE FUBA"}},
      {"", "100", false, {"-"}},                                         // a digit first: nothing while typing
      {"", "100%", true, {"CAFE 100% ARABICA"}},                         // "%" is searched as itself
      {"C", "AFE 100_", true, {}},
      {"", "", true, {"BOLACHA MARIA", "BOLO DE FUBA", "BOLSA TERMICA", "CAFE 100% ARABICA", "CAFE 100G"}},
  };
  for (const Caso& c : casos) {
    Lista(0, c.letra, [&](TFPreMan& f) {
      EXPECT_EQ(Lista(f), L{"-"}) << c.digitado;
      EXPECT_EQ(f.edt.SelStart(), static_cast<int>(std::string(c.letra).size())) << c.digitado;
      drv.Type(c.digitado);
      if (c.enter) drv.Key(VK_RETURN);
      EXPECT_EQ(Lista(f), c.lista) << c.letra << c.digitado << (c.enter ? " Enter" : "");
      if (drv.Focused() == &f.dbg) drv.Key(VK_ESCAPE);   // back to the search
      drv.Key(VK_ESCAPE);
    });
  }
}

// "Estoque" is the stock of the branch where the operator works, never the branches summed; a
// product without a stock row there is listed with none.
TEST_F(Seletor, TheStockColumnIsTheBranchsOwnAndShowsTheUnit) {
  struct Caso {
    double qtd;
    const char* und;
    const char* texto;
  };
  for (Caso c : {Caso{0, "UN", ""}, Caso{7, "UN", "7 UN"}, Caso{1234, "UN", "1.234 UN"}, Caso{1.25, "Kg", "1,250 Kg"},
                 Caso{-3, "UN", "-3 UN"}})
    EXPECT_EQ(TFPreMan::TextoEstoque(c.qtd, c.und), c.texto) << c.qtd;
  Exec("delete from cdpre00e where PreCod=2 and PreFil=2");
  for (int fil : {1, 2}) {
    SCOPED_TRACE(fil);
    Exec("update cdfil000 set FilAtu=if(FilCod=" + std::to_string(fil) + ",'S','N')");
    Reconecta();
    Lista(0, "", [&](TFPreMan& f) {
      drv.Key(VK_RETURN);
      ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(1)}));
      EXPECT_EQ(f.cds.FieldByName("PreEst").AsString(), fil == 1 ? "3 UN" : "4 UN");
      ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(2)}));
      EXPECT_EQ(f.cds.FieldByName("PreEst").AsString(), fil == 1 ? "1,250 Kg" : "");
      drv.Key(VK_ESCAPE);
      drv.Key(VK_ESCAPE);
    });
  }
}

TEST_F(Seletor, EachCallerGetsThePickedBarcodeAndAnEmptyEditOnEsc) {
  // Picks "BOLO DE FUBA" (or leaves with Esc) once the list opens.
  auto escolhe = [&](bool pega) {
    drv.OnModal("FPreMan", [=, this](TForm& t) {
      auto& f = static_cast<TFPreMan&>(t);
      EXPECT_EQ(f.edt.Text(), "B");
      drv.Type("OLO");
      if (!pega) {
        drv.Key(VK_ESCAPE);
        return;
      }
      drv.Key(VK_DOWN);
      drv.Key(VK_RETURN);
    });
  };
  struct Caller {
    const char* nome;
    std::function<std::string(bool)> roda;   // the barcode edit's text after the picker
  };
  const Caller callers[] = {
      {"composição",
       [&](bool pega) {
         std::string r;
         Abre<TFPrdCmpIte>(FPrdCmpIte, [](TFPrdCmpIte& f) { f.cmp = 1; },
                           [&](TFPrdCmpIte& f) {
                             escolhe(pega);
                             drv.Focus(f.edtCba);
                             drv.Type("b");
                             r = f.edtCba.Text();
                             EXPECT_EQ(drv.Focused(), &f.edtCba);
                             drv.Key(VK_ESCAPE);
                           });
         return r;
       }},
      {"balança",
       [&](bool pega) {
         std::string r;
         Abre<TFCrgBalDet>(FCrgBalDet, [](TFCrgBalDet& f) { f.oper = "I"; f.fil = 1; },
                           [&](TFCrgBalDet& f) {
                             escolhe(pega);
                             drv.Focus(f.edtCba);
                             drv.Type("b");
                             r = f.edtCba.Text();
                             drv.Key(VK_ESCAPE);
                           });
         return r;
       }},
  };
  for (const Caller& c : callers) {
    EXPECT_EQ(c.roda(true), "7891000000028") << c.nome;
    EXPECT_EQ(c.roda(false), "") << c.nome;
  }
  EXPECT_EQ(FPreMan, nullptr);
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Seletor, MaintenanceOpensTheRegisterAndPickingDoesNothing) {
  std::vector<std::pair<int, int>> aberturas;   // (acao, cod) the register was opened with
  auto registro = [&](bool grava) {
    drv.OnModal("FPreCad", [&, grava](TForm& t) {
      auto& r = static_cast<TFPreCad&>(t);
      aberturas.emplace_back(r.acao, r.cod);
      if (grava) {
        Digita(r.edtDsc, "BOLACHA MARIA ZERO");
        drv.Click(r.cmdOK);
      } else {
        drv.Key(VK_ESCAPE);
      }
    });
  };
  TModalResult m = Lista(1, "", [&](TFPreMan& f) {
    drv.Type("BOLA");
    drv.Key(VK_DOWN);
    drv.DoubleClick(f.dbg);            // maintenance: nothing
    EXPECT_EQ(f.ModalResult(), mrNone);
    registro(true);
    drv.Key(VK_RETURN);                // Enter opens the row
    EXPECT_EQ(Lista(f), std::vector<std::string>{"BOLACHA MARIA ZERO"});   // refreshed after the save
    registro(false);
    drv.Key(VK_INSERT);
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(m, mrCancel);
  EXPECT_EQ(aberturas, (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}));
  EXPECT_TRUE(drv.Failures.empty());
}

// Deleting a product while another workstation uses it: whatever the other one did between the
// list's checks and the "Yes" is checked again under the product's lock in the deletion's own
// transaction; an entry processed for the product while the lock is held waits for the
// deletion and then finds no product. Nothing is left pointing at a deleted product.
TEST_F(Seletor, WhatAnotherWorkstationDidBeforeTheYesStillKeepsTheProduct) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSta) values (1,5,321,'A')");
  Exec("insert into cdtrf000 (TrfIde,TrfOri,TrfDst,TrfPrc) values (8,1,2,'N')");
  struct Caso {
    const char* nome;
    Momento quando;
    const char* sentenca;   // what the other workstation does (SQL of its screens)
    const char* mensagem;   // "" when the product went
    const char* resultado;
  } casos[] = {
      {"estoque de uma entrada processada", Momento::AntesDaTrava,
       "update cdpre00e set PreQtd=PreQtd+12 where PreCod=20 and PreFil=1",
       "Produto não pode ser excluído : Produto em Estoque", "feito"},
      {"item de entrada vinculado", Momento::AntesDaTrava, "insert into cdent00d (EntIde,EntIte,EntCod) values (7,1,20)",
       "Produto não pode ser excluído : Utilizado em Entradas", "feito"},
      {"venda", Momento::AntesDaTrava, "insert into cdcup00d (CupInt) values (20)",
       "Produto não pode ser excluído : Utilizado em Vendas", "feito"},
      {"componente", Momento::AntesDaTrava, "insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (3,20,1)",
       "Produto não pode ser excluído : Componente de Produto Composto", "feito"},
      {"excluído antes", Momento::AntesDaTrava, "delete from cdpre000 where PreCod=20",
       "O produto foi excluído em outra estação; reabra a tela.", "feito"},
      // processing reads the product "for update" before it raises the stock
      {"processamento com o produto travado", Momento::ComATrava,
       "select PreCod from cdpre000 where PreCod=20 for update", "", "esperou"},
      // an item of an NF-e (whatever its state) or of a transfer not yet processed
      {"item de NF-e", Momento::AntesDaTrava, "insert into cdnot00d (NotFil,NotOrd,NotSeq,NotInt) values (1,5,1,20)",
       "Produto não pode ser excluído : Utilizado na NF-e nº 321 da filial 1", "feito"},
      {"item de transferência", Momento::AntesDaTrava, "insert into cdtrf00d (TrfIde,TrfSeq,TrfCod) values (8,1,20)",
       "Produto não pode ser excluído : Utilizado na Transferência nº 8 em aberto", "feito"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdpre000 where PreCod=20", "cdpre00e where PreCod=20", "cdent00d where EntCod=20",
                          "cdcup00d where CupInt=20", "cdcmp001 where PreCod=20", "cdnot00d", "cdtrf00d"})
      Exec(std::string("delete from ") + t);
    Produto(20, 7891000000202, "BOMBOM DE AMENDOIM");

    const char modo = std::string(c.sentenca).rfind("select", 0) == 0 ? 'A' : 'E';
    outra.Em(c.quando, [&] { return DM->FazGeral(c.sentenca, modo) ? "feito" : "esperou"; });
    const size_t mensagens = drv.Dialogs.size();
    Exclui("BOMBOM DE");
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), c.resultado);
    EXPECT_EQ(drv.Dialogs.size() - mensagens, *c.mensagem ? 2u : 1u);
    if (*c.mensagem) EXPECT_EQ(drv.LastMessage(), c.mensagem);
    const bool excluido = !*c.mensagem || std::string(c.nome) == "excluído antes";
    EXPECT_EQ(Conta("cdpre000", "PreCod=20"), excluido ? 0 : 1);
    // its stock rows go with it, and only with it
    EXPECT_EQ(Conta("cdpre00e", "PreCod=20"), *c.mensagem ? 2 : 0);
  }
}

// A product created from the list (Insert) becomes its current row, so that Enter picks it and
// not the row that happened to be first: in the search that lists it, in a search that does
// not (the list then shows its description), and in a list not searched yet.
TEST_F(Seletor, AProductCreatedFromTheListIsTheRowEnterPicks) {
  struct Caso {
    const char* nome;
    const char* letra;
    const char* digitado;
    const char* dsc;
    int64_t cba;
    const char* busca;   // the search edit afterwards
  } casos[] = {
      {"na busca que o lista", "B", "OL", "BOLACHA NOVA", 7891000000509, "BOL"},
      {"fora da busca", "C", "AFE", "AVEIA EM FLOCOS", 7891000000516, "AVEIA EM FLOCOS"},
      {"lista ainda vazia", "B", "", "PIPOCA DOCE", 7891000000523, "B"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.OnModal("FPreCad", [&](TForm& t) {
      auto& r = static_cast<TFPreCad&>(t);
      Digita(r.edtCba, std::to_string(c.cba));
      Digita(r.edtDsc, c.dsc);
      Digita(r.edtVnd, "4");
      drv.Click(r.cmdOK);
    });
    int64_t cba = 0;
    int cInt = 0;
    TModalResult m = Lista(0, c.letra, [&](TFPreMan& f) {
      drv.Type(c.digitado);
      drv.Key(VK_DOWN);
      drv.Key(VK_INSERT);
      EXPECT_EQ(f.edt.Text(), c.busca);
      drv.Key(VK_RETURN);
      cba = f.Cod;
      cInt = f.cInt;
    });
    EXPECT_EQ(m, mrOk);
    EXPECT_EQ(cba, c.cba);
    EXPECT_EQ(std::to_string(cInt), Valor("select PreCod from cdpre000 where PreCba=" + std::to_string(c.cba)));
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Seletor, ADeletionIsRefusedWhileTheProductIsInUseAndOtherwiseTakesItsRowsTogether) {
  Produto(10, 7891000000103, "BOMBOM");
  Exec("update cdpre00e set PreQtd=2 where PreCod=10 and PreFil=1");
  Exec("update cdpre00e set PreQtd=-2 where PreCod=10 and PreFil=2");   // sums to 0
  Produto(11, 7891000000110, "BOMBA DE CHOCOLATE");
  Exec("insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (1,11,1)");
  Produto(12, 7891000000127, "BOMBRIL");
  Exec("insert into cdcup00d (CupInt) values (12)");
  Produto(13, 7891000000134, "BOMBINHA");
  Exec("insert into cdent00d (EntCod) values (13)");
  // on a note being typed (not numbered yet) and on an open transfer; a processed transfer
  // keeps nothing
  Produto(15, 7891000000158, "BOMBONIERE");
  Exec("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSta) values (2,7,0,'D')");
  Exec("insert into cdnot00d (NotFil,NotOrd,NotSeq,NotInt) values (2,7,1,15)");
  Produto(16, 7891000000165, "BOMBACHA");
  Exec("insert into cdtrf000 (TrfIde,TrfOri,TrfDst,TrfPrc) values (3,1,2,'S'),(4,1,2,'N')");
  Exec("insert into cdtrf00d (TrfIde,TrfSeq,TrfCod) values (3,1,16),(4,1,16)");
  Produto(17, 7891000000172, "BOMBEIRO");
  Exec("insert into cdtrf00d (TrfIde,TrfSeq,TrfCod) values (3,2,17)");
  Produto(14, 7891000000141, "BONE AZUL");
  for (const char* t : {"cdpre00d (PreCod,PreAlt)", "cdpre00x (PreCod,PreFor,PreCodFor)", "cdpre00c (PreCod,PreCnj)"})
    Exec(std::string("insert into ") + t + " values (14,9" + (std::string(t).find("PreFor") != std::string::npos ? ",'X'" : "") + ")");
  Exec("insert into cdpre00a (PreCod,PreDat,PreMot) values (14,'2024-03-01','A')");
  struct Caso {
    int cod;
    const char* busca;
    const char* mensagem;
  };
  const Caso casos[] = {
      {10, "BOMBOM", "Produto não pode ser excluído : Produto em Estoque"},
      {11, "BOMBA", "Produto não pode ser excluído : Componente de Produto Composto"},
      {12, "BOMBR", "Produto não pode ser excluído : Utilizado em Vendas"},
      {13, "BOMBI", "Produto não pode ser excluído : Utilizado em Entradas"},
      {15, "BOMBON", "Produto não pode ser excluído : Utilizado na NF-e em digitação (ordem 7) da filial 2"},
      {16, "BOMBAC", "Produto não pode ser excluído : Utilizado na Transferência nº 4 em aberto"},
  };
  for (const Caso& c : casos) {
    Exclui(c.busca, false);
    EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.busca;
    EXPECT_EQ(Conta("cdpre000", "PreCod=" + std::to_string(c.cod)), 1) << c.busca;
  }
  // A failure on the way leaves everything; then the whole product goes, its history stays.
  Falha("cdpre00c", "delete");
  for (bool falha : {true, false}) {
    if (!falha) Repara("cdpre00c", "delete");
    Exclui("BONE");
    if (falha) EXPECT_EQ(drv.LastMessage(), "O produto não foi excluído, tente novamente !!!");
    int resta = falha ? 1 : 0;
    for (const char* t : {"cdpre000", "cdpre00d", "cdpre00e", "cdpre00x", "cdpre00c"})
      EXPECT_EQ(Conta(t, "PreCod=14") > 0 ? 1 : 0, resta) << t << (falha ? " (falha)" : "");
  }
  EXPECT_EQ(Conta("cdpre00a", "PreCod=14"), 1);
  // only on a processed transfer: it goes
  Exclui("BOMBE");
  EXPECT_EQ(Conta("cdpre000", "PreCod=17"), 0);
  // Without the right nothing is deleted.
  Rotina("EXCPRO", 100);
  Exclui("BOLSA", false);
  EXPECT_EQ(drv.LastMessage(), "Usuário sem permissão para excluir produtos !!!");
  EXPECT_EQ(Conta("cdpre000", "PreCod=3"), 1);
}

}  // namespace
}  // namespace quirel::test
