// Number texts: FormatFloat masks, the tie rule, Currency and the string conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/rtl/currency.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/sysutils.h"

namespace {

// xorshift: the same values on every run
struct Sorteio {
  // The seed must not be zero: shifts and xors of zero give zero for ever. Each Sorteio starts
  // from this value, so tests do not affect each other's series.
  uint64_t x = 88172645463325252ull;
  uint64_t operator()() {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  }
};

struct FloatCase { const char* mask; double value; const char* expected; };
void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.mask << " of " << c.value; }

class FormatFloatTable : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTable, Formats) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << "mask " << c.mask << " value " << c.value;
}

// In a mask ',' groups and '.' marks the decimals; the text shows them the other way round. '0'
// forces a digit and '#' shows one only if needed, so "#.##" of 0.5 is ",5". Sections are
// positive;negative;zero, chosen after rounding: 0.001 takes the zero section, and -5 with an
// empty negative section uses the first with a minus. 1.005 is stored slightly below its tie, but
// its 15 digits are 1.00500000000000, so it rounds to 1,01.
INSTANTIATE_TEST_SUITE_P(Masks, FormatFloatTable, ::testing::Values(
    // the masks the screens use
    FloatCase{"###,##0.00", 1234567.891, "1.234.567,89"},
    FloatCase{"###,##0.00", 0, "0,00"},
    FloatCase{"###,##0.00", -1234.5, "-1.234,50"},
    FloatCase{"###,##0.00", 999.999, "1.000,00"},
    FloatCase{"###,###,##0.00", 12345678901.0, "12.345.678.901,00"},
    FloatCase{"#,##0.000", 1.5, "1,500"},
    FloatCase{"#,##0.000", 1000, "1.000,000"},
    FloatCase{"000000", 42, "000042"},
    FloatCase{"000000", 1234567, "1234567"},     // wider than the mask: never cut
    FloatCase{"#######0.00", 3.14159, "3,14"},
    FloatCase{"########0.0000", 0.00005, "0,0001"},
    FloatCase{"0", 2.5, "3"},
    FloatCase{"0", -2.5, "-3"},
    FloatCase{"00", 7, "07"},
    FloatCase{"#", 0, ""},
    FloatCase{"#.##", 0.5, ",5"},
    FloatCase{"0.##", 1, "1"},
    FloatCase{"0.0#", 1.25, "1,25"},
    FloatCase{"0.0#", 1.2, "1,2"},
    FloatCase{".00", 12.5, "12,50"},
    // literal text and sections
    FloatCase{"R$ #,##0.00", 1500, "R$ 1.500,00"},
    FloatCase{"0.00%", 12.345, "12,35%"},
    FloatCase{"\"x\"0", 5, "x5"},
    FloatCase{"00-00", 1234, "12-34"},
    // document numbers: the commas stand where they are written
    FloatCase{"00,000,000/0000-00", 12345678000195, "12.345.678/0001-95"},
    FloatCase{"00,000,000/0000-00", 345678000195, "00.345.678/0001-95"},
    FloatCase{"000,000,000-00", 11144477735, "111.444.777-35"},
    FloatCase{"###,###,##,#0", 1234567, "1.234.567"},
    FloatCase{"#,##0.00;(#,##0.00)", -1234, "(1.234,00)"},
    FloatCase{"#,##0.00;;Zero", 0, "Zero"},
    FloatCase{"#,##0.00;;Zero", 0.001, "Zero"},
    FloatCase{"#,##0.00;;Zero", -5, "-5,00"},
    // the tie rule: 15 significant digits, then half away from zero
    FloatCase{"0.00", 1.005, "1,01"},
    FloatCase{"0.00", 2.675, "2,68"},
    FloatCase{"0.00", -0.125, "-0,13"},
    FloatCase{"0.00", 1.0049999999, "1,00"},
    FloatCase{"0.0", 0.05, "0,1"},
    FloatCase{"0.000", 1.0005, "1,001"},
    // a value that rounds to zero has no minus sign
    FloatCase{"0.00", -0.001, "0,00"},
    FloatCase{"0", -0.4, "0"}));

TEST(FormatFloat, EmptyMaskAndSpecialValues) {
  EXPECT_EQ(FormatFloat("", 1.5), "1,5");
  // The sum is stored as 0.30000000000000004; at 15 significant digits the stray tail is gone.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  EXPECT_EQ(FloatToStr(-3), "-3");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  // NaN has no digits to place, so the mask is not applied.
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// Masks of digit places only are formatted without taking the mask apart: the same text as the
// general mask language gives, for every kind of value.
TEST(FormatFloat, MasksOfDigitPlacesOnlyGiveWhatTheMaskLanguageGives) {
  const char* mascaras[] = {"########0.0000", "#######0.00", "###0.00", "#####0", "00", "000000", "0",
                            "#.##", ".00", "#", "0.#0#", "##0.0##", "#######0.000", "#############0"};
  // Both signs of zero, ties, values with more than 15 digits, and runs of nines whose rounding
  // carries into a new integer digit, such as 999.9999 with two decimals.
  std::vector<double> valores = {0, -0.0, 0.5, -0.5, 0.004, -0.004, 0.005, 1.005, 2.345, 2.355, 12.5, -12.5,
                                 999.9999, 99999.99995, 1234567.891, -1234567.891, 7891000100103.0, 1e-9,
                                 0.00005, 33.333, 120, -0.0049, 1e15, 123456789012.3456, 9.999999999999999,
                                 999999999999999.9, 99999999999999.95, 0.000000009999999999, 1e19, 1e300};
  // and amounts, quantities and rates of every size, with ties at every decimal place
  Sorteio proximo;
  for (int i = 0; i < 1500; ++i) {
    // Up to eleven digits with the decimal point moved 0 to 11 places, which gives amounts with
    // short decimal texts and plenty of ties.
    const double v = static_cast<double>(proximo() % 100000000000ull) / std::pow(10.0, proximo() % 12);
    valores.push_back(proximo() % 2 ? v : -v);
    // The shift by 11 leaves 53 bits, as many as a double holds exactly; scaling by 2^-100 to
    // 2^-11 spreads them over many magnitudes, all below 2^42.
    valores.push_back(std::ldexp(static_cast<double>(proximo() >> 11), static_cast<int>(proximo() % 90) - 100));
  }
  for (const char* m : mascaras)
    for (double v : valores) {
      std::string rapido;
      // A true result says the mask was of the simple kind. The text must then match both the
      // general formatter, which gets the value through the lambda, and FormatFloat, so callers
      // cannot tell which way was taken.
      ASSERT_TRUE(FormatDigitPlaces(m, v, rapido)) << m;
      EXPECT_EQ(rapido, FormatWithMask(m, [v](int d) { return DecimalOf(v, d); })) << m << " of " << v;
      EXPECT_EQ(FormatFloat(m, v), rapido) << m << " of " << v;
    }
  // Each of these masks has something besides digit places: grouping, a section, literal text, a
  // second point, or nothing at all. On refusal the output must stay as it was, hence the "x"
  // checked at the end.
  std::string nada = "x";
  for (const char* m : {"###,##0.00", "0.00;-0.00", "R$ 0.00", "0.0.0", "", "0%", "'x'0"})
    EXPECT_FALSE(FormatDigitPlaces(m, 1.5, nada)) << m;
  EXPECT_EQ(nada, "x");
}

// The 15 significant digits every number text starts from are worked out in integers where the
// value allows: they are the digits of the exact expansion printf gives, rounded to nearest (the
// even one on an exact tie), at every magnitude, near powers of ten and near halves.
TEST(FormatFloat, TheFifteenDigitsAreThoseOfTheExactExpansion) {
  // the digits of "%.14e", then half away from zero at `casas` places, leading zeros dropped
  auto esperado = [](double v, int casas) {
    char sci[64];
    // One digit before the point and 14 after it are the 15 significant digits.
    std::snprintf(sci, sizeof sci, "%.14e", v);
    const char* p = sci + (sci[0] == '-');
    std::string sig;
    for (; *p != 'e'; ++p)
      if (*p != '.') sig += *p;
    // The exponent plus one is the number of integer digits: 1.2e+02 gives 3, and 1e-03 gives -2,
    // meaning two zeros between the point and the first digit.
    const int inteiros = std::atoi(p + 1) + 1;
    // Positions outside the 15 digits read as zero: a negative k stands for the zeros ahead of a
    // small fraction, and k from 15 up for places beyond the precision.
    auto digito = [&](int k) { return k >= 0 && k < 15 ? sig[k] : '0'; };
    // The leading zero leaves room for a carry: 9.999 at two places is collected as 0999 and
    // becomes 1000, that is 10|00.
    std::string r = "0";
    for (int k = 0; k < inteiros; ++k) r += digito(k);
    for (int k = 0; k < casas; ++k) r += digito(inteiros + k);
    // The first dropped digit alone decides. The sign is kept apart, so rounding up here is
    // rounding away from zero.
    if (digito(inteiros + casas) >= '5') {
      // Nines turn to zero while the carry moves left; the leading "0" is never a nine, so the
      // loop stops inside the string.
      std::size_t k = r.size() - 1;
      while (r[k] == '9') r[k--] = '0';
      ++r[k];
    }
    // Zeros are stripped from the integer part only, and it may end up empty: 0.5 at two places
    // gives "+|50".
    std::size_t primeiro = 0;
    while (primeiro < r.size() - casas && r[primeiro] == '0') ++primeiro;
    return std::string(sci[0] == '-' ? "-" : "+") + r.substr(primeiro, r.size() - casas - primeiro) + "|" +
           r.substr(r.size() - casas);
  };
  // AppendDecimalDigits writes integer and decimal digits with no separator and returns how many
  // are integer ones; this puts the result in the same form as esperado. The sign is that of the
  // input even when the digits are all zero, as -0.0 shows; dropping the minus belongs to the
  // formatting above it.
  auto obtido = [](double v, int casas) {
    std::string r;
    bool negativo = false;
    const std::size_t inteiros = AppendDecimalDigits(r, v, casas, negativo);
    return std::string(negativo ? "-" : "+") + r.substr(0, inteiros) + "|" + r.substr(inteiros);
  };
  // 123456789012345.5 and 123456789012344.5 are exact doubles halfway between two 15-digit
  // numbers, so they round to the even ones, ending in 346 and 344.
  std::vector<double> valores = {0, -0.0, 0.1 + 0.2, 1e15, 1e-8, 9.999999999999999, 999999999999999.9,
                                 99999999999999.95, 0.000000009999999999, 123456789012345.5, 123456789012344.5,
                                 1.000000000000005, 2.000000000000005e-5, 5e-324, 1e300, 120, 21.6, 1.65};
  for (int e = -12; e <= 17; ++e) {
    const double p = std::pow(10.0, e);
    // The neighbour just below a power of ten is a run of nines that can round up to the power
    // itself, which changes the number of integer digits.
    valores.insert(valores.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
  }
  Sorteio proximo;
  for (int i = 0; i < 20000; ++i) {
    // Full 53-bit values scaled by 2^-103 to 2^-4; the next line adds decimal amounts of up to 13
    // digits.
    valores.push_back(std::ldexp(static_cast<double>(proximo() >> 11), static_cast<int>(proximo() % 100) - 103));
    valores.push_back(static_cast<double>(proximo() % 10000000000000ull) / std::pow(10.0, proximo() % 11));
  }
  for (double v : valores)
    for (int casas : {0, 2, 4, 10}) {
      ASSERT_EQ(obtido(v, casas), esperado(v, casas)) << v << " a " << casas;
      // The negated value must give the same digits with the other sign, so the rounding is
      // symmetric.
      ASSERT_EQ(obtido(-v, casas), esperado(-v, casas)) << -v << " a " << casas;
    }
}

TEST(RoundTo, UsesTheTieRuleOfFormatFloat) {
  EXPECT_DOUBLE_EQ(RoundTo(1.005, 2), 1.01);
  EXPECT_DOUBLE_EQ(RoundTo(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundTo(2.4449, 2), 2.44);
  // This comparison treats 0 and -0 as equal, so the sign of the zero is not checked here.
  EXPECT_DOUBLE_EQ(RoundTo(-0.001, 2), 0);
}

TEST(Currency, FromDoubleRoundsDecimalExpansionAtFourPlaces) {
  // Raw counts ten-thousandths: 19.99 is 199900. 1.23455 is a tie at the fifth decimal and goes
  // away from zero to 12346.
  struct { double in; int64_t raw; } cases[] = {
      {1.23455, 12346}, {-1.23455, -12346}, {0.1 + 0.2, 3000}, {19.99, 199900},
      {1.00004999, 10000}, {0, 0}, {123456789012.3456, 1234567890123460}};  // 15 digits kept
  for (auto& c : cases) EXPECT_EQ(Currency(c.in).Raw(), c.raw) << c.in;
  // 1e16 would need a raw value of 1e20, far past the 64-bit limit of about 9.22e18.
  EXPECT_THROW(Currency(1e16), EConvertError);
}

TEST(Currency, ArithmeticStaysExact) {
  Currency sum;
  // Each 0.1 becomes raw 1000 before it is added, so a thousand of them are exactly 1000000;
  // summing doubles would drift.
  for (int i = 0; i < 1000; ++i) sum += Currency(0.1);
  EXPECT_EQ(sum, Currency::FromInt(100));
  EXPECT_EQ((Currency(10.0) * 0.333).Raw(), 33300);
  // 100000 / 3 is 33333.33 in raw units and is rounded to a whole one.
  EXPECT_EQ((Currency(10.0) / 3).Raw(), 33333);
  EXPECT_EQ((Currency(0.0005) * 0.5).Raw(), 3);   // 0.00025 -> 0.0003, away from zero
  EXPECT_EQ((Currency(-0.0005) * 0.5).Raw(), -3);
  EXPECT_LT(Currency(-1.0), Currency(0.5));
  EXPECT_THROW(Currency(1.0) / 0, EConvertError);
}

TEST(Currency, AmountsBeyondTheRangeAreRefusedNeverWrapped) {
  // The largest raw value reads as 922337203685477,5807 and the smallest ends in 5808, one unit
  // further from zero.
  const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
  // texts at the edges of the range and just past them
  const std::pair<const char*, std::optional<int64_t>> textos[] = {
      {"922337203685477,5807", max},         {"922337203685477,5808", std::nullopt},
      {"-922337203685477,5808", min},        {"-922337203685477,5809", std::nullopt},
      {"922337203685477,58069", max},        {"922337203685477,58075", std::nullopt},   // rounded up past it
      {"950000000000000,00", std::nullopt},  {"-950000000000000", std::nullopt},
      {"999999999999999,9999", std::nullopt},
  };
  // An empty raw marks a text that must be refused. Rounding comes before the range check: ,58069
  // becomes ,5807 and fits, while ,58075 becomes ,5808 and does not.
  for (auto [texto, raw] : textos) {
    if (raw) {
      EXPECT_EQ(StrToCurr(texto).Raw(), *raw) << texto;
    } else {
      EXPECT_THROW(StrToCurr(texto), EConvertError) << texto;
    }
  }
  EXPECT_THROW(Currency(950000000000000.0), EConvertError);
  EXPECT_THROW(Currency(-9.5e14), EConvertError);
  // the refusal names the amount as it was given
  auto recusa = [](auto conversao) {
    try {
      conversao();
    } catch (const EConvertError& e) {
      return e.Message();
    }
    // Reached when nothing was thrown, so a missing refusal shows up as "aceito" in the
    // comparison.
    return std::string("aceito");
  };
  EXPECT_EQ(recusa([] { (void)StrToCurr(" 950000000000000,00"); }),
            "' 950000000000000,00' está fora da faixa de valores monetários");
  EXPECT_EQ(recusa([] { (void)Currency(-9.5e14); }), "-950000000000000 está fora da faixa de valores monetários");
  // Doubles near 9.2e18 are 1024 apart and this raw value is not one of them, so multiplying by
  // 10000 in floating point could not give it.
  EXPECT_EQ(Currency(922337203685477.0).Raw(), 9223372036854770000);
  EXPECT_EQ(Currency::FromInt(922337203685477).Raw(), 9223372036854770000);
  EXPECT_THROW(Currency::FromInt(922337203685478), EConvertError);
  EXPECT_THROW(Currency::FromInt(-922337203685478), EConvertError);
  // sums and differences that leave the range
  const Currency topo = Currency::FromRaw(max), fundo = Currency::FromRaw(min), um = Currency::FromRaw(1);
  EXPECT_THROW(topo + um, EConvertError);
  EXPECT_THROW(fundo - um, EConvertError);
  // The smallest value has no positive counterpart: its negation is one past the maximum.
  EXPECT_THROW(-fundo, EConvertError);
  Currency c = topo;
  EXPECT_THROW(c += um, EConvertError);
  // The refused += must leave the amount as it was.
  EXPECT_EQ(c, topo);
  EXPECT_EQ((topo - um).Raw(), max - 1);
  EXPECT_THROW(topo * 2.0, EConvertError);
}

TEST(Currency, TextConversions) {
  struct { int64_t raw; const char* text; } cases[] = {
      {12345600, "1234,56"}, {100000, "10"}, {-100, "-0,01"}, {0, "0"}, {12345, "1,2345"}};
  // Checked in both directions; CurrToStr leaves out trailing zeros, so raw 100000 is "10".
  for (auto& c : cases) {
    EXPECT_EQ(CurrToStr(Currency::FromRaw(c.raw)), c.text);
    EXPECT_EQ(StrToCurr(c.text).Raw(), c.raw) << c.text;
  }
  EXPECT_EQ(StrToCurr(" 12.5 ").Raw(), 125000);      // point from SQL text
  // The fifth decimal is a tie and rounds up to one ten-thousandth.
  EXPECT_EQ(StrToCurr("0,00005").Raw(), 1);
  // Grouping points are for display and are not accepted on input.
  EXPECT_THROW(StrToCurr("1.234,56"), EConvertError);
  EXPECT_THROW(StrToCurr("abc"), EConvertError);
  EXPECT_THROW(StrToCurr(""), EConvertError);
}

TEST(FormatCurr, RoundsTheExactAmount) {
  // 0,125 as an exact amount rounds away from zero; no binary detour.
  EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(1250)), "0,13");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(-1250)), "-0,13");
  EXPECT_EQ(FormatCurr("###,##0.00", Currency::FromRaw(12345678900)), "1.234.567,89");
  // -0,0049 rounds to zero at two places and so loses its minus.
  EXPECT_EQ(FormatCurr("###,##0.00", Currency::FromRaw(-49)), "0,00");
  EXPECT_EQ(FormatCurr("", Currency::FromRaw(15000)), "1,5");
}

TEST(StrToInt, AcceptsOnlyWholeNumbers) {
  EXPECT_EQ(StrToInt(" 42 "), 42);
  // The lowest value is accepted while the same digits without the minus, in the list below, are
  // one past the maximum: the limit depends on the sign.
  EXPECT_EQ(StrToInt("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "4x", "1,5", "9223372036854775808", "+", "0x10", "1 2"})
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
  EXPECT_EQ(StrToIntDef("abc", 7), 7);
  try {
    StrToInt("abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' não é um valor inteiro válido");
  }
}

TEST(StrToFloat, DecimalCommaOrSqlPoint) {
  struct { const char* in; double out; } good[] = {
      {"1,5", 1.5}, {"-0,25", -0.25}, {"3.75", 3.75}, {" 10 ", 10}, {"1E3", 1000}, {",5", 0.5}};
  for (auto& c : good) EXPECT_DOUBLE_EQ(StrToFloat(c.in), c.out) << c.in;
  // nan, inf and hexadecimal floats are refused although the C function strtod reads them; so is a
  // number followed by anything else, and a text with both point and comma.
  for (const char* bad : {"", "1.234,56", "1,2,3", "abc", "nan", "inf", "0x1p3", "1e", "--1", "1;drop"})
    EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 2.5), 2.5);
}

}  // namespace
