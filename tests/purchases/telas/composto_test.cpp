// Composite production: the components' quantities, the loss and the unit cost, and the
// components taken into stock after a confirmation, all together.
#include <gtest/gtest.h>

#include "purchases/composto/composto.h"
#include "purchases/composto/uprdcmpent.h"
#include "purchases/support/tela_compras.h"
#include "support/outra_estacao.h"

using quirel::test::TelaCompras;

namespace {

TEST(Producao, SharesGiveQuantitiesLossAndTheUnitCostOfWhatTheyYield) {
  struct Caso {
    std::vector<double> prc;
    double q, valor;
    std::vector<double> qtd;
    double perda, custo;
  } casos[] = {
      {{40, 50}, 100, 900, {40, 50}, 10, 10},
      {{100}, 12.5, 50, {12.5}, 0, 4},
      {{0, 0}, 100, 900, {0, 0}, 100, 0},   // shares that account for nothing cost nothing
      {{40, 50}, 0, 900, {0, 0}, 0, 0},
  };
  for (const Caso& c : casos) {
    std::vector<TComponente> itens;
    for (double p : c.prc) itens.push_back({1, p, 0});
    TProducao r = CalculaProducao(itens, c.q, c.valor);
    std::vector<double> qtd;
    for (const TComponente& i : r.itens) qtd.push_back(i.qtd);
    EXPECT_EQ(qtd, c.qtd);
    EXPECT_DOUBLE_EQ(r.perda, c.perda);
    EXPECT_DOUBLE_EQ(r.custo, c.custo);
  }
}

class Composto : public TelaCompras {
protected:
  void SetUp() override {
    TelaCompras::SetUp();
    Produto(10, "7891000100103");
    Produto(11, "7891000100110");
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreAtv) values (12,7891000100127,'PRODUTO 12','UN','S')");
    Exec("update cdpre00e set PreQtd=-5,PreCsm=3 where PreCod=11");
    Exec("update cdpre00e set PreQtd=10,PreCsm=4 where PreCod=10");
    Exec("insert into cdcmp000 (PreCod,PreDsc) values (1,'PORCO INTEIRO')");
    Exec("insert into cdcmp001 (PreCmp,PreCod,PrePrc) values (1,10,40),(1,11,50),(1,12,5)");
  }
};

TEST_F(Composto, ProcessingTakesEveryComponentIntoStockAtTheProductionsCostAfterAConfirmation) {
  Abre<TFPrdCmpEnt>(FPrdCmpEnt, {}, [&](TFPrdCmpEnt& f) {
    EXPECT_EQ(f.cmbPrd.Text(), "001 - PORCO INTEIRO");
    drv.Focus(f.edtQtd);
    drv.Type("100");
    drv.Focus(f.edtVal);
    drv.Type("950");
    drv.Focus(f.edtQtd);
    EXPECT_DOUBLE_EQ(f.edtPrd.Value(), 5);
    EXPECT_DOUBLE_EQ(f.edtCst.Value(), 10);
    EXPECT_EQ(Linhas("select PreCod,PreQtd from cdcmp001 order by PreCod"),
              (std::vector<std::string>{"10|40", "11|50", "12|5"}));
    drv.Answer(mrNo);
    drv.Click(f.cmdPrc);
    EXPECT_EQ(Valor("select PreQtd from cdpre00e where PreCod=10"), "10");
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
    EXPECT_EQ(drv.LastMessage(), "Processamento Concluído !!!");
    drv.Key(VK_ESCAPE);
  });
  // 10 units at 4.00 and 40 at 10.00; a negative stock counts as none; a missing row is made
  EXPECT_EQ(Linhas("select PreCod,PreQtd,round(PreCsm,2),PreCst from cdpre00e where PreFil=1 order by PreCod"),
            (std::vector<std::string>{"10|50|8,8|10", "11|45|10|10", "12|5|10|10"}));
  EXPECT_EQ(Linhas("select PreCst from cdpre000 where PreCod in (10,11,12)"),
            (std::vector<std::string>{"10", "10", "10"}));
  // Each component's entry has its movement row: a production entry ("P") of its quantity, at
  // the production's cost, its new average and its sale price, by the operator.
  const std::vector<std::string> movimentos = {"10|1|E|P|40|10|8,8|10|01", "11|1|E|P|50|10|10|10|01",
                                               "12|1|E|P|5|10|10|0|01"};
  const std::string sqlMov = "select PreCod,PreFil,PreE_S,PreMov,PreQtd,PreCst,PreCsm,PreVnd,PreUsu from cdpre00m "
                             "order by PreCod";
  EXPECT_EQ(Linhas(sqlMov), movimentos);

  // A failing component leaves every stock row as it was, and writes no movement row.
  Falha("cdpre000", "update", "NEW.PreCod=12");
  EXPECT_EQ(ProcessaComposto(1, 1, 100, 950), "Processamento não pôde ser concluído, nada foi gravado !!!");
  EXPECT_EQ(Valor("select PreQtd from cdpre00e where PreCod=10"), "50");
  EXPECT_EQ(Linhas(sqlMov), movimentos);
}

// A formula is entered only while its shares stay within 100 %: at 110 % the entry is refused
// naming the formula, when calculated and when processed, and writes nothing (quantities, stock,
// movements); at 100 % the components take every unit produced, each with its movement row.
TEST_F(Composto, AFormulaPassingAHundredIsRefusedWhereItIsEntered) {
  const std::string recusa =
      "As participações da composição PORCO INTEIRO somam 110,0000%, mais que 100% !!!\r\n"
      "Corrija-a em Produtos Compostos; nada foi gravado.";
  struct Caso {
    int prc12;   // the share of product 12, the others being 40 and 50
    std::string mensagem;
    std::vector<std::string> estoque, movimentos, quantidades;
  } casos[] = {
      {20, recusa, {"10|10", "11|-5"}, {}, {"10|0", "11|0", "12|0"}},
      {10, "Processamento Concluído !!!", {"10|50", "11|45", "12|10"}, {"10|E|P|40", "11|E|P|50", "12|E|P|10"},
       {"10|40", "11|50", "12|10"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.prc12);
    Exec("update cdcmp001 set PrePrc=" + std::to_string(c.prc12) + " where PreCod=12");
    const bool recusada = c.movimentos.empty();
    drv.Dialogs.clear();
    Abre<TFPrdCmpEnt>(FPrdCmpEnt, {}, [&](TFPrdCmpEnt& f) {
      drv.Focus(f.edtQtd);
      drv.Type("100");
      drv.Focus(f.edtVal);
      drv.Type("1000");
      drv.Focus(f.edtQtd);   // calculated: a refused formula says so at once
      EXPECT_EQ(drv.LastMessage(), recusada ? recusa : "");
      if (!recusada) drv.Answer(mrYes);
      drv.Click(f.cmdPrc);   // no confirmation is asked for a refused formula
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      drv.Key(VK_ESCAPE);
    });
    if (recusada) EXPECT_EQ(ProcessaComposto(1, 1, 100, 1000), recusa);
    EXPECT_EQ(Linhas("select PreCod,PreQtd from cdpre00e where PreFil=1 order by PreCod"), c.estoque);
    EXPECT_EQ(Linhas("select PreCod,PreE_S,PreMov,PreQtd from cdpre00m order by PreCod"), c.movimentos);
    EXPECT_EQ(Linhas("select PreCod,ifnull(PreQtd,0) from cdcmp001 order by PreCod"), c.quantidades);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The production is calculated from the formula as it stands, under its lock: a component taken
// out on another workstation after the screen listed the formula takes no quantity, and a formula
// deleted meanwhile is said so at once, not only when processed.
TEST_F(Composto, TheProductionIsCalculatedFromTheFormulaAsItStands) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* nome;
    std::vector<std::string> outra;
    std::string disse;
    double perda;
    std::vector<std::string> quantidades;
  } casos[] = {
      {"componente retirado", {"delete from cdcmp001 where PreCod=12"}, "", 10, {"10|40", "11|50"}},
      {"fórmula excluída", {"delete from cdcmp001", "delete from cdcmp000"},
       "O produto composto foi excluído em outra estação; reabra a tela.", 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("replace into cdcmp000 (PreCod,PreDsc) values (1,'PORCO INTEIRO')");
    Exec("replace into cdcmp001 (PreCmp,PreCod,PrePrc) values (1,10,40),(1,11,50),(1,12,5)");
    drv.Dialogs.clear();
    Abre<TFPrdCmpEnt>(FPrdCmpEnt, {}, [&](TFPrdCmpEnt& f) {
      drv.Focus(f.edtQtd);
      drv.Type("100");
      drv.Focus(f.edtVal);
      drv.Type("900");
      outra.Em(quirel::test::Momento::AntesDaTrava, [&] {
        for (const std::string& s : c.outra)
          if (!DM->FazGeral(s, 'E')) return std::string("falhou");
        return std::string();
      });
      drv.Focus(f.edtQtd);
      EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
      EXPECT_DOUBLE_EQ(f.edtPrd.Value(), c.perda);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(Linhas("select PreCod,ifnull(PreQtd,0) from cdcmp001 order by PreCod"), c.quantidades);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
