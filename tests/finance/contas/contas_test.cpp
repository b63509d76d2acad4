// The management chart of accounts: the rows of the chart as the nodes of its two trees, the
// codes new groups and accounts take, what the detail screen writes, and the account search.
// Expenses: the header's identifier, the removal of an incomplete expense, "GRAVAR" as one unit,
// the account checks and the reference period.
#include <algorithm>

#include "core/dm/uobj.h"
#include "finance/contas/despesa.h"
#include "finance/contas/ucntger.h"
#include "core/pessoa/upessoabsc.h"
#include "finance/contas/ulncdsp.h"
#include "finance/pagar/titulos.h"
#include "platform/rtl/sysutils.h"
#include "support/digitacao.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

class PlanoContas : public ScreenTest {
protected:
  // Opens the chart and runs `acoes` while it is shown.
  void Plano(const std::function<void(TFManCntGer&)>& acoes) {
    Abre<TFManCntGer>(FManCntGer, {}, [&](TFManCntGer& t) {
      acoes(t);
      t.SetModalResult(mrCancel);
    });
  }
  // A chart of our own instead of the seeded one.
  void PlanoProprio() {
    Exec("delete from cdcnt000");
    Exec("delete from cdcnt001");
    Exec("insert into cdcnt000 (CntCod,CntTip,CntDsc,CntPos,CntSis) values "
         "(301,'3','VENDAS',2,'N'),(302,'3','VAZIO',1,'N'),(303,'4','ALUGUEL',1,'N')");
    Exec("insert into cdcnt001 (CntCod,CntGrp,CntDsc,CntPos,CntSis,CntAtv,CntMan) values "
         "(901,301,'BALCAO',2,'N','S','S'),(902,301,'ENTREGA',1,'N','N','S'),(903,303,'LOJA',1,'N','S','N')");
  }
  static std::string No(const TTreeNode* n) {
    auto* g = static_cast<const TGener*>(n->Data);
    return std::string(n->Level(), '-') + n->Text + "|" + std::to_string(g ? g->ipar() : -99) + "|" +
           (g ? g->spar() : "?") + "|" + std::to_string(n->ImageIndex);
  }
  static std::vector<std::string> Nos(TTreeView& tv) {
    std::vector<std::string> r;
    for (TTreeNode* n = tv.Items.GetFirstNode(); n; n = n->GetNext()) r.push_back(No(n));
    return r;
  }
  static TTreeNode* Acha(TTreeView& tv, const std::string& texto) {
    for (TTreeNode* n = tv.Items.GetFirstNode(); n; n = n->GetNext())
      if (n->Text == texto) return n;
    return nullptr;
  }
};

TEST_F(PlanoContas, RowsBecomeGroupsAccountsPlaceholdersAndInactiveMarks) {
  PlanoProprio();
  Plano([&](TFManCntGer& t) {
    // Groups by position, accounts by position; text key empty for groups, the group for
    // accounts; picture 1 only on the inactive account.
    EXPECT_EQ(Nos(t.tvRec), (std::vector<std::string>{"VAZIO|302||-1", "-Nenhuma Conta Definida|-1|302|-1",
                                                       "VENDAS|301||-1", "-ENTREGA(902)|902|301|1",
                                                       "-BALCAO(901)|901|301|-1"}));
    EXPECT_EQ(Nos(t.tvDsp), (std::vector<std::string>{"ALUGUEL|303||-1", "-LOJA(903)|903|303|-1"}));
    // The screen opens with the keyboard in the revenue tree, on its first node, shown.
    EXPECT_EQ(drv.Focused(), &t.tvRec);
    EXPECT_EQ(t.tvRec.Selected(), t.tvRec.Items.GetFirstNode());
    EXPECT_EQ(t.edtGrpDsc.Text(), "VAZIO");

    struct Caso {
      const char* no;
      const char* grupo;
      bool contaVisivel;
      const char* conta;
      const char* situacao;
    } casos[] = {{"VENDAS", "VENDAS", false, "", ""},
                 {"ENTREGA(902)", "VENDAS", true, "ENTREGA", "DESATIVADA"},
                 {"Nenhuma Conta Definida", "VAZIO", true, "NÃO DEFINIDA", "DESATIVADA"}};
    for (const Caso& c : casos) {
      t.tvRec.SetSelected(Acha(t.tvRec, c.no));
      EXPECT_EQ(t.labGgr.Caption, "RECEITA") << c.no;
      EXPECT_EQ(t.edtGrpDsc.Text(), c.grupo) << c.no;
      EXPECT_EQ(t.edtCntDsc.Visible(), c.contaVisivel) << c.no;
      if (c.contaVisivel) {
        EXPECT_EQ(t.edtCntDsc.Text(), c.conta) << c.no;
        EXPECT_EQ(t.edtCntAtv.Text(), c.situacao) << c.no;
      }
    }
    // Space on the placeholder is refused; nothing opens.
    drv.Focus(t.tvRec);
    t.tvRec.SetSelected(Acha(t.tvRec, "Nenhuma Conta Definida"));
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.LastMessage(), "Esta conta não pode ser manipulada!!!");
  });
}

TEST_F(PlanoContas, NewGroupsStartAt301AndNewAccountsAt901) {
  // The seeded chart has codes below 300 and 900 only.
  ASSERT_EQ(Valor("select count(*) from cdcnt000 where CntCod>=300"), "0");
  Plano([&](TFManCntGer& t) {
    drv.ClickTab(t.pgc, 1);
    EXPECT_EQ(drv.Focused(), &t.tvDsp);
    auto novoGrupo = [&](const char* dsc) {
      t.tvDsp.SetSelected(t.tvDsp.Items.GetFirstNode());
      drv.OnModal("FDetCntGer", [&](TForm& f) {
        auto& d = static_cast<TFDetCntGer&>(f);
        EXPECT_EQ(d.qual, "G");
        EXPECT_FALSE(d.edtGrpCod.Visible());
        EXPECT_EQ(d.edtGrpDsc.Text(), "");
        EXPECT_EQ(d.edtGrpSis.Text(), "N");
        d.edtGrpPos.SetValue(900);
        d.edtGrpDsc.SetText(dsc);
        d.btnOK.Click();
        EXPECT_EQ(d.OK, 1);
      });
      drv.Key(VK_INSERT);
    };
    novoGrupo("MANUTENCAO");
    novoGrupo("VEICULOS");
    // The new group shows, without accounts, at the end (highest position).
    TTreeNode* grupo = Acha(t.tvDsp, "MANUTENCAO");
    ASSERT_NE(grupo, nullptr);
    ASSERT_EQ(grupo->Count(), 1);
    for (const char* dsc : {"PINTURA", "ELETRICA"}) {
      t.tvDsp.SetSelected(Acha(t.tvDsp, "MANUTENCAO")->GetFirstChild());
      drv.OnModal("FDetCntGer", [&](TForm& f) {
        auto& d = static_cast<TFDetCntGer&>(f);
        EXPECT_EQ(d.qual, "C");
        EXPECT_EQ(d.cmbGrp.Text(), "MANUTENCAO");
        d.edtCntDsc.SetText(dsc);
        d.cmbAtv.SetItemIndex(1);
        d.btnOK.Click();
      });
      drv.Key(VK_INSERT);
    }
    EXPECT_EQ(Acha(t.tvDsp, "PINTURA(901)")->ImageIndex, 1);
  });
  EXPECT_EQ(Linhas("select CntCod,CntTip,CntDsc,CntSis,CntPos from cdcnt000 where CntCod>=300 order by CntCod"),
            (std::vector<std::string>{"301|4|MANUTENCAO|N|900", "302|4|VEICULOS|N|900"}));
  EXPECT_EQ(Linhas("select CntCod,CntGrp,CntDsc,CntAtv,CntMan from cdcnt001 where CntCod>=900 order by CntCod"),
            (std::vector<std::string>{"901|301|PINTURA|N|S", "902|301|ELETRICA|N|S"}));
}

TEST_F(PlanoContas, AlteringKeepsSituationAndManualFlagAndAFailureSaysSo) {
  PlanoProprio();
  Exec("update cdcnt001 set CntMul=3 where CntCod=902");
  Plano([&](TFManCntGer& t) {
    drv.Focus(t.tvRec);
    t.tvRec.SetSelected(Acha(t.tvRec, "ENTREGA(902)"));
    drv.OnModal("FDetCntGer", [&](TForm& f) {
      auto& d = static_cast<TFDetCntGer&>(f);
      EXPECT_TRUE(d.edtCntCod.Visible());
      EXPECT_EQ(d.edtCntDsc.Text(), "ENTREGA");
      EXPECT_EQ(d.cmbAtv.Text(), "DESATIVADA");
      d.edtCntDsc.SetText("ENTREGA EM CASA");
      d.btnOK.Click();
    });
    drv.Key(VK_SPACE);
    EXPECT_NE(Acha(t.tvRec, "ENTREGA EM CASA(902)"), nullptr);

    Falha("cdcnt000", "insert");
    t.tvRec.SetSelected(t.tvRec.Items.GetFirstNode());
    int ok = 0;
    drv.OnModal("FDetCntGer", [&](TForm& f) {
      auto& d = static_cast<TFDetCntGer&>(f);
      d.edtGrpDsc.SetText("RECUSADO");
      d.btnOK.Click();
      ok = d.OK;
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(drv.LastMessage(), "Erro na operação, tente novamente !!!");
  });
  // Situation and manual flag as they were; the multiplier back to its default.
  EXPECT_EQ(Linhas("select CntDsc,CntAtv,CntMan,CntMul from cdcnt001 where CntCod=902"),
            std::vector<std::string>{"ENTREGA EM CASA|N|S|1"});
  EXPECT_EQ(Conta("cdcnt000", "CntDsc='RECUSADO'"), 0);
}

// A group or account changed while another workstation deletes it: its replace would make the
// row again; under the row's lock the change is refused instead, and the tree is read again.
TEST_F(PlanoContas, AGroupOrAccountDeletedOnAnotherWorkstationIsNotMadeAgain) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* no;      // the node altered
    std::string exclui;
    std::string disse;
    std::string resta;   // a count of the row, deleted or made again
  } casos[] = {{"VENDAS", "delete from cdcnt000 where CntCod=301",
                "O grupo de contas foi excluído em outra estação; reabra a tela.",
                "select count(*) from cdcnt000 where CntCod=301"},
               {"ENTREGA(902)", "delete from cdcnt001 where CntCod=902",
                "A conta foi excluída em outra estação; reabra a tela.", "select count(*) from cdcnt001 where CntCod=902"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.no);
    PlanoProprio();
    Plano([&](TFManCntGer& t) {
      drv.Focus(t.tvRec);
      t.tvRec.SetSelected(Acha(t.tvRec, c.no));
      int ok = 0;
      drv.OnModal("FDetCntGer", [&](TForm& f) {
        auto& d = static_cast<TFDetCntGer&>(f);
        (d.qual == "G" ? d.edtGrpDsc : d.edtCntDsc).SetText("MUDADO");
        outra.Em(Momento::AntesDaTrava, [&] { return DM->FazGeral(c.exclui, 'E') ? "" : "falhou"; });
        d.btnOK.Click();
        ok = d.OK;
      });
      drv.Key(VK_SPACE);
      EXPECT_EQ(ok, -1);
      EXPECT_EQ(Acha(t.tvRec, c.no), nullptr);   // the tree as it is now
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), c.disse);
    EXPECT_EQ(Valor(c.resta), "0");
  }
}

TEST_F(PlanoContas, TheSearchListsOnlyActiveManualAccountsOfTheKind) {
  PlanoProprio();
  Exec("insert into cdcnt001 (CntCod,CntGrp,CntDsc,CntPos,CntAtv,CntMan) values "
       "(904,303,'LUZ',2,'S','S'),(905,303,'AGUA E LUZ',3,'S','S'),(906,303,'LIXO',4,'N','S')");
  struct Caso {
    const char* digitado;
    bool enter;
    std::vector<std::string> codigos;
  } casos[] = {{"L", false, {}},                    // one letter: nothing yet
               {"LU", false, {"904"}},              // prefix; LOJA is not manual
               {"LUZ", true, {"905", "904"}},       // Enter: contains
               {"", true, {"905", "904"}},          // Enter on empty: every usable account
               {"9", false, {}},                    // not a letter: nothing
               {"LU_", false, {}},                  // "_" and "%" are letters of the name
               {"L%", true, {}}};
  for (const Caso& c : casos) {
    Abre<TfEscCntGer>(fEscCntGer, [&](TfEscCntGer& e) { e.edtPsq.SetText(c.digitado); },
                      [&](TfEscCntGer& e) {
                        EXPECT_EQ(e.cmbGgr.Text(), "DESPESA");
                        if (c.enter) drv.Key(VK_RETURN);
                        std::vector<std::string> r;
                        if (e.cds.Active())
                          for (e.cds.First(); !e.cds.Eof(); e.cds.Next()) r.push_back(e.cds.FieldByName("CntCod").AsString());
                        EXPECT_EQ(r, c.codigos) << c.digitado;
                        if (!r.empty()) {
                          e.cds.First();
                          drv.Focus(e.dbg);
                          drv.Key(VK_RETURN);
                        } else {
                          drv.Key(VK_ESCAPE);
                        }
                      },
                      [&](TfEscCntGer& e) {
                        EXPECT_EQ(e.cnt, c.codigos.empty() ? -1 : std::stoi(c.codigos[0])) << c.digitado;
                        if (!c.codigos.empty()) {
                          EXPECT_EQ(e.cntDsc, c.codigos[0] == "905" ? "AGUA E LUZ" : "LUZ") << c.digitado;
                        }
                      });
  }
}

}  // namespace

// ---- expenses

namespace {

class Despesas : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values (70,'IMOBILIARIA CENTRO LTDA','CENTRO','')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (7,70)");
    Exec("insert into cdcnt001 (CntCod,CntGrp,CntDsc,CntPos,CntAtv,CntMan) values "
         "(950,3,'ALUGUEL',1,'S','S'),(951,3,'ANTIGA',2,'N','S'),(952,3,'APURACAO',3,'S','N')");
  }
  // The supplier confirmed, the total and the account typed: the header exists.
  void Cabecalho(TFLncDspDet& d, double total) {
    d.edtEntFor.SetText("7");
    drv.Key(VK_RETURN);
    Capa(d, total);
  }
  // The total, the account and the history typed after the supplier.
  void Capa(TFLncDspDet& d, double total) {
    d.edtEntTot.SetValue(total);
    drv.Focus(d.edtEntCntGer);
    d.edtEntCntGer.SetText("950");
    drv.Focus(d.edtEntObs);
    d.edtEntObs.SetText("ALUGUEL MARCO");
    drv.Focus(d.edtEntNot);   // leaving the history shows the instalment panel
  }
  void Parcela(TFLncDspDet& d, double valor, const char* vencimento) {
    drv.Focus(d.edtPrcVal);
    d.edtPrcVal.SetValue(valor);
    drv.Focus(d.edtPrcDtv);
    d.edtPrcDtv.SetText(vencimento);
    drv.Focus(d.edtEntNot);
  }
  TModalResult Detalhe(const std::function<void(TFLncDspDet&)>& roteiro) {
    return Abre<TFLncDspDet>(FLncDspDet, [](TFLncDspDet& d) { d.ref = "202403"; }, roteiro);
  }
};

TEST_F(Despesas, WithAGapInTheIdentifiersClosingRemovesOnlyItsOwnEntry) {
  // Entries 1 and 10; 11 was written and removed, so the next insert gets 12 while the highest is 10.
  Exec("insert into cdent000 (EntIde,EntFor,EntTip,EntTot) values (1,7,'M',10),(10,7,'M',20),(11,7,'M',30)");
  Exec("delete from cdent000 where EntIde=11");
  Detalhe([&](TFLncDspDet& d) {
    d.edtEntFor.SetText("7");
    drv.Key(VK_RETURN);
    EXPECT_EQ(d.edtForNom.Text(), "IMOBILIARIA CENTRO LTDA");
    EXPECT_EQ(d.IDE, 12);
    EXPECT_EQ(d.labIde.Caption, "12");
    EXPECT_EQ(drv.Focused(), &d.edtEntTot);
    // A second Enter writes no second header.
    drv.Focus(d.edtEntFor);
    drv.Key(VK_RETURN);
    EXPECT_EQ(Conta("cdent000", "EntTip='D'"), 1);
    // Meanwhile another workstation writes entry 11 with a title of the same supplier.
    Exec("insert into cdent000 (EntIde,EntFor,EntTip,EntTot) values (11,7,'M',30)");
    Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForVal) values (7,11,55,1,30)");
    d.edtEntTot.SetValue(100);
    drv.Focus(d.edtEntCntGer);
    d.edtEntCntGer.SetText("950");
    drv.Focus(d.edtEntObs);
    drv.Focus(d.edtEntNot);
    Parcela(d, 40, "15/04/2024");
    EXPECT_FALSE(d.btnGravar.Visible());
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select EntIde from cdent000 order by EntIde"), (std::vector<std::string>{"1", "10", "11"}));
  EXPECT_EQ(Linhas("select ForIde,ForVal from cdfor00p"), std::vector<std::string>{"11|30"});
}

// A code of no supplier is refused, as is a number pasted beyond any code: never taken as the
// supplier its low digits make (2^32 + 7 is not supplier 7).
TEST_F(Despesas, AnExpenseNeverConfirmedLeavesNothingAndAnUnknownSupplierIsRefused) {
  for (const char* codigo : {"99", "4294967303"}) {
    SCOPED_TRACE(codigo);
    Detalhe([&](TFLncDspDet& d) {
      drv.Clipboard = codigo;
      drv.Key('V', ssCtrl);
      ASSERT_EQ(d.edtEntFor.Text(), codigo);
      drv.Key(VK_RETURN);
      EXPECT_EQ(drv.LastMessage(), "Fornecedor não conhecido: " + std::string(codigo) + " !!!");
      EXPECT_EQ(drv.Focused(), &d.edtEntFor);
      EXPECT_EQ(d.labIde.Caption, "INC");
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Conta("cdent000"), 0);
  }
}

// The supplier's code typed ahead and left with Tab: its first digit opens the supplier search
// with it, the rest go on into the search, Enter takes the one supplier listed, and Tab writes the
// header as Enter does. A code no supplier has is named by the search, and leaving it with Esc
// keeps the box as it was (it once put 0 there, and the expense went on without a supplier). "0"
// typed is refused naming it when the box is left, not later by the instalment without the code.
TEST_F(Despesas, ASupplierCodeTypedAndLeftWithTabIsTakenOrRefusedNamingIt) {
  struct Caso {
    const char* teclas;
    int pesquisas;        // times the supplier search opens
    const char* disse;    // "" when taken
    const char* codigo;   // the box afterwards
    const char* nome;
    int cabecalhos;       // expense headers written
  } casos[] = {{"7\r\t", 1, "", "7", "IMOBILIARIA CENTRO LTDA", 1},
               {"78\r\x1b", 1, "Fornecedor não conhecido: 78 !!!", "", "", 0},
               {"0\t", 0, "Fornecedor não conhecido: 0 !!!", "0", "", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.teclas);
    drv.Dialogs.clear();
    Detalhe([&](TFLncDspDet& d) {
      quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", c.pesquisas);
      EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
      EXPECT_EQ(d.edtEntFor.Text(), c.codigo);
      EXPECT_EQ(d.edtForNom.Text(), c.nome);
      EXPECT_EQ(drv.Focused(), c.cabecalhos ? static_cast<TWinControl*>(&d.edtEntTot) : &d.edtEntFor);
      EXPECT_EQ(Conta("cdent000", "EntTip='D'"), c.cabecalhos);
      drv.Key(VK_ESCAPE);
    });
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// Every letter typed into the expense account's box searches: the first opens the search with
// it, the ones typed after it go on into the search's text ("ALUG" searches "ALUG").
TEST_F(Despesas, EveryLetterTypedIntoTheAccountSearches) {
  Detalhe([&](TFLncDspDet& d) {
    Cabecalho(d, 100);
    drv.Focus(d.edtEntCntGer);
    d.edtEntCntGer.SetText("");
    drv.OnModal("fEscCntGer", [&](TForm& f) {
      auto& e = static_cast<TfEscCntGer&>(f);
      drv.Type("lug");
      EXPECT_EQ(e.edtPsq.Text(), "ALUG");
      ASSERT_TRUE(e.cds.Active());
      for (e.cds.First(); !e.cds.Eof(); e.cds.Next())
        EXPECT_EQ(e.cds.FieldByName("CntDsc").AsString().substr(0, 4), "ALUG");
      drv.Key(VK_RETURN);   // the contains search, then the grid
      ASSERT_TRUE(e.cds.Locate("CntCod", {Variant(950)}));
      drv.Key(VK_RETURN);   // picks it
    });
    drv.Type("a");
    EXPECT_EQ(d.edtEntCntGer.Text(), "950");
    EXPECT_EQ(d.edtCntDsc.Text(), "ALUGUEL");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Despesas, GravarWritesTheWholeExpenseOrNothing) {
  Detalhe([&](TFLncDspDet& d) {
    Cabecalho(d, 100);
    ASSERT_TRUE(d.panLncFat.Visible());
    EXPECT_EQ(d.edtPrcVal.Value(), 100);
    // An instalment beyond what the total leaves is refused.
    drv.Focus(d.edtPrcVal);
    d.edtPrcVal.SetValue(120);
    drv.Focus(d.edtPrcDtv);
    EXPECT_EQ(drv.LastMessage(), "Valor incompatível com o lançamento !!!");
    EXPECT_EQ(drv.Focused(), &d.edtPrcVal);
    Parcela(d, 60, "15/04/2024");
    EXPECT_FALSE(d.btnGravar.Visible());
    EXPECT_EQ(d.edtPrcVal.Value(), 40);
    Parcela(d, 40, "15/05/2024");
    EXPECT_TRUE(d.btnGravar.Visible());
    EXPECT_FALSE(d.panLncFat.Visible());
    EXPECT_EQ(d.cdsFat.RecordCount(), 2);
    d.edtEntNot.SetText("4711");

    Falha("cdent00o", "insert");
    drv.Click(d.btnGravar);
    EXPECT_EQ(drv.LastMessage(), "Erro na gravação do lançamento, tente novamente !!!");
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(Linhas("select EntTot,EntNot,EntPrc from cdent000"), std::vector<std::string>{"0|0|N"});
    EXPECT_EQ(Linhas("select distinct ForDoc from cdfor00p"), std::vector<std::string>{"0"});
    Repara("cdent00o", "insert");
    drv.Click(d.btnGravar);
    EXPECT_EQ(d.ModalResult(), mrOk);
  });
  const std::string ide = Valor("select EntIde from cdent000");
  EXPECT_EQ(Linhas("select EntFor,EntFil,EntTot,EntNot,EntPrc,EntTip,EntTipEnt,EntUsu from cdent000"),
            std::vector<std::string>{"7|1|100|4711|S|D|M|01"});
  EXPECT_EQ(Linhas("select EntFil,EntIde,EntCtaGer,EntObs from cdent00o"),
            std::vector<std::string>{"1|" + ide + "|950|ALUGUEL MARCO"});
  EXPECT_EQ(Linhas("select ForCod,ForIde,ForDoc,ForDes,ForTip,ForSit,ForVal,ForDtv from cdfor00p order by ForDes"),
            (std::vector<std::string>{"7|" + ide + "|4711|1|DM|A|60|15/04/2024", "7|" + ide + "|4711|2|DM|A|40|15/05/2024"}));

  // The day's list shows it, with its account.
  Abre<TFLncDsp>(FLncDsp, {}, [&](TFLncDsp& l) {
    ASSERT_EQ(l.cds.RecordCount(), 1);
    EXPECT_EQ(l.cds.FieldByName("EntIde").AsString(), ide);
    EXPECT_EQ(l.cds.FieldByName("ForRaz").AsString(), "IMOBILIARIA CENTRO LTDA");
    EXPECT_EQ(l.edtDetCnt.Text(), "ALUGUEL");
    l.SetModalResult(mrCancel);
  });
}

TEST_F(Despesas, ASupplierChosenThroughTheSearchAndLeftWithTabWritesTheHeaderAsEnterDoes) {
  Detalhe([&](TFLncDspDet& d) {
    drv.OnModal("FPesPsq", [&](TForm& f) {
      FPesPsq->Cod = 7;
      f.SetModalResult(mrOk);
    });
    drv.Type("i");   // a letter opens the search
    EXPECT_EQ(d.edtForNom.Text(), "IMOBILIARIA CENTRO LTDA");
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), &d.edtEntTot);
    EXPECT_GT(d.IDE, 0);
    EXPECT_EQ(d.labIde.Caption, std::to_string(d.IDE));
    const size_t antes = drv.Dialogs.size();
    Capa(d, 100);
    Parcela(d, 100, "15/04/2024");
    EXPECT_EQ(drv.Dialogs.size(), antes);   // no "Fornecedor não conhecido !!!" on the way
    EXPECT_TRUE(d.btnGravar.Visible());
    drv.Click(d.btnGravar);
  });
  EXPECT_EQ(Linhas("select EntFor,EntTot,EntPrc,EntTip from cdent000"), std::vector<std::string>{"7|100|S|D"});
  EXPECT_EQ(Conta("cdfor00p"), 1);
}

TEST_F(Despesas, AnExpenseClosedWithoutGravarIsSavedWhenCompleteOrRemovedWithItsTitles) {
  struct Caso {
    const char* nome;
    const char* conta;
    double parcela;   // of a total of 100
    std::string esperado;   // EntPrc, titles, account rows; "" when removed
  } casos[] = {
      {"parcelas somam e conta aceita", "950", 100, "S|1|1"},
      {"parcelas somam sem conta aceita", "951", 100, ""},
      {"parcelas nao somam", "950", 60, ""},
  };
  for (const Caso& c : casos) {
    Exec("delete from cdent000");
    Exec("delete from cdfor00p");
    Exec("delete from cdent00o");
    Detalhe([&](TFLncDspDet& d) {
      Cabecalho(d, 100);
      d.edtEntCntGer.SetText(c.conta);
      Parcela(d, c.parcela, "15/04/2024");
      drv.Key(VK_ESCAPE);
    });
    if (c.esperado.empty()) {
      EXPECT_EQ(Conta("cdent000") + Conta("cdfor00p") + Conta("cdent00o"), 0) << c.nome;
    } else {
      EXPECT_EQ(Valor("select concat(e.EntPrc,'|',(select count(*) from cdfor00p where ForIde=e.EntIde),'|',"
                      "(select count(*) from cdent00o where EntIde=e.EntIde)) from cdent000 e"),
                c.esperado)
          << c.nome;
    }
  }
  // the saved one is in the day's list of expenses
  Exec("delete from cdent000");
  Exec("delete from cdfor00p");
  Detalhe([&](TFLncDspDet& d) {
    Cabecalho(d, 100);
    Parcela(d, 100, "15/04/2024");
    drv.Key(VK_ESCAPE);
  });
  Abre<TFLncDsp>(FLncDsp, {}, [&](TFLncDsp& l) {
    EXPECT_EQ(l.cds.RecordCount(), 1);
    l.SetModalResult(mrCancel);
  });
}

// An incomplete expense's instalment is an open payable from the moment it is written: another
// workstation paying it while the expense is typed keeps the expense (and the payment) when the
// screen closes without "GRAVAR", and says so.
TEST_F(Despesas, AnIncompleteExpenseWithAnInstalmentPaidMeanwhileIsNotRemoved) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* nome;
    Momento quando;
    std::string disse, outraDisse, restam;   // the expense's rows afterwards: header, titles, paid
  } casos[] = {
      {"paga antes da trava", Momento::AntesDaTrava,
       "Uma parcela deste lançamento foi paga em outra estação; o lançamento incompleto não foi removido !!!", "",
       "1|1|1"},
      // the header is locked, the instalment not yet: the payment goes through and is seen
      {"paga com a trava", Momento::ComATrava,
       "Uma parcela deste lançamento foi paga em outra estação; o lançamento incompleto não foi removido !!!", "",
       "1|1|1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdent000");
    Exec("delete from cdfor00p");
    drv.Dialogs.clear();
    Detalhe([&](TFLncDspDet& d) {
      Cabecalho(d, 100);
      Parcela(d, 60, "15/04/2024");
      const TTituloChave t{7, d.IDE, 0, 1};
      outra.Em(c.quando, [t] { return PagaTitulo(*DM, t, EncodeDate(2024, 3, 20), Currency(60)); });
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
    EXPECT_EQ(outra.Resultado().substr(0, c.outraDisse.size()), c.outraDisse);
    EXPECT_EQ(Valor("select concat((select count(*) from cdent000),'|',(select count(*) from cdfor00p),'|',"
                    "(select count(*) from cdfor00p where ForSit='B'))"),
              c.restam);
  }
}

TEST_F(Despesas, AccountMessagesKeepTheFocusOnTheAccount) {
  struct Caso {
    const char* conta;
    const char* mensagem;
  } casos[] = {{"", "É necessário especificar uma conta de despesa !!!"},
               {"999", "Conta não conhecida !!!"},
               {"951", "Esta conta não está ativa no momento !!!"},
               {"952", "Esta conta é para uso do sistema e não pode ser lançada manualmente !!!"},
               {"950", ""}};
  Detalhe([&](TFLncDspDet& d) {
    for (const Caso& c : casos) {
      drv.Focus(d.edtEntCntGer);
      d.edtEntCntGer.SetText(c.conta);
      const size_t antes = drv.Dialogs.size();
      drv.Focus(d.edtEntObs);
      if (*c.mensagem) {
        EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.conta;
        EXPECT_EQ(drv.Focused(), &d.edtEntCntGer) << c.conta;
      } else {
        EXPECT_EQ(drv.Dialogs.size(), antes);
        EXPECT_EQ(d.edtCntDsc.Text(), "ALUGUEL");
        EXPECT_EQ(drv.Focused(), &d.edtEntObs);
      }
    }
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(Despesas, ThePeriodStepsAcrossYears) {
  struct Caso {
    const char* ref;
    int passo;
    const char* fica;
  } casos[] = {{"202401", -1, "202312"}, {"202312", 1, "202401"}, {"202406", 1, "202407"}, {"202406", -1, "202405"}};
  for (const Caso& c : casos) EXPECT_EQ(despesa::PassaPeriodo(c.ref, c.passo), c.fica) << c.ref << c.passo;
  Abre<TFLncDspDet>(FLncDspDet, [](TFLncDspDet& d) { d.ref = "202312"; },
                    [&](TFLncDspDet& d) {
                      EXPECT_EQ(d.edtCntPer.Text(), "DEZEMBRO / 2023");
                      drv.Focus(d.edtCntPer);
                      drv.Type("+");
                      EXPECT_EQ(d.ref, "202401");
                      EXPECT_EQ(d.edtCntPer.Text(), "JANEIRO / 2024");
                      drv.Type("--");
                      EXPECT_EQ(d.edtCntPer.Text(), "NOVEMBRO / 2023");
                      drv.Key(VK_ESCAPE);
                    });
}

}  // namespace
