// Manual stock movements through the list and the entry window, on the sample shop: entries,
// exits and counts, a count against the balance stored when it is written, refusals, a branch
// coded 3, failures that leave the stock as it was; minimum and maximum stock.
#include <gtest/gtest.h>

#include "products/busca/upreman.h"
#include "products/estoque/estoque.h"
#include "products/estoque/umovest.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace {

using quirel::test::SampleShop;
using quirel::test::ScreenTest;

class MovEst : public ScreenTest {
protected:
  SampleShop::Product p = SampleShop::ProductAt(3);

  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size s;
    s.products = 5;
    s.altCodes = 0;
    s.people = 0;
    SampleShop::Fill(db, s);
    Exec("delete from tbtip009");   // this shop's kinds only
    Exec("insert into tbtip009 (TipCod,TipDsc,TipEnt,TipSai) values ('C','COMPRA AVULSA','S','N'),"
         "('Q','QUEBRA','N','S'),('I','INVENTARIO','A','N')");
    Exec("update cdpre00e set PreQtd=12.5,PreCst=3,PreCsm=3.1,PreCsv=3.2 where PreCod=" + std::to_string(p.cod));
  }
  double Saldo(int fil = 1) {
    return std::stod(Valor("select cast(PreQtd as char) from cdpre00e where PreFil=" + std::to_string(fil) +
                           " and PreCod=" + std::to_string(p.cod)));
  }
  std::vector<std::string> Movimentos() {
    return Linhas("select PreCod,PreFil,PreDat,PreE_S,PreMov,PreQtd,PreUsu from cdpre00m order by PreFil,PreE_S");
  }
  // The entry window as the list opens it; `codigo` typed, then `qtd`, then OK.
  void Registra(int fil, const std::string& E_S, const std::string& codigo, const std::string& qtd,
                const std::function<void(TfMovEstInd&)>& depois = {}) {
    Abre<TfMovEstInd>(
        fMovEstInd,
        [&](TfMovEstInd& f) {
          f.dat = EncodeDate(2024, 3, 15);
          f.fil = fil;
          f.E_S = E_S;
        },
        [&](TfMovEstInd& f) {
          drv.Type(codigo);
          drv.Focus(f.edtQtd);
          drv.Type(qtd);
          drv.Click(f.cmbOK);
          if (depois) depois(f);
          if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
        });
  }
};

TEST_F(MovEst, EntriesExitsAndCountsMoveTheStockAndKeepTheirRow) {
  const std::string cba = std::to_string(p.cba), c = std::to_string(p.cod);
  struct Caso {
    const char* nome;
    const char* E_S;
    const char* qtd;
    std::string mensagem;   // "" when recorded
    const char* linha;      // the row written, "" for none
    double saldo;
  } casos[] = {
      {"contagem abaixo do saldo: saída da diferença", "A", "10", "", "S|I|2,5", 10},
      {"contagem igual ao saldo", "A", "10", "Estoque não necessita de acerto", "", 10},
      {"contagem acima: entrada da diferença", "A", "10,75", "", "E|I|0,75", 10.75},
      {"contagem zero: saída de todo o saldo", "A", "0", "", "S|I|10,75", 0},
      {"entrada", "E", "4", "", "E|C|4", 4},
      {"saída", "S", "1,5", "", "S|Q|1,5", 2.5},
      {"entrada de zero recusada", "E", "0", "Quantidade igual a ZERO somente em acerto de estoque", "", 2.5},
      {"quantidade negativa recusada", "S", "-1", "Quantidade não pode ser menor que ZERO", "", 2.5},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Exec("delete from cdpre00m");
    drv.Dialogs.clear();
    Registra(1, k.E_S, cba, k.qtd);
    EXPECT_EQ(drv.LastMessage(), k.mensagem);
    std::vector<std::string> esperado;
    if (*k.linha) esperado.push_back(c + "|1|15/03/2024|" + k.linha + "|01");
    EXPECT_EQ(Linhas("select PreCod,PreFil,PreDat,PreE_S,PreMov,PreQtd,PreUsu from cdpre00m"), esperado);
    EXPECT_DOUBLE_EQ(Saldo(), k.saldo);
  }
  // The row keeps the costs and the price the window read.
  Exec("delete from cdpre00m");
  Exec("update cdpre00e set PreCst=3,PreCsm=3.1,PreCsv=3.2 where PreCod=" + c);
  Registra(1, "E", cba, "1");
  EXPECT_EQ(Linhas("select PreCst,PreCsm,PreCsv from cdpre00m"), (std::vector<std::string>{"3|3,1|3,2"}));
  EXPECT_DOUBLE_EQ(std::stod(Valor("select cast(PreVnd as char) from cdpre00m")), p.vnd);
}

// A count keeps on its movement row the product's price and the stock row's costs whole, however
// large the product holds them; a value no column holds is refused, in Portuguese, and nothing
// of the movement is written.
TEST_F(MovEst, ACountKeepsPricesAndCostsWholeAndWhatNoColumnHoldsIsRefused) {
  const std::string c = std::to_string(p.cod);
  Exec("update cdpre000 set PreVnd=123456.78 where PreCod=" + c);
  Exec("update cdpre00e set PreCst=123456.78,PreCsm=234567.891,PreCsv=99999999.125 where PreCod=" + c);
  Registra(1, "A", std::to_string(p.cba), "10");
  EXPECT_EQ(drv.LastMessage(), "");
  EXPECT_EQ(Linhas("select PreE_S,PreQtd,PreCst,PreCsm,PreCsv,PreVnd from cdpre00m"),
            (std::vector<std::string>{"S|2,5|123456,78|234567,891|99999999,125|123456,78"}));
  EXPECT_DOUBLE_EQ(Saldo(), 10);

  Exec("delete from cdpre00m");
  dmMessages.clear();
  estoque::TMovimento m;
  m.cod = p.cod;
  m.fil = 1;
  m.dat = EncodeDate(2024, 3, 15);
  m.E_S = "A";
  m.mov = "I";
  m.qtd = 7;
  m.cst = 123456.78;
  m.vnd = 1e12;   // beyond any price a product holds
  m.usu = "01";
  EXPECT_EQ(estoque::GravaMovimento(*DM, m), estoque::TGravacao::Falhou);
  EXPECT_EQ(dmMessages, (std::vector<std::string>{"O valor informado não cabe no campo PreVnd; nada foi gravado."}));
  EXPECT_EQ(Valor("select count(*) from cdpre00m"), "0");
  EXPECT_DOUBLE_EQ(Saldo(), 10);
}

TEST_F(MovEst, ACountTakesTheBalanceStoredWhenItIsWritten) {
  Abre<TfMovEstInd>(
      fMovEstInd,
      [](TfMovEstInd& f) {
        f.dat = EncodeDate(2024, 3, 15);
        f.fil = 1;
        f.E_S = "A";
      },
      [&](TfMovEstInd& f) {
        drv.Type(std::to_string(p.cba));
        drv.Focus(f.edtQtd);
        EXPECT_DOUBLE_EQ(f.edtSldAnt.Value(), 12.5);
        // A sale at the till meanwhile.
        Exec("update cdpre00e set PreQtd=PreQtd-4 where PreCod=" + std::to_string(p.cod) + " and PreFil=1");
        drv.Type("10");
        drv.Click(f.cmbOK);
      });
  EXPECT_EQ(Linhas("select PreE_S,PreQtd from cdpre00m"), (std::vector<std::string>{"E|1,5"}));
  EXPECT_DOUBLE_EQ(Saldo(), 10);
}

TEST_F(MovEst, NoMovementWithoutAProductAndNoneHalfWritten) {
  // A code of no product goes back to 0 and keeps the focus.
  Registra(1, "E", "999999", "3", [&](TfMovEstInd& f) {
    EXPECT_EQ(f.edtCba.Text(), "0");
    EXPECT_EQ(f.ActiveControl(), &f.edtCba);
    EXPECT_EQ(f.CodInt, 0);
  });
  EXPECT_EQ(Conta("cdpre00m"), 0);
  // A product whose tax code is gone is not loaded either.
  drv.Dialogs.clear();
  Exec("update cdpre000 set PreImp=255 where PreCod=" + std::to_string(SampleShop::ProductAt(4).cod));
  Registra(1, "E", std::to_string(SampleShop::ProductAt(4).cba), "3");
  EXPECT_EQ(drv.LastMessage(), "Produto não cadastrado...");
  EXPECT_EQ(Conta("cdpre00m"), 0);
  // The server refuses the stock change, then the movement row: nothing stays.
  for (const char* tabela : {"cdpre00e", "cdpre00m"}) {
    SCOPED_TRACE(tabela);
    drv.Dialogs.clear();
    Falha(tabela, std::string(tabela) == "cdpre00e" ? "update" : "insert");
    Registra(1, "S", std::to_string(p.cba), "2", [&](TfMovEstInd& f) {
      EXPECT_EQ(drv.LastMessage(), "Movimento não gravado, tente novamente !!!");
      EXPECT_EQ(f.ModalResult(), mrNone);   // the window stays with its values
    });
    Repara(tabela, std::string(tabela) == "cdpre00e" ? "update" : "insert");
    EXPECT_EQ(Conta("cdpre00m"), 0);
    EXPECT_DOUBLE_EQ(Saldo(), 12.5);
  }
}

TEST_F(MovEst, TheListRecordsForTheBranchChosenByItsCode) {
  // Branches 1 and 3: the second item is branch 3, not 2.
  Exec("delete from cdpre00e where PreFil=2");
  Exec("delete from cdfil000 where FilCod=2");
  Filial(3, "NORTE");
  Reconecta();
  std::vector<std::string> vistos;
  Abre<TFMovEst>(FMovEst, {}, [&](TFMovEst& f) {
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    EXPECT_EQ(f.cmbE_S.Text(), "ENTRADA");
    f.cmbFil.SelectByUser(1);
    f.cmbE_S.SelectByUser(1);   // SAIDA
    drv.OnModal("fMovEstInd", [&](TForm&) {
      vistos.push_back(std::to_string(fMovEstInd->fil) + fMovEstInd->E_S);
      drv.Type(std::to_string(p.cba));
      drv.Focus(fMovEstInd->edtQtd);
      drv.Type("2");
      drv.Click(fMovEstInd->cmbOK);
    });
    drv.Focus(f.dbg);
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cds.RecordCount(), 1);
    EXPECT_EQ(f.dbg.Columns[2].Field()->DisplayText(), "2,000");
    // A count of that branch is listed as the exit it became; "ACERTO" lists nothing.
    f.cmbE_S.SelectByUser(2);
    drv.OnModal("fMovEstInd", [&](TForm&) {
      drv.Type(std::to_string(p.cba));
      drv.Focus(fMovEstInd->edtQtd);
      drv.Type("0");
      drv.Click(fMovEstInd->cmbOK);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cds.RecordCount(), 0);
    f.cmbE_S.SelectByUser(0);
    EXPECT_EQ(f.cds.RecordCount(), 1);
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(f.ActiveControl(), &f.edtDat);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(vistos, (std::vector<std::string>{"3S"}));
  EXPECT_EQ(Linhas("select PreFil,PreE_S,PreQtd from cdpre00m order by PreE_S"),
            (std::vector<std::string>{"3|E|2", "3|S|2"}));
  EXPECT_DOUBLE_EQ(Saldo(3), 0);
  // Without "TRCFIL" the branch list stays on the current branch.
  Rotina("TRCFIL", 100);
  Abre<TFMovEst>(FMovEst, {}, [&](TFMovEst& f) {
    EXPECT_FALSE(f.cmbFil.Enabled());
    EXPECT_EQ(f.Filial(), 1);
    f.Close();
  });
}

TEST_F(MovEst, MinimumAndMaximumAreStoredAsTyped) {
  Abre<TFPrdAltProp>(
      FPrdAltProp,
      [&](TFPrdAltProp& f) {
        f.cod = p.cod;
        f.fil = 2;
        f.edtEstMin.SetValue(1);
        f.edtEstMax.SetValue(9);
      },
      [&](TFPrdAltProp& f) {
        f.edtEstMin.SetValue(30);
        f.edtEstMax.SetValue(12.5);
        drv.Click(f.btnOK);
      });
  EXPECT_EQ(Linhas("select PreFil,PreMin,PreMax from cdpre00e where PreCod=" + std::to_string(p.cod) +
                   " and (PreMin<>0 or PreMax<>0)"),
            (std::vector<std::string>{"2|30|12,5"}));
}

TEST_F(MovEst, ALetterInTheCodeOpensThePickerAndThePickedProductIsMoved) {
  drv.OnModal("FPreMan", [&](TForm& t) {
    EXPECT_EQ(static_cast<TFPreMan&>(t).edt.Text(), p.dsc.substr(0, 1));
    drv.Type(p.dsc.substr(1));
    drv.Key(VK_DOWN);
    drv.Key(VK_RETURN);
  });
  Registra(1, "E", std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(p.dsc[0])))), "2");
  EXPECT_DOUBLE_EQ(Saldo(), 14.5);
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
