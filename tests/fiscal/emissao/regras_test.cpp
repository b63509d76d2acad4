// The tax rules of the items of an outgoing NF-e: what the item dialog and the import builder
// write for each regime, tax class, person kind and destination, the tax panel's ST reduction
// rule, and the dialog's item total.
#include "fiscal/emissao/regras.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace emissao;

namespace {

// A nature whose groups carry codes that tell them apart.
TNatOp Natureza(int cod, const std::string& idDest) {
  // Terc and Prop each hold three groups, and each group reads in order: CFOP, ICMS situation,
  // situation with a reduced base, PIS situation and rate, COFINS situation and rate. Every CFOP
  // differs, so the NotCFOP a test gets back shows which of the six groups the rule picked. ISENTO
  // has no reduced situation.
  TNatOp n;
  n.cod = cod;
  n.idDest = idDest;
  n.IUFAlq = 12;
  n.Terc.TRIB = {"5102", "00", "20", "01", 0.65, "01", 3.0};
  n.Terc.ISENTO = {"5103", "40", "", "06", 0, "06", 0};
  n.Terc.SUBST = {"5405", "60", "70", "04", 0, "04", 0};
  n.Prop.TRIB = {"5101", "00", "20", "01", 1.65, "01", 7.6};
  n.Prop.ISENTO = {"5104", "41", "", "06", 0, "06", 0};
  n.Prop.SUBST = {"5401", "10", "70", "04", 0, "04", 0};
  return n;
}

// The class picks the group: T1 the taxed one, II the exempt one, FF the substitution one. `bas`
// is the ICMS reduction in percent, and 100 stands for no reduction. PIS and COFINS code 01 lets
// the nature's rates apply, and TipIte 00 makes the goods third-party, which leads to the Terc
// columns.
TProd Produto(const std::string& classe, double alq = 18, double bas = 100) {
  TProd p;
  p.cod = 7;
  p.icmImp = classe;
  p.icmAlq = alq;
  p.icmBas = bas;
  p.pisCod = "01";
  p.cofCod = "01";
  p.IpiCod = 99;
  p.IpiCst = "99";
  p.TipIte = "00";
  return p;
}

// The total is set by hand to 100, so under the normal regime each percentage reads directly as
// its amount, and the total does not follow from quantity and pack. `idDest` 1 is a sale inside
// the state and 2 one to another state. `dPes` 1 is a company under the Simples and 2 one under
// the normal regime. `industria` keeps its default unless a test sets it.
TItemDialogo Dialogo(const std::string& crt, const TProd& p, int nat = 0, const std::string& idDest = "1", int dPes = 0) {
  TItemDialogo e;
  e.CRT = crt;
  e.nat = Natureza(nat, idDest);
  e.prod = p;
  e.dPes = dPes;
  e.qtd = 10;
  e.emb = 1;
  e.tot = 100;
  return e;
}

}  // namespace

// Under CRT 1 a taxed item gets base, rate and value only when nature 2 meets a buyer of the
// normal regime: 17 % of 100 is 17.00. With either condition missing, only the reduced situation
// is written. Under CRT 3 the amounts are always part of these cases, PIS being 0.65 % and COFINS
// 3 % of the same 100.
TEST(RegrasItem, DialogByRegimeClassAndPersonKind) {
  struct Caso {
    const char* nome;
    TItemDialogo e;
    const char* colunas;
  } casos[] = {
      {"simples, tributado, natureza 2, PJ normal: base, alíquota da nota e valor",
       Dialogo("1", Produto("T1", 17), 2, "1", 2),
       "NotPCst='01',NotCCst='01',NotCFOP='5102',NotICst='00',NotIBas=100.00,NotIAlq=17.00,NotIImp=17.00"},
      {"simples, tributado, natureza 2, PJ do simples: só a situação reduzida",
       Dialogo("1", Produto("T1", 17), 2, "1", 1), "NotPCst='01',NotCCst='01',NotCFOP='5102',NotICst='20'"},
      {"simples, tributado, natureza 0, PJ normal: só a situação reduzida",
       Dialogo("1", Produto("T1", 17), 0, "1", 2), "NotPCst='01',NotCCst='01',NotCFOP='5102',NotICst='20'"},
      {"simples, isento", Dialogo("1", Produto("II"), 2, "1", 2),
       "NotPCst='01',NotCCst='01',NotCFOP='5103',NotICst='40'"},
      {"simples, substituição", Dialogo("1", Produto("FF"), 2, "1", 2),
       "NotPCst='01',NotCCst='01',NotCFOP='5405',NotICst='60'"},
      {"simples acima do sublimite: PIS e COFINS só situação, sem IPI", Dialogo("2", Produto("II"), 0, "1", 0),
       "NotPCst='01',NotCCst='01',NotCFOP='5103',NotICst='40'"},
      {"normal, tributado sem redução", Dialogo("3", Produto("T1", 18, 100)),
       "NotPCst='01',NotPBas=100.00,NotPAlq=0.650,NotPImp=0.65,NotCCst='01',NotCBas=100.00,NotCAlq=3.000,"
       "NotCImp=3.00,NotIpiCod='99',NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=18.00,"
       "NotIImp=18.00"},
      {"normal, tributado, base de 0: situação reduzida com a base inteira", Dialogo("3", Produto("T1", 18, 0)),
       "NotPCst='01',NotPBas=100.00,NotPAlq=0.650,NotPImp=0.65,NotCCst='01',NotCBas=100.00,NotCAlq=3.000,"
       "NotCImp=3.00,NotIpiCod='99',NotCFOP='5102',NotICst='20',NotIAlqRed=0.00,NotIBas=100.00,NotIAlq=18.00,"
       "NotIImp=18.00"},
      {"normal, substituição com redução 0: como sem redução", Dialogo("3", Produto("FF", 18, 0)),
       "NotPCst='01',NotPBas=100.00,NotPAlq=0.650,NotPImp=0.65,NotCCst='01',NotCBas=100.00,NotCAlq=3.000,"
       "NotCImp=3.00,NotIpiCod='99',NotCFOP='5405',NotICst='60',NotIBas=0.00,NotIAlq=0.00,NotIImp=0.00"},
  };
  // The comparison is on the whole joined text, so a column that is added, dropped, reordered or
  // formatted differently fails too. That is why 0 and 0.00 in NotIAlqRed are distinct: the first
  // comes from an item without reduction, the second from a product whose base is recorded as 0.
  for (const auto& c : casos) EXPECT_EQ(Junta(ImpostosDialogo(c.e)), c.colunas) << c.nome;
}

TEST(RegrasItem, DialogPisCofinsAndIpi) {
  // PIS code 49: the product's codes, no amounts
  TProd p = Produto("T1");
  p.pisCod = "49";
  p.cofCod = "50";
  // The nature still carries 01 for both taxes, so 49 and 50 in the result can only have come from
  // the product.
  TColunas c = ImpostosDialogo(Dialogo("3", p));
  EXPECT_EQ(Valor(c, "NotPCst"), "'49'");
  EXPECT_EQ(Valor(c, "NotCCst"), "'50'");
  // Valor gives an empty text for a column that was not written, so these two lines check absence
  // and not a zero amount.
  EXPECT_EQ(Valor(c, "NotPBas"), "");
  EXPECT_EQ(Valor(c, "NotCImp"), "");

  // IPI per unit: quantity 10, pack 6, rate 0.5 gives 30.00 on the item total as base
  p = Produto("T1");
  p.IpiCod = 2;
  p.IpiCst = "50";
  p.IpiClc = "U";
  p.IpiAlq = 0.5;
  TItemDialogo e = Dialogo("3", p);
  // The pack size multiplies the quantity only through this line: with the helper's pack of 1 the
  // same item would owe 10 x 1 x 0.5 = 5.00.
  e.emb = 6;
  c = ImpostosDialogo(e);
  EXPECT_EQ(Valor(c, "NotIpiCod"), "'50'");
  EXPECT_EQ(Valor(c, "NotIpiVal"), "30.00");
  EXPECT_EQ(Valor(c, "NotIpiBas"), "100.00");
  EXPECT_EQ(Valor(c, "NotIpiAlq"), "");

  // IPI by rate
  p.IpiClc = "%";
  p.IpiAlq = 10;
  // A fresh item is built here, so the pack is 1 again, and the IPI is 10 % of the item total of
  // 100.
  c = ImpostosDialogo(Dialogo("3", p));
  // Three values picked by hand are joined under short names so that one comparison covers rate,
  // base and value together.
  EXPECT_EQ(Junta({{"a", Valor(c, "NotIpiAlq")}, {"b", Valor(c, "NotIpiBas")}, {"v", Valor(c, "NotIpiVal")}}),
            "a=10.00,b=100.00,v=10.00");
}

TEST(RegrasItem, DialogIndustrySubstitution) {
  // own product of an industry: the Prop columns, and the shop works the substitution out
  auto industria = [](double red, const std::string& idDest, int dPes) {
    TProd p = Produto("FF", 18, red);
    p.TipIte = "04";
    p.mva = 40;
    // These two rates drive the adjusted MVA of an interstate sale: 1.40 x (1 - 0.12) / (1 - 0.18)
    // = 1.50244, so 40 becomes 50.244. The ST is then 150.24 x 18 % - 12.00 = 15.04. A buyer under
    // the Simples keeps the plain 40, which gives 25.20 - 12.00 = 13.20. No tax code is set for
    // the state, so the product's own class and MVA stay in force.
    p.IUF.IcmIUF = 12;
    p.IUF.icmAlq = 18;
    p.IUF.icmBas = 100;
    TItemDialogo e = Dialogo("3", p, 3, idDest, dPes);
    // Both this flag and TipIte 04 are needed to reach the Prop columns; the interstate test sets
    // the flag for third-party goods as well and gets Terc.
    e.industria = true;
    return ImpostosDialogo(e);
  };
  struct Caso {
    const char* nome;
    TColunas c;
    const char* icms;
  } casos[] = {
      {"interna, redução 30: a base do ICMS reduzida, a da ST não (abaixo de 34)", industria(30, "1", 0),
       "NotCFOP='5401',NotICst='70',NotIAlqRed=30.00,NotMVA=40.000,NotIBas=70.00,NotIAlq=18.00,NotIImp=12.60,"
       "NotISTRed=0,NotISTBas=140.00,NotISTAlq=18.00,NotISTImp=12.60"},
      {"interna, redução 40: as duas bases reduzidas", industria(40, "1", 0),
       "NotCFOP='5401',NotICst='70',NotIAlqRed=40.00,NotMVA=40.000,NotIBas=60.00,NotIAlq=18.00,NotIImp=10.80,"
       "NotISTRed=40.00,NotISTBas=84.00,NotISTAlq=18.00,NotISTImp=4.32"},
      {"interestadual, MVA ajustada pelas alíquotas 12 e 18", industria(100, "2", 0),
       "NotCFOP='5401',NotICst='10',NotIAlqRed=0,NotMVA=50.244,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00,"
       "NotISTRed=0,NotISTBas=150.24,NotISTAlq=18.00,NotISTImp=15.04"},
      {"interestadual para PJ do simples: a MVA do produto", industria(100, "2", 1),
       "NotCFOP='5401',NotICst='10',NotIAlqRed=0,NotMVA=40.000,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00,"
       "NotISTRed=0,NotISTBas=140.00,NotISTAlq=18.00,NotISTImp=13.20"},
  };
  for (const auto& c : casos) {
    // The columns before NotCFOP are PIS, COFINS and IPI, which other tests cover, so the
    // comparison starts here. If NotCFOP were not written, the range would be empty and the
    // comparison would fail instead of reading past the end.
    auto icms = std::find_if(c.c.begin(), c.c.end(), [](const TColuna& x) { return x.nome == "NotCFOP"; });
    EXPECT_EQ(Junta(TColunas(icms, c.c.end())), c.icms) << c.nome;
  }
}

// A sale to another state: the item's own ICMS at the interstate rate (the nature's, 4 for
// imported goods, or the lower one the product has recorded for the state), the state's tax code
// in place of the product's, and the state's agreement named. The internal rate of the shop's
// state (18) never reaches an interstate item. Goods under substitution of a shop that does not
// make them carry the ST owed at the destination only where an agreement binds it; without one
// they go taxed.
TEST(RegrasItem, DialogInterstateTakesTheInterstateRateAndTheStatesRow) {
  // A row left at its defaults means the state has nothing recorded. Its `bas` of 0 means no
  // reduction and gives situation 00, unlike the product's own base, where 0 leads to situation
  // 20.
  struct Estado {
    std::string classe;   // the state's tax code's class ("" no row for the state)
    double alq = 0, bas = 0, mva = 0;
    int prt = 0;
  };
  auto item = [](const std::string& classe, bool propria, const Estado& uf, int dPes = 2, const std::string& ori = "0",
                 double interestadual = 12) {
    TProd p = Produto(classe, 18, 100);
    p.TipIte = propria ? "04" : "00";
    p.ori = ori;
    // The product's MVA differs from the 40 used in the state rows, so NotMVA tells which was
    // taken. The state's MVA is written as recorded, with no adjustment by the two rates, even for
    // a buyer of the normal regime.
    p.mva = 30;
    // This field decides the interstate rate of the item. The nature keeps IUFAlq at 12 in every
    // case, yet the case that passes 0 here falls back to the product's 18.
    p.IUF.IcmIUF = interestadual;
    if (!uf.classe.empty()) {
      // The code marks the state's row as present. Its rate replaces the interstate one only when
      // it is lower and not zero: 4 against 12 gives 4, 20 against 12 gives 12, and the exempt row
      // with 0 still gives 12.
      p.IUF.icmCod = 5;
      p.IUF.icmImp = uf.classe;
      p.IUF.icmAlq = uf.alq;
      p.IUF.icmBas = uf.bas;
      p.IUF.mva = uf.mva;
      // The agreement number ends up in NotCnv, and for third-party goods it also decides whether
      // ST is charged. With agreement 2 and a rate of 20 the ST is 140 x 20 % - 12.00 = 16.00;
      // with agreement 0, or a state rate of 0, the item is written from the taxed group.
      p.IUF.prtCod = uf.prt;
    }
    TItemDialogo e = Dialogo("3", p, 3, "2", dPes);
    // Set for own and third-party goods alike, so TipIte alone separates the two kinds here.
    e.industria = true;
    TColunas c = ImpostosDialogo(e);
    // NotCnv comes right before the ICMS columns of an interstate item, so the text compared holds
    // the agreement and everything after it.
    auto de = std::find_if(c.begin(), c.end(), [](const TColuna& x) { return x.nome == "NotCnv"; });
    return Junta(TColunas(de, c.end()));
  };
  struct Caso {
    const char* nome;
    std::string colunas, esperado;
  } casos[] = {
      {"tributado, sem linha do estado: a alíquota interestadual da natureza", item("T1", false, {}),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"tributado, o estado com alíquota menor (importado): a do estado", item("T1", false, {"T1", 4}),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=4.00,NotIImp=4.00"},
      {"tributado, o estado com a alíquota interna do destino: a interestadual", item("T1", false, {"T1", 20}),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"tributado aqui, isento no estado: a classe do estado", item("T1", false, {"II", 0}),
       "NotCnv=0,NotCFOP='5103',NotICst='40',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"indústria, tributado aqui, substituição no estado com MVA e convênio",
       item("T1", true, {"FF", 20, 0, 40, 2}),
       "NotCnv=2,NotCFOP='5401',NotICst='10',NotIAlqRed=0,NotMVA=40.000,NotIBas=100.00,NotIAlq=12.00,"
       "NotIImp=12.00,NotISTRed=0,NotISTBas=140.00,NotISTAlq=20.00,NotISTImp=16.00"},
      {"indústria, substituição no estado com redução da base em 40", item("T1", true, {"FF", 20, 40, 40, 0}),
       "NotCnv=0,NotCFOP='5401',NotICst='10',NotIAlqRed=40.00,NotMVA=40.000,NotIBas=60.00,NotIAlq=12.00,"
       "NotIImp=7.20,NotISTRed=40.00,NotISTBas=84.00,NotISTAlq=20.00,NotISTImp=9.60"},
      {"indústria, substituição sem alíquota do estado: ICMS próprio, nenhuma ST negativa",
       item("FF", true, {}),
       "NotCnv=0,NotCFOP='5401',NotICst='10',NotIAlqRed=0,NotMVA=30.000,NotIBas=100.00,NotIAlq=12.00,"
       "NotIImp=12.00,NotISTRed=0,NotISTBas=0.00,NotISTAlq=0.00,NotISTImp=0.00"},
      {"indústria, tributado, produto próprio: a interestadual", item("T1", true, {}),
       "NotCnv=0,NotCFOP='5101',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"substituição de terceiros, convênio que abrange o destino: a ST devida lá", item("FF", false, {"FF", 20, 0, 40, 2}),
       "NotCnv=2,NotCFOP='5405',NotICst='10',NotIAlqRed=0,NotMVA=40.000,NotIBas=100.00,NotIAlq=12.00,"
       "NotIImp=12.00,NotISTRed=0,NotISTBas=140.00,NotISTAlq=20.00,NotISTImp=16.00"},
      {"substituição de terceiros, convênio com base reduzida em 40", item("FF", false, {"FF", 20, 40, 40, 2}),
       "NotCnv=2,NotCFOP='5405',NotICst='70',NotIAlqRed=40.00,NotMVA=40.000,NotIBas=60.00,NotIAlq=12.00,"
       "NotIImp=7.20,NotISTRed=40.00,NotISTBas=84.00,NotISTAlq=20.00,NotISTImp=9.60"},
      {"substituição de terceiros, sem convênio: tributada na interestadual, sem ST",
       item("FF", false, {"FF", 20, 0, 40, 0}),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"substituição de terceiros, convênio sem a alíquota do destino: sem ST", item("FF", false, {"FF", 0, 0, 40, 2}),
       "NotCnv=2,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"substituição de terceiros, sem linha do estado", item("FF", false, {}),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"importado: 4, qualquer que seja o par de estados", item("T1", false, {}, 2, "1"),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=4.00,NotIImp=4.00"},
      {"nacional com conteúdo de importação acima de 70 %: 4", item("T1", false, {}, 2, "8"),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=4.00,NotIImp=4.00"},
      {"nacional com conteúdo de importação até 40 %: a interestadual", item("T1", false, {}, 2, "5"),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=12.00,NotIImp=12.00"},
      {"sem alíquota interestadual (destino no próprio Estado): a do produto, nunca 0",
       item("T1", false, {}, 2, "0", 0),
       "NotCnv=0,NotCFOP='5102',NotICst='00',NotIAlqRed=0,NotIBas=100.00,NotIAlq=18.00,NotIImp=18.00"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.colunas, c.esperado) << c.nome;
  // inside the state nothing of this: the product's own rate and class, no agreement column
  TProd p = Produto("T1", 18, 100);
  // The row contradicts the product on purpose: it says substitution where the product says taxed,
  // so situation 00 proves that the row is ignored for destination 1.
  p.IUF.icmCod = 5;
  p.IUF.icmImp = "FF";
  TColunas interna = ImpostosDialogo(Dialogo("3", p, 2, "1", 2));
  EXPECT_EQ(Valor(interna, "NotIAlq"), "18.00");
  EXPECT_EQ(Valor(interna, "NotICst"), "'00'");
  EXPECT_EQ(Valor(interna, "NotCnv"), "");
}

TEST(RegrasItem, ImportedItemByRegimeClassAndPersonKind) {
  // `red` follows the same convention as the product's base, 100 being no reduction. The total of
  // 50 makes rounding visible: PIS at 0.65 % is 0.325 and is written as 0.33. A reduction of 40
  // leaves a base of 30.00, and 18 % of that is 5.40.
  auto item = [](const std::string& crt, const std::string& icm, int nat, int pes, double red = 100) {
    TItemImportado e;
    e.CRT = crt;
    e.nat = Natureza(nat, "1");
    e.icm = icm;
    e.tot = 50;
    e.alq = 18;
    e.red = red;
    e.pesDst = pes;
    return Junta(ImpostosImportado(e));
  };
  // The import builder differs from the dialog in what it leaves out: where no ICMS is due it
  // writes base, rate and value as 0 instead of omitting them, and substitution adds the three ST
  // columns as well. An item without a regime gets no tax columns.
  struct Caso {
    const char* nome;
    std::string colunas, esperado;
  } casos[] = {
      {"sem regime: nenhum imposto", item("", "T1", 3, 2), ""},
      {"simples, tributado, natureza 3, PJ normal", item("1", "T1", 3, 2),
       "NotPCst='01',NotCCst='01',NotCFOP='5102',NotICst='00',NotIBas=50.00,NotIAlq=18.00,NotIImp=9.00"},
      {"simples, tributado, natureza 3, PJ do simples", item("1", "T1", 3, 1),
       "NotPCst='01',NotCCst='01',NotCFOP='5102',NotICst='20',NotIBas=0,NotIAlq=0,NotIImp=0"},
      {"simples, substituição: ST zerada quando não informada", item("1", "FF", 0, 0),
       "NotPCst='01',NotCCst='01',NotCFOP='5405',NotICst='60',NotIBas=0,NotIAlq=0,NotIImp=0,NotISTBas=0.00,"
       "NotISTAlq=0.00,NotISTImp=0.00"},
      {"normal, isento", item("3", "II", 0, 0),
       "NotPCst='01',NotPBas=50.00,NotPAlq=0.650,NotPImp=0.33,NotCCst='01',NotCBas=50.00,NotCAlq=3.000,"
       "NotCImp=1.50,NotCFOP='5103',NotICst='40',NotIBas=0,NotIAlq=0,NotIImp=0"},
      {"normal, tributado com redução 40", item("3", "T1", 0, 0, 40),
       "NotPCst='01',NotPBas=50.00,NotPAlq=0.650,NotPImp=0.33,NotCCst='01',NotCBas=50.00,NotCAlq=3.000,"
       "NotCImp=1.50,NotCFOP='5102',NotICst='20',NotIAlqRed=40.00,NotIBas=30.00,NotIAlq=18.00,NotIImp=5.40"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.colunas, c.esperado) << c.nome;
}

// A received item returned to its supplier: the product at the value it came at, the quantity
// returned, the taxes it came with in the share returned, the return's CFOP and situation by
// how the goods are held.
TEST(RegrasItem, ReturnedItemTakesTheReceivedFiguresInProportion) {
  // `red` is the reduction the item was received with, and here 0 means none. `st` fills the ST
  // figures the supplier charged, which alone are enough to turn a T1 product into a substitution
  // return.
  auto devolvido = [](const std::string& crt, const std::string& classe, bool st, double red) {
    TItemDevolvido d;
    d.fil = 1;
    d.ord = 9;
    d.CRT = crt;
    d.nat = Natureza(6, "1");
    // 10 received for 250,00 with ICMS at 18 %, IPI at 5 %, PIS and COFINS, and ST when asked
    d.r = {.ide = 31, .ite = 2, .cod = 7, .cba = "7891234567895", .classe = classe, .und = "CX", .emb = 12,
           .qtd = 10, .tot = 250, .icmCst = "00", .icmBas = 250, .icmAlq = 18, .icmVal = 45, .icmRed = red,
           .mva = st ? 20.0 : 0, .stBas = st ? 300.0 : 0, .stAlq = st ? 18.0 : 0, .stVal = st ? 9.0 : 0,
           .ipiCst = "50", .ipiEnq = "999", .ipiBas = 250, .ipiAlq = 5, .ipiVal = 12.5, .pisCst = "01", .cofCst = "01",
           .pisBas = 250, .pisAlq = 1.65, .pisVal = 4.13, .cofBas = 250, .cofAlq = 7.6, .cofVal = 19};
    // Returning 4 of 10 gives a share of 0.4, applied to each amount while rates stay as received:
    // 250 becomes 100.00, ICMS 45 becomes 18.00, IPI 12.5 becomes 5.00, ST 9 becomes 3.60, and PIS
    // 4.13 becomes 1.652, written as 1.65.
    d.qtd = 4;
    return ColunasDevolucao(d);
  };
  // the whole statement of a taxed item under the normal regime: 4 of 10 received for 250,00
  EXPECT_EQ(Junta(devolvido("3", "T1", false, 0)),
            "NotFil=1,NotOrd=9,NotCQt=4.0000,NotTQt=4.0000,NotCVl=25.0000,NotTVl=25.0000,NotTot=100.00,NotInt=7,"
            "NotCod=7891234567895,NotCUn='CX',NotTUn='CX',NotCEmb=12,NotTEmb=12,NotCbaTrib=7891234567895,"
            "NotCbaCom=7891234567895,NotIdeDev=31,NotIteDev=2,NotCFOP='5102',NotICst='00',NotIAlqRed=0,"
            "NotIBas=100.00,NotIAlq=18.00,NotIImp=18.00,NotMva=0.000,NotISTBas=0.00,NotISTAlq=0.000,NotISTImp=0.00,"
            "NotISTBasDev=0.00,NotISTValDev=0.00,NotIpiCod='50',NotIpiEnq='999',NotIpiBas=100.00,NotIpiAlq=5.00,"
            "NotIpiVal=5.00,"
            "NotIpiBasDev=100.00,NotIpiValDev=5.00,NotPCst='01',NotPBas=100.00,NotPAlq=1.650,NotPImp=1.65,"
            "NotCCst='01',NotCBas=100.00,NotCAlq=7.600,NotCImp=7.60");
  // The ST charged by the supplier is checked in NotISTValDev, the column for returned tax.
  struct Caso {
    const char* nome;
    TColunas c;
    const char *cfop, *cst, *red, *stDev, *ipi, *pis;
  } casos[] = {
      {"substituição cobrada pelo fornecedor", devolvido("3", "T1", true, 0), "'5405'", "'60'", "0", "3.60", "'50'",
       "'01'"},
      {"substituição pela classe do produto", devolvido("3", "FF", false, 0), "'5405'", "'60'", "0", "0.00", "'50'",
       "'01'"},
      {"isento", devolvido("3", "II", false, 0), "'5103'", "'40'", "0", "0.00", "'50'", "'01'"},
      {"base reduzida em 40", devolvido("3", "T1", false, 40), "'5102'", "'20'", "40.00", "0.00", "'50'", "'01'"},
      {"Simples: sem IPI próprio, PIS da natureza", devolvido("1", "T1", true, 0), "'5405'", "'60'", "0", "3.60", "",
       "'01'"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Valor(c.c, "NotCFOP"), c.cfop) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotICst"), c.cst) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotIAlqRed"), c.red) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotISTValDev"), c.stDev) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotIpiCod"), c.ipi) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotPCst"), c.pis) << c.nome;
    EXPECT_EQ(Valor(c.c, "NotIpiValDev"), "5.00") << c.nome;   // the returned IPI, whatever the regime
  }
  // The received item did carry a PIS base of 250, so its absence here comes from the Simples
  // regime and not from missing input.
  EXPECT_EQ(Valor(devolvido("1", "T1", false, 0), "NotPBas"), "");
  // a unit value of more decimals: the total is quantity times the unit value kept
  TItemDevolvido d;
  d.CRT = "3";
  d.nat = Natureza(6, "1");
  d.r.qtd = 3;
  d.r.tot = 100;
  d.qtd = 1;
  TColunas c = ColunasDevolucao(d);
  EXPECT_EQ(Valor(c, "NotCVl"), "33.3333");
  EXPECT_EQ(Valor(c, "NotTot"), "33.33");
  // Three times the kept 33.3333 is 99.9999, so the expected 100.00 shows that this total is
  // rounded, whereas TotalItem cuts.
  d.qtd = 3;
  EXPECT_EQ(Valor(ColunasDevolucao(d), "NotTot"), "100.00");
}

TEST(RegrasItem, CommonColumnsAndItemTotal) {
  EXPECT_DOUBLE_EQ(TotalItem(2.5, 1.99), 4.97);   // cut, not rounded to 4.98
  // Codes of 13 and 8 digits pass into the two barcode columns, while those of 12 and 14 digits
  // are written there as 0. NotCod keeps the typed code in each case.
  struct Caso {
    std::string cba, trib;
  } casos[] = {{"7891234567895", "7891234567895"}, {"12345678", "12345678"}, {"789123456789", "0"},
               {"17891234567892", "0"}};
  for (const auto& c : casos) {
    TColunas col = ColunasComuns({1, 9, 7, c.cba, "UN", 1, 1, 2, 2, c.cba});
    EXPECT_EQ(Valor(col, "NotCbaTrib"), c.trib) << c.cba;
    EXPECT_EQ(Valor(col, "NotCbaCom"), c.trib) << c.cba;
    EXPECT_EQ(Valor(col, "NotCod"), c.cba);
  }
  // a typed code that is no number never breaks the statement
  EXPECT_EQ(Valor(ColunasComuns({1, 9, 7, "12'3", "UN", 1, 1, 2, 2, ""}), "NotCod"), "'12\\'3'");
}

TEST(RegrasItem, PanelSubstitutionReductionFollowsTheIcmsReductionUpTo71Points) {
  // At a rate of 18 a reduction of 39.44 is copied to the ST and one of 40 sets the ST reduction
  // to 0, even over an earlier 10. A reduction of 0 leaves the earlier 12 alone. This panel rule
  // is separate from the dialog's, where 40 reduces both bases.
  struct Caso {
    double red, alq, stAntes, st;
  } casos[] = {{40, 18, 10, 0}, {33.33, 18, 0, 33.33}, {0, 18, 12, 12}, {39.44, 18, 0, 39.44}};
  for (const auto& c : casos) {
    TPainelImpostos p;
    p.tot = 200;
    p.icmRed = c.red;
    p.icmAlq = c.alq;
    p.stRed = c.stAntes;
    p.MudouReducaoIcms();
    EXPECT_DOUBLE_EQ(p.stRed, c.st) << c.red << " x " << c.alq;
    // With a total of 200, each point of reduction takes 2.00 off the base: 40 leaves 120, and 18
    // % of that is 21.60.
    EXPECT_DOUBLE_EQ(p.icmBas, 200 - c.red * 2);
    EXPECT_DOUBLE_EQ(p.icmImp, p.icmBas * c.alq / 100);
  }
  TPainelImpostos p;
  p.tot = 100;
  // The own ICMS is set directly because the ST step subtracts it and no ICMS step runs on this
  // panel.
  p.icmImp = 18;
  p.mva = 40;
  p.stRed = 50;
  p.stAlq = 18;
  p.MudouMvaOuReducaoST();
  // The MVA is applied first and the reduction after it: 100 x 1.40 = 140, and half of that is 70.
  EXPECT_DOUBLE_EQ(p.stBas, 70);
  EXPECT_NEAR(p.stImp, 70 * 0.18 - 18, 1e-9);
  // returns to the supplier keep ST and IPI twice
  p.ipiBas = 100;
  p.ipiAlq = 5;
  // The IPI value has to be worked out before ColunasPainel is called, since the columns below
  // write the panel's figures as they stand.
  p.MudouIpi();
  // The second argument is the nature's code. 6, also used for the returned items above, adds the
  // columns for returned tax; 7 leaves the returned IPI out.
  TColunas c = ColunasPainel(p, 6);
  EXPECT_EQ(Valor(c, "NotISTBasDev"), "70.00");
  EXPECT_EQ(Valor(c, "NotIpiValDev"), "5.00");
  EXPECT_EQ(Valor(ColunasPainel(p, 7), "NotIpiValDev"), "");
}
