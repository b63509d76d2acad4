// The reprocessing's code conversions and the recalculation of one item per regime: what the
// item records as CFOP and CST and what it adds to the SPED accumulators.
#include <gtest/gtest.h>

#include "purchases/entrada/uentprd.h"
#include "purchases/notas/reprocessa.h"

namespace {

// The pairs run from the supplier's CST to the recorded one. 10, 30 and 70 all fold into 60, while
// the codes without tax substitution stay as they are. A three-digit "000" comes back as "00", and
// an empty code comes back empty instead of turning into a default.
TEST(Conversoes, CstOfANormalSupplierKeepsItsFirstTwoDigitsAndTaxSubstitutionBecomes60) {
  const std::pair<const char*, const char*> casos[] = {{"00", "00"}, {"10", "60"}, {"20", "20"}, {"30", "60"},
                                                       {"40", "40"}, {"60", "60"}, {"70", "60"}, {"90", "90"},
                                                       {"000", "00"}, {"", ""}};
  for (const auto& [de, para] : casos) EXPECT_EQ(ConverteCST(de), para) << de;
}

// The CSOSN table gives a first CST, then the supplier's CFOP can replace it. So 102 gives 40 with
// CFOP 6102 but 00 with 5102, and 500 gives 60 with 6403 but 00 with 5102. Blanks around either
// code are ignored, and an unknown CSOSN such as 999 ends as 00.
TEST(Conversoes, CsosnOfASimplesSupplierAndTheCfopRulesThatComeAfterTheTable) {
  struct Caso {
    const char *csosn, *cfop, *cst;
  } casos[] = {
      {"101", "6102", "00"}, {"102", "6102", "40"}, {"103", "6102", "40"}, {"201", "6403", "60"},
      {"202", "6403", "60"}, {"203", "6403", "60"}, {"300", "6102", "41"}, {"400", "6102", "40"},
      {"500", "6403", "60"}, {"900", "6102", "90"}, {"999", "6102", "00"}, {" 102 ", "6102", "40"},
      // the supplier's CFOP decides last
      {"102", "5102", "00"}, {"102", " 5101", "00"}, {"900", "5101", "00"}, {"102", "5401", "60"},
      {"101", "5403", "60"}, {"400", "5405", "60"}, {"500", "5102", "00"},
  };
  for (const Caso& c : casos) EXPECT_EQ(ConverteCSOSN(c.csosn, c.cfop), c.cst) << c.csosn << " " << c.cfop;
}

// The first digit moves from 5 to 1 or from 6 to 2, and the CFOP's group picks the rest. CST 60
// and the item type then refine it: 5104 gives 1102 with CST 00 and 1403 with CST 60, while 5102
// gives 1551 for type 08. The refinements are not uniform: 5405 with CST 60 and type 08 gives
// 1406, yet 5106 with the same two gives 1403.
TEST(Conversoes, CfopGroupsRefinedByTaxSubstitutionAndItemTypeAndCodesWithoutConversion) {
  struct Caso {
    const char *cfop, *cst, *tipo, *esperado;
  } casos[] = {
      {"5102", "00", "00", "1102"}, {"5101", "00", "02", "1556"}, {"5120", "00", "07", "1556"},
      {"5102", "00", "08", "1551"}, {"5104", "00", "00", "1102"}, {"5104", "60", "00", "1403"},
      {"5106", "60", "08", "1403"}, {"5202", "00", "00", "1202"}, {"5405", "60", "00", "1403"},
      {"5405", "60", "08", "1406"}, {"5401", "60", "02", "1407"}, {"5403", "60", "07", "1407"},
      {"5411", "00", "00", "1411"}, {"5655", "00", "00", "1652"}, {"5910", "00", "00", "1910"},
      {"5911", "00", "00", "1911"}, {"5915", "00", "00", "1915"}, {"5916", "00", "00", "1916"},
      {"5929", "00", "00", "1949"}, {"5949", "00", "00", "1949"}, {"6102", "00", "00", "2102"},
      {"6101", "00", "07", "2556"}, {"6102", "00", "08", "2551"}, {"6105", "00", "00", "2102"},
      {"6105", "60", "00", "2403"}, {"6202", "00", "00", "2202"}, {"6404", "60", "00", "2403"},
      {"6403", "60", "02", "2407"}, {"6401", "60", "08", "2406"}, {"6413", "00", "00", "2411"},
      {"6656", "00", "00", "2652"}, {"6910", "00", "00", "2910"}, {"6911", "00", "00", "2911"},
      {"6915", "00", "00", "2915"}, {"6916", "00", "00", "2916"}, {"6949", "00", "00", "2949"},
      // no conversion: the in-state group lacks 5404, nor is 6929 in any group
      {"5404", "60", "00", ""}, {"6929", "00", "00", ""}, {"5556", "00", "00", ""},
      // only whole codes: a part of a code or nothing at all is no CFOP of any group
      {"102", "00", "00", ""}, {"", "00", "00", ""}, {"5102#", "00", "00", ""},
  };
  // An empty result is how the conversion reports that it knows no CFOP; RecalculaItem turns that
  // into an error text.
  for (const Caso& c : casos) EXPECT_EQ(ConverteCFOP(c.cfop, c.cst, c.tipo), c.esperado) << c.cfop << " " << c.cst << " " << c.tipo;
}

// An imported item of a supplier of that regime, with 18 % ICMS on 100.00, ST 5.40 on 130.00,
// 5.00 other costs, 2.00 IPI, 1.00 discount and 0.50 relieved ICMS.
TItemFiscal Importado(const char* regime, const char* cst, const char* cfop) {
  TItemFiscal f;
  f.regime = regime;
  f.oIcmCST = cst;
  f.oCFOP = cfop;
  // This NCM is outside the basic foods, whose items lose their ICMS whatever the supplier's CST
  // says; the rice and beans cases replace it.
  f.pNCM = "22021000";
  // Types 02, 07 and 08 would drop the ICMS and ST amounts, so the base item uses one that keeps
  // them.
  f.pTipIte = "00";
  f.bas = 100;
  f.alq = 18;
  // Equal to 18 % of the base, so it agrees with the rate. A Simples case that changes the rate or
  // base must set this too if credit is to count, because a credit above the rate is lowered.
  f.val = 18;
  f.basST = 130;
  f.valST = 5.4;
  // The expected total is 100 + 5 + 2 - 1 = 106; neither the ST nor the relieved ICMS enters it.
  // With CFOP 5929 the value and the discount both drop out, leaving 5 + 2 = 7.
  f.valor = 100;
  f.outras = 5;
  f.ipi = 2;
  f.desconto = 1;
  f.desonerado = 0.5;
  return f;
}

// Flattens a result into one string, so a table row can expect either the accumulators or the
// error text. On failure the amounts are not looked at.
std::string Texto(const TAcumulado& a) {
  if (!a.ok) return a.erro;
  char b[200];
  std::snprintf(b, sizeof b, "%s %s alq=%.2f tot=%.2f bas=%.2f val=%.2f basST=%.2f valST=%.2f ipi=%.2f dsn=%.2f",
                a.cfop.c_str(), a.cst.c_str(), a.alq, a.tot, a.bas, a.val, a.basST, a.valST, a.ipi, a.dsn);
  return b;
}

TEST(RecalculaItem, WhatAnItemRecordsAndAddsToTheAccumulatorsPerRegime) {
  struct Caso {
    const char* nome;
    TItemFiscal item;
    std::string esperado;
  };
  // Takes the item by value, so each case alters its own copy and differs from the base item only
  // in what its row shows.
  auto com = [](TItemFiscal f, auto mudanca) {
    mudanca(f);
    return f;
  };
  const Caso casos[] = {
      {"normal, taxed", Importado("3", "00", "5102"),
       "1102 00 alq=18.00 tot=106.00 bas=100.00 val=18.00 basST=130.00 valST=5.40 ipi=2.00 dsn=0.50"},
      {"regime 2 as the normal one", Importado("2", "00", "6102"),
       "2102 00 alq=18.00 tot=106.00 bas=100.00 val=18.00 basST=130.00 valST=5.40 ipi=2.00 dsn=0.50"},
      {"normal, CST 10 counts as 60: no own ICMS, ST kept", Importado("3", "10", "5405"),
       "1403 60 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=130.00 valST=5.40 ipi=2.00 dsn=0.50"},
      {"basic food (rice): CST 40 and no ICMS, the total still counts",
       com(Importado("3", "00", "5102"), [](TItemFiscal& f) { f.pNCM = "10063021"; }),
       "1102 40 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"basic food (beans)", com(Importado("1", "101", "5102"), [](TItemFiscal& f) { f.pNCM = "07133319"; }),
       "1102 40 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"5929 of a normal supplier: no value, no discount, CST 90", Importado("3", "00", "5929"),
       "1949 90 alq=0.00 tot=7.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"5929 of a Simples supplier: CST 900", Importado("1", "102", "5929"),
       "1949 900 alq=0.00 tot=7.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"packaging", com(Importado("3", "00", "5102"), [](TItemFiscal& f) { f.pTipIte = "02"; }),
       "1556 00 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"use and consumption", com(Importado("3", "60", "5405"), [](TItemFiscal& f) { f.pTipIte = "07"; }),
       "1407 60 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"fixed asset", com(Importado("3", "00", "6102"), [](TItemFiscal& f) { f.pTipIte = "08"; }),
       "2551 00 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      // Simples: CSOSN 102 with CFOP 5102 is CST 00, so the credit rate counts; no ST amounts
      {"Simples, credit as given", com(Importado("1", "102", "5102"), [](TItemFiscal& f) { f.alq = 1.25; f.val = 1.25; }),
       "1102 00 alq=1.25 tot=106.00 bas=100.00 val=1.25 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      // 1.25 % of 10.00 is 0.125: rounded by NBR 5891 to the even 0.12 (not 0.13)
      {"Simples, credit above the rate lowered",
       com(Importado("1", "101", "6102"), [](TItemFiscal& f) { f.alq = 1.25; f.bas = 10; f.val = 0.2; }),
       "2102 00 alq=1.25 tot=106.00 bas=10.00 val=0.12 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"Simples, CSOSN 102 out of state is CST 40: no rate", com(Importado("1", "102", "6102"), [](TItemFiscal& f) { f.alq = 1.25; }),
       "2102 40 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"Simples, CSOSN 500 with ST", Importado("1", "500", "5405"),
       "1403 60 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=0.00 valST=0.00 ipi=2.00 dsn=0.50"},
      {"manual: its own CFOP and CST", com(Importado("3", "", ""), [](TItemFiscal& f) {
         // A manual item uses its own codes without conversion, which is why the supplier's CFOP
         // and CST can be empty here. CST 60 still clears the item's own ICMS and keeps the ST.
         f.manual = true;
         f.cIcmCST = "60";
         f.cIcmCFOP = "1403";
       }),
       "1403 60 alq=0.00 tot=106.00 bas=0.00 val=0.00 basST=130.00 valST=5.40 ipi=2.00 dsn=0.50"},
      {"manual without CFOP", com(Importado("3", "00", "5102"), [](TItemFiscal& f) {
         // The supplier's CFOP 5102 would convert to 1102, but a manual item does not fall back on
         // it. The error therefore ends with an empty code.
         f.manual = true;
         f.cIcmCST = "00";
       }),
       "CFOP não tratada : "},
      {"supplier CFOP without conversion", Importado("3", "60", " 5404 "), "CFOP não tratada : 5404"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Texto(RecalculaItem(c.item)), c.esperado) << c.nome;
}

// Guards against counting freight twice: the item's other costs already include it, although the
// item also holds it separately for the cost of sale.
TEST(RecalculaItem, AnImportedItemsFreightCountsOnceInsideItsOtherCosts) {
  TEntPrd item;
  item.tipEnt = "X";
  item.oCQtd = 2;
  item.cEmb = 1;
  item.SetoCTot(100);
  item.oFrt = 4;
  item.SetoOut(10);   // 4.00 freight and 6.00 other costs
  item.SetoIpiVal(3);
  item.SetoDes(1);
  item.CalcCstVenda();
  // 4.00 of freight over 2 units. This is asserted first because the checks below mean something
  // only if the item really carries freight.
  ASSERT_DOUBLE_EQ(item.cFrt(), 2);   // per unit, also in the cost of sale
  TItemFiscal f = ItemFiscal(item);
  // 10, not 14: the freight is already inside the other costs and is not added again.
  EXPECT_DOUBLE_EQ(f.outras, 10);
  // The recalculation needs a supplier CFOP that converts, here to 1102; otherwise it would return
  // an error instead of a total.
  f.oCFOP = "5102";
  f.oIcmCST = "00";
  // Counting the freight a second time would give 116.
  EXPECT_DOUBLE_EQ(RecalculaItem(f).tot, 112);   // the note's value of the item: 100 + 10 + 3 - 1
}

}  // namespace
