// The NF-e issue screen through the scripted driver on the sample shop: opening by the menu,
// what each state of a note enables, the return of a refused note to typing, deletion, the
// header's recipient checks and save, and a note typed whole: items by hand and from a till
// coupon, a linked key, a tax corrected in the panel and the totals.
#include "fiscal/emissao/umannfe.h"

#include <algorithm>

#include "core/menu/umenu.h"
#include "core/pessoa/upessoabsc.h"
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/unotiteind.h"
#include "products/busca/upreman.h"
#include "support/digitacao.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class ManNfe : public ScreenTest {
protected:
  SampleShop::Size size;

  void SetUp() override {
    ScreenTest::SetUp();
    SetPortaServico(9);   // no companion service: the events grid stays empty
    size.products = 30;
    size.altCodes = 0;
    size.people = 10;
    size.fiscal = true;
    size.nfeCoupons = 12;
    size.nfeNotes = 7;
    SampleShop::Fill(db, size);
    Reconecta();
  }
  void TearDown() override {
    SetPortaServico(0);
    ScreenTest::TearDown();
  }

  void Tela(const std::function<void(TFManNfe&)>& roteiro) {
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      roteiro(t);
      t.SetModalResult(mrCancel);
    });
  }
  // Selects the note of that internal number in the list.
  static void Nota(TFManNfe& t, int ord) {
    ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(ord)})) << ord;
    t.cdsNotAfterScroll();
  }
  // Opens note `ord` of the list for its header to be changed, as Space in the list does.
  void Altera(TFManNfe& t, int ord) {
    Nota(t, ord);
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    ASSERT_EQ(t.oque, "ALT");
  }
  static void SelecionaTexto(TComboBox& c, const std::string& texto) {
    int i = c.Items.IndexOf(texto);
    ASSERT_GE(i, 0) << texto;
    c.SetItemIndex(i);
  }
  // The header of a new note up to the recipient code and the key that leaves it (Enter or Tab).
  void CapaNova(TFManNfe& t, const std::string& natureza, int cliente, WORD tecla = VK_RETURN) {
    NovaNoDestinatario(t, natureza);
    drv.Type(std::to_string(cliente));
    drv.Key(tecla);
  }
  // A new note of that nature, the focus in the recipient's code.
  void NovaNoDestinatario(TFManNfe& t, const std::string& natureza) {
    drv.Focus(t.dbgNfe);
    drv.Key(VK_INSERT);
    ASSERT_EQ(t.oque, "INC");
    drv.Focus(t.cmbNat);
    SelecionaTexto(t.cmbNat, natureza);
    drv.Focus(t.edtCliCod);
  }
  std::string Ultima() { return drv.LastMessage(); }
  static std::string Txt(TClientDataSet& d, const std::string& campo) { return d.FieldByName(campo).AsString(); }
  static int Int(TClientDataSet& d, const std::string& campo) { return d.FieldByName(campo).AsInteger(); }
};

TEST_F(ManNfe, TheMenuOpensItOnlyForWhoMayIssueNotes) {
  LigaTela("TFManNfe", ::Tela(FManNfe));
  const TItemMenu* item = nullptr;
  for (const TItemMenu& e : ItensMenu())
    if (e.nome == "memFscNfeEmi") item = &e;
  ASSERT_NE(item, nullptr);
  Rotina("MANNFE", 100);
  DespachaTela(*item);
  EXPECT_TRUE(drv.ModalShown.empty());
  Rotina("MANNFE", 50);
  // the warning follows the environment of the branch's certificate
  Exec("insert into cdfil00c (FilCod,FilSer,FilVnc,FilTip) values (1,'0A1B',date_add(curdate(),interval 1 year),'1')");
  drv.OnModal("FManNfe", [](TForm& f) {
    auto& t = static_cast<TFManNfe&>(f);
    EXPECT_EQ(t.Caption, "Formulário de Emissão de NF-e");
    EXPECT_TRUE(t.tsNfe.TabVisible);
    EXPECT_FALSE(t.tsCapa.TabVisible);
    EXPECT_EQ(t.cdsNot.RecordCount(), 7);
    EXPECT_EQ(t.cmbFilNfe.Items[0], "TODOS");
    EXPECT_EQ(t.cmbDstNFe.Items[0], "TODOS");
    // homologation: the warning shows
    EXPECT_TRUE(t.labHom3.Visible());
    t.SetModalResult(mrCancel);
  });
  DespachaTela(*item);
  EXPECT_EQ(drv.ModalShown, std::vector<std::string>{"FManNfe"});
  EXPECT_EQ(FManNfe, nullptr);
  DesligaTelas();
}

TEST_F(ManNfe, EachStateEnablesItsActions) {
  Exec("update cdnot000 set NotNat=7 where NotOrd=7");
  Tela([&](TFManNfe& t) {
    struct Caso {
      int ord;
      const char* sta;
      bool gerar, consultar, autorizada, pagar;
      const char* menu;   // popup items enabled: G gerar, C consultar, A the authorised ones, E excluir
    } casos[] = {{1, "D", true, false, false, true, "GE"}, {2, "S", false, true, false, true, "C"},
                 {3, "A", false, true, true, true, "A"},   {4, "N", false, true, false, true, ""},
                 {5, "I", false, true, true, true, "A"},   {6, "C", false, true, false, true, ""},
                 {7, "G", false, true, false, false, ""}};
    for (const auto& c : casos) {
      Nota(t, c.ord);
      ASSERT_EQ(Txt(t.cdsNot, "NotSta"), c.sta);
      EXPECT_EQ(t.cmdGerNFe.Enabled(), c.gerar) << c.sta;
      EXPECT_EQ(t.cmdConsNfe.Enabled(), c.consultar) << c.sta;
      for (TSpeedButton* b : {&t.cmdImpDanfe, &t.cmdEmail, &t.cmdCorr, &t.cmdCncNfe})
        EXPECT_EQ(b->Enabled(), c.autorizada) << c.sta << " " << b->Name;
      EXPECT_EQ(t.cmdPag.Enabled(), c.pagar) << c.sta;
      EXPECT_FALSE(t.cmdGerNFe.Glyph.Empty());
      t.popNfePopup(nullptr);
      std::string m = c.menu;
      EXPECT_EQ(t.mnuGerNFe.Enabled, m.find('G') != std::string::npos) << c.sta;
      EXPECT_EQ(t.mnuConNFe.Enabled, m.find('C') != std::string::npos) << c.sta;
      EXPECT_EQ(t.mnuCncNFe.Enabled, m.find('A') != std::string::npos) << c.sta;
      EXPECT_EQ(t.mnuOutEma.Enabled, m.find('A') != std::string::npos) << c.sta;
      EXPECT_EQ(t.mnuExcNFe.Enabled, m.find('E') != std::string::npos) << c.sta;
    }
    // the filters: state, then recipient
    SelecionaTexto(t.cmbSit, "AUTORIZADO");
    t.FiltraLista(nullptr);
    EXPECT_EQ(t.cdsNot.RecordCount(), 1);
    t.cmbSit.SetItemIndex(0);
    t.cmbDstNFe.SetItemIndex(1);
    t.FiltraLista(nullptr);
    EXPECT_GE(t.cdsNot.RecordCount(), 1);
  });
}

// Tab in the item's code looks the product up as Enter does and goes on; a code nobody has is
// said and keeps the keyboard, typing no tab into it.
TEST_F(ManNfe, TabInTheItemCodeLooksTheProductUp) {
  const std::vector<std::string> p = Linhas(
      "select concat(p.PreCba,'|',p.PreDsc) from cdpre000 p where p.PreNcm<>'' and p.PreCba>0 order by p.PreCod limit 1");
  ASSERT_EQ(p.size(), 1u);
  const std::string cba = p[0].substr(0, p[0].find('|')), dsc = p[0].substr(p[0].find('|') + 1);
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdPrd);
    drv.OnModal("fNotIteInd", [&](TForm& f) {
      auto& d = static_cast<TfNotIteInd&>(f);
      drv.Focus(d.edtCba);
      drv.Type("99999999999");
      const size_t antes = drv.Dialogs.size();
      drv.Key(VK_TAB);
      EXPECT_EQ(drv.LastMessage(), "Ítem não cadastrado");
      EXPECT_EQ(drv.Dialogs.size(), antes + 1);
      EXPECT_EQ(drv.Focused(), &d.edtCba);
      EXPECT_EQ(d.edtCba.Text(), "99999999999");
      d.edtCba.SelectAll();
      drv.Type(cba);
      drv.Key(VK_TAB);
      EXPECT_NE(d.prod.cod, 0);
      EXPECT_EQ(d.edtNom.Text(), dsc);
      EXPECT_NE(drv.Focused(), &d.edtCba);
      EXPECT_EQ(drv.Dialogs.size(), antes + 1);
      d.SetModalResult(mrCancel);
    });
    drv.Focus(t.dbgIte);
    drv.Key(VK_INSERT);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(ManNfe, ALetterInTheItemCodeOpensTheProductPicker) {
  const std::vector<std::string> p = Linhas(
      "select concat(p.PreCba,'|',p.PreDsc) from cdpre000 p where p.PreNcm<>'' and p.PreCba>0 order by p.PreCod limit 1");
  ASSERT_EQ(p.size(), 1u);
  const std::string cba = p[0].substr(0, p[0].find('|')), dsc = p[0].substr(p[0].find('|') + 1);
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    ASSERT_EQ(Txt(t.cdsNot, "NotSta"), "D");
    drv.Click(t.cmdPrd);
    ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
    struct Caso {
      const char* letra;
      bool escolhe;
    } casos[] = {{"q", true}, {"Z", false}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.letra);
      std::string busca;
      drv.OnModal("fNotIteInd", [&](TForm& f) {
        auto& d = static_cast<TfNotIteInd&>(f);
        drv.OnModal("FPreMan", [&](TForm& lista) {
          auto& l = static_cast<TFPreMan&>(lista);
          busca = l.edt.Text();
          if (!c.escolhe) return l.SetModalResult(mrCancel);
          l.Cod = std::stoll(cba);
          l.SetModalResult(mrOk);
        });
        drv.Focus(d.edtCba);
        drv.Type(c.letra);
        EXPECT_EQ(d.edtCba.Text(), c.escolhe ? cba : "0");
        EXPECT_EQ(drv.Focused(), &d.edtCba);
        if (c.escolhe) {
          drv.Key(VK_RETURN);
          EXPECT_EQ(d.edtNom.Text(), dsc);
        }
        d.SetModalResult(mrCancel);
      });
      drv.Focus(t.dbgIte);
      drv.Key(VK_INSERT);
      EXPECT_EQ(busca, UpperCase(c.letra));
    }
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(ManNfe, ANoteNotAuthorisedReturnsToTypingOnlyWhenAsked) {
  Tela([&](TFManNfe& t) {
    Nota(t, 4);
    drv.Focus(t.dbgNfe);
    drv.Answer(mrNo);
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.LastMessage(), "Devo retornar o estado da nota para Digitação ?");
    EXPECT_EQ(t.oque, "ALT");
    EXPECT_TRUE(t.tsCapa.TabVisible);
    EXPECT_EQ(t.labIde.Caption, "000004");
    EXPECT_FALSE(t.grbDst.Enabled());   // not "D": the recipient cannot change
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(t.oque, "");
    Nota(t, 4);
    drv.Focus(t.dbgNfe);
    drv.Answer(mrYes);
    drv.Key(VK_SPACE);
    EXPECT_EQ(t.oque, "");
    EXPECT_EQ(Valor("select NotSta from cdnot000 where NotOrd=4"), "D");
  });
}

// A note another workstation sends or authorises while this one has it on screen: "Alterar" of
// a refused note and every write to a typed note's items and header checks the note's state in
// the database under its lock, so an authorised note keeps the items its XML carries. Holding
// the lock, this one writes and the other waits for it.
TEST_F(ManNfe, ANoteAuthorisedOnAnotherWorkstationIsNeverChangedHere) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  // The note as it stands: state, e-mail, then each item's code, quantity and ICMS rate.
  auto retrato = [&](int ord) {
    const std::string o = std::to_string(ord);
    return Valor("select concat(NotSta,' ',NotEma,' ',(select group_concat(concat(NotSeq,':',NotCod,'x',round(NotCQt),"
                 "'@',round(NotIAlq)) order by NotSeq) from cdnot00d where NotOrd=" + o + ")) from cdnot000 where "
                 "NotOrd=" + o);
  };
  const std::string item = Valor("select PreCba from cdpre000 where PreNcm<>'' and PreCba>0 order by PreCod limit 1");
  auto dialogo = [&](double qtd) {
    drv.OnModal("fNotIteInd", [&, qtd](TForm& f) {
      auto& d = static_cast<TfNotIteInd&>(f);
      if (d.seq == 0) {
        drv.Focus(d.edtCba);
        drv.Type(item);
        drv.Key(VK_RETURN);
      }
      d.edtQtd.SetValue(qtd);
      drv.Click(d.cmdOK);
      if (d.ModalResult() == mrNone) d.SetModalResult(mrCancel);
    });
  };
  auto excluiItem = [&](TFManNfe& t) {
    drv.Click(t.cmdPrd);
    drv.Focus(t.dbgIte);
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
  };
  struct Caso {
    const char* nome;
    int ord;
    Momento quando;
    std::function<void(TFManNfe&)> acao;
    std::string mensagem;   // "" : the last message is the action's own question, or none
    bool escreve;           // the write went and the other workstation's authorisation waited
  } casos[] = {
      {"alterar uma nota recusada", 4, Momento::AntesDaTrava,
       [&](TFManNfe& t) {
         drv.Focus(t.dbgNfe);
         drv.Answer(mrYes);
         drv.Key(VK_SPACE);
       },
       "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"excluir um item", 1, Momento::AntesDaTrava, excluiItem, "A nota foi autorizada em outra estação; reabra a tela.",
       false},
      {"incluir um item", 1, Momento::AntesDaTrava,
       [&](TFManNfe& t) {
         drv.Click(t.cmdPrd);
         dialogo(3);
         drv.Focus(t.dbgIte);
         drv.Key(VK_INSERT);
       },
       "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"alterar um item", 1, Momento::AntesDaTrava,
       [&](TFManNfe& t) {
         drv.Click(t.cmdPrd);
         dialogo(9);
         drv.Focus(t.dbgIte);
         drv.Key(VK_SPACE);
       },
       "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"impostos do item", 1, Momento::AntesDaTrava,
       [&](TFManNfe& t) {
         drv.Click(t.cmdPrd);
         drv.DoubleClick(t.dbgIte);
         t.edtVisIcmAlq.SetValue(7);
         drv.Focus(t.edtVisIcmAlq);
         drv.Key(VK_ESCAPE);
       },
       "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"gravar a capa", 1, Momento::AntesDaTrava,
       [&](TFManNfe& t) {
         drv.Focus(t.dbgNfe);
         drv.Key(VK_SPACE);
         t.edtCliEma.SetText("outro@cliente.test");
         drv.Click(t.cmdCapOK);
       },
       "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"excluir um item com a nota travada", 1, Momento::ComATrava, excluiItem, "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string o = std::to_string(c.ord);
    Exec("update cdnot000 set NotSta=if(NotOrd=4,'N','D'),NotPrt='' where NotOrd in (1,4)");
    const std::string antes = retrato(c.ord);
    const size_t mensagens = drv.Dialogs.size();
    Tela([&](TFManNfe& t) {
      Nota(t, c.ord);
      // Sent and authorised by the other workstation, with its protocol.
      outra.Em(c.quando, [&] {
        return DM->FazGeral("update cdnot000 set NotSta='A',NotPrt='135240000012345' where NotOrd=" + o, 'E')
                   ? "autorizou"
                   : "esperou";
      });
      c.acao(t);
      t.AbreModo("");
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), c.escreve ? "esperou" : "autorizou");
    if (c.escreve) {
      EXPECT_NE(retrato(c.ord), antes);
      EXPECT_EQ(retrato(c.ord).substr(0, 1), "D");
    } else {
      EXPECT_EQ(retrato(c.ord), "A" + antes.substr(1));
      ASSERT_GT(drv.Dialogs.size(), mensagens);
      EXPECT_EQ(Ultima(), c.mensagem);
    }
  }
  // The totals the item list recomputes stay those of the authorised note.
  Exec("update cdnot000 set NotSta='A',NotTot=1 where NotOrd=1");
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdPrd);
  });
  EXPECT_EQ(Valor("select round(NotTot) from cdnot000 where NotOrd=1"), "1");
}

// A product another workstation deletes while the item dialog shows it: a note's items are
// written under the note's lock and then the product's, so no item is written for a product that
// is gone (it would read an empty description and NCM). The deletion takes the product and reads
// the note's items without waiting on the note, so with the note held it is done or refused at
// once, never waiting for the writer that waits for it.
TEST_F(ManNfe, NoItemIsWrittenForAProductDeletedOnAnotherWorkstation) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  // A product nothing holds: no stock, sale, entry, composition, note or transfer.
  const std::string cod = Valor(
      "select PreCod from cdpre000 p where PreNcm<>'' and PreCba>0 and not exists (select 1 from cdcup00d where "
      "CupInt=p.PreCod) and not exists (select 1 from cdent00d where EntCod=p.PreCod) and not exists (select 1 from "
      "cdnot00d where NotInt=p.PreCod) and not exists (select 1 from cdcmp001 where PreCod=p.PreCod) and not exists "
      "(select 1 from cdtrf00d where TrfCod=p.PreCod) order by PreCod limit 1");
  ASSERT_NE(cod, "");
  const std::string cba = Valor("select PreCba from cdpre000 where PreCod=" + cod);
  Exec("update cdpre00e set PreQtd=0 where PreCod=" + cod);
  Exec("create table guardado as select * from cdpre000 where PreCod=" + cod);
  Exec("create table estoque as select * from cdpre00e where PreCod=" + cod);
  Exec("update cdnot000 set NotSta='D' where NotOrd=1");
  const std::string num = Valor("select NotNum from cdnot000 where NotOrd=1");
  const std::string kNaNota = "Produto não pode ser excluído : Utilizado na NF-e " +
                              (num != "0" ? "nº " + num : std::string("em digitação (ordem 1)")) + " da filial 1";
  const std::string kExcluido = "O produto foi excluído em outra estação; reabra a tela.";
  // The note's items other than the product's.
  auto outros = [&] {
    return Valor("select group_concat(concat(NotSeq,':',NotInt,'x',round(NotCQt)) order by NotSeq) from cdnot00d "
                 "where NotOrd=1 and NotInt<>" + cod);
  };
  struct Caso {
    const char* nome;
    bool alterar;          // the first item changed to the product; else a new item of it
    bool jaNaNota;         // the note has an item of the product before
    Momento quando;        // when the other workstation deletes it
    std::string mensagem;  // the dialog's ("" none)
    std::string outra;     // what the deletion said
    std::string depois;    // the product's row, the note's items of it
  } casos[] = {
      {"novo ítem, excluído antes da trava", false, false, Momento::AntesDaTrava, kExcluido, "", "0|0"},
      {"novo ítem, excluído com a nota travada", false, false, Momento::ComATrava, kExcluido, "", "0|0"},
      {"ítem trocado por ele, excluído antes", true, false, Momento::AntesDaTrava, kExcluido, "", "0|0"},
      {"a nota já o tem", false, true, Momento::ComATrava, "", kNaNota, "1|2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdnot00d where NotOrd=1 and NotInt=" + cod);
    Exec("delete from cdpre000 where PreCod=" + cod);
    Exec("insert into cdpre000 select * from guardado");
    Exec("delete from cdpre00e where PreCod=" + cod);
    Exec("insert into cdpre00e select * from estoque");
    if (c.jaNaNota) Exec("insert into cdnot00d (NotFil,NotOrd,NotInt,NotCod,NotCQt) values (1,1," + cod + ",'" + cba + "',1)");
    const std::string antes = outros();
    const size_t mensagens = drv.Dialogs.size();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdPrd);
      drv.OnModal("fNotIteInd", [&](TForm& f) {
        auto& d = static_cast<TfNotIteInd&>(f);
        d.edtCba.SetText(cba);
        drv.Focus(d.edtCba);
        drv.Key(VK_RETURN);
        d.edtQtd.SetValue(2);
        outra.Em(c.quando, [&] { return TFPreMan::ExcluiProduto(std::stoi(cod)); });
        drv.Click(d.cmdOK);
        if (d.ModalResult() == mrNone) d.SetModalResult(mrCancel);
      });
      drv.Focus(t.dbgIte);
      if (c.alterar) t.cdsIte.First();
      drv.Key(c.alterar ? VK_SPACE : VK_INSERT);
      t.AbreModo("");
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), c.outra);
    if (c.mensagem.empty()) {
      EXPECT_EQ(drv.Dialogs.size(), mensagens) << drv.LastMessage();
    } else {
      EXPECT_EQ(Ultima(), c.mensagem);
    }
    EXPECT_EQ(outros(), antes);
    EXPECT_EQ(Valor("select concat((select count(*) from cdpre000 where PreCod=" + cod +
                    "),'|',(select count(*) from cdnot00d where NotOrd=1 and NotInt=" + cod + "))"),
              c.depois);
  }
}

TEST_F(ManNfe, DeletingRemovesTheWholeNoteAndOnlyWhileItIsTyped) {
  auto linhas = [&](int o) {
    int n = 0;
    for (const char* t : {"cdnot000", "cdnot00c", "cdnot00d", "cdnot00i", "cdnotxml", "cdnot00dd"})
      n += Conta(t, "NotOrd=" + std::to_string(o));
    return n;
  };
  for (int o : {1, 3}) {
    Exec("insert into cdnot00c (NotFil,NotOrd,NotSeq,NotCmp) values (1," + std::to_string(o) + ",1,'texto')");
    Exec("insert into cdnot00i (NotFil,NotOrd,NotTip,NotChv) values (1," + std::to_string(o) + ",'NFE','1')");
    Exec("insert into cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1," + std::to_string(o) + ",0,'<x/>')");
    Exec("insert into cdnot00dd (NotFil,NotOrd,NotIde,NotIte,NotQtd) values (1," + std::to_string(o) + ",5,1,1)");
  }
  ASSERT_EQ(linhas(1), 7);
  Rotina("NFEEXC", 1);
  Tela([&](TFManNfe& t) {
    // an authorised note: refused by the routine itself, whatever the menu shows
    Nota(t, 3);
    t.ExcluiNFeClick(nullptr);
    EXPECT_EQ(Ultima(), "A situação atual desta nota impede sua exclusão !!!");
    EXPECT_EQ(linhas(3), 7);
    // a note being typed: after the question, every row of it
    Nota(t, 1);
    drv.Answer(mrNo);
    ASSERT_TRUE(drv.Popup(t.dbgNfe, "mnuExcNFe"));
    EXPECT_EQ(linhas(1), 7);
    Nota(t, 1);
    drv.Answer(mrYes);
    ASSERT_TRUE(drv.Popup(t.dbgNfe, "mnuExcNFe"));
    EXPECT_EQ(Ultima(), "Confirma Exclusão desta NF-e ?");
    EXPECT_EQ(linhas(1), 0);
    EXPECT_EQ(t.cdsNot.RecordCount(), 6);
    // one table refusing: nothing of the note goes
    Exec("update cdnot000 set NotSta='D' where NotOrd=3");
    t.RefrescaLista();
    Falha("cdnotxml", "delete", "OLD.NotOrd=3");
    Nota(t, 3);
    drv.Answer(mrYes);
    t.ExcluiNFeClick(nullptr);
    EXPECT_EQ(Ultima(), "Exclusão não pôde ser executada, tente mais tarde !!!");
    EXPECT_EQ(linhas(3), 7);
  });
  // without the right nothing happens
  Rotina("NFEEXC", 100);
  Tela([&](TFManNfe& t) {
    Nota(t, 2);
    t.ExcluiNFeClick(nullptr);
    EXPECT_EQ(Conta("cdnot000", "NotOrd=2"), 1);
  });
}

TEST_F(ManNfe, TheRecipientMustSuitTheNature) {
  Exec("update cdfil000 set FilInd='S'");   // an industry sees every nature
  Reconecta();
  Exec("update cdpes000 set PesEst='RJ',PesCidIBGE='3304557' where PesCod=(select CliCad from cdcli000 where CliCod=2)");
  Tela([&](TFManNfe& t) {
    struct Caso {
      const char* natureza;
      int cliente;
      const char* mensagem;   // "" accepted
    } casos[] = {
        {"VENDA A CONSUMIDOR FORA DO ESTADO", 1, "Este destinatário é incompatível com a Natureza da operação : Destino"},
        {"VENDA DE MERCADORIA", 2, "Este destinatário é incompatível com a Natureza da operação : Destino"},
        {"VENDA DE MERCADORIA A CONTRIBUINTE", 1,
         "Este destinatário é incompatível com a Natureza da operação : Contribuinte/Consumidor Final"},
        {"VENDA A CONSUMIDOR FORA DO ESTADO", 2, ""},
        {"VENDA DE MERCADORIA", 3, ""},
    };
    // Tab leaves the code as Enter does: the recipient loaded or refused.
    for (WORD tecla : {WORD(VK_RETURN), WORD(VK_TAB)})
      for (const auto& c : casos) {
        SCOPED_TRACE(tecla == VK_TAB ? "Tab" : "Enter");
        size_t antes = drv.Dialogs.size();
        CapaNova(t, c.natureza, c.cliente, tecla);
        if (*c.mensagem) {
          EXPECT_EQ(Ultima(), c.mensagem) << c.natureza << " / " << c.cliente;
          EXPECT_EQ(drv.Dialogs.size(), antes + 1) << "said once";
          EXPECT_EQ(t.edtCliCod.Text(), std::to_string(c.cliente));   // kept as typed, not 0
          EXPECT_EQ(drv.Focused(), &t.edtCliCod);
          EXPECT_EQ(t.edtCliNom.Text(), "");
        } else {
          EXPECT_EQ(drv.Dialogs.size(), antes) << c.natureza;
          EXPECT_NE(t.edtCliNom.Text(), "");
          EXPECT_EQ(t.edtCliEndNum.Text(), Valor("select PesEndNum from cdpes000 p join cdcli000 c on "
                                                 "(p.PesCod=c.CliCad) where c.CliCod=" + std::to_string(c.cliente)));
          EXPECT_EQ(drv.Focused(), &t.edtCliCpf);
        }
        drv.Key(VK_ESCAPE);
        EXPECT_EQ(t.oque, "");
      }
    // a code typed and left by Esc loads nothing and says nothing
    size_t antes = drv.Dialogs.size();
    CapaNova(t, "VENDA DE MERCADORIA", 2, VK_ESCAPE);
    EXPECT_EQ(t.oque, "");
    EXPECT_EQ(drv.Dialogs.size(), antes);
    // a kind-0 person gets no state registration
    Exec("update cdpes000 set PesTip=0 where PesCod=(select CliCad from cdcli000 where CliCod=3)");
    CapaNova(t, "VENDA DE MERCADORIA", 3);
    EXPECT_EQ(t.edtCliIns.Text(), "");
    drv.Key(VK_ESCAPE);
  });
}

// The recipient's code typed ahead and left with Tab or Enter is that recipient, and the note is
// saved with it. Up to five digits are typed into the box; the sixth opens the search with the
// five before it (it once put 0 in the box when left without a choice), the search lists the code
// and Enter takes it. A code no customer has is refused naming it as typed: by the box, kept with
// the focus (Tab turned it into 0 without a word), or by the search, left with Esc to the five
// digits the box held.
TEST_F(ManNfe, ARecipientCodeTypedIsTakenOrRefusedNamingItNeverTurnedInto0) {
  Exec("insert into cdcli000 (CliCod,CliCad) select 123456,CliCad from cdcli000 where CliCod=3");
  const std::string nome =
      Valor("select PesNom from cdpes000 p join cdcli000 c on (p.PesCod=c.CliCad) where c.CliCod=3");
  const int notas = Conta("cdnot000");
  struct Caso {
    std::string teclas;
    int pesquisas;                   // times the search opens
    std::vector<std::string> disse;
    const char* codigo;              // the box afterwards
    bool tomado;
  };
  Tela([&](TFManNfe& t) {
    for (const char* tecla : {"\t", "\r"}) {
      const Caso casos[] = {
          {std::string("123456\r") + tecla, 1, {}, "123456", true},
          {std::string("78") + tecla, 0, {"Cliente não cadastrado: 78 !!!"}, "78", false},
          {"654321\r\x1b", 1, {"Cliente não cadastrado: 654321 !!!"}, "65432", false},
      };
      for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        drv.Dialogs.clear();
        NovaNoDestinatario(t, "VENDA DE MERCADORIA");
        DigitaAdiante(drv, c.teclas, "FPesPsq", c.pesquisas);
        std::vector<std::string> disse;
        for (const auto& d : drv.Dialogs) disse.push_back(d.request.text);
        EXPECT_EQ(disse, c.disse);
        EXPECT_EQ(t.edtCliCod.Text(), c.codigo);
        EXPECT_EQ(t.edtCliNom.Text(), c.tomado ? nome : "");
        EXPECT_EQ(drv.Focused() == &t.edtCliCod, !c.tomado);
        if (c.tomado) {
          drv.Click(t.cmdCapOK);
          EXPECT_EQ(t.oque, "");
        } else {
          drv.Key(VK_ESCAPE);
        }
      }
    }
    // A letter opens the search; the one chosen there is the code.
    drv.Focus(t.dbgNfe);
    drv.Key(VK_INSERT);
    drv.Focus(t.edtCliCod);
    drv.OnModal("FPesPsq", [&](TForm& f) {
      FPesPsq->Cod = 123456;
      f.SetModalResult(mrOk);
    });
    drv.Type("m");
    EXPECT_EQ(t.edtCliCod.Text(), "123456");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select NotCod from cdnot000 order by NotOrd limit 100 offset " + std::to_string(notas)),
            (std::vector<std::string>{"123456", "123456"}));
  EXPECT_TRUE(drv.Failures.empty());
}

// The e-mail is asked where the note is mailed, not in its header: a recipient without one is
// saved all the same.
TEST_F(ManNfe, SavingTheHeaderNeedsNoEmailAndNeverTouchesANoteAlreadySent) {
  Tela([&](TFManNfe& t) {
    CapaNova(t, "VENDA DE MERCADORIA", 4);
    t.edtCliEma.SetText("");
    t.memObs.SetText("ENTREGAR PELA MANHA");
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(Ultima().find("e-mail"), std::string::npos) << Ultima();
    ASSERT_EQ(Conta("cdnot000"), 8);
    EXPECT_EQ(t.oque, "");
    EXPECT_EQ(Linhas("select NotSta,NotNat,NotCod,NotFil,NotCfn,NotCnt,NotTipPes,NotOpr,NotCGC,NotMunIBGE,NotCep,NotEma,"
                     "NotE_S,NotPes,NotObs,NotAlqICM,NotUsuInc,NotDat from cdnot000 where NotOrd=8"),
              std::vector<std::string>{"D|0|4|1|S|N|1|I|" + Valor("select PesCPFJ from cdpes000 p join cdcli000 c on "
                                                                  "p.PesCod=c.CliCad where c.CliCod=4") +
                                       "|3550308|01310100||S|C|ENTREGAR PELA MANHA|18|01|15/03/2024"});
    // the new note is the selected one
    EXPECT_EQ(Int(t.cdsNot, "NotOrd"), 8);

    // an authorised note: OK goes back to the list and writes nothing
    std::string antes = Linhas("select * from cdnot000 where NotOrd=3").at(0);
    Nota(t, 3);
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    ASSERT_EQ(t.oque, "ALT");
    t.edtCliEma.SetText("outro@cliente.test");
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(t.oque, "");
    EXPECT_EQ(Linhas("select * from cdnot000 where NotOrd=3").at(0), antes);

    // a note being typed: its header is updated by its internal number
    Nota(t, 8);
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    EXPECT_FALSE(t.cmbE_S.Enabled());
    t.edtCliEma.SetText("novo@cliente.test");
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(Valor("select NotEma from cdnot000 where NotOrd=8"), "novo@cliente.test");
    EXPECT_EQ(Conta("cdnot000"), 8);
  });
}

// The recipient's CEP is its 8 digits: one typed short (the mask's last three places are
// optional) is refused at the header's OK naming the field, on a new note and on one being
// changed, with nothing written; a header without a CEP is saved as before. A register's CEP
// longer than the box is not shown cut (another postal code): the box stays empty and the clerk
// is told.
TEST_F(ManNfe, TheRecipientsCepIsSavedWholeOrRefusedNamingItNeverCut) {
  Exec("update cdnot000 set NotSta='D',NotCep='20040020' where NotOrd=1");
  struct Caso {
    const char* nome;
    int ord;               // 0: a new note for customer 4
    const char* cep;       // typed into the box
    const char* gravado;   // NotCep saved; nullptr: refused
  } casos[] = {
      {"nota nova, CEP inteiro", 0, "04538-133", "04538133"},
      {"nota nova, CEP curto", 0, "01310-10", nullptr},
      {"nota nova, sem CEP", 0, "", ""},
      {"nota alterada, CEP curto", 1, "01310-10", nullptr},
      {"nota alterada, CEP inteiro", 1, "04538-133", "04538133"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const int notas = Conta("cdnot000");
    const std::vector<std::string> antes = Linhas("select * from cdnot000 where NotOrd=1");
    int ord = c.ord;
    Tela([&](TFManNfe& t) {
      if (c.ord == 0) {
        CapaNova(t, "VENDA DE MERCADORIA", 4);
        ASSERT_EQ(t.edtCliCod.Value(), 4) << Ultima();
      } else {
        ASSERT_NO_FATAL_FAILURE(Altera(t, c.ord));
      }
      drv.Focus(t.edtCliCep);
      t.edtCliCep.SetText("");
      drv.Type(c.cep);
      const size_t ditos = drv.Dialogs.size();
      drv.Click(t.cmdCapOK);
      if (c.gravado) {
        EXPECT_EQ(drv.Dialogs.size(), ditos) << Ultima();
        EXPECT_EQ(t.oque, "");
        if (!ord) ord = Int(t.cdsNot, "NotOrd");
        return;
      }
      EXPECT_EQ(Ultima(), "CEP não aceito: CEP deve ter 8 dígitos !!!");
      EXPECT_EQ(t.oque, c.ord ? "ALT" : "INC");   // still typing
      EXPECT_EQ(drv.Focused(), &t.edtCliCep);
    });
    if (!c.gravado) {
      EXPECT_EQ(Conta("cdnot000"), notas);
      EXPECT_EQ(Linhas("select * from cdnot000 where NotOrd=1"), antes);
      continue;
    }
    EXPECT_EQ(Conta("cdnot000"), notas + (c.ord ? 0 : 1));
    EXPECT_EQ(Valor("select NotCep from cdnot000 where NotOrd=" + std::to_string(ord)), c.gravado);
  }

  // customer 4's register holds a number longer than a CEP
  Exec("update cdpes000 set PesCep=123456789 where PesCod=(select CliCad from cdcli000 where CliCod=4)");
  int ord = 0;
  Tela([&](TFManNfe& t) {
    CapaNova(t, "VENDA DE MERCADORIA", 4);
    EXPECT_EQ(t.edtCliCod.Value(), 4);   // the recipient is taken
    EXPECT_EQ(Ultima(), "CEP do cadastro não aceito: CEP deve ter 8 dígitos (123456789); informe o CEP do destinatário !!!");
    EXPECT_TRUE(t.edtCliCep.IsBlank()) << t.edtCliCep.Text();
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(t.oque, "");
    ord = Int(t.cdsNot, "NotOrd");
  });
  EXPECT_EQ(Valor("select concat(NotCod,'|',NotCep) from cdnot000 where NotOrd=" + std::to_string(ord)), "4|");
}

// A note typed on a branch shows the branch's environment from its first moment, not only once
// it is numbered: "HOM" in the list for a branch in homologation; the header moved to a branch of
// another environment takes that one.
TEST_F(ManNfe, ANoteBeingTypedShowsItsBranchsEnvironmentFromTheStart) {
  struct Caso {
    int filAmb;
    const char* amb;
  } casos[] = {{2, "HOM"}, {1, "PRD"}, {0, "HOM"}};
  int ord = 7;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filAmb);
    Exec("update cdfil000 set FilAmb=" + std::to_string(c.filAmb) + " where FilCod=1");
    Reconecta();
    Tela([&](TFManNfe& t) {
      CapaNova(t, "VENDA DE MERCADORIA", 4);
      t.edtCliEma.SetText("compras@cliente.test");
      drv.Click(t.cmdCapOK);
      ASSERT_EQ(Int(t.cdsNot, "NotOrd"), ++ord);
      EXPECT_EQ(Txt(t.cdsNot, "NotAmbMskRed"), c.amb);
    });
  }
  // branch 2 in production, the last note moved to it while typed
  Exec("update cdfil000 set FilAmb=1 where FilCod=2");
  Reconecta();
  Tela([&](TFManNfe& t) {
    Nota(t, ord);
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    ASSERT_EQ(t.oque, "ALT");
    ASSERT_TRUE(t.cmbFil.Enabled());
    SelecionaTexto(t.cmbFil, Valor("select FilRed from cdfil000 where FilCod=2"));
    drv.Click(t.cmdCapOK);
    t.cmbFilNfe.SetItemIndex(0);   // every branch
    t.FiltraLista(nullptr);
    Nota(t, ord);
    EXPECT_EQ(Txt(t.cdsNot, "NotAmbMskRed"), "PRD");
  });
  EXPECT_EQ(Valor("select concat(NotFil,'|',NotAmb) from cdnot000 where NotOrd=" + std::to_string(ord)), "2|1");
}

// A branch issuing consumer notes (NFC-e) saves a header without buyer and without e-mail; a
// branch of NF-e too.
TEST_F(ManNfe, AConsumersNoteMayGoWithoutItsBuyerAndItsEmail) {
  Exec("update cdfil000 set FilNFeMod=65 where FilCod=1");
  Reconecta();
  Tela([&](TFManNfe& t) {
    drv.Focus(t.dbgNfe);
    drv.Key(VK_INSERT);
    ASSERT_EQ(t.oque, "INC");
    drv.Focus(t.cmbNat);
    SelecionaTexto(t.cmbNat, "VENDA DE MERCADORIA");
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(Ultima().find("e-mail"), std::string::npos) << Ultima();
    ASSERT_EQ(Conta("cdnot000"), 8);
    EXPECT_EQ(Linhas("select NotSta,NotCod,NotCGC,NotEma from cdnot000 where NotOrd=8"),
              std::vector<std::string>{"D|0||"});
  });
  Exec("update cdfil000 set FilNFeMod=55 where FilCod=1");
  Reconecta();
  Tela([&](TFManNfe& t) {
    drv.Focus(t.dbgNfe);
    drv.Key(VK_INSERT);
    drv.Click(t.cmdCapOK);
    EXPECT_EQ(Ultima().find("e-mail"), std::string::npos) << Ultima();
    EXPECT_EQ(Conta("cdnot000"), 9);
  });
}

// The recipient's register holds wider texts than the note (street 100, number 15 and district 80
// characters against the note's 50, 10 and 30), and a supplier taken in from its NF-e a street and
// a district of 60: the header shows each as its column's first characters, an accented letter at
// the cut kept whole, and saves what it shows, on a new note and on one being changed, with
// nothing said to the clerk. The e-mail, whose first letters are another address or none, is
// shown and saved whole (100 characters, the register's width).
TEST_F(ManNfe, ARecipientsLongerTextsAreSavedAsTheirFirstLetters) {
  // `n` characters, the accented pair at `corte` and `corte` + 1
  auto texto = [](int n, int corte, const std::string& letra, const std::string& par) {
    return std::string(corte - 1, letra[0]) + par + std::string(n - corte - 1, letra[1]);
  };
  const std::string venda = "VENDA DE MERCADORIA", devolucao = "DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO";
  struct Caso {
    const char* nome;
    int ord;   // 0: a new note
    const std::string& natureza;
    int pessoa;
    std::string end, num, bai, ema;
  } casos[] = {
      {"cliente, nota nova", 0, venda, 4, texto(100, 50, "AB", "ÃÉ"), texto(15, 10, "12", "ÁÓ"),
       texto(80, 30, "BC", "ÍÓ"), texto(100, 50, "ex", "çã")},
      {"cliente, nota alterada", 1, venda, 3, texto(100, 50, "CD", "ÕÊ"), texto(15, 10, "34", "ÚÇ"),
       texto(80, 30, "DE", "ÂÔ"), texto(100, 50, "yz", "éí")},
      {"fornecedor do XML, nota nova", 0, devolucao, 7, texto(60, 50, "FG", "ÇÃ"), "123",
       texto(60, 30, "GH", "ÉÚ"), "compras@fornecedor.test"},
      {"fornecedor do XML, nota alterada", 2, devolucao, 8, texto(60, 50, "HI", "ÓÍ"), "45",
       texto(60, 30, "IJ", "ÃÕ"), "vendas@fornecedor.test"},
  };
  for (const Caso& c : casos) {
    const std::string pes = "(select " + std::string(c.natureza == venda ? "CliCad from cdcli000 where CliCod=" :
                                                                            "ForCad from cdfor000 where ForCod=") +
                            std::to_string(c.pessoa) + ")";
    Exec("update cdpes000 set PesEnd=" + QuotedStr(c.end) + ",PesEndNum=" + QuotedStr(c.num) + ",PesBai=" +
         QuotedStr(c.bai) + ",PesEma=" + QuotedStr(c.ema) + " where PesCod=" + pes);
    if (c.ord)
      Exec("update cdnot000 set NotSta='D',NotPes=" + QuotedStr(c.natureza == venda ? "C" : "F") +
           ",NotNat=(select min(TipCod) from tbtip013 where TipDsc=" + QuotedStr(c.natureza) + ") where NotOrd=" +
           std::to_string(c.ord));
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string end = Copy(c.end, 1, 50), num = Copy(c.num, 1, 10), bai = Copy(c.bai, 1, 30),
                      ema = c.ema;
    int ord = c.ord;
    Tela([&](TFManNfe& t) {
      if (c.ord == 0) {
        CapaNova(t, c.natureza, c.pessoa);
      } else {
        ASSERT_NO_FATAL_FAILURE(Altera(t, c.ord));
        drv.Focus(t.edtCliCod);
        t.edtCliCod.SelectAll();
        drv.Type(std::to_string(c.pessoa));
        drv.Key(VK_RETURN);
      }
      ASSERT_EQ(t.edtCliCod.Value(), c.pessoa) << Ultima();
      EXPECT_EQ(t.edtCliEnd.Text(), end);
      EXPECT_EQ(t.edtCliEndNum.Text(), num);
      EXPECT_EQ(t.edtCliBai.Text(), bai);
      EXPECT_EQ(t.edtCliEma.Text(), ema);
      const size_t ditos = drv.Dialogs.size();
      drv.Click(t.cmdCapOK);
      EXPECT_EQ(drv.Dialogs.size(), ditos) << Ultima();
      EXPECT_EQ(t.oque, "");
      if (!ord) ord = Int(t.cdsNot, "NotOrd");
    });
    EXPECT_EQ(Linhas("select NotCod,NotEnd,NotEndNum,NotBai,NotEma from cdnot000 where NotOrd=" + std::to_string(ord)),
              std::vector<std::string>{std::to_string(c.pessoa) + "|" + end + "|" + num + "|" + bai + "|" + ema});
  }
  EXPECT_EQ(Conta("cdnot000"), 9);
}

}  // namespace
}  // namespace quirel::test
