// The register's movements from the companion service (the test's stand-in), and the three
// dialogs: alternative and derived codes, the scale data of a weighable product, and a
// composite product's component.
#include "core/servico/dwcliente.h"
#include "products/busca/upreman.h"
#include "products/cadastro/cadastro.h"
#include "products/cadastro/ucrgbaldet.h"
#include "products/cadastro/uprdcmpite.h"
#include "products/cadastro/upreltind.h"
#include "servicofalso.h"
#include "support/outra_estacao.h"

namespace quirel::test {
namespace {

class Dialogos : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(123, 7891000009999, "MOLHO DE TOMATE");
  }
};

TEST_F(Dialogos, MovementsComeFromTheServiceOfEachKindForTheCurrentBranch) {
  ServicoFalso svc;
  SetPortaServico(svc.Porta());
  struct Caso {
    const char* tipo;
    std::string evento;
    const char* movES;   // nullptr: not sent
  };
  const Caso casos[] = {{"Compras", "MovimentoEstoqueCompras", nullptr},
                        {"Movimentação de Saídas", "MovimentoEstoqueMovimento", "S"},
                        {"Movimentação", "MovimentoEstoqueMovimento", ""},
                        {"Todos", "MovimentoEstoqueTudo", nullptr}};
  Registro(2, 123, [&](TFPreCad& f) {
    drv.Key(VK_F9);
    drv.ClickTab(f.pgcInf, 1);
    for (const Caso& c : casos) {
      Escolhe(f.cmbTipMov, c.tipo);
      ServicoFalso::Pedido p = svc.Ultimo();
      EXPECT_EQ(p.evento, c.evento) << c.tipo;
      EXPECT_EQ(p.Valor("Filial"), 1) << c.tipo;
      EXPECT_EQ(p.Valor("Codigo"), 123) << c.tipo;
      EXPECT_EQ(p.Valor("DataIni"), "20240301") << c.tipo;
      EXPECT_EQ(p.Valor("DataFin"), "20240315") << c.tipo;
      if (c.movES) {
        EXPECT_EQ(p.Valor("MovE_S"), c.movES) << c.tipo;
      } else {
        EXPECT_EQ(p.Achar("MovE_S"), nullptr) << c.tipo;
      }
    }
    EXPECT_GT(f.dwmInfoMoviment.RecordCount(), 0);
    svc.Falhar(ServicoFalso::Falha::Erro, "Serviço em manutenção");
    Escolhe(f.cmbTipMov, "Compras");
    EXPECT_EQ(drv.LastMessage(), "Não foi possível ler as movimentações: Serviço em manutenção");
    EXPECT_FALSE(f.dwmInfoMoviment.Active());
    drv.Key(VK_ESCAPE);
  });
  SetPortaServico(0);
}

TEST_F(Dialogos, CodesKeepTheDerivedFlagAndNoCodeOfAnotherProductIsTaken) {
  Produto(124, 7891000008888, "OUTRO");
  auto dialogo = [&](const std::function<void(TfPreAltInd&)>& roteiro) {
    drv.OnModal("fPreAltInd", [=](TForm& f) { roteiro(static_cast<TfPreAltInd&>(f)); });
  };
  Registro(2, 123, [&](TFPreCad& f) {
    drv.Key(VK_F5);
    // A derived pack of six: the stock-out follows the pack while it is 1.
    dialogo([&](TfPreAltInd& d) {
      d.cmbTip.SelectByUser(1);
      Digita(d.edtCbaAlt, "17891000009996");
      Digita(d.edtEmb, "6");
      Digita(d.edtVnd, "20");
      EXPECT_EQ(d.edtBai.Value(), 6);
      drv.Click(d.cmdOK);
    });
    drv.Key(VK_INSERT);
    // An alternative code: stored with no prices whatever was typed.
    dialogo([&](TfPreAltInd& d) {
      Digita(d.edtCbaAlt, "7891000009990");
      drv.Click(d.cmdOK);
    });
    drv.Key(VK_INSERT);
    // The barcode of another product is refused.
    dialogo([&](TfPreAltInd& d) {
      Digita(d.edtCbaAlt, "7891000008888");
      drv.Click(d.cmdOK);
      EXPECT_EQ(drv.LastMessage(), "Código já utilizado em outro produto !!!");
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cdsAlt.RecordCount(), 2);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select PreAlt,PreTip,PreEmb,PreVnd,PreBai,PreUsu from cdpre00d order by PreAlt"),
            (std::vector<std::string>{"7891000009990|A|1|0|1|01", "17891000009996|D|6|20|6|01"}));
  EXPECT_EQ(Valor("select PreDer from cdpre000 where PreCod=123"), "*");
  // Deleting the only derived code clears the flag; a failed delete leaves both as they were.
  Registro(2, 123, [&](TFPreCad& f) {
    drv.Key(VK_F5);
    ASSERT_TRUE(f.cdsAlt.Locate("PreTipAlt", {Variant("D")}));
    Falha("cdpre000", "update");
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "O código não foi excluído, tente novamente !!!");
    Repara("cdpre000", "update");
    ASSERT_TRUE(f.cdsAlt.Locate("PreTipAlt", {Variant("D")}));
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select PreAlt from cdpre00d"), std::vector<std::string>{"7891000009990"});
  EXPECT_EQ(Valor("select PreDer from cdpre000 where PreCod=123"), "");
}

// The tills take whole units from stock per sale of a derived code: a fraction is refused with
// its reason instead of being stored as another number (0,500 used to become 1).
TEST_F(Dialogos, ADerivedCodeTakesWholeUnitsFromStockOnly) {
  struct Caso {
    const char* baixar;
    const char* gravado;   // nullptr: refused
  };
  const Caso casos[] = {{"0,500", nullptr}, {"2,5", nullptr}, {"0", nullptr}, {"2", "2"}, {"12", "12"}};
  const std::string recusa =
      "Baixar aceita somente unidades inteiras (de 1 a 99999): os PDVs baixam o estoque em unidades inteiras !!!";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.baixar);
    Exec("delete from cdpre00d");
    drv.Dialogs.clear();
    Registro(2, 123, [&](TFPreCad&) {
      drv.Key(VK_F5);
      drv.OnModal("fPreAltInd", [&](TForm& t) {
        auto& d = static_cast<TfPreAltInd&>(t);
        d.cmbTip.SelectByUser(1);
        Digita(d.edtCbaAlt, "17891000009996");
        Digita(d.edtEmb, "12");
        Digita(d.edtBai, c.baixar);
        drv.Click(d.cmdOK);
        if (!c.gravado) {
          EXPECT_EQ(drv.LastMessage(), recusa);
          EXPECT_EQ(drv.Focused(), &d.edtBai);
          drv.Key(VK_ESCAPE);
        }
      });
      drv.Key(VK_INSERT);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Linhas("select PreBai from cdpre00d"),
              c.gravado ? std::vector<std::string>{c.gravado} : std::vector<std::string>{});
  }
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Dialogos, ScaleDataKeysPerSectorWholeSectorNamesAndRefusals) {
  Produto(30, 30, "FILE", "Kg");
  Produto(31, 31, "CONTRA FILE", "Kg");
  Produto(32, 12000, "ALCATRA", "Kg");
  Produto(33, 33, "LINGUICA", "Kg");
  Exec("update cdpre000 set PreBalSet='01ACOUGUE BOVINO E SUINO',PreBalTec=5 where PreCod=30");
  Exec("update cdpre000 set PreBalSet='PADARIA SEM CODIGO' where PreCod=33");
  auto abre = [&](const std::string& oper, int cod, const std::function<void(TFCrgBalDet&)>& roteiro) {
    TModalResult r = Abre<TFCrgBalDet>(
        FCrgBalDet,
        [&](TFCrgBalDet& d) {
          d.oper = oper;
          d.cod = cod;
        },
        roteiro);
    return r;
  };
  abre("I", 0, [&](TFCrgBalDet& d) {
    // Stored sectors listed whole, also one without a code.
    EXPECT_EQ(d.cmbSetor.Items.Count(), 2);
    EXPECT_EQ(d.cmbSetor.Items[0], "ACOUGUE BOVINO E SUINO");   // 22 characters, more than the list used to show
    Digita(d.edtCba, "12000");
    drv.Focus(d.cmbSetor);
    EXPECT_EQ(drv.LastMessage(), "Código muito grande para a balança");
    Digita(d.edtCba, "30");
    drv.Focus(d.cmbSetor);
    EXPECT_EQ(drv.LastMessage(), "Produto já está cadastrado na balança");
    Digita(d.edtCba, "31");
    drv.Focus(d.cmbSetor);
    EXPECT_EQ(d.edtDsc.Text(), "CONTRA FILE");
    Digita(d.edtTec, "5");
    drv.Focus(d.edtVal);   // leaving the key saves: taken in this sector
    EXPECT_EQ(drv.LastMessage(), "Tecla já utilizada neste setor");
    Digita(d.edtTec, "6");
    Digita(d.edtVal, "4");
    drv.Focus(d.edtTec);
    drv.Focus(d.edtVal);
  });
  EXPECT_EQ(Valor("select concat(PreBalSet,'|',PreBalTec,'|',PreVal) from cdpre000 where PreCod=31"),
            "01ACOUGUE BOVINO E SUINO|6|4");
  // A new sector, then a failed update keeps the dialog open with the typing.
  Falha("cdpre000", "update");
  abre("A", 32, [&](TFCrgBalDet& d) {
    drv.Focus(d.cmbSetor);
    drv.Key(VK_INSERT);
    Digita(d.edtNewSetCod, "7");
    Digita(d.edtNewSet, "PADARIA E CONFEITARIA DO BAIRRO");
    drv.Answer(mrOk);
    drv.Focus(d.edtVal);
    EXPECT_EQ(d.cmbSetor.Text(), "PADARIA E CONFEITARI");   // names of up to 20 characters
    EXPECT_EQ(d.ValorSetor(d.cmbSetor.ItemIndex()), "07PADARIA E CONFEITARI");
    drv.Focus(d.edtTec);
    drv.Focus(d.edtVal);
    EXPECT_EQ(drv.LastMessage(), "Os dados da balança não foram gravados, tente novamente !!!");
    EXPECT_EQ(d.ModalResult(), mrNone);
    Repara("cdpre000", "update");
    drv.Focus(d.edtTec);
    drv.Focus(d.edtVal);
  });
  EXPECT_EQ(Valor("select PreBalSet from cdpre000 where PreCod=32"), "07PADARIA E CONFEITARI");
}

TEST_F(Dialogos, AScaleDialogWithoutSectorsSavesNothing) {
  Produto(40, 40, "MORTADELA", "Kg");
  Abre<TFCrgBalDet>(
      FCrgBalDet, [&](TFCrgBalDet& d) { d.oper = "A", d.cod = 40; },
      [&](TFCrgBalDet& d) {
        drv.Focus(d.edtTec);
        drv.Focus(d.edtVal);
        EXPECT_EQ(drv.LastMessage(), "Escolha um setor da balança !!!");
        drv.Key(VK_ESCAPE);
        EXPECT_EQ(d.cod, 0);
      });
  EXPECT_EQ(Valor("select PreBalSet from cdpre000 where PreCod=40"), "");
}

TEST_F(Dialogos, AComponentIsTakenOnceAndAFailedInsertKeepsTheDialog) {
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (555,123,'A')");
  Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (900,'MASSA',100)");
  auto item = [&](const std::function<void(TFPrdCmpIte&)>& roteiro) {
    return Abre<TFPrdCmpIte>(FPrdCmpIte, [&](TFPrdCmpIte& d) { d.cmp = 900; }, roteiro);
  };
  item([&](TFPrdCmpIte& d) {
    Digita(d.edtCba, "555");   // an alternative code stands for its product
    drv.Focus(d.edtPrc);
    EXPECT_EQ(d.edtCba.Text(), "7891000009999");
    drv.Click(d.cmdOK);        // share 0: stays
    EXPECT_EQ(d.ModalResult(), mrNone);
    Digita(d.edtPrc, "0,5");
    drv.Click(d.cmdOK);
  });
  item([&](TFPrdCmpIte& d) {
    Digita(d.edtCba, "7891000009999");
    Digita(d.edtPrc, "1");
    drv.Click(d.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "Produto já faz parte desta composição !!!");
    Exec("delete from cdcmp001");
    Falha("cdcmp001", "insert");
    drv.Click(d.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "O item não foi incluído na composição, tente novamente !!!");
    EXPECT_EQ(d.ModalResult(), mrNone);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdcmp001"), 0);
  // A formula deleted at another workstation takes no component: the dialog says so and closes.
  Repara("cdcmp001", "insert");
  Exec("delete from cdcmp000");
  item([&](TFPrdCmpIte& d) {
    Digita(d.edtCba, "7891000009999");
    Digita(d.edtPrc, "1");
    drv.Click(d.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "O produto composto foi excluído em outra estação; reabra a tela.");
    EXPECT_EQ(d.ModalResult(), mrAbort);
  });
  EXPECT_EQ(Conta("cdcmp001"), 0);
  // Nor does a formula take a component another workstation deleted after the dialog looked it
  // up: the formula is locked and then the component.
  OutraEstacao outra(DM->dbQUIREL.Params);
  Exec("insert into cdcmp000 (PreCod,PreDsc,PrePrd) values (900,'MASSA',100)");
  item([&](TFPrdCmpIte& d) {
    Digita(d.edtCba, "7891000009999");
    Digita(d.edtPrc, "1");
    outra.Em(Momento::AntesDaTrava, [] { return TFPreMan::ExcluiProduto(123); });
    drv.Click(d.cmdOK);
    EXPECT_EQ(drv.LastMessage(), "O produto foi excluído em outra estação; reabra a tela.");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(outra.Agiu());
  EXPECT_EQ(outra.Resultado(), "");
  EXPECT_EQ(Conta("cdcmp001"), 0);
}

}  // namespace
}  // namespace quirel::test
