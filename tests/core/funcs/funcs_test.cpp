// The helper functions of the screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "core/dm/udm_sql.h"
#include "core/funcs/dvs.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/interestadual.h"
#include "core/funcs/libfuncs.h"
#include "core/funcs/urecurso.h"
#include "platform/rtl/datetime.h"
#include "support/temp_folder.h"

using quirel::test::TempFolder;

namespace {

// The result is an expression for SQL to evaluate, not a tidy number. Thousands points are
// dropped, the comma becomes a point and a "0" goes in front of whatever is left. So "1.234,56"
// gives "01234.56", ",5" gives a complete "0.5", and "-7,5" gives "0-7.5", a subtraction that
// still yields -7.5.
TEST(NumSQL, TurnsTypedNumbersIntoSqlDecimalText) {
  struct { const char* in; const char* out; } cases[] = {
      {"12", "012"}, {"1.000", "01000"}, {"1.234,56", "01234.56"}, {"", "0"}, {"-7,5", "0-7.5"},
      {" 3,25 ", "03.25"}, {"0,5", "00.5"}, {",5", "0.5"}, {"12,", "012."}, {"+2", "0+2"}};
  for (auto& c : cases) EXPECT_EQ(NumSQL(c.in), c.out) << c.in;
}

// The text must be one number as typed: a sign at the front, digits, a single comma. Forms SQL
// itself would read, such as "1e5", "0x1F" or the sum "1-2", are refused too. Outer blanks pass in
// the test above, but a blank between digits ("12 34") does not.
TEST(NumSQL, NeverLetsLettersOrSqlThrough) {
  for (const char* bad : {"abc", "1; drop table cdusu000", "1 or 1=1", "1,2,3", "0x1F", "1e5", "-", "1-2",
                          "1)", "'", "12 34", "--1", "1/*x*/"})
    EXPECT_THROW(NumSQL(bad), EConvertError) << bad;
}

// The data module's Num gives a mask of digit places its text at once: the same text as NumSQL
// of FormatFloat, and a value that is no number is still refused.
TEST(NumSQL, NumOfAMaskOfDigitPlacesIsNumSqlOfFormatFloat) {
  // The expected text is computed by the longer route, so this pins the agreement of the two and
  // not the rounding itself. The values sit where they could part: near a half in the last place
  // (1.005, -2.355), and negatives that round to zero (-0.004 with two decimals).
  for (const char* m : {"########0.0000", "#######0.00", "###0.00", "#####0", "#.##", "00", "###,##0.00"})
    for (double v : {0.0, -0.0, 0.005, -0.004, 1.005, -2.355, 120.0, 1234567.891, -1234567.891, 7891000100103.0})
      EXPECT_EQ(udm::Num(m, v), NumSQL(FormatFloat(m, v))) << m << " of " << v;
  EXPECT_THROW(udm::Num("#0.00", std::numeric_limits<double>::infinity()), EConvertError);
  EXPECT_THROW(udm::Num("#0.00", std::numeric_limits<double>::quiet_NaN()), EConvertError);
}

TEST(MoedaSQL, TwoDecimalsWithAPoint) {
  // FromRaw counts ten-thousandths, so 12345 is 1.2345 and gives "1.23", while 12355 is 1.2355 and
  // rounds up to "1.24". Unlike NumSQL, no "0" is put in front: -0.5 stays "-0.50".
  struct { Currency in; const char* out; } cases[] = {
      {Currency(1234.5), "1234.50"}, {Currency(0.0), "0.00"}, {Currency(-0.5), "-0.50"},
      {Currency::FromRaw(12345), "1.23"}, {Currency::FromRaw(12355), "1.24"}, {Currency(1234567.891), "1234567.89"}};
  for (auto& c : cases) EXPECT_EQ(MoedaSQL(c.in), c.out) << CurrToStr(c.in);
}

TEST(Embaralha, RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The explicit length 3 keeps the zero byte inside "a\0b"; built from the literal alone, the
  // string would end at "a".
  const std::string texts[] = {"", "SENHA   ", std::string("a\0b", 3), "O'Brien\\\"", "ação€", all};
  for (const std::string& t : texts) {
    std::string once = Embaralha(t, "QYZT");
    EXPECT_EQ(once.size(), t.size());
    // The same call undoes itself because it is an exclusive or with the repeated key: applying a
    // key byte twice gives the text byte back.
    EXPECT_EQ(Embaralha(once, "QYZT"), t);
  }
  // byte i of the text with byte (i mod 4) of the key
  const std::string expected{'A' ^ 'Q', 'A' ^ 'Y', 'A' ^ 'Z', 'A' ^ 'T', 'A' ^ 'Q'};
  EXPECT_EQ(Embaralha("AAAAA", "QYZT"), expected);
  EXPECT_EQ(Embaralha("QYZT", "QYZT"), std::string(4, '\0'));   // zero bytes come out too
  EXPECT_THROW(Embaralha("x", ""), Exception);
}

TEST(DVs, CpfAndCnpjCheckDigits) {
  // Each digit is 11 less the weighted sum modulo 11, with weights rising from 2 at the right. For
  // 111444777 the sum is 162, remainder 8, digit 3. That 3 is then appended, and the second sum is
  // 204, remainder 6, digit 5.
  EXPECT_EQ(DVsCPF("111444777"), "35");
  EXPECT_EQ(DVsCPF("529982247"), "25");
  EXPECT_EQ(DVsCNPJ("112223330001"), "81");
  EXPECT_EQ(DVsCNPJ("123456780001"), "95");
  struct { const char* doc; bool valid; } cpfs[] = {
      {"11144477735", true}, {"52998224725", true}, {"00000000000", true},   // repeated digits are not refused
      {"11144477734", false}, {"1114447773", false}, {"", false}};
  for (auto& c : cpfs) EXPECT_EQ(ValidaCPF(c.doc), c.valid) << c.doc;
  struct { const char* doc; bool valid; } cnpjs[] = {
      {"11222333000181", true}, {"12345678000195", true}, {"11222333000182", false},
      {"1122233300018", false}, {"", false}};
  for (auto& c : cnpjs) EXPECT_EQ(ValidaCNPJ(c.doc), c.valid) << c.doc;
  // the weights of a CNPJ restart at 2 after 9; those of a CPF keep rising
  EXPECT_EQ(DVMod11CNPJ("1000000000"), '0' + (11 - (1 * 3) % 11));   // weight of the 10th digit from the right is 3
  // 11 less a remainder of 0 would be 11, which is no single digit, so the result falls to '0'.
  EXPECT_EQ(DVMod11CPF("1000000000"), '0');                           // weight 11: remainder 0
  EXPECT_EQ(DigitoParaNum('7'), 7);
  EXPECT_EQ(DigitoParaNum('A'), 17);   // not a digit: its code minus 48
  EXPECT_EQ(NumParaDigito(4), '4');
}

TEST(Texts, BlanksRepeatsZerosDigitsLetters) {
  EXPECT_EQ(TiraEsp("   "), "");
  EXPECT_EQ(TiraEsp("\t a \t"), "\t a \t");   // only spaces count
  EXPECT_EQ(TiraEsp("  a b  "), "a b");
  EXPECT_EQ(TiraEspEsq("  a "), "a ");
  EXPECT_EQ(TiraEspDir("  a "), "  a");
  EXPECT_EQ(Replica("ab", 3), "ababab");
  EXPECT_EQ(Replica("ab", 0), "");
  EXPECT_EQ(Replica("ab", -2), "");
  // The width is a minimum that counts the sign and the decimal point: -7 in 5 places is "-0007",
  // and 12345 in 2 places is not cut. The 2.25 is exact in binary, so "002.3" shows a half
  // rounding up here, not to the even digit.
  struct { int w, d; double n; const char* out; } zeros[] = {
      {6, 0, 42, "000042"}, {2, 0, 12345, "12345"}, {8, 2, 3.14159, "00003.14"}, {5, 1, 2.25, "002.3"},
      {5, 0, -7, "-0007"}, {0, 0, 0, "0"}};
  for (auto& z : zeros) EXPECT_EQ(PreencheZeros(z.w, z.d, z.n), z.out);
  EXPECT_EQ(SoNumeros("12.345.678/0001-95"), "12345678000195");
  EXPECT_EQ(SoNumeros("abc"), "");
  for (char c : {'A', 'z', 'M'}) EXPECT_TRUE(EhLetra(c));
  // '\xC3' is the first byte of many accented letters in UTF-8; a single byte of that kind does
  // not count as a letter.
  for (char c : {'1', ' ', '\xC3', '_'}) EXPECT_FALSE(EhLetra(c));
  EXPECT_EQ(IIf(true, 1, 2), 1);
  EXPECT_EQ(IIf(false, "S", "N"), "N");
  EXPECT_EQ(IIf(true, Variant(1), Variant("x")).AsInteger(), 1);
}

TEST(Dates, MonthsYearsAndDifferences) {
  // A month outside 1 to 12 gives 0 days instead of an exception, so a caller has to check for it.
  struct { int m, y, days; } months[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2024, 29}, {2, 2023, 28},
                                         {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31}, {13, 2023, 0}, {0, 2023, 0}};
  for (auto& c : months) EXPECT_EQ(DiasDoMes(c.m, c.y), c.days) << c.m << "/" << c.y;
  EXPECT_TRUE(AnoBissexto(2000));
  EXPECT_FALSE(AnoBissexto(1900));
  EXPECT_TRUE(AnoBissexto(2024));
  // The added 0.9 is a time of 21:36; the date parts must ignore it and not round on to the 16th.
  TDateTime d = EncodeDate(2024, 7, 15) + 0.9;
  EXPECT_EQ(PegaAno(d), 2024);
  EXPECT_EQ(PegaMes(d), 7);
  EXPECT_EQ(PegaDia(d), 15);
  TDateTime base = EncodeDate(2024, 1, 1);
  EXPECT_EQ(DifDias(base + 10, base), 10);
  EXPECT_EQ(DifDias(base + 2.5, base), 2);     // halves go to the even number
  EXPECT_EQ(DifDias(base + 3.5, base), 4);
  EXPECT_EQ(DifDias(base + 3.49, base), 3);
  // The sign follows first minus second, and the difference is rounded, not cut: -1.6 becomes -2.
  EXPECT_EQ(DifDias(base, base + 1.6), -2);
}

TEST(NomeMes, FixedWidthTable) {
  EXPECT_EQ(NomeMes(3), "MARCO    ");
  EXPECT_EQ(NomeMes(1), "JANEIRO  ");
  EXPECT_EQ(NomeMes(9), "SETEMBRO ");
  EXPECT_EQ(NomeMes(2), "FEVEREIRO");
  EXPECT_EQ(NomeMes(12), "DEZEMBRO ");
  // The two ends differ: a month below 1 is taken as January, one above 12 gives an empty name.
  EXPECT_EQ(NomeMes(0), "JANEIRO  ");
  EXPECT_EQ(NomeMes(-5), "JANEIRO  ");
  EXPECT_EQ(NomeMes(13), "");
}

// In binary 0.29 * 100 comes out just under 29, so a plain cut would give 0.28. The noise has to
// be absorbed without turning into rounding: 2.679 still gives 2.67, and negatives are cut towards
// zero.
TEST(TruncaDec, CutsWithoutBinaryNoise) {
  struct { int n; double in, out; } cases[] = {
      {2, 0.29, 0.29}, {2, 2.679, 2.67}, {2, 1.005, 1.00}, {3, 1.0009, 1.000}, {0, 9.99, 9},
      {2, -2.679, -2.67}, {2, 19.9, 19.9}, {4, 0.12345, 0.1234}};
  for (auto& c : cases) EXPECT_DOUBLE_EQ(TruncaDec(c.n, c.in), c.out) << c.in;
}

TEST(System, IdleTimeAndVersion) {
  SetTickSource([] { return uint64_t(100000); });
  SetLastInputTick(40500);
  // 100000 - 40500 is 59500 milliseconds, cut to 59 whole seconds.
  EXPECT_EQ(TempoOcioso(), 59);
  // The ticks are unsigned, so a plain subtraction here would wrap to a huge idle time.
  SetLastInputTick(100000 + 5);   // an input after the tick read
  EXPECT_EQ(TempoOcioso(), 0);
  SetTickSource(nullptr);
  EXPECT_EQ(VersaoExe(), "1.0.0.0");
  TempFolder t;
  SaveFile(t / "semversao.exe", "MZ");
  EXPECT_EQ(VersaoArquivo(t / "semversao.exe"), "");
  // The marker tells a file that is not there from one that exists but carries no version, which
  // gives an empty text.
  EXPECT_EQ(VersaoArquivo(t / "naoexiste.exe"), "#####");
  LimpaFPU();
}

TEST(Resources, PicturesAndStreamsByName) {
  TPicture p;
  EXPECT_EQ(CarregaImagem("IMG_MOLDURA", p), 0);
  EXPECT_EQ(p.Width(), 526);
  // A return of 0 does not prove that a picture was loaded; the width still being 526 shows that
  // the earlier one was kept.
  EXPECT_EQ(CarregaImagem("IMG_QUE_NAO_HA", p), 0);   // the library lacks it: unchanged
  EXPECT_EQ(p.Width(), 526);
  EXPECT_EQ(CarregaImagem("IMG_FOTOCAO", p), 0);
  EXPECT_EQ(p.Width(), 160);
  EXPECT_FALSE(PegaRecurso("IMG_DOG").empty());
  EXPECT_THROW(PegaRecurso("IMG_NAOHA"), EResNotFound);

  // a resource folder without the pet library, and a main library with a broken picture
  TempFolder t;
  SaveFile(t / "images/ZAZIVOZ/IMG_MOLDURA.png", "not a png");
  ::setenv("QUIREL_RESOURCES", t.Path().c_str(), 1);
  TPicture q = p;
  EXPECT_EQ(CarregaImagem("IMG_MOLDURA", q), -1);
  // Here the whole library is absent, which gives -1, unlike a name lacking in a library that is
  // present.
  EXPECT_EQ(CarregaImagem("IMG_FOTOCAO", q), -1);
  EXPECT_EQ(q.Width(), 160);   // unchanged
  // These checks are EXPECT and not ASSERT so that a failure still reaches the unsetenv below;
  // otherwise later tests in the process would look for resources in this temporary folder.
  EXPECT_THROW(PegaRecurso("IMG_DOG"), EResNotFound);
  ::unsetenv("QUIREL_RESOURCES");
}

// The interstate rate from either state of each pair: 7 only from the South and Southeast
// (Espírito Santo apart) to the other regions and Espírito Santo; no rate inside one state.
TEST(Interestadual, TheRateIsTheOneBothStatesGive) {
  // Direction matters: SP to BA is 7, BA to SP is 12. Case and blanks around a state are ignored,
  // and an unknown state gives 0, the same answer as a sale inside one state.
  struct Caso {
    const char *origem, *destino;
    double alq;
  } casos[] = {
      {"SP", "RJ", 12}, {"RJ", "SP", 12}, {"SP", "BA", 7},  {"BA", "SP", 12}, {"RJ", "BA", 7},
      {"RS", "ES", 7},  {"ES", "RS", 12}, {"ES", "BA", 12}, {"MG", "DF", 7},  {"DF", "MG", 12},
      {"PR", "SC", 12}, {"AM", "PA", 12}, {"sp", " ba", 7}, {"SP", "SP", 0},  {"BA", "BA", 0},
      {"SP", "XX", 0},  {"", "SP", 0},
  };
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(AliquotaEntreEstados(c.origem, c.destino), c.alq) << c.origem << c.destino;
  // The imported codes are not one range: 4 to 7 lie between 3 and 8 and do not count.
  for (const char* o : {"1", "2", "3", "8"}) EXPECT_TRUE(OrigemImportada(o)) << o;
  for (const char* o : {"0", "4", "5", "6", "7", ""}) EXPECT_FALSE(OrigemImportada(o)) << o;
}

TEST(Interestadual, AnAgreementBindsOnlyItsStates) {
  EXPECT_TRUE(ConvenioAbrange("#SP#MG", "MG"));
  EXPECT_TRUE(ConvenioAbrange("#BA#ES#MG#MS#MT#RJ#SP", "rj"));
  EXPECT_TRUE(ConvenioAbrange("#SP #MG ", "SP"));
  EXPECT_FALSE(ConvenioAbrange("#SP#MG", "RJ"));
  // Entries are compared whole, so "SP" must not be found at the start of "#SPA".
  EXPECT_FALSE(ConvenioAbrange("#SPA#MG", "SP"));
  EXPECT_FALSE(ConvenioAbrange("", "SP"));
  EXPECT_FALSE(ConvenioAbrange("#SP#MG", ""));
  // The separator does occur in the list, so a bare substring search would wrongly accept it as a
  // state.
  EXPECT_FALSE(ConvenioAbrange("#SP#MG", "#"));
}

}  // namespace
