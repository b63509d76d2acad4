// The management chart of accounts: the rows of the chart as the nodes of its two trees, the
// codes new groups and accounts take, what the detail screen writes, and the account search.
#include "core/dm/uobj.h"
#include "finance/contas/ucntger.h"
#include "platform/rtl/sysutils.h"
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
               {"9", false, {}}};                   // not a letter: nothing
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
                        if (!c.codigos.empty()) EXPECT_EQ(e.cntDsc, c.codigos[0] == "905" ? "AGUA E LUZ" : "LUZ") << c.digitado;
                      });
  }
}

}  // namespace
