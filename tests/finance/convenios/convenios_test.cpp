// Agreements: the pages each kind of agreement shows, the vouchers of the agreement shown (with
// their value in words), members added once per agreement, and saves refused by the server that
// keep what was typed.
#include <algorithm>

#include "core/dm/udm_sql.h"
#include "finance/convenios/umancnv.h"
#include "support/digitacao.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

class Convenios : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into tbcid000 (CidCod,CidNom,CidEst) values ('3509502','CAMPINAS','SP') "
         "on duplicate key update CidNom=values(CidNom)");
    Exec("insert into cdpes000 (PesCod,PesNom,PesEnd,PesEndNum,PesBai,PesCidIBGE) values "
         "(10,'SINDICATO DOS COMERCIARIOS','RUA A','10','CENTRO','3509502'),"
         "(11,'JOSE SOUZA','RUA B','20','VILA','3509502'),(12,'MARIA PRADO','RUA C','30','VILA','3509502')");
    Exec("insert into cdcli000 (CliCod,CliCad) values (1,10),(2,11),(3,12)");
    Exec("insert into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) values "
         "(1,'SINDICATO',1,'N','A','C'),(2,'VALE SIND',1,'I','A','V')");
    Exec("insert into cdcnv00c (CnvCod,CnvCli,CnvLim,CnvSit) values (1,2,300,'A'),(2,2,150,'B')");
    Exec("insert into cdcnv00v (CnvCod,CnvCli,CnvNum,CnvVal,CnvSal,CnvDte,CnvDtv) values "
         "(1,2,7,10,10,'2024-03-01','2024-03-31'),(2,2,8,1000.01,500,'2024-03-02','2024-04-30')");
  }
  void NaTela(const std::function<void(TFManCnv&)>& acoes) {
    Abre<TFManCnv>(FManCnv, {}, [&](TFManCnv& t) {
      acoes(t);
      t.SetModalResult(mrCancel);
    });
  }
};

TEST_F(Convenios, EachAgreementShowsItsPagesAndItsOwnVouchers) {
  NaTela([&](TFManCnv& t) {
    struct Caso {
      int cod;
      bool restricao, vales;
      const char* controle;
      const char* extenso;
    } casos[] = {{2, true, true, "8", "mil Reais e um Centavo"}, {1, false, false, "7", "dez Reais"}};
    for (const Caso& c : casos) {
      ASSERT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(c.cod)}));
      EXPECT_EQ(t.tabRes.TabVisible, c.restricao) << c.cod;
      EXPECT_EQ(t.tabVal.TabVisible, c.vales) << c.cod;
      ASSERT_EQ(t.cdsVal.RecordCount(), 1) << c.cod;
      EXPECT_EQ(udm::Txt(t.cdsVal, "CnvNum"), c.controle);
      EXPECT_EQ(udm::Txt(t.cdsVal, "FunNom"), "JOSE SOUZA");
      EXPECT_NE(udm::Txt(t.cdsVal, "CnvValMsk").find(c.extenso), std::string::npos) << udm::Txt(t.cdsVal, "CnvValMsk");
      EXPECT_EQ(t.cdsCli.RecordCount(), 1);
    }
    EXPECT_EQ(t.lblRes.Caption, "Tipo de Restrição : NENHUMA RESTRIÇÃO");
    EXPECT_EQ(t.edtAdmNom.Text(), "SINDICATO DOS COMERCIARIOS");
    EXPECT_EQ(t.edtAdmCid.Text(), "CAMPINAS");
  });
}

TEST_F(Convenios, AMemberJoinsAnAgreementOnceAndARefusedSaveKeepsTheDialog) {
  NaTela([&](TFManCnv& t) {
    ASSERT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(1)}));
    drv.ClickTab(t.pgc, 1);
    drv.Focus(t.dbgCli);
    drv.OnModal("fManCnvCli", [&](TForm& f) {
      auto& d = static_cast<TfManCnvCli&>(f);
      d.edtCli.SetText("2");   // already a member of this agreement
      drv.Key(VK_RETURN);
      EXPECT_EQ(drv.LastMessage(), "Cliente já é conveniado");
      EXPECT_EQ(drv.Focused(), &d.edtCli);
      d.edtCli.SetText("3");
      drv.Key(VK_RETURN);
      EXPECT_EQ(d.edtCliNom.Text(), "MARIA PRADO");
      d.edtLim.SetValue(250.5);
      d.cmbSit.SetItemIndex(1);
      Falha("cdcnv00c", "insert");
      d.btnOK.Click();
      EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
      EXPECT_EQ(f.ModalResult(), mrNone);
      Repara("cdcnv00c", "insert");
      d.btnOK.Click();
      EXPECT_EQ(f.ModalResult(), mrOk);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(t.cdsCli.RecordCount(), 2);
    ASSERT_TRUE(t.cdsCli.Locate("CnvCli", {Variant(3)}));
    EXPECT_EQ(udm::Txt(t.cdsCli, "CliSitMsk"), "BLOQUEADO");
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Excluir o Conveniado MARIA PRADO\ndo convênio SINDICATO ?");
    EXPECT_EQ(t.cdsCli.RecordCount(), 1);
  });
  // The customer stays a member of the other agreement.
  EXPECT_EQ(Linhas("select CnvCod,CnvCli,CnvSit from cdcnv00c order by CnvCod,CnvCli"),
            (std::vector<std::string>{"1|2|A", "2|2|B"}));
}

// A member's code pasted that does not read as a code, or that is no customer's, is said and stays
// typed: the dialog neither closes as if nothing had been typed nor adds a member of no customer.
TEST_F(Convenios, AMemberCodeThatDoesNotReadOrIsNoCustomersIsRefused) {
  struct Caso {
    const char* codigo;
    const char* disse;
  } casos[] = {{"1.234", "Código do cliente inválido: 1.234 !!!"},
               {"12345678901", "Código do cliente inválido: 12345678901 !!!"},
               {"99", "Cliente não cadastrado: 99 !!!"}};
  NaTela([&](TFManCnv& t) {
    ASSERT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(1)}));
    drv.ClickTab(t.pgc, 1);
    drv.Focus(t.dbgCli);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      drv.OnModal("fManCnvCli", [&](TForm& f) {
        auto& d = static_cast<TfManCnvCli&>(f);
        drv.Clipboard = c.codigo;
        drv.Key('V', ssCtrl);
        d.edtLim.SetValue(100);
        drv.Dialogs.clear();
        d.btnOK.Click();
        EXPECT_EQ(drv.LastMessage(), c.disse);
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(d.edtCli.Text(), c.codigo);
        EXPECT_EQ(drv.Focused(), &d.edtCli);
        drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_INSERT);
    }
  });
  EXPECT_EQ(Linhas("select CnvCod,CnvCli from cdcnv00c order by CnvCod,CnvCli"),
            (std::vector<std::string>{"1|2", "2|2"}));
}

// A member's code typed ahead and left with Tab: its first digit opens the customer search with
// it, the rest go on into the search, Enter takes the one customer listed, shown by name, and Tab
// goes on to the next box the clerk types into. A code no customer has is named by the search, and
// leaving it with Esc keeps the box as it was. The same holds for the agreement's administrator.
TEST_F(Convenios, ACustomerCodeTypedIsTakenOrRefusedNamingIt) {
  struct Caso {
    const char* teclas;
    const char* disse;    // "" when taken
    const char* codigo;   // the box afterwards
    const char* nome;
  } casos[] = {{"3\r\t", "", "3", "MARIA PRADO"}, {"78\r\x1b", "Cliente não cadastrado: 78 !!!", "", ""}};
  NaTela([&](TFManCnv& t) {
    ASSERT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(1)}));
    drv.ClickTab(t.pgc, 1);
    drv.Focus(t.dbgCli);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.teclas);
      drv.Dialogs.clear();
      drv.OnModal("fManCnvCli", [&](TForm& f) {
        auto& d = static_cast<TfManCnvCli&>(f);
        quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", 1);
        EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
        EXPECT_EQ(d.edtCli.Text(), c.codigo);
        EXPECT_EQ(d.edtCliNom.Text(), c.nome);
        // on to the limit, past the name only shown, when taken
        EXPECT_EQ(drv.Focused(), *c.disse ? static_cast<TWinControl*>(&d.edtCli) : &d.edtLim);
        f.SetModalResult(mrCancel);
      });
      drv.Key(VK_INSERT);
    }
    // the administrator: "3" and Enter taken in the search, then Enter in the box
    drv.ClickTab(t.pgc, 0);
    drv.Focus(t.dbgCnv);
    drv.Key(VK_SPACE);
    drv.Focus(t.edtAdm);
    t.edtAdm.SelectAll();
    quirel::test::DigitaAdiante(drv, "3\r\r", "FPesPsq", 1);
    EXPECT_EQ(t.edtAdm.Text(), "3");
    EXPECT_EQ(t.edtAdmNom.Text(), "MARIA PRADO");
  });
  EXPECT_TRUE(drv.Failures.empty());
}

// An agreement or a member changed while another workstation deletes it: the save locks the row
// and is refused with what became of it, nothing is made again, and the list shows what is there.
TEST_F(Convenios, AnAgreementOrMemberDeletedOnAnotherWorkstationIsNotChangedAsIfItWereThere) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  auto exclui = [](std::string sql) {
    return [sql] { return DM->FazGeral(sql, 'E') ? std::string() : std::string("falhou"); };
  };
  struct Caso {
    const char* nome;
    std::function<void(TFManCnv&)> altera;   // changes agreement 1 or its member 2 and confirms
    std::function<std::string()> outra;
    std::string disse;
    bool convenio;                           // agreement 1 listed afterwards
    const char* restante;                    // what the deleted row's table holds of it afterwards
  };
  const Caso casos[] = {
      {"convênio",
       [&](TFManCnv& t) {
         drv.Key(VK_SPACE);
         t.edtDsc.SetText("SINDICATO NOVO");
         t.btnOK.Click();
         EXPECT_EQ(t.oque, "NB");
       },
       exclui("delete from cdcnv000 where CnvCod=1"), "O convênio foi excluído em outra estação; reabra a tela.", false,
       "select count(*) from cdcnv000 where CnvCod=1 or CnvDsc='SINDICATO NOVO'"},
      {"conveniado",
       [&](TFManCnv& t) {
         drv.ClickTab(t.pgc, 1);
         drv.Focus(t.dbgCli);
         drv.OnModal("fManCnvCli", [&](TForm& f) {
           auto& d = static_cast<TfManCnvCli&>(f);
           d.edtLim.SetValue(900);
           d.btnOK.Click();
           EXPECT_EQ(f.ModalResult(), mrCancel);
         });
         drv.Key(VK_SPACE);
       },
       exclui("delete from cdcnv00c where CnvCod=1 and CnvCli=2"),
       "O conveniado foi excluído do convênio em outra estação; reabra a tela.", true,
       "select count(*) from cdcnv00c where CnvCod=1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("replace into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) values (1,'SINDICATO',1,'N','A','C')");
    Exec("replace into cdcnv00c (CnvCod,CnvCli,CnvLim,CnvSit) values (1,2,300,'A')");
    NaTela([&](TFManCnv& t) {
      ASSERT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(1)}));
      outra.Em(Momento::AntesDaTrava, c.outra);
      c.altera(t);
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(outra.Resultado(), "");
      EXPECT_EQ(drv.LastMessage(), c.disse);
      EXPECT_EQ(t.cdsCnv.Locate("CnvCod", {Variant(1)}), c.convenio);
      if (c.convenio) {
        EXPECT_EQ(t.cdsCli.RecordCount(), 0);   // its members as they are
      }
    });
    EXPECT_EQ(Valor(c.restante), "0");
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Convenios, ANewAgreementNeedsAKnownAdministratorAndARefusedSaveKeepsItTyped) {
  NaTela([&](TFManCnv& t) {
    drv.Key(VK_INSERT);
    EXPECT_EQ(t.lblCod.Caption, "INC");
    EXPECT_TRUE(t.btnOK.Visible());
    drv.Type("associacao");
    drv.Focus(t.edtAdm);
    t.edtAdm.SetText("99");
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.LastMessage(), "Convenente não conhecido !!!");
    EXPECT_EQ(t.edtAdm.Text(), "");
    EXPECT_EQ(drv.Focused(), &t.edtAdm);   // the focus stays for the code
    t.edtAdm.SetText("3");
    drv.Key(VK_RETURN);
    EXPECT_EQ(t.edtAdmNom.Text(), "MARIA PRADO");
    EXPECT_EQ(t.oque, "IB");   // Enter only looked the administrator up
    t.cmbTip.SetItemIndex(0);
    Falha("cdcnv000", "insert");
    drv.Dialogs.clear();
    t.btnOK.Click();
    EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
    EXPECT_EQ(t.oque, "IB");
    EXPECT_EQ(t.edtDsc.Text(), "ASSOCIACAO");
    Repara("cdcnv000", "insert");
    t.btnOK.Click();
    EXPECT_EQ(t.oque, "NB");
    EXPECT_EQ(udm::Txt(t.cdsCnv, "CnvDsc"), "ASSOCIACAO");
    EXPECT_EQ(udm::Txt(t.cdsCnv, "CnvSitMsk"), "ATIVO");
  });
  EXPECT_EQ(Linhas("select CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip from cdcnv000 where CnvCod>2"),
            std::vector<std::string>{"ASSOCIACAO|3|N|A|V"});
}

TEST_F(Convenios, ASavedAgreementIsListedWhateverItsAdministratorsCityOrTypeTheListCannotShow) {
  // an administrator whose municipality is not in the city table, and an agreement of a type
  // the type table lacks
  Exec("insert into cdpes000 (PesCod,PesNom,PesCidIBGE) values (13,'ASSOCIACAO DO BAIRRO','1234567')");
  Exec("insert into cdcli000 (CliCod,CliCad) values (4,13)");
  Exec("insert into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) values (3,'ANTIGO',2,'N','A','X')");
  NaTela([&](TFManCnv& t) {
    EXPECT_TRUE(t.cdsCnv.Locate("CnvCod", {Variant(3)}));
    drv.Key(VK_INSERT);
    drv.Type("bairro");
    drv.Focus(t.edtAdm);
    t.edtAdm.SetText("4");
    drv.Key(VK_RETURN);
    EXPECT_EQ(t.edtAdmNom.Text(), "ASSOCIACAO DO BAIRRO");
    t.btnOK.Click();
    EXPECT_EQ(t.oque, "NB");
    EXPECT_EQ(udm::Txt(t.cdsCnv, "CnvDsc"), "BAIRRO");
    EXPECT_EQ(t.edtAdmCid.Text(), "");
  });
  EXPECT_EQ(Linhas("select CnvDsc,CnvAdm from cdcnv000 where CnvCod>3"), std::vector<std::string>{"BAIRRO|4"});
}

}  // namespace
