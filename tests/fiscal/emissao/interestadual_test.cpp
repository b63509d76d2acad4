// Sales to another state: the per-state rows written through the interstate window, the items
// typed in the item dialog of the issue screen, the note built, signed and valid against the
// NF-e 4.00 schema. A taxed item goes at the interstate rate the two states give (from a branch
// in any state; 4 for imported goods), not at the shop's internal one (18); an industry's own
// product that the state's row puts under substitution carries its ICMS and its ICMS-ST by the
// state's MVA and rate, naming the agreement; a lower rate recorded for the state is the one
// taken; an agreement goes with an item only where it binds the destination.
#include <cmath>
#include <map>
#include <vector>

#include "core/servico/dwcliente.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotiteind.h"
#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "products/tabelas/uimpiuf.h"
#include "fiscal/emissao/nota_teste.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class Interestadual : public TelaNfe {
protected:
  void SetUp() override {
    TelaNfe::SetUp();
    // A shop of the normal regime that is also an industry, with the natures of a new
    // installation; a tax code of substitution.
    Exec("update cdfil000 set FilCrt='3',FilInd='S' where FilCod=1");
    Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss,IcmSmp) values "
         "(5,'SUBST TRIB','FF',0,100,0,'S')");
    // Product 2 is the shop's own production.
    Exec("update cdpre000 set PreTipIte='04',PreMVA=30 where PreCod=2");
    // Note 1 goes to a company with its state registration in Rio de Janeiro.
    Exec("delete from cdnot00d where NotOrd=1");
    Exec("update cdnot000 set NotNat=3,NotOpr='E',NotMunIBGE='3304557',NotCep='20040020',NotTipPes=2,NotCnt='S',"
         "NotCfn='N',NotIns='81234567',NotEnd='RUA DO OUVIDOR',NotEndNum='50' where NotOrd=1");
    Reconecta();
  }
  static std::string Codigo(int cod) { return std::to_string(SampleShop::ProductAt(cod, 1).cba); }

  // The product's row for a state, typed in the interstate window.
  void Estado(int cod, const std::string& estado, const std::string& imposto, const std::string& mva,
              const std::string& alq, const std::string& convenio) {
    Abre<TFImpIUF>(
        FImpIUF,
        [&](TFImpIUF& w) {
          w.cod = cod;
          w.acao = 1;
        },
        [&](TFImpIUF& w) {
          w.cmbUF.SelectByUser(w.cmbUF.Items.IndexOf(estado));
          w.cmbImp.SelectByUser(w.cmbImp.Items.IndexOf(imposto));
          for (auto [e, t] : {std::pair{&w.edtMva, mva}, std::pair{&w.edtAlq, alq}}) {
            drv.Focus(*e);
            e->SelectAll();
            drv.Type(t);
          }
          w.cmbPrt.SelectByUser(w.cmbPrt.Items.IndexOf(convenio));
          drv.Click(w.cmdOK);
          EXPECT_EQ(w.ModalResult(), mrOk) << drv.LastMessage();
        });
  }

  // Note 1 with the products `cods` typed in the item dialog (2 of each at its price), built and
  // signed; the document, "" when it did not build. Earlier items of the note are removed.
  std::string Nota(const std::vector<int>& cods) {
    Exec("delete from cdnot00d where NotOrd=1");
    std::string xml;
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      drv.Click(t.cmdPrd);
      ASSERT_EQ(t.pgNfe.ActivePage(), &t.tsIte);
      for (int cod : cods) {
        SCOPED_TRACE(cod);
        DigitaItem(t, Codigo(cod), cod);
      }
      EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), int(cods.size()));
      xml = NotaAssinada(t);
      t.SetModalResult(mrCancel);
    });
    ConfereDocumento(xml, drv.LastMessage());
    EXPECT_EQ(Entre(xml, "idDest"), "2");
    return xml;
  }
  // An item carrying the substitution owed at the destination by the state's row: MVA 40 and
  // rate 20, the ST less the item's own ICMS, the agreement named.
  static void ConfereSubstituicao(const std::string& st, const std::string& convenio) {
    EXPECT_DOUBLE_EQ(std::stod(Entre(st, "pMVAST")), 40);
    EXPECT_DOUBLE_EQ(std::stod(Entre(st, "pICMSST")), 20);
    const long long vBC = Centavos(Entre(st, "vBC")), vBCST = Centavos(Entre(st, "vBCST"));
    EXPECT_EQ(vBCST, std::llround(vBC * 1.4));
    EXPECT_NEAR(double(Centavos(Entre(st, "vICMSST"))), vBCST * 0.20 - double(Centavos(Entre(st, "vICMS"))), 1);
    EXPECT_GT(Centavos(Entre(st, "vICMSST")), 0);
    EXPECT_NE(Entre(st, "infAdProd").find(convenio), std::string::npos) << st;
  }
  // The document's items by their product code.
  static std::map<std::string, std::string> Itens(const std::string& xml) {
    std::map<std::string, std::string> det;
    for (size_t p = xml.find("<det nItem="); p != std::string::npos;) {
      size_t fim = xml.find("</det>", p);
      std::string d = xml.substr(p, fim - p);
      det[Entre(d, "cProd")] = d;
      p = xml.find("<det nItem=", fim);
    }
    return det;
  }
  static long long Centavos(const std::string& v) { return std::llround(std::stod(v) * 100); }
};

TEST_F(Interestadual, EachItemTakesTheRateAndTheSubstitutionRecordedForTheState) {
  Estado(2, "RIO DE JANEIRO", "SUBST TRIB", "40", "20", "Protocolo 21/1991");
  Estado(3, "RIO DE JANEIRO", Valor("select IcmDsc from cdicm000 where IcmCod=1"), "0", "4", "NENHUM");
  ASSERT_EQ(Conta("cdpre00i"), 2);

  const std::string xml = Nota({1, 2, 3});
  std::map<std::string, std::string> det = Itens(xml);
  ASSERT_EQ(det.size(), 3u);

  struct Caso {
    int cod;
    const char *grupo, *cfop, *cst;
    double pICMS;
  } casos[] = {
      {1, "<ICMS00>", "6102", "00", 12},   // taxed, no row for the state: the interstate rate
      {2, "<ICMS10>", "6401", "10", 12},   // own product, substitution by the state's row
      {3, "<ICMS00>", "6102", "00", 4},    // the lower rate recorded for the state
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cod);
    const std::string& d = det[Codigo(c.cod)];
    ASSERT_FALSE(d.empty());
    EXPECT_NE(d.find(c.grupo), std::string::npos);
    EXPECT_EQ(Entre(d, "CFOP"), c.cfop);
    EXPECT_EQ(Entre(d, "CST"), c.cst);
    EXPECT_DOUBLE_EQ(std::stod(Entre(d, "pICMS")), c.pICMS);
    EXPECT_EQ(Centavos(Entre(d, "vICMS")), std::llround(Centavos(Entre(d, "vBC")) * c.pICMS / 100));
  }
  // the substitution: the state's MVA and rate, the agreement named
  ConfereSubstituicao(det[Codigo(2)], "Protocolo 21/1991");
  EXPECT_EQ(det[Codigo(1)].find("<infAdProd>"), std::string::npos);
}

// The interstate rate is the one the branch's state and the destination's give, from a branch in
// any state: 7 from the South and Southeast to the North, Northeast, Centre-West and Espírito
// Santo, 12 between any other two states, 4 for imported goods whatever the states.
TEST_F(Interestadual, TheRateIsTheOneTheTwoStatesGiveFromABranchInAnyState) {
  const std::string rio = "3304557", sp = "3550308", salvador = "2927408";
  struct Caso {
    const char* nome;
    std::string filial, destino;
    const char* origem;   // the goods' origin
    double pICMS;
  } casos[] = {
      {"RJ para SP", rio, sp, "0", 12},          {"BA para SP", salvador, sp, "0", 12},
      {"SP para BA", sp, salvador, "0", 7},      {"SP para RJ", sp, rio, "0", 12},
      {"RJ para BA", rio, salvador, "0", 7},     {"importado, SP para BA", sp, salvador, "1", 4},
      {"importado, RJ para SP", rio, sp, "8", 4}, {"nacional com conteúdo de importação, BA para SP", salvador, sp, "5", 12},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdfil000 set FilMunIBG='" + c.filial + "' where FilCod=1");
    Exec("update cdnot000 set NotMunIBGE='" + c.destino + "' where NotOrd=1");
    Exec(std::string("update cdpre000 set PreOri='") + c.origem + "' where PreCod=1");
    Reconecta();
    const std::string d = Itens(Nota({1}))[Codigo(1)];
    ASSERT_NE(d, "");
    EXPECT_NE(d.find("<ICMS00>"), std::string::npos);
    EXPECT_EQ(Entre(d, "CFOP"), "6102");
    EXPECT_DOUBLE_EQ(std::stod(Entre(d, "pICMS")), c.pICMS);
    EXPECT_EQ(Centavos(Entre(d, "vBC")), Centavos(Entre(d, "vProd")));
    EXPECT_EQ(Centavos(Entre(d, "vICMS")), std::llround(Centavos(Entre(d, "vBC")) * c.pICMS / 100));
    EXPECT_GT(Centavos(Entre(d, "vICMS")), 0);
  }
}

// A soft drink under substitution sold to a company of Rio de Janeiro by a shop that does not
// make it: where the state's row cites an agreement that binds Rio de Janeiro, the item carries
// the ST owed there (the row's MVA and rate, less its own ICMS) and names the agreement; a row
// citing an agreement of other states (one stored before the window refused it) gives no
// citation and no substitution: the goods go taxed at the interstate rate.
TEST_F(Interestadual, AnAgreementGoesWithTheItemOnlyWhereItBindsTheDestination) {
  Exec("update cdpre000 set PreImp=5 where PreCod=4");
  Exec("update cdnot000 set NotNat=4 where NotOrd=1");
  Estado(4, "RIO DE JANEIRO", "SUBST TRIB", "40", "20", "Protocolo 21/1991");

  std::string st = Itens(Nota({4}))[Codigo(4)];
  ASSERT_NE(st, "");
  EXPECT_NE(st.find("<ICMS10>"), std::string::npos) << st;
  EXPECT_EQ(Entre(st, "CFOP"), "6403");
  EXPECT_DOUBLE_EQ(std::stod(Entre(st, "pICMS")), 12);
  ConfereSubstituicao(st, "Protocolo 21/1991");

  Exec("update cdpre00i set PrePrt=1 where PreCod=4");   // Protocolo 28/2009: São Paulo and Minas Gerais
  const std::string xml = Nota({4});
  const std::string sem = Itens(xml)[Codigo(4)];
  ASSERT_NE(sem, "");
  EXPECT_NE(sem.find("<ICMS00>"), std::string::npos) << sem;
  EXPECT_EQ(Entre(sem, "CFOP"), "6102");
  EXPECT_DOUBLE_EQ(std::stod(Entre(sem, "pICMS")), 12);
  EXPECT_EQ(Centavos(Entre(sem, "vICMS")), std::llround(Centavos(Entre(sem, "vBC")) * 0.12));
  EXPECT_EQ(sem.find("vICMSST"), std::string::npos);
  EXPECT_EQ(sem.find("<infAdProd>"), std::string::npos) << sem;
  EXPECT_EQ(xml.find("Protocolo"), std::string::npos);
  EXPECT_EQ(Valor("select NotCnv from cdnot00d where NotOrd=1"), "0");
}

// An industry's own product under substitution sold to a state whose row has no internal rate
// cannot carry the substitution owed there: the dialog says what is missing and writes nothing,
// instead of an item that claims a substitution (CST 10) with none computed. With the rate the
// same item is written.
TEST_F(Interestadual, AnIndustrysSubstitutionWithoutTheDestinationsRateIsNotWritten) {
  Estado(2, "RIO DE JANEIRO", "SUBST TRIB", "40", "0", "Protocolo 21/1991");
  Exec("delete from cdnot00d where NotOrd=1");
  for (auto [alq, escrito] : {std::pair{"0", false}, std::pair{"20", true}}) {
    SCOPED_TRACE(alq);
    Exec(std::string("update cdpre00i set PreIST=") + alq + " where PreCod=2");
    drv.Dialogs.clear();
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
      t.cdsNotAfterScroll();
      drv.Click(t.cmdPrd);
      drv.OnModal("fNotIteInd", [&](TForm& f) {
        auto& d = static_cast<TfNotIteInd&>(f);
        drv.Focus(d.edtCba);
        drv.Type(Codigo(2));
        drv.Key(VK_RETURN);
        ASSERT_EQ(d.prod.cod, 2) << drv.LastMessage();
        drv.Focus(d.edtQtd);
        d.edtQtd.SelectAll();
        drv.Type("2");
        drv.Click(d.cmdOK);
        EXPECT_EQ(d.ModalResult() == mrOk, escrito) << drv.LastMessage();
        if (d.ModalResult() != mrOk) d.SetModalResult(mrCancel);
      });
      drv.Focus(t.dbgIte);
      drv.Key(VK_INSERT);
      t.SetModalResult(mrCancel);
    });
    EXPECT_EQ(Conta("cdnot00d", "NotOrd=1"), escrito ? 1 : 0);
    if (!escrito)
      EXPECT_EQ(drv.LastMessage(),
                "A substituição tributária do produto não pode ser calculada: informe a alíquota interna do Estado RJ "
                "no Imposto Interestadual do produto !!!");
  }
  EXPECT_EQ(Valor("select concat(NotICst,'|',NotISTAlq) from cdnot00d where NotOrd=1"), "10|20.0000");
}

}  // namespace
}  // namespace quirel::test
