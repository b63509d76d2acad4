// The product register's record: the barcode rules at the barcode and at the save, the weighable
// product's short code, the page keys, the description's key filter, and what the save writes
// (all of it or, on a failure, nothing).
#include "core/forms/calculadora.h"
#include "products/busca/upreman.h"
#include "products/cadastro/cadastro.h"
#include "products/cadastro/upreltind.h"
#include "products/estoque/estoque.h"
#include "products/estoque/umovest.h"
#include "products/precos/ucnjpre.h"
#include "products/tabelas/utabelas.h"
#include "products/tabelas/uimpiuf.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Registro_ : public Cadastro {};

TEST_F(Registro_, ANewProductGetsItsOwnCodeItsLogStockRowsAndPriceSet) {
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (7,'REFRIGERANTES')");
  Reconecta();
  for (const char* dsc : {"GUARANA 2L", "COLA 2L"}) {
    TModalResult r = Registro(1, 0, [&](TFPreCad& f) {
      EXPECT_EQ(f.cmbGrp.Text(), "DIVERSOS");
      EXPECT_EQ(f.cmbUnd.Text(), "UNIDADE");
      EXPECT_EQ(f.cmbTipItem.Text(), "MERCADORIA PARA REVENDA");
      Digita(f.edtCba, std::string(dsc) == "COLA 2L" ? "7891000100103" : "7894900011517");
      Digita(f.edtDsc, dsc);
      Digita(f.edtVnd, "7,99");
      Escolhe(f.cmbCnjPre, "REFRIGERANTES");
      Digita(f.edtNcmEx, "1");
      drv.Click(f.cmdOK);
    });
    EXPECT_EQ(r, mrOk) << dsc;
  }
  EXPECT_EQ(Linhas("select PreCod,PreCba,PreDsc,PreVnd,PreNEx from cdpre000 order by PreCod"),
            (std::vector<std::string>{"1|7894900011517|GUARANA 2L|7,99|1", "2|7891000100103|COLA 2L|7,99|1"}));
  EXPECT_EQ(Linhas("select PreCod,PreMot,PreUsu,PrePos from cdpre00a order by PreCod"),
            (std::vector<std::string>{"1|I|01|7,99", "2|I|01|7,99"}));
  EXPECT_EQ(Conta("cdpre00e"), 4);
  EXPECT_EQ(Linhas("select PreCod,PreCnj from cdpre00c order by PreCod"), (std::vector<std::string>{"1|7", "2|7"}));
}

TEST_F(Registro_, AFailedSaveWritesNothingSaysSoAndKeepsWhatWasTyped) {
  Falha("cdpre00e", "insert", "NEW.PreFil=2");
  TModalResult r = Registro(1, 0, [&](TFPreCad& f) {
    Digita(f.edtCba, "7891000055120");
    Digita(f.edtDsc, "CAFE 500G");
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "O produto não foi gravado, tente novamente !!!");
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(f.edtDsc.Text(), "CAFE 500G");
    Repara("cdpre00e", "insert");
    drv.Click(f.cmdOK);   // the same typing saves once the server takes it
  });
  EXPECT_EQ(r, mrOk);
  // One product, its log and its two stock rows under its own code.
  EXPECT_EQ(Linhas("select PreDsc from cdpre000"), std::vector<std::string>{"CAFE 500G"});
  std::string c = Valor("select PreCod from cdpre000");
  EXPECT_EQ(Linhas("select PreCod from cdpre00a"), std::vector<std::string>{c});
  EXPECT_EQ(Linhas("select PreCod from cdpre00e"), (std::vector<std::string>{c, c}));
}

// A description holding a control character is refused on saving, saying why, with nothing
// written and the text kept for mending: pasted (a TAB, an STX; the edit pastes a copied text up
// to its first line break) or stored so by an import (a line break, CR LF), which the register
// does not save back. A double quote is a character like any other ("32\"" is typed at the
// register) and saves.
TEST_F(Registro_, ADescriptionWithControlCharactersIsRefused) {
  const char* const motivo =
      "A descrição tem caracteres de controle (quebra de linha, tabulação ou outro caractere invisível), "
      "provavelmente colados: apague-os e grave de novo !!!";
  struct Caso {
    std::string texto;
    bool colado;   // pasted into a new product; otherwise stored in product 5, opened to change
  } casos[] = {{"ARROZ\tTIPO 1", true}, {"ARROZ\x02" "E", true}, {"ARROZ\r\nTIPO 1", false}, {"ARROZ\nTIPO 1", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    drv.Dialogs.clear();
    if (!c.colado) {
      Exec("delete from cdpre00e");
      Exec("delete from cdpre000");
      Produto(5, 7891000055120, c.texto);
    }
    TModalResult r = Registro(c.colado ? 1 : 2, c.colado ? 0 : 5, [&](TFPreCad& f) {
      if (c.colado) {
        Digita(f.edtCba, "7891000055120");
        drv.Clipboard = c.texto;
        drv.Focus(f.edtDsc);
        drv.Key('V', ssCtrl);
      }
      ASSERT_EQ(f.edtDsc.Text(), c.texto);
      drv.Click(f.cmdOK);
      EXPECT_EQ(drv.LastMessage(), motivo);
      EXPECT_EQ(f.ModalResult(), mrNone);
      EXPECT_EQ(drv.Focused(), &f.edtDsc);
      EXPECT_EQ(f.edtDsc.Text(), c.texto);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_NE(r, mrOk);
    EXPECT_EQ(Linhas("select PreDsc from cdpre000"),
              c.colado ? std::vector<std::string>{} : std::vector<std::string>{c.texto});
  }
  Exec("delete from cdpre00e");
  Exec("delete from cdpre000");
  TModalResult r = Registro(1, 0, [&](TFPreCad& f) {
    Digita(f.edtCba, "7891000055120");
    Digita(f.edtDsc, "TV LED 32\" SMART");
    drv.Click(f.cmdOK);
  });
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(Linhas("select PreDsc from cdpre000"), std::vector<std::string>{"TV LED 32\" SMART"});
}

TEST_F(Registro_, TakenBarcodesAskForTheNearestFreeOneAndWeighedGoodsGetAShortCode) {
  Produto(1, 11, "A GRANEL 1", "Kg");
  Produto(2, 12, "A GRANEL 2", "Kg");
  Produto(3, 7891000100103, "COLA 2L");
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (7891000100110,3,'A')");
  struct Caso {
    const char* oque;
    std::string und;
    std::string cba;
    std::vector<TModalResult> respostas;
    std::string gravado;   // the new product's barcode, empty when nothing was saved
  };
  const Caso casos[] = {
      {"pesável grande: o menor livre a partir de 11", "QUILOGRAMA", "12345", {mrYes}, "13"},
      {"pesável grande, Não: nada gravado", "QUILOGRAMA", "12345", {mrNo}, ""},
      {"pesável de 9999: sem pergunta", "QUILOGRAMA", "9999", {}, "9999"},
      // Past the product's own barcode and past an alternative code, each EAN-13 with its
      // check digit (7891000100104 is none).
      {"código de outro produto, Sim", "UNIDADE", "7891000100103", {mrYes}, "7891000100127"},
      {"código de outro produto, Não", "UNIDADE", "7891000100103", {mrNo}, ""},
  };
  for (const Caso& c : casos) {
    Exec("delete from cdpre000 where PreCod>3");
    Exec("delete from cdpre00e where PreCod>3");
    for (TModalResult a : c.respostas) drv.Answer(a);
    Registro(1, 0, [&](TFPreCad& f) {
      Escolhe(f.cmbUnd, c.und);
      Digita(f.edtDsc, "NOVO");
      Digita(f.edtCba, c.cba);
      drv.Click(f.cmdOK);   // leaving the barcode may ask and bring the focus back
      if (f.ModalResult() == mrNone && f.edtCba.Text() != c.cba) drv.Click(f.cmdOK);
      if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Valor("select PreCba from cdpre000 where PreCod>3"), c.gravado) << c.oque;
  }
}

TEST_F(Registro_, ABarcodeAnotherWorkstationTookMeanwhileIsRefusedAtTheSave) {
  Produto(3, 7891000100103, "COLA 2L");
  for (std::string tomou : {"insert into cdpre000 (PreCod,PreCba,PreDsc) values (4,7890000000017,'OUTRO')",
                            "insert into cdpre00d (PreAlt,PreCod,PreTip) values (7890000000017,3,'A')"}) {
    Registro(1, 0, [&](TFPreCad& f) {
      Digita(f.edtDsc, "NOVO");
      Digita(f.edtCba, "7890000000017");
      drv.Focus(f.edtDsc);   // free when it was typed
      Exec(tomou);
      drv.Click(f.cmdOK);
      EXPECT_EQ(drv.LastMessage(), "Código já utilizado em outro produto !!!");
      EXPECT_EQ(drv.Focused(), &f.edtCba);
      EXPECT_EQ(f.ModalResult(), mrNone);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Conta("cdpre000", "PreDsc='NOVO'"), 0);
    Exec("delete from cdpre000 where PreCod=4");
    Exec("delete from cdpre00d");
  }
}

TEST_F(Registro_, PageKeysAndTheDescriptionsKeyFilter) {
  Produto(5, 789100, "BISCOITO");
  struct Caso {
    int acao;
    WORD tecla;
    std::string mensagem;   // empty: none
    std::string pagina;
  };
  const Caso casos[] = {
      {1, VK_F5, "Esta aba só é permitida a produtos já cadastrados\rPor Favor termine o cadastro !!!", "CadBas"},
      {1, VK_F9, "Esta aba só é permitida a produtos já cadastrados\rPor Favor termine o cadastro !!!", "CadBas"},
      {1, VK_F8, "Esta aba só é permitida a produtos compostos", "CadBas"},
      {2, VK_F8, "Esta aba só é permitida a produtos compostos", "CadBas"},
      {2, VK_F6, "", "CadCmp"},
      {2, VK_F7, "", "InfNut"},
  };
  for (const Caso& c : casos) {
    drv.Dialogs.clear();
    Registro(c.acao, 5, [&](TFPreCad& f) {
      drv.Key(c.tecla);
      EXPECT_EQ(f.AbaAtiva(), c.pagina) << c.tecla;
      EXPECT_EQ(f.pgcCad.ActivePage()->Name, "ts" + c.pagina);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.acao << " " << c.tecla;
  }
  // The accented letters the tills and scales are spared become their plain letters; others
  // pass as typed.
  struct Texto {
    const char* digitado;
    const char* guardado;
  };
  const Texto textos[] = {{"PÃO FRANCÊS", "PAO FRANCES"},
                          {"Pão de açúcar ÿ é", "PAO DE ACUCAR Ÿ E"},
                          {"MAÇÃ ÀÁÂ ÈÉÊ ÌÍÎ ÒÓÔÕ ÙÚÛ", "MACA AAA EEE III OOOO UUU"}};
  for (const Texto& t : textos)
    Registro(1, 0, [&](TFPreCad& f) {
      drv.Focus(f.edtDsc);
      drv.Type(t.digitado);
      EXPECT_EQ(f.edtDsc.Text(), t.guardado);
      drv.Key(VK_ESCAPE);
    });
  EXPECT_EQ(Conta("cdpre000"), 1);
}

// "Não" keeps the typed code: leaving the field again does not ask again (the save still
// refuses the code), while another taken code is asked about anew.
TEST_F(Registro_, TheTakenBarcodeQuestionIsAskedOncePerCodeTyped) {
  Produto(3, 7891000100103, "COLA 2L");
  Produto(4, 7891000100110, "COLA 1L");
  const std::string pergunta = "Código já utilizado em outro produto,\rDeseja que eu encontre o mais próximo ??";
  auto perguntas = [&] {
    int n = 0;
    for (const auto& d : drv.Dialogs) n += d.request.text == pergunta;
    return n;
  };
  Registro(1, 0, [&](TFPreCad& f) {
    Digita(f.edtDsc, "NOVO");
    for (const char* cba : {"7891000100103", "7891000100110"}) {
      const int antes = perguntas();
      Digita(f.edtCba, cba);
      drv.Answer(mrNo);
      drv.Focus(f.edtDsc);
      EXPECT_EQ(drv.Focused(), &f.edtCba) << cba;
      drv.Focus(f.edtDsc);   // no second question (none is answered)
      EXPECT_EQ(drv.Focused(), &f.edtDsc) << cba;
      drv.Focus(f.edtCba);
      drv.Focus(f.edtDsc);
      EXPECT_EQ(perguntas(), antes + 1) << cba;
      EXPECT_EQ(f.edtCba.Text(), cba);
    }
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Código já utilizado em outro produto !!!");
    EXPECT_EQ(f.ModalResult(), mrNone);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdpre000"), 2);
  EXPECT_TRUE(drv.Failures.empty());
}

// The candidates of the nearest free code are codes a scanner reads: an EAN-13 (EAN-8, UPC-A,
// DUN-14) is followed by the next code of its length with its check digit, never by the next
// number (7891000100104 is no EAN-13); other codes by the next number.
TEST(ProximoCodigo, KeepsAValidCheckDigit) {
  const std::pair<int64_t, int64_t> seguintes[] = {
      {7891000100103, 7891000100110}, {12345670, 12345687},       {614141000036, 614141000043},
      {17891000100100, 17891000100117}, {1234, 1235},             {7891000100104, 7891000100105},
      {9999999999994, 9999999999995},   // no next EAN-13 of 13 digits: the next number
  };
  for (auto [c, seguinte] : seguintes) EXPECT_EQ(TFPreCad::ProximoCodigo(c), seguinte) << c;
}

TEST_F(Registro_, AlteringWritesTheTaxLogOnlyOnAChangeAndLeavingKgClearsTheScaleData) {
  Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq) values (2,'ST','FF',0)");
  Exec("insert into cdcnj000 (CnjCod,CnjDsc) values (4,'LATAS')");
  Produto(8, 1234, "PICANHA", "Kg");
  Exec("update cdpre000 set PreBalSet='01ACOUGUE',PreBalTec=7,PreBalInd=1,PreVal=3 where PreCod=8");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (8,4)");
  TModalResult r = Registro(2, 8, [&](TFPreCad& f) {
    EXPECT_EQ(f.cmbCnjPre.Text(), "LATAS");
    Escolhe(f.cmbUnd, "UNIDADE");
    Digita(f.edtVal, "30");
    drv.Click(f.cmdOK);
  });
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(Valor("select concat(PreBalSet,'|',PreBalTec,'|',PreBalInd,'|',PreVal) from cdpre000 where PreCod=8"), "|0|0|0");
  EXPECT_EQ(Conta("cdpre00a"), 0);   // same tax code: no log
  EXPECT_EQ(Conta("cdpre00c"), 1);
  Registro(2, 8, [&](TFPreCad& f) {
    Escolhe(f.cmbImp, "ST");
    Escolhe(f.cmbCnjPre, "NENHUM");
    drv.Click(f.cmdOK);
  });
  EXPECT_EQ(Linhas("select PreMot,PreAPr,PreAPo,PreUsu from cdpre00a"), std::vector<std::string>{"M|1|2|01"});
  EXPECT_EQ(Valor("select PreImp from cdpre000 where PreCod=8"), "2");
  EXPECT_EQ(Conta("cdpre00c"), 0);
}

// Every write a product's screens make for it (the register's save, its nutrition and
// complementary pages, a new alternative code, a state's taxes, a stock movement, a branch's
// minimum and maximum, the scale data) goes to a product still there: deleted on another
// workstation between the screen's look and the write, the write is refused under the product's
// lock and nothing of it outlives the product; an update never says it was done with no product
// to change.
TEST_F(Registro_, WritesForAProductDeletedOnAnotherWorkstationAreRefused) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  const std::string kExcluido = "O produto foi excluído em outra estação; reabra a tela.";
  auto tela = [&](const std::function<void(TFPreCad&)>& roteiro) {
    return [&, roteiro] {
      Registro(2, 30, [&](TFPreCad& f) {
        roteiro(f);
        EXPECT_EQ(drv.LastMessage(), kExcluido);
        drv.Key(VK_ESCAPE);
      });
      return drv.LastMessage();
    };
  };
  struct Caso {
    const char* nome;
    std::function<std::string()> grava;   // the write as this workstation makes it; its message
  } casos[] = {
      {"ficha", tela([&](TFPreCad& f) {
         Digita(f.edtDsc, "BALA DE COCO");
         drv.Click(f.cmdOK);
       })},
      {"informação nutricional", tela([&](TFPreCad& f) {
         drv.Key(VK_F7);
         Digita(f.edtEne, "250");
         drv.Click(f.cmdInfNut);
       })},
      {"código alternativo", tela([&](TFPreCad& f) {
         drv.Key(VK_F5);
         drv.OnModal("fPreAltInd", [&](TForm& t) {
           auto& d = static_cast<TfPreAltInd&>(t);
           Digita(d.edtCbaAlt, "7891000009990");
           drv.Click(d.cmdOK);
           EXPECT_EQ(drv.LastMessage(), kExcluido);
           drv.Key(VK_ESCAPE);
         });
         drv.Key(VK_INSERT);
       })},
      {"tributação por estado",
       [&] {
         TLinhaIUF l;
         l.cod = 30;
         l.est = "RJ";
         l.imp = 1;
         return GravaIUF(l, true);
       }},
      {"dados complementares", tela([&](TFPreCad& f) {
         drv.Key(VK_F6);
         Digita(f.edtEstMin, "5");
         drv.Click(f.cmdOKCompl);
       })},
      {"mínimo e máximo da filial",
       [&] {
         Abre<TFPrdAltProp>(
             FPrdAltProp,
             [](TFPrdAltProp& p) {
               p.fil = 1;
               p.cod = 30;
             },
             [&](TFPrdAltProp& p) {
               Digita(p.edtEstMin, "3");
               drv.Click(p.btnOK);
               EXPECT_EQ(p.ModalResult(), mrCancel);
             });
         return drv.LastMessage();
       }},
      {"dados da balança",
       [&] {
         Abre<TFCrgBalDet>(
             FCrgBalDet,
             [](TFCrgBalDet& d) {
               d.oper = "A";
               d.cod = 30;
             },
             [&](TFCrgBalDet& d) {
               Digita(d.edtTec, "4");
               drv.Focus(d.edtVal);
               EXPECT_EQ(d.ModalResult(), mrCancel);
               EXPECT_EQ(d.cod, 0);
             });
         return drv.LastMessage();
       }},
      {"movimento de estoque",
       [&] {
         estoque::TMovimento m;
         m.cod = 30;
         m.fil = 1;
         m.dat = EncodeDate(2024, 3, 15);
         m.E_S = "E";
         m.qtd = 5;
         std::string recusa;
         return estoque::GravaMovimento(*DM, m, &recusa) == estoque::TGravacao::Recusada ? recusa : "gravado";
       }},
  };
  Produto(31, 321, "QUEIJO", "Kg");   // the scales' sector
  Exec("update cdpre000 set PreBalSet='02FRIOS' where PreCod=31");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    Exec("delete from cdpre000 where PreCod=30");
    Exec("delete from cdpre00e where PreCod=30");
    Produto(30, 7891000000301, "BALA DE GOMA");
    outra.Em(Momento::AntesDaTrava, [] { return TFPreMan::ExcluiProduto(30); });
    EXPECT_EQ(c.grava(), kExcluido);
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    for (const char* t :
         {"cdpre000", "cdpre00a", "cdpre00c", "cdpre00d", "cdpre00e", "cdpre00i", "cdpre00m", "cdpre00n", "cdpre00in"})
      EXPECT_EQ(Conta(t, "PreCod=30"), 0) << t;
  }
}

// A row of a product's pages (an alternative code, a state's taxes) changed while another
// workstation deletes it: under the product's lock and then the row's, the change is refused,
// saying so, instead of changing nothing and closing as saved; nothing is made again.
TEST_F(Registro_, ARowOfAProductDeletedOnAnotherWorkstationIsNotChangedAsIfItWereThere) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  Produto(30, 7891000000301, "BALA DE GOMA");
  struct Caso {
    const char* nome;
    const char* tabela;                    // the row's, which the other workstation empties
    std::function<std::string()> altera;   // the change as this workstation makes it; its message
    std::string disse;
  };
  const Caso casos[] = {
      {"código alternativo", "cdpre00d",
       [&] {
         Registro(2, 30, [&](TFPreCad& f) {
           drv.Key(VK_F5);
           ASSERT_EQ(f.cdsAlt.RecordCount(), 1);
           drv.OnModal("fPreAltInd", [&](TForm& t) {
             auto& d = static_cast<TfPreAltInd&>(t);
             drv.Click(d.cmdOK);
             EXPECT_EQ(d.ModalResult(), mrCancel);
           });
           drv.Key(VK_SPACE);
           EXPECT_EQ(f.cdsAlt.RecordCount(), 0);
           drv.Key(VK_ESCAPE);
         });
         return drv.LastMessage();
       },
       "O código alternativo foi excluído em outra estação; reabra a tela."},
      {"tributação por estado", "cdpre00i",
       [&] {
         TLinhaIUF l;
         l.cod = 30;
         l.est = "RJ";
         l.imp = 1;
         l.mva = 40;
         return GravaIUF(l, false);
       },
       "A tributação de RJ foi excluída em outra estação; reabra a tela."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    Exec("replace into cdpre00d (PreAlt,PreCod,PreTip) values (7891000000318,30,'A')");
    Exec("replace into cdpre00i (PreCod,PreEst,PreImp) values (30,'RJ',1)");
    outra.Em(Momento::AntesDaTrava,
             [&] { return DM->FazGeral(std::string("delete from ") + c.tabela, 'E') ? "" : "falhou"; });
    EXPECT_EQ(c.altera(), c.disse);
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(Conta(c.tabela), 0);
  }
}

// The register's save and the deletion of a classification row (a group, subgroup, brand, tax
// code or price set) on another workstation meet on the row's lock: deleted before the save
// takes it, the save is refused naming the field and writes nothing; deleted while the save holds
// it, the deletion waits (and is refused) and the product keeps the row.
TEST_F(Registro_, ASaveAndTheDeletionOfARowItPointsAtNeverCross) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  const std::string kEmUso = "Registro em uso por outra estação";
  auto excluida = [](const std::string& campo) {
    return "O item escolhido em " + campo + " foi excluído em outra estação; reabra a tela.";
  };
  auto semUso = [](TTabelaTipo tipo) { return [tipo] { return ExcluiSemUso(Tabela(tipo), 99); }; };
  // Row 99 of each table, made anew before each case: its table, key and the rest of its row.
  struct Linha {
    const char* tabela;
    const char* chave;
    std::string resto;
  };
  const Linha linhas[] = {{"cdgrp000", "GrpCod", ",GrpDsc='NOVO GRUPO'"},
                          {"cdgrp001", "GrpCod", ",GrpDsc='NOVO SUBGRUPO',GrpTip=(select TipCod from tbtip011 limit 1)"},
                          {"cdmar000", "MarCod", ",MarDsc='NOVA MARCA'"},
                          {"cdicm000", "IcmCod", ",IcmDsc='ICMS 99',IcmAlq=18,IcmBas=100,IcmImp='TT'"},
                          {"cdcnj000", "CnjCod", ",CnjDsc='NOVO CONJUNTO'"}};
  struct Caso {
    const char* nome;
    int linha;                            // of `linhas`
    TComboBox TFPreCad::*combo;
    std::string texto;                    // the row's text in the combo
    std::function<std::string()> exclui;  // the other workstation's deletion
    Momento quando;
    std::string outra;                    // the start of what the deletion said
    std::string mensagem;                 // the register's last message ("" none: saved)
    std::string depois;                   // the product's group, subgroup, brand, tax code and set; the row
  } casos[] = {
      {"grupo", 0, &TFPreCad::cmbGrp, "NOVO GRUPO", semUso(TTabelaTipo::Grupo), Momento::AntesDaTrava, "",
       excluida("GRUPO"), "1|1|1|1|-|0"},
      {"subgrupo", 1, &TFPreCad::cmbSbg, "NOVO SUBGRUPO", semUso(TTabelaTipo::SubGrupo), Momento::AntesDaTrava, "",
       excluida("SUBGRUPO"), "1|1|1|1|-|0"},
      {"marca", 2, &TFPreCad::cmbMar, "NOVA MARCA", semUso(TTabelaTipo::Marca), Momento::AntesDaTrava, "",
       excluida("MARCA"), "1|1|1|1|-|0"},
      {"imposto", 3, &TFPreCad::cmbImp, "ICMS 99", semUso(TTabelaTipo::Imposto), Momento::AntesDaTrava, "",
       excluida("I C M S"), "1|1|1|1|-|0"},
      {"conjunto de preços", 4, &TFPreCad::cmbCnjPre, "NOVO CONJUNTO",
       [] { return TFManCnjPre::ExcluiConjunto(99, false); }, Momento::AntesDaTrava, "",
       excluida("Conjunto de Preços"), "1|1|1|1|-|0"},
      {"grupo, com a ficha gravando", 0, &TFPreCad::cmbGrp, "NOVO GRUPO", semUso(TTabelaTipo::Grupo),
       Momento::ComATrava, kEmUso, "", "99|1|1|1|-|1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    for (const Linha& l : linhas) {
      Exec(std::string("delete from ") + l.tabela + " where " + l.chave + "=99");
      Exec(std::string("insert into ") + l.tabela + " set " + l.chave + "=99" + l.resto);
    }
    for (const char* t : {"cdpre000", "cdpre00e", "cdpre00c"}) Exec(std::string("delete from ") + t + " where PreCod=30");
    Produto(30, 7891000000301, "BALA DE GOMA");
    Registro(2, 30, [&](TFPreCad& f) {
      TComboBox& combo = f.*c.combo;
      ASSERT_GE(combo.Items.IndexOf(c.texto), 0) << c.texto;
      Escolhe(combo, c.texto);
      outra.Em(c.quando, c.exclui);
      drv.Click(f.cmdOK);
      if (!c.mensagem.empty()) {
        EXPECT_EQ(drv.LastMessage(), c.mensagem);
        drv.Key(VK_ESCAPE);
      }
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado().substr(0, c.outra.size()), c.outra);
    const Linha& l = linhas[c.linha];
    EXPECT_EQ(Valor("select concat(PreGrp,'|',PreSbg,'|',PreMar,'|',PreImp,'|',ifnull((select group_concat(PreCnj) "
                    "from cdpre00c where PreCod=30),'-'),'|',(select count(*) from " + std::string(l.tabela) +
                    " where " + l.chave + "=99)) from cdpre000 where PreCod=30"),
              c.depois);
  }
}

TEST_F(Registro_, AComboWithoutAChoiceIsNamedBeforeAnythingIsWritten) {
  Produto(9, 55, "ARROZ");
  Exec("update cdpre000 set PreMar=99 where PreCod=9");   // a brand the list does not have
  Registro(2, 9, [&](TFPreCad& f) {
    EXPECT_EQ(f.cmbMar.ItemIndex(), -1);
    drv.Click(f.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Escolha um item em MARCA !!!");
    EXPECT_EQ(f.ModalResult(), mrNone);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PreMar from cdpre000 where PreCod=9"), "99");
}

TEST_F(Registro_, BecomingWeighableOpensTheScaleDataOnlyWhenTheScalesAreInUse) {
  Produto(10, 321, "QUEIJO");
  Registro(2, 10, [&](TFPreCad& f) {
    Escolhe(f.cmbUnd, "QUILOGRAMA");
    drv.Click(f.cmdOK);
  });
  EXPECT_TRUE(drv.ModalShown.size() == 1);   // the register alone
  Produto(11, 322, "PRESUNTO", "Kg");
  Exec("update cdpre000 set PreBalSet='02FRIOS' where PreCod=11");
  Exec("update cdpre000 set PreUnd='UN' where PreCod=10");
  drv.OnModal("FCrgBalDet", [&](TForm& f) {
    auto& d = static_cast<TFCrgBalDet&>(f);
    EXPECT_EQ(d.oper, "A");
    EXPECT_EQ(d.cod, 10);
    EXPECT_EQ(d.edtCba.Text(), "321");
    EXPECT_EQ(d.cmbSetor.Text(), "FRIOS");
    drv.Key(VK_ESCAPE);
  });
  Registro(2, 10, [&](TFPreCad& f) {
    Escolhe(f.cmbUnd, "QUILOGRAMA");
    drv.Click(f.cmdOK);
  });
  EXPECT_EQ(drv.ModalShown.back(), "FCrgBalDet");
}

}  // namespace
}  // namespace quirel::test

namespace quirel::test {
namespace {

TEST_F(Registro_, TheHoverPanelNamesTheNcmAndAltCCalculatesAPrice) {
  Exec("insert into tbtip900 (TipCod,TipDsc) values ('22021000','Aguas com adicao de acucar')");
  Produto(50, 7891000111111, "REFRIGERANTE");
  Exec("update cdpre000 set PreNcm='22021000' where PreCod=50");
  drv.OnModal("FCalculadora", [&](TForm& f) {
    auto& c = static_cast<TFCalculadora&>(f);
    c.edtExp.SetText("12,50*2+1");
    drv.Key(VK_RETURN);
  });
  Registro(2, 50, [&](TFPreCad& f) {
    f.edtNcm.MouseEnter();
    ASSERT_TRUE(f.panHnt.Visible());
    EXPECT_EQ(f.panHnt.Anchor(), &f.edtNcm);
    EXPECT_EQ(f.memHnt.Lines()[0], "02." + Valor("select TipDsc from tbtip901 where TipCod='22'"));
    EXPECT_EQ(f.memHnt.Lines()[1], "22.Aguas com adicao de acucar");
    f.edtNcm.MouseLeave();
    EXPECT_FALSE(f.panHnt.Visible());
    f.edtCEST.MouseEnter();   // empty: no panel
    EXPECT_FALSE(f.panHnt.Visible());
    drv.Focus(f.edtVnd);
    drv.Key('C', ssAlt);
    EXPECT_EQ(f.edtVnd.Value(), 26);
    drv.Click(f.cmdOK);
  });
  // Without a row of the tax table the NCM's national share is the standing 26,28 %.
  EXPECT_EQ(Valor("select concat(PreVnd,'|',PreImpTot) from cdpre000 where PreCod=50"), "26.0000|26.2800");
}

}  // namespace
}  // namespace quirel::test
