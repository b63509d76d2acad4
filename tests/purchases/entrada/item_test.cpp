// The purchase item: barcodes, matching, the shop's ICMS code, relieved ICMS, pack size,
// quantity, costs, the NBR 5891 price and the signals.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "nfe/nfe.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/support/banco_compras.h"

using quirel::test::BancoCompras;

namespace {

TEST(ArredondaABNT, HalvesGoToTheEvenCentAndFurtherDigitsDecide) {
  struct Caso {
    double v, r;
  } casos[] = {{1.3 * 3.8461, 5.00}, {2.345, 2.34}, {2.355, 2.36}, {2.3451, 2.35}, {2.345009, 2.34},
               {2.34502, 2.35},      {2.344, 2.34}, {-2.355, -2.36}, {0.125, 0.12}, {0.135, 0.14},
               {10, 10},             {0, 0}};
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(ArredondaABNT(c.v), c.r) << c.v;
}

TEST(EanUtilizavel, OnlyValidEan13AndCodesOf8Or14CharactersCount) {
  struct Caso {
    const char* ean;
    int64_t r;
  } casos[] = {{"SEM GTIN", 0},        {"7891000100103", 7891000100103LL}, {"7891000100104", 0},
               {"17891000100100", 17891000100100LL}, {"12345670", 12345670},  {"1234567A", 0},
               {"", 0},                {"789100010010", 0},               {"07891000100103", 7891000100103LL}};
  for (const Caso& c : casos) EXPECT_EQ(EanUtilizavel(c.ean), c.r) << c.ean;
}

class Item : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    Produto(10, "7891000100103", "UN", 6.50, 30);
    Produto(20, "7896000000019", "KG", 20, 30);
    Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (7898000000015,10,'A')");
  }
  TEntPrd Novo(nfe::TdfCRT crt = nfe::crtRegimeNormal) {
    TEntPrd p;
    p.fil = 1;
    p.ide = 1;
    p.ite = 1;
    p.EmitCod = 3;
    p.EmitCrt = crt;
    return p;
  }
  static Currency C(double v) { return Currency(v); }
};

TEST_F(Item, BarcodesFindTheProductTributaryFirstAndGtin14AsItsUnit) {
  struct Caso {
    int64_t trib, com;
    int cod;
    int64_t ean;
  } casos[] = {
      {17891000100100LL, 0, 10, 7891000100103LL},      // GTIN-14: digits 2 to 13 and their own check digit
      {0, 7891000100103LL, 10, 7891000100103LL},
      {7898000000015LL, 0, 10, 7898000000015LL},       // an alternative code
      {7890000000000LL, 7896000000019LL, 20, 7896000000019LL},   // tributary unknown: the commercial one
      {7890000000000LL, 0, 0, 7890000000000LL},
      {0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    TEntPrd p = Novo();
    p.oCod = "X";
    p.oTEan = c.trib;
    p.oCEan = c.com;
    EXPECT_EQ(p.BuscaIntFor(), c.cod) << c.trib;
    EXPECT_EQ(p.cCod(), c.cod) << c.trib;
    EXPECT_EQ(p.oEAN, c.ean) << c.trib;
    EXPECT_FALSE(p.JaVinc());
  }
}

TEST_F(Item, ASavedLinkWinsAndUnlinkingRemovesOnlyThatProductsSupplierCode) {
  Produto(30, "7891111111119", "UN", 5, 30);
  TEntPrd p = Novo();
  p.oCod = "FOR-9";
  p.oCEan = 7891000100103LL;
  p.oCUnd = "CX";
  p.oCEmb = 12;
  EXPECT_EQ(p.BuscaIntFor(), 10);
  p.SetcCod(30);
  p.SetcnvUnd("CX");
  p.SetcnvEmb(6);
  p.cnvInd = 2;
  ASSERT_EQ(p.VincularProduto(), 0);
  TEntPrd q = Novo();
  q.oCod = "FOR-9";
  q.oCEan = 7891000100103LL;
  EXPECT_EQ(q.BuscaIntFor(), 30);
  EXPECT_TRUE(q.JaVinc());
  EXPECT_EQ(q.cUnd, "CX");
  EXPECT_EQ(q.cEmb, 6);
  EXPECT_DOUBLE_EQ(q.cnvInd, 2);
  // the supplier's EAN recorded for product 30, a code of product 10 with the same number, and
  // one registered by hand
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (7891000100110,30,'A'),(7891000100127,30,'D')");
  q.oEAN = 7891000100110LL;
  EXPECT_EQ(q.DesvincularProduto(), 0);
  q.oEAN = 7898000000015LL;   // product 10's alternative: not this product's
  EXPECT_EQ(q.DesvincularProduto(), 0);
  EXPECT_FALSE(q.VerificaVinculo());
  EXPECT_EQ(Linhas("select PreAlt,PreCod from cdpre00d order by PreAlt"),
            (std::vector<std::string>{"7891000100127|30", "7898000000015|10"}));
  EXPECT_EQ(q.BuscaIntFor(), 10);   // the barcodes again
}

// The import looks up what a whole note needs at once (BuscaNota); each item must end exactly as
// its own one-row look-ups would have left it: links compared as the server compares codes
// (letter case, accents, blanks at the end), a link winning over a barcode and none for a
// product no longer registered, of two products with one barcode the one the look-up meets
// first, inactive products, alternative codes, a product's own barcode before another's
// alternative code of the same number, GTIN-14 and a 14-digit code with a leading zero.
TEST_F(Item, TheWholeNotesLookUpsMatchEveryItemAsItsOwnLookUpsDo) {
  Produto(30, "7891111111111", "UN", 5, 30);
  Produto(31, "7891111111111", "CX", 7, 40);   // the same barcode as 30
  Produto(32, "7892222222222", "UN", 3, 30);
  Produto(33, "7893333333333", "UN", 4, 30);
  Exec("update cdpre000 set PreAtv='N' where PreCod=32");
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (7893333333333,10,'A')");
  Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'ab-1',30,'CX',6,2),"
       "(3,'CAFÉ',20,'KG',1,1.5),(3,'FORA',999,'UN',1,1),(3,'LIGADO',10,'UN',1,1),(4,'OUTRO',31,'UN',1,1)");
  struct Caso {
    const char* cProd;
    const char* cEAN;
    const char* cEANTrib;
    int cod;
  } casos[] = {
      {"AB-1", "SEM GTIN", "SEM GTIN", 30},
      {"ab-1 ", "SEM GTIN", "SEM GTIN", 30},
      {"cafe", "SEM GTIN", "SEM GTIN", 20},
      {"FORA", "SEM GTIN", "SEM GTIN", 0},                // its product is gone
      {"LIGADO", "7892222222222", "SEM GTIN", 10},
      {"LIGADO", "SEM GTIN", "SEM GTIN", 10},
      {"OUTRO", "SEM GTIN", "SEM GTIN", 0},              // another supplier's link
      {"DUPLO", "7891111111111", "SEM GTIN", 30},
      {"INATIVO", "7892222222222", "SEM GTIN", 32},
      {"ALT", "SEM GTIN", "07898000000015", 10},
      {"PROPRIO", "7893333333333", "SEM GTIN", 33},
      {"ZERO", "SEM GTIN", "07896000000019", 20},
      {"GTIN", "7890000000000", "17891000100100", 10},
      {"NADA", "7892222222222", "17890000000007", 32},   // the tributary unknown: the commercial
      {"NENHUM", "SEM GTIN", "17890000000007", 0},
  };
  quirel::test::NFeCompra n;
  n.itens.clear();
  for (const Caso& c : casos) {
    quirel::test::ItemCompra it;
    it.cProd = c.cProd;
    it.cEAN = c.cEAN;
    it.cEANTrib = c.cEANTrib;
    n.itens.push_back(it);
  }
  nfe::TNFe doc;
  ASSERT_EQ(doc.SetXMLString(n.Xml()), "");
  ASSERT_EQ(doc.Det.Count(), static_cast<int>(std::size(casos)));
  const TBuscaNota busca = BuscaNota(doc, 3, 1);
  for (int i = 0; i < doc.Det.Count(); ++i) {
    SCOPED_TRACE(casos[i].cProd);
    TEntPrd nota = Novo(), proprio = Novo();
    nota.UsaBusca(&busca);
    nota.CapturaOriginalXML(doc.Det[i]);
    proprio.CapturaOriginalXML(doc.Det[i]);
    EXPECT_EQ(nota.cCod(), casos[i].cod);
    EXPECT_EQ(proprio.cCod(), casos[i].cod);
    EXPECT_EQ(nota.JaVinc(), proprio.JaVinc());
    EXPECT_EQ(nota.cnvInd, proprio.cnvInd);
    EXPECT_EQ(nota.CamposOriginal(), proprio.CamposOriginal());
    EXPECT_EQ(nota.CamposEntrada(), proprio.CamposEntrada());
    EXPECT_EQ(nota.pDsc, proprio.pDsc);
    EXPECT_EQ(nota.pUnd(), proprio.pUnd());
    EXPECT_EQ(nota.pEst(), proprio.pEst());
    EXPECT_EQ(nota.pIcmImp(), proprio.pIcmImp());
    EXPECT_EQ(nota.pIcmSmp(), proprio.pIcmSmp());
  }
}

// Letting go of a product ("Alterar Vínculo") touches nothing stored: the saved link and the
// supplier's barcode recorded for the product stay until the link to the product chosen instead
// is stored, which then takes that barcode away from the product let go (not when the same
// product is chosen again).
TEST_F(Item, LettingGoOfAProductKeepsItsSavedLinkUntilTheNewOneIsStored) {
  Produto(30, "7891111111119", "UN", 5, 30);
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values (7891000100110,10,'A')");
  struct Caso {
    const char* nome;
    int escolhido;
    std::vector<std::string> codigos;   // the supplier's code and product 10's alternative
  } casos[] = {
      {"outro produto", 30, {"7898000000015|10"}},
      {"o mesmo produto", 10, {"7891000100110|10", "7898000000015|10"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdpre00x");
    Exec("insert ignore into cdpre00d (PreAlt,PreCod,PreTip) values (7891000100110,10,'A')");
    Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'FOR-9',10,'CX',12,1)");
    TEntPrd p = Novo();
    p.oCod = "FOR-9";
    ASSERT_EQ(p.BuscaIntFor(), 10);
    p.oEAN = 7891000100110LL;
    p.SoltaProduto();
    EXPECT_EQ(p.cCod(), 0);
    EXPECT_FALSE(p.JaVinc());
    EXPECT_EQ(Scalar("select PreCod from cdpre00x where PreFor=3 and PreCodFor='FOR-9'"), "10");
    EXPECT_EQ(Scalar("select count(*) from cdpre00d where PreAlt=7891000100110"), "1");
    p.SetcCod(c.escolhido);
    ASSERT_EQ(p.VincularProduto(), 0);
    EXPECT_TRUE(p.JaVinc());
    EXPECT_EQ(Scalar("select PreCod from cdpre00x where PreFor=3 and PreCodFor='FOR-9'"), std::to_string(c.escolhido));
    EXPECT_EQ(Linhas("select PreAlt,PreCod from cdpre00d order by PreAlt"), c.codigos);
  }
}

// The price to put into effect, the markup, the suggestion and the signals belong to the linked
// product: linking another one brings its own, so a price typed for the first (and accepted as
// a divergence) is never taken for the second; loading the same product again keeps them.
TEST_F(Item, AnotherProductBringsItsOwnPriceMarkupAndSuggestion) {
  Produto(30, "7891111111119", "UN", 10.49, 50);
  struct Caso {
    const char* nome;
    int depois;
    double efe, lcr, sug;
    int sigVnd;
  } casos[] = {
      {"outro produto", 30, 10.49, 50, 7.50, 0},
      {"o mesmo produto", 10, 32.90, 30, 6.50, 2},
      {"nenhum produto", 0, 0, 0, 5.00, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TEntPrd p = Novo();
    p.SetcCod(10);
    p.cCstVnd = 5;
    p.CalcSugVenda();
    ASSERT_DOUBLE_EQ(p.cVndSug, 6.50);
    p.cVndEfe = 32.90;   // typed for product 10, above its suggestion, and accepted
    p.sigVnd = 2;
    p.SetcCod(c.depois);
    EXPECT_DOUBLE_EQ(p.cVndEfe, c.efe);
    EXPECT_DOUBLE_EQ(p.pLcr, c.lcr);
    EXPECT_DOUBLE_EQ(p.cVndSug, c.sug);
    EXPECT_EQ(p.sigVnd, c.sigVnd);
  }
}

TEST_F(Item, TheShopsIcmsCodeFollowsCfopCstAndRates) {
  struct Caso {
    nfe::TdfCRT crt;
    const char* cfop;
    nfe::TdfCSTIcms cst;
    double alq, red, vicms, vprod;
    int cod;
  } casos[] = {
      {nfe::crtRegimeNormal, "6102", nfe::cst00, 18, 0, 18, 100, 999},   // from another state
      {nfe::crtRegimeNormal, "5405", nfe::cst60, 0, 0, 0, 100, 2},
      {nfe::crtRegimeNormal, "5102", nfe::cst00, 18, 0, 18, 100, 1},
      {nfe::crtRegimeNormal, "5102", nfe::cst40, 0, 0, 0, 100, 3},
      {nfe::crtRegimeNormal, "5102", nfe::cst20, 18, 50, 9, 100, 4},
      {nfe::crtRegimeNormal, "5102", nfe::cst20, 7, 10, 7, 100, 5},      // by the effective rate
      {nfe::crtRegimeNormal, "5102", nfe::cst20, 7, 10, 7, 0, 999},      // no net value: none
      {nfe::crtRegimeNormal, "5102", nfe::cst00, 12, 0, 12, 100, 999},
      {nfe::crtSimplesNacional, "5102", nfe::cst00, 18, 0, 18, 100, 999},
  };
  for (const Caso& c : casos) {
    nfe::TDetCollectionItem det;
    det.Prod.CFOP = c.cfop;
    det.Prod.vProd = C(c.vprod);
    det.Imposto.ICMS.CST = c.cst;
    det.Imposto.ICMS.pICMS = C(c.alq);
    det.Imposto.ICMS.pRedBC = C(c.red);
    det.Imposto.ICMS.vICMS = C(c.vicms);
    TEntPrd p = Novo(c.crt);
    p.CapturaOriginalXML(det);
    EXPECT_EQ(p.oIcmCod, c.cod) << c.cfop << " " << nfe::CSTIcmsToStr(c.cst) << " " << c.alq << " " << c.vprod;
    EXPECT_TRUE(std::isfinite(p.cCstVnd) && std::isfinite(p.mrg) && std::isfinite(p.cVndSug));
  }
}

TEST_F(Item, RelievedIcmsIsACostByCstRateAndReduction) {
  struct Caso {
    nfe::TdfCSTIcms cst;
    double alq, red, alqST, redST;
    const char* custo;
  } casos[] = {
      {nfe::cst20, 18, 33.33, 0, 0, "S"}, {nfe::cst20, 18, 41.67, 0, 0, "N"}, {nfe::cst40, 0, 0, 0, 0, "S"},
      {nfe::cst70, 12, 0, 0, 0, "T"},     {nfe::cst00, 18, 0, 0, 0, "N"},     {nfe::cst70, 18, 41.67, 18, 20, "S"},
  };
  for (const Caso& c : casos) {
    nfe::TDetCollectionItem det;
    det.Prod.CFOP = "5102";
    det.Prod.vProd = C(100);
    det.Prod.qCom = det.Prod.qTrib = C(1);
    det.Imposto.ICMS.CST = c.cst;
    det.Imposto.ICMS.pICMS = C(c.alq);
    det.Imposto.ICMS.pRedBC = C(c.red);
    det.Imposto.ICMS.pICMSST = C(c.alqST);
    det.Imposto.ICMS.pRedBCST = C(c.redST);
    det.Imposto.ICMS.vICMSDeson = C(4);
    TEntPrd p = Novo();
    p.CapturaOriginalXML(det);
    EXPECT_EQ(p.oIcmDesonNoCusto(), c.custo) << nfe::CSTIcmsToStr(c.cst) << " " << c.red;
    EXPECT_EQ(p.cIcmDesonNoCusto(), c.custo);
    EXPECT_DOUBLE_EQ(p.oOut(), std::string(c.custo) == "N" ? 0 : 4);
  }
}

TEST_F(Item, PackSizeQuantityAndCostsInTheShopsUnit) {
  struct Caso {
    double qCom, qTrib;
    const char* uCom;
    const char* uTrib;
    int prod;        // product 10 counts units ("N"), 20 is weighed ("P")
    double ind;
    int emb;         // the supplier's pack
    double qtd;
  } casos[] = {
      {2, 24, "CX", "UN", 10, 1, 12, 2},   {4, 10, "CX", "UN", 10, 1, 2, 4},    {4, 1, "CX", "UN", 10, 1, 1, 4},
      {2, 24.5, "CX", "KG", 20, 1, 12, 24.5}, {2, 24.5, "CX", "KG", 20, 2, 12, 49}, {2, 24.5, "CX", "KG", 10, 1, 12, 2},
      {2.5, 2.5, "UN", "UN", 10, 1, 1, 2},   {3.5, 3.5, "UN", "UN", 10, 1, 1, 4},  {0, 0, "UN", "UN", 10, 1, 0, 0},
  };
  for (const Caso& c : casos) {
    nfe::TDetCollectionItem det;
    det.Prod.CFOP = "5102";
    det.Prod.qCom = C(c.qCom);
    det.Prod.qTrib = C(c.qTrib);
    det.Prod.uCom = c.uCom;
    det.Prod.uTrib = c.uTrib;
    det.Prod.vProd = C(120);
    det.Prod.cEAN = c.prod == 10 ? "7891000100103" : "7896000000019";
    TEntPrd p = Novo();
    p.CapturaOriginalXML(det);
    EXPECT_EQ(p.oCEmb, c.emb) << c.qCom << "/" << c.qTrib;
    p.cnvInd = c.ind;
    p.CalcQtd();
    EXPECT_DOUBLE_EQ(p.cQtd, c.qtd) << c.qCom << "/" << c.qTrib << " " << c.prod;
  }

  // 120.00 for two boxes of 12 with 6.00 of freight: the freight counts once in the cost of sale
  nfe::TDetCollectionItem det;
  det.Prod.CFOP = "5102";
  det.Prod.qCom = C(2);
  det.Prod.qTrib = C(24);
  det.Prod.uCom = "CX";
  det.Prod.uTrib = "UN";
  det.Prod.vProd = C(120);
  det.Prod.vFrete = C(6);
  det.Prod.cEAN = "7891000100103";
  TEntPrd p = Novo();
  p.CapturaOriginalXML(det);
  EXPECT_DOUBLE_EQ(p.cCstEmb, 60);
  EXPECT_DOUBLE_EQ(p.cCstUnt, 5);
  EXPECT_DOUBLE_EQ(p.cFrt(), 0.25);
  EXPECT_DOUBLE_EQ(p.cOut(), 0.25);
  EXPECT_DOUBLE_EQ(p.cCstVnd, 5.25);
  EXPECT_DOUBLE_EQ(p.oTot, 126);
  EXPECT_DOUBLE_EQ(p.cVndSug, 6.82);   // 5.25 x 1.30 = 6.825: half, the even cent stays
  // no pack, no index: nothing per unit, never inf or NaN
  for (double ind : {0.0, 1.0}) {
    p.cnvInd = ind;
    p.cEmb = ind == 0 ? 12 : 0;
    p.CalcCstVenda();
    p.CalcSugVenda();
    EXPECT_EQ(p.cCstUnt, 0);
    EXPECT_EQ(p.cFrt(), 0);
    EXPECT_EQ(p.cCstVnd, 0);
    EXPECT_EQ(p.mrg, 0);
  }
}

TEST_F(Item, SignalsByRegimeRegisterAndPrice) {
  Exec("update cdpre000 set PreNcm='' where PreCod=10");
  struct Caso {
    nfe::TdfCRT crt;
    int prod;
    double efe, lcr;
    int cad, ncm, trb, vnd;
  } casos[] = {
      {nfe::crtRegimeNormal, 10, 9, 30, 0, 0, 0, 0},    // NCM taken from the supplier; code 1 for 18 %
      {nfe::crtRegimeNormal, 10, 5, 30, 0, 0, 0, 1},    // sells below the suggestion
      {nfe::crtRegimeNormal, 10, 9, 0, 0, 0, 0, 1},     // no markup
      {nfe::crtRegimeNormal, 0, 9, 30, 1, 1, 1, 1},     // no product
      {nfe::crtSimplesNacional, 10, 9, 30, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    nfe::TDetCollectionItem det;
    det.Prod.CFOP = "5102";
    det.Prod.NCM = "10063021";
    det.Prod.qCom = det.Prod.qTrib = C(1);
    det.Prod.vProd = C(5);
    det.Prod.cEAN = c.prod ? "7891000100103" : "SEM GTIN";
    det.Imposto.ICMS.CST = nfe::cst00;
    det.Imposto.ICMS.pICMS = C(18);
    Exec("update cdpre000 set PreVnd=" + std::to_string(c.efe) + ",PreLcr=" + std::to_string(c.lcr) +
         " where PreCod=10");
    TEntPrd p = Novo(c.crt);
    p.CapturaOriginalXML(det);
    EXPECT_EQ(std::vector<int>({p.sigCad, p.sigNcm, p.SigTrb, p.sigVnd}),
              std::vector<int>({c.cad, c.ncm, c.trb, c.vnd}))
        << c.crt << " " << c.prod << " " << c.efe << " " << c.lcr;
  }
  // another ICMS code in the register diverges; a supplier in the Simples never does
  Exec("update cdpre000 set PreImp=5,PreVnd=9,PreLcr=30 where PreCod=10");
  nfe::TDetCollectionItem det;
  det.Prod.CFOP = "5102";
  det.Prod.qCom = det.Prod.qTrib = C(1);
  det.Prod.vProd = C(5);
  det.Prod.cEAN = "7891000100103";
  det.Imposto.ICMS.pICMS = C(18);
  TEntPrd p = Novo();
  p.CapturaOriginalXML(det);
  EXPECT_EQ(p.SigTrb, 1);
  p.SigTrb = 2;
  p.VerificaSig();
  EXPECT_EQ(p.SigTrb, 2);
}

TEST_F(Item, StoredItemsReadBackAndAMissingRowIsReported) {
  nfe::TDetCollectionItem det;
  det.Prod.cProd = "A1";
  det.Prod.CFOP = "5102";
  det.Prod.qCom = det.Prod.qTrib = C(2);
  det.Prod.vProd = C(10);
  det.Prod.cEAN = "7891000100103";
  TEntPrd p = Novo();
  p.CapturaOriginalXML(det);
  p.cVndEfe = 0;
  ASSERT_EQ(p.GravaOriginal(), 0);
  ASSERT_EQ(p.GravaEntrada(true), 0);
  EXPECT_EQ(Scalar("select EntVndEfe from cdent00d"), "6,5");   // no effective price: the product's
  TEntPrd q = Novo();
  EXPECT_EQ(q.CapturaBD(1), 0);
  EXPECT_EQ(q.oCod, "A1");
  EXPECT_EQ(q.cCod(), 10);
  EXPECT_DOUBLE_EQ(q.cQtd, 2);
  EXPECT_DOUBLE_EQ(q.cVndEfe, 6.5);
  EXPECT_EQ(q.CapturaBD(2), -1);
  EXPECT_EQ(q.CapturaOriginalBD(2), -1);
}

}  // namespace
