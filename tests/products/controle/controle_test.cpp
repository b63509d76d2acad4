// The product control centre: the month window, a branch's costs and real mark-up, the sales
// of the five months for every branch or one, switching a product off and on, and the stock
// column of the product list.
#include "platform/rtl/inifiles.h"
#include "products/cadastro/cadastro.h"
#include "products/cadastro/estatistica.h"
#include "products/controle/ucntprd.h"
#include "products/estoque/umovest.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"

namespace quirel::test {
namespace {

class TelaControle : public Cadastro {
protected:
  void Abre(const std::function<void(TfCntPrd&)>& roteiro) { ScreenTest::Abre<TfCntPrd>(fCntPrd, {}, roteiro); }
};

class Controle : public TelaControle {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    drv.SetNow(EncodeDate(2020, 1, 15) + 0.4);
    Produto(1, 7891000000011, "QUEIJO PRATO", "Kg", 1, 5, -5);
    Exec("update cdpre000 set PreVnd=15 where PreCod=1");
    Exec("update cdpre00e set PreCst=10,PreCsv=0,PreCsm=8 where PreCod=1 and PreFil=1");
    Exec("update cdpre00e set PreCst=12,PreCsv=12.5,PreCsm=0 where PreCod=1 and PreFil=2");
    Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (555,1,'A')");
    // Sales: January 2020 in both branches, a return in December, last January in branch 1.
    Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupBai,CupQtd,CupDev) values "
         "(1,'20200110100000',1,1,1,'2020-01-10',1,1,2,'N'),"
         "(2,'20200111100000',1,1,2,'2020-01-11',1,1,1.5,'N'),"
         "(1,'20200131100000',2,1,2,'2020-01-31',1,2,1,'N'),"
         "(1,'20191205100000',1,1,1,'2019-12-05',1,1,4,'S'),"
         "(1,'20191206100000',1,1,1,'2019-12-06',1,1,0.25,'N'),"
         "(1,'20190120100000',1,1,1,'2019-01-20',1,1,7,'N')");
    TIniFile ini(produtos::CaminhoAAMM());
    ini.WriteInteger("ESTATISTICA", "MES2", -1);
    ini.WriteInteger("ESTATISTICA", "MES5", -12);
  }
  void Carrega(TfCntPrd& f, const std::string& codigo) {
    Digita(f.edtCba, codigo);
    drv.Key(VK_RETURN);
  }
  static std::vector<std::string> Meses(TfCntPrd& f) {
    return {f.labMes1.Caption, f.labMes2.Caption, f.labMes3.Caption, f.labMes4.Caption, f.labMes5.Caption};
  }
  static std::vector<double> Vendas(TfCntPrd& f) {
    return {f.edtQtd1.Value(), f.edtQtd2.Value(), f.edtQtd3.Value(), f.edtQtd4.Value(), f.edtQtd5.Value()};
  }
};

TEST_F(Controle, MonthsBranchFiguresAndSalesOfEveryBranchOrOne) {
  Abre([&](TfCntPrd& f) {
    EXPECT_EQ(Meses(f), (std::vector<std::string>{"JAN/2020", "DEZ/2019", "NOV/2019", "OUT/2019", "JAN/2019"}));
    Carrega(f, "555");   // an alternative code gives way to the barcode
    EXPECT_EQ(f.edtCba.Text(), "7891000000011");
    EXPECT_EQ(f.edtDsc.Text(), "QUEIJO PRATO");
    EXPECT_TRUE(f.ckbAtv.Checked());
    // Branch 1: last cost 10 and average 8 against the price 15; no sale cost.
    struct Caso {
      int fil;
      const char *ult, *realUlt, *csv, *realCsv, *csm, *realCsm;
    } casos[] = {{1, "10,00", "50,000", "0,00", "", "8,00", "87,500"},
                 {2, "12,00", "25,000", "12,50", "20,000", "0,00", ""}};
    for (const Caso& c : casos) {
      ASSERT_TRUE(f.cdsEstxFil.Locate("PreFil", {Variant(c.fil)}));
      EXPECT_EQ(f.edtUltCst.Text(), c.ult) << c.fil;
      EXPECT_EQ(f.edtRealUlt.Text(), c.realUlt) << c.fil;
      EXPECT_EQ(f.edtCsv.Text(), c.csv) << c.fil;
      EXPECT_EQ(f.edtRealCsv.Text(), c.realCsv) << c.fil;
      EXPECT_EQ(f.edtCsm.Text(), c.csm) << c.fil;
      EXPECT_EQ(f.edtRealCsm.Text(), c.realCsm) << c.fil;
    }
    // Every branch, returns left out, baixa units counted.
    EXPECT_EQ(Vendas(f), (std::vector<double>{5.5, 0.25, 0, 0, 7}));
    // A click on branch 2's row: only its sales, for an operator who may see other branches.
    f.dbgEst.CellClicked(2, 0);
    EXPECT_EQ(Vendas(f), (std::vector<double>{3.5, 0, 0, 0, 0}));
    Rotina("TRCFIL", 100);
    f.dbgEst.CellClicked(1, 0);
    EXPECT_EQ(Vendas(f), (std::vector<double>{3.5, 0, 0, 0, 0}));   // unchanged
    drv.Key(VK_ESCAPE);
  });
  // The product list's stock column: the stock, with its unit, of the branch the operator works in.
  for (auto [fil, estoque] : {std::pair{1, "5 Kg"}, std::pair{2, "-5 Kg"}}) {
    SCOPED_TRACE(fil);
    Exec("update cdfil000 set FilAtu=if(FilCod=" + std::to_string(fil) + ",'S','N')");
    Reconecta();
    Abre([&](TfCntPrd& f) {
      Carrega(f, "555");
      ASSERT_TRUE(f.cdsProd.Locate("PreCod", {Variant(1)}));
      EXPECT_EQ(f.cdsProd.FieldByName("PreEst").AsString(), estoque);
      drv.Key(VK_ESCAPE);
    });
  }
  struct Estoque {
    double qtd;
    const char* texto;
  } estoques[] = {{2.5, "2,500 UN"}, {3, "3 UN"}, {0, ""}, {-1234, "-1.234 UN"}};
  for (const Estoque& e : estoques) EXPECT_EQ(TfCntPrd::TextoEstoque(e.qtd, "UN"), e.texto) << e.qtd;
}

// Stock an entry brings in on another workstation between the check and the "Yes" keeps the
// product active: the stock is counted again under the product's lock.
TEST_F(Controle, StockArrivingBeforeTheYesKeepsTheProductActive) {
  Produto(3, 7891000000035, "QUEIJO PRATO", "Kg", 1, 0, 0);
  OutraEstacao outra(DM->dbQUIREL.Params);
  Abre([&](TfCntPrd& f) {
    Carrega(f, "7891000000035");
    outra.Em(Momento::AntesDaTrava, [] {
      return DM->FazGeral("update cdpre00e set PreQtd=4 where PreCod=3 and PreFil=2", 'E') ? "entrou" : "";
    });
    drv.Answer(mrYes);
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.LastMessage(), "Produto somente poderá ser desativado se não possuir estoque!!!");
    EXPECT_TRUE(f.ckbAtv.Checked());
    f.Close();
  });
  EXPECT_EQ(outra.Resultado(), "entrou");
  EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=3"), "S");
}

TEST_F(Controle, AProductIsSwitchedOffOnlyWithoutStockAndTheBoxShowsTheStoredFlag) {
  Produto(2, 7891000000028, "MUSSARELA", "Kg", 1, 5, 0);
  Abre([&](TfCntPrd& f) {
    // Stock left in a branch: refused.
    Carrega(f, "7891000000028");
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.LastMessage(), "Produto somente poderá ser desativado se não possuir estoque!!!");
    EXPECT_TRUE(f.ckbAtv.Checked());
    // 5 and -5: nothing in stock on the whole. No keeps it, a failed update says so.
    Carrega(f, "7891000000011");
    drv.Answer(mrNo);
    drv.Click(f.ckbAtv);
    EXPECT_TRUE(f.ckbAtv.Checked());
    Falha("cdpre000", "update");
    drv.Answer(mrYes);
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.LastMessage(), "Produto não pode ser desativado agora, tente novamente mais tarde");
    EXPECT_TRUE(f.ckbAtv.Checked());
    Repara("cdpre000", "update");
    drv.Answer(mrYes);
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.LastMessage(), "Este Produto sairá do rol de produtos ativos, Confirma");
    EXPECT_FALSE(f.ckbAtv.Checked());
    EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=1"), "N");
    drv.Answer(mrYes);
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.LastMessage(), "Este Produto retornará ao rol de produtos ativos, Confirma");
    EXPECT_TRUE(f.ckbAtv.Checked());
    drv.Focus(f.edtCba);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=1"), "S");
}

TEST_F(Controle, UnknownCodesShowNothingAndTheStockLimitsAreKept) {
  Abre([&](TfCntPrd& f) {
    Carrega(f, "999");
    EXPECT_EQ(drv.LastMessage(), "Produto não cadastrado...");
    EXPECT_EQ(f.edtDsc.Text(), "");
    EXPECT_TRUE(f.cdsEstxFil.IsEmpty());
    Carrega(f, "7891000000011");
    ASSERT_TRUE(f.cdsEstxFil.Locate("PreFil", {Variant(2)}));
    drv.OnModal("FPrdAltProp", [&](TForm& t) {
      auto& p = static_cast<TFPrdAltProp&>(t);
      EXPECT_EQ(p.edtDsc.Text(), "QUEIJO PRATO");
      EXPECT_EQ(p.fil, 2);
      EXPECT_EQ(p.cod, 1);
      Digita(p.edtEstMin, "3");
      Digita(p.edtEstMax, "9");
      drv.Click(p.btnOK);
    });
    EXPECT_TRUE(drv.Popup(f.dbgEst, "mnuMinMax"));
    EXPECT_EQ(f.cdsEstxFil.FieldByName("PreMin").AsFloat(), 3);
    // The last purchases, newest first, only processed entries.
    Exec("insert into cdpes000 (PesCod,PesNom) values (70,'LATICINIOS SUL')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (7,70)");
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntDat,EntPrc) values (1,1,7,'2019-11-02','S'),"
         "(2,1,7,'2019-12-20','S'),(3,1,7,'2020-01-10','N')");
    Exec("insert into cdent00d (EntIde,EntIte,EntCod,EntQtd,EntCstEmb) values (1,1,1,10,8.5),(2,1,1,12,9.25),"
         "(3,1,1,99,1)");
    drv.ClickTab(f.pgc, 1);
    std::vector<std::string> compras;
    for (f.cdsUltCmp.First(); !f.cdsUltCmp.Eof(); f.cdsUltCmp.Next())
      compras.push_back(f.cdsUltCmp.FieldByName("ForRaz").AsString() + "|" +
                        f.cdsUltCmp.FieldByName("EntCstEmb").DisplayText());
    EXPECT_EQ(compras, (std::vector<std::string>{"LATICINIOS SUL|9,25", "LATICINIOS SUL|8,50"}));
    drv.ClickTab(f.pgc, 0);
    drv.Focus(f.edtCba);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select concat(PreMin,'|',PreMax) from cdpre00e where PreCod=1 and PreFil=2"), "3.0000|9.0000");
}

// The limits window shows two decimals while the manual entry item stores a minimum of three: OK
// with nothing typed writes nothing, and a maximum typed goes with the minimum as stored, never
// its rounding.
TEST_F(Controle, TheStockLimitsLeftAsShownAreWrittenBackAsStored) {
  Exec("update cdpre00e set PreMin=2.125,PreMax=40.555 where PreCod=1 and PreFil=2");
  struct Caso {
    const char* nome;
    const char* maximo;   // typed into the maximum; nullptr: OK with nothing typed
    const char* depois;
  } casos[] = {{"nada digitado", nullptr, "2.1250|40.5550"}, {"máximo digitado", "50", "2.1250|50.0000"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Abre([&](TfCntPrd& f) {
      Carrega(f, "7891000000011");
      ASSERT_TRUE(f.cdsEstxFil.Locate("PreFil", {Variant(2)}));
      drv.OnModal("FPrdAltProp", [&](TForm& t) {
        auto& p = static_cast<TFPrdAltProp&>(t);
        EXPECT_EQ(p.edtEstMin.DisplayText(), "2,13");
        drv.Focus(p.edtEstMin);
        drv.Focus(p.edtEstMax);
        if (c.maximo) Digita(p.edtEstMax, c.maximo);
        drv.Click(p.btnOK);
      });
      EXPECT_TRUE(drv.Popup(f.dbgEst, "mnuMinMax"));
      drv.Focus(f.edtCba);
      drv.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Valor("select concat(PreMin,'|',PreMax) from cdpre00e where PreCod=1 and PreFil=2"), c.depois);
  }
}

// Nothing typed is nothing to look up: leaving the code for the list, Enter or Tab in it say
// nothing, and the product shown stays.
TEST_F(Controle, AnEmptyCodeIsNoLookup) {
  Abre([&](TfCntPrd& f) {
    const struct {
      const char* texto;
      WORD tecla;   // 0: the focus leaves for the list
    } casos[] = {{"", 0}, {"0", 0}, {"", VK_RETURN}, {"", VK_TAB}, {"0", VK_TAB}};
    for (const auto& c : casos) {
      drv.Focus(f.edtCba);
      f.edtCba.SetText(c.texto);
      if (c.tecla) drv.Key(c.tecla);
      else drv.Focus(f.dbgProd);
    }
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    Carrega(f, "7891000000011");
    drv.Focus(f.edtCba);
    f.edtCba.SetText("");
    drv.Focus(f.dbgProd);
    EXPECT_EQ(f.edtDsc.Text(), "QUEIJO PRATO");
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    drv.Focus(f.edtCba);
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(Controle, TheListLoadsTheProductItPointsAtAndOpensTheRegister) {
  Produto(2, 7891000000028, "MUSSARELA", "Kg", 1, 2.5, 0);
  Abre([&](TfCntPrd& f) {
    Carrega(f, "7891000000028");
    drv.Focus(f.dbgProd);
    f.cdsProd.First();
    drv.Key(VK_DOWN);   // by name: MUSSARELA, then QUEIJO PRATO
    EXPECT_EQ(f.edtCba.Text(), "7891000000011");
    EXPECT_EQ(f.edtDsc.Text(), "QUEIJO PRATO");
    drv.Key(VK_DELETE);   // ignored
    EXPECT_EQ(Conta("cdpre000"), 2);
    drv.OnModal("FPreCad", [&](TForm& t) {
      auto& c = static_cast<TFPreCad&>(t);
      EXPECT_EQ(c.acao, 2);
      EXPECT_EQ(c.cod, 1);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(drv.ModalShown.back(), "FPreCad");
    drv.Key(VK_ESCAPE);
  });
}

// The sample shop's products, listed by name.
class ControleLoja : public TelaControle {
protected:
  static constexpr int kProdutos = 40;
  void SetUp() override {
    Cadastro::SetUp();
    SampleShop::Size s;
    s.products = kProdutos;
    s.altCodes = 0;
    s.people = 0;
    SampleShop::Fill(db, s);
  }
  // The first product of the sample shop sold by the unit whose name begins with `nome`, other
  // than product `exceto`.
  static SampleShop::Product Primeiro(const std::string& nome, int exceto = 0) {
    for (int i = 1; i <= kProdutos; ++i)
      if (SampleShop::Product p = SampleShop::ProductAt(i); p.dsc.rfind(nome, 0) == 0 && p.und == "UN" && i != exceto)
        return p;
    ADD_FAILURE() << "no " << nome;
    return {};
  }
  // Space in the list: the code of the product the register opens for.
  int Espaco(TfCntPrd& f) {
    int aberto = -1;
    drv.OnModal("FPreCad", [&](TForm& t) {
      aberto = static_cast<TFPreCad&>(t).cod;
      drv.Key(VK_ESCAPE);
    });
    drv.Focus(f.dbgProd);
    drv.Key(VK_SPACE);
    return aberto;
  }
};

// A code typed and Tab show the product below and put the list on it, so Space opens that
// product's register (it opened the list's first product, and a clerk who changed its price or
// tax code changed another product); a product the list does not hold (no stock row in this
// branch) is still the one shown and the one opened.
TEST_F(ControleLoja, SpaceOpensTheProductTypedNeverTheRowTheListWasOn) {
  const SampleShop::Product refri = Primeiro("REFRIGERANTE"), outro = Primeiro("", refri.cod);
  Exec("delete from cdpre00e where PreFil=1 and PreCod=" + std::to_string(outro.cod));
  Abre([&](TfCntPrd& f) {
    ASSERT_FALSE(f.cdsProd.IsEmpty());
    ASSERT_NE(f.cdsProd.FieldByName("PreCod").AsInteger(), refri.cod);   // the list starts elsewhere
    Digita(f.edtCba, std::to_string(refri.cba));
    drv.Key(VK_TAB);
    EXPECT_EQ(f.edtDsc.Text(), refri.dsc);
    EXPECT_EQ(drv.Focused(), &f.dbgProd);
    EXPECT_EQ(f.cdsProd.FieldByName("PreCod").AsInteger(), refri.cod);
    EXPECT_EQ(Espaco(f), refri.cod);
    // Enter keeps the focus in the code; the list, clicked then, still points at what is shown.
    Digita(f.edtCba, std::to_string(outro.cba));
    drv.Key(VK_RETURN);
    EXPECT_EQ(f.edtDsc.Text(), outro.dsc);
    EXPECT_EQ(Espaco(f), outro.cod);
    // Moving in the list loads the row it moves to, and Space opens that one.
    drv.Key(VK_DOWN);
    const int linha = static_cast<int>(f.cdsProd.FieldByName("PreCod").AsInteger());
    EXPECT_EQ(f.edtDsc.Text(), Trim(f.cdsProd.FieldByName("PreDsc").AsString()));
    EXPECT_EQ(Espaco(f), linha);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

// Tab goes back and forth between the code and the list: the code's Tab loads the product and
// goes to the list, the list's Tab goes back to the code (it went on to the page control, and
// the next code typed went nowhere).
TEST_F(ControleLoja, TabInTheListGoesBackToTheBarcode) {
  const SampleShop::Product refri = Primeiro("REFRIGERANTE");
  Abre([&](TfCntPrd& f) {
    drv.Focus(f.dbgProd);
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), &f.edtCba);
    Digita(f.edtCba, std::to_string(refri.cba));
    drv.Key(VK_TAB);
    EXPECT_EQ(f.edtDsc.Text(), refri.dsc);
    EXPECT_EQ(drv.Focused(), &f.dbgProd);
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), &f.edtCba);
    EXPECT_EQ(f.edtDsc.Text(), refri.dsc);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

}  // namespace
}  // namespace quirel::test
