// Tax-identifier checks against public examples of each kind and their one-digit corruptions.
#include "platform/fiscal/validador.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The same number with one check digit changed (the last character unless told otherwise):
// every rule must refuse it.
std::string DigitoTrocado(std::string s, int pos = -1) {
  // A negative `pos` selects the last character. Any other value is an index into the string as
  // written, punctuation included, so the 11 given for "P-01100424.3/002" lands on the 3 after the
  // dot.
  char& c = pos < 0 ? s.back() : s[static_cast<size_t>(pos)];
  // A 9 wraps to 0 so that the result is still a digit. Plain addition would give ':', and the
  // number could then be refused for its characters instead of its check digit.
  c = c == '9' ? '0' : static_cast<char>(c + 1);
  return s;
}

struct Doc {
  const char* valor;
  bool valido;
};

TEST(ValidadorDocumento, CPF) {
  // 52998224726 breaks the second check digit and 52998224715 the first, so each is tested on its
  // own. 111.111.111-11 satisfies the arithmetic (54 % 11 = 10 gives 1, then 65 % 11 = 10 gives 1)
  // and has to be refused as a repeated digit.
  const Doc casos[] = {
      {"529.982.247-25", true}, {"11144477735", true},   {"52998224726", false},
      {"52998224715", false},   {"111.111.111-11", false}, {"5299822472", false},
      {"529982247250", false},  {"5299822472a", false},  {"", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValidarCPF(c.valor).empty(), c.valido) << c.valor << ": " << ValidarCPF(c.valor);
  EXPECT_EQ(ValidarCPF(""), "CPF não informado");
  EXPECT_EQ(ValidarCPF("52998224726"), "Dígito verificador do CPF inválido");
}

TEST(ValidadorDocumento, CNPJ) {
  // Leading zeros are legitimate: 00000000000191 passes, while fourteen zeros are refused even
  // though a sum of 0 yields the check digits 00.
  const Doc casos[] = {
      {"11.222.333/0001-81", true}, {"33000167000101", true}, {"00000000000191", true},
      {"11222333000182", false},    {"11222333000191", false}, {"00000000000000", false},
      {"1122233300018", false},     {"11.222.333/0001-8X", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValidarCNPJ(c.valor).empty(), c.valido) << c.valor << ": " << ValidarCNPJ(c.valor);
  EXPECT_EQ(ValidarCNPJ("11222333000182"), "Dígito verificador do CNPJ inválido");
  EXPECT_EQ(ValidarCNPJ("1122233300018"), "CNPJ deve ter 14 dígitos");
}

TEST(ValidadorDocumento, CNPJouCPFEscolhePeloNumeroDeDigitos) {
  // Written with punctuation, this CPF is 14 characters long, as many as a CNPJ has digits, so the
  // choice has to count digits and not the length of the text.
  EXPECT_EQ(ValidarCNPJouCPF("529.982.247-25"), "");
  EXPECT_EQ(ValidarCNPJouCPF("11.222.333/0001-81"), "");
  // Twelve digits are a (short) CNPJ, not a CPF.
  EXPECT_EQ(ValidarCNPJouCPF("529982247251"), "CNPJ deve ter 14 dígitos");
  EXPECT_EQ(ValidarCNPJouCPF("5299822472"), "CPF deve ter 11 dígitos");
}

// Weights start at 2 on the rightmost digit and by default return to 2 after 9. The result is 11
// minus the remainder, or 0 when the remainder is 0 or 1. For 112223330001 the sum is 102, 102 %
// 11 = 3, and 11 - 3 = 8.
TEST(ValidadorDocumento, Modulo11) {
  EXPECT_EQ(Modulo11("112223330001"), 8);        // first CNPJ digit
  EXPECT_EQ(Modulo11("1122233300018"), 1);       // second
  // The last argument is the highest weight. Here the sum is 295, remainder 9, digit 2; with the
  // default limit the leading 5 would weigh 2 instead of 10, giving 255, remainder 2 and the wrong
  // digit 9.
  EXPECT_EQ(Modulo11("529982247", 2, 10), 2);    // CPF weights rise without cycling
  EXPECT_EQ(Modulo11("5299822472", 2, 11), 5);
  EXPECT_EQ(Modulo11("0"), 0);                   // remainder 0
  EXPECT_EQ(Modulo11("5"), 1);                   // 10 % 11 = 10 -> 11 - 10
  EXPECT_EQ(Modulo11("6"), 0);                   // 12 % 11 = 1 -> 0
}

TEST(ValidadorDocumento, UF) {
  for (const char* uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS",
                         "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC",
                         "SP", "SE", "TO", "EX"})
    EXPECT_EQ(ValidarUF(uf), "") << uf;
  // The match is exact: lower case is not folded, and a longer text is not cut to its first two
  // letters.
  for (const char* uf : {"XX", "sp", "S", "SPA"}) EXPECT_EQ(ValidarUF(uf), "UF inválida") << uf;
  EXPECT_EQ(ValidarUF(""), "UF não informada");
}

struct IE {
  const char* uf;
  const char* ie;
  int posDV = -1;  // where a check digit stands when it is not the last character
};

// One published example per state and numbering form; each is valid as it stands.
const IE kIEValidas[] = {
    {"AC", "01.004.823/001-12"}, {"AL", "240000048"},       {"AP", "030123459"},
    {"AM", "04.145.871-0"},      {"BA", "123456-63"},       {"BA", "612345-57"},
    {"BA", "1000003-06"},        {"CE", "06000001-5"},      {"DF", "07300001001-09"},
    {"ES", "999999990"},         {"GO", "10.987.654-7"},    {"MA", "120000385"},
    {"MT", "0013000001-9"},      {"MT", "130000019"},       {"MS", "283456787"},
    {"MG", "062.307.904/0081"},  {"PA", "15-999999-5"},     {"PB", "06000001-5"},
    {"PR", "123.45678-50"},      {"PE", "0321418-40"},      {"PE", "18.1.001.0000004-9"},
    {"PI", "012345679"},         {"RJ", "99.999.99-3"},     {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},    {"RS", "224/3658792"},     {"RO", "0000000062521-3"},
    {"RO", "101.62521-3"},       {"RR", "24006628-1"},      {"SC", "251.040.852"},
    {"SP", "110.042.490.114"},   {"SP", "P-01100424.3/002", 11}, {"SE", "27123456-3"},
    {"TO", "29010227836"},       {"TO", "290227836"},
};

TEST(ValidadorIE, ExemplosPublicosDeCadaEstado) {
  for (const auto& c : kIEValidas) EXPECT_EQ(ValidarIE(c.ie, c.uf), "") << c.uf << " " << c.ie;
}

TEST(ValidadorIE, DigitoVerificadorTrocadoERecusado) {
  for (const auto& c : kIEValidas) {
    // Reusing the valid table ties each refusal to one altered digit, since the state, length and
    // prefix are those just accepted in the test above.
    std::string errado = DigitoTrocado(c.ie, c.posDV);
    EXPECT_NE(ValidarIE(errado, c.uf), "") << c.uf << " " << errado;
  }
}

TEST(ValidadorIE, RegrasDeFormato) {
  struct Caso {
    const char* ie;
    const char* uf;
    const char* msg;
  };
  // Whole messages are compared, so these cases also fix which fault is reported first.
  // 11004249011A is told about its letter, not its count of digits, and 250000048 about its
  // prefix, although its check digit no longer fits either. In TO, 29050227836 differs from an
  // accepted number just in its third and fourth digits, the company type.
  const Caso casos[] = {
      {"ISENTO", "SP", ""},
      {"isento", "MG", ""},
      {"", "SP", "Inscrição Estadual não informada"},
      {"110042490114", "XX", "UF inválida"},
      {"11004249011A", "SP", "Inscrição Estadual deve conter apenas números"},
      {"11004249011", "SP", "Inscrição Estadual de SP deve ter 12 dígitos"},
      {"250000048", "AL", "Inscrição Estadual de AL deve começar com 24"},
      {"0200482300112", "AC", "Inscrição Estadual de AC deve começar com 01"},
      {"110042490114", "RJ", "Inscrição Estadual de RJ deve ter 8 dígitos"},
      {"29050227836", "TO", "Inscrição Estadual de TO com tipo de empresa inválido"},
      {"240000049", "AL", "Dígito verificador da Inscrição Estadual inválido"},
      // A registration valid in one state means nothing in another.
      {"110042490114", "MG", "Inscrição Estadual de MG deve ter 13 dígitos"},
      {"123456789", "EX", "Inscrição Estadual inválida para UF EX"},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarIE(c.ie, c.uf), c.msg) << c.uf << " " << c.ie;
}

TEST(ValidadorIE, FaixasDoAmapaEDeGoias) {
  // Amapá: 03017001..03019022 add 9 to the sum and turn a digit of 11 into 1.
  EXPECT_EQ(ValidarIE("030170071", "AP"), "");
  // For 03017007 the weighted sum is 79; adding 9 makes 88, whose remainder 0 gives 11 and
  // therefore 1. A 0 here would mean the range's special case was lost.
  EXPECT_EQ(ValidarIE("030170070", "AP"), "Dígito verificador da Inscrição Estadual inválido");
  // Goiás: a remainder of 1 gives 1 inside 10103105..10119997 and 0 outside it.
  EXPECT_EQ(ValidarIE("101031051", "GO"), "");
  // 10103105 sums to 45, remainder 1, and lies at the very start of the range, so this pair also
  // guards the inclusive lower bound.
  EXPECT_EQ(ValidarIE("101031050", "GO"), "Dígito verificador da Inscrição Estadual inválido");
  // 11094402 sums to 111, remainder 1, outside the range, so the general rule gives 0. This one
  // registration is also accepted with 1, which the next line checks.
  EXPECT_EQ(ValidarIE("110944020", "GO"), "");
  EXPECT_EQ(ValidarIE("110944021", "GO"), "");
}

TEST(ValidadorCEP, FaixasDosEstados) {
  struct Caso {
    const char* cep;
    const char* uf;
    bool valido;
  };
  // Several states own split ranges, so a single minimum and maximum per state would fail: DF
  // holds 70040 and 73000 but not 72800, which is GO's, and AM holds 69400 but not 69300, which is
  // RR's. An empty state skips the comparison with a state, yet 00999-999 is still refused. Seven
  // digits are not padded with a lost leading zero.
  const Caso casos[] = {
      {"01310-100", "SP", true},  {"19999-999", "SP", true},  {"20040-020", "SP", false},
      {"20040-020", "RJ", true},  {"70040-010", "DF", true},  {"73000-000", "DF", true},
      {"72800-000", "DF", false}, {"72800-000", "GO", true},  {"73700-000", "GO", true},
      {"76800-000", "RO", true},  {"69300-000", "RR", true},  {"69300-000", "AM", false},
      {"69400-000", "AM", true},  {"69900-000", "AC", true},  {"68900-000", "AP", true},
      {"68900-000", "PA", false}, {"90010-000", "RS", true},  {"88010-000", "SC", true},
      {"01310100", "", true},     {"00999-999", "", false},   {"1310100", "SP", false},
      {"013101000", "SP", false}, {"01310-10A", "SP", false}, {"", "SP", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValidarCEP(c.cep, c.uf).empty(), c.valido) << c.cep << " " << c.uf;
  EXPECT_EQ(ValidarCEP("20040-020", "SP"), "CEP inválido para a UF SP");
}

TEST(ValidadorGTIN, DigitoVerificadorETamanhos) {
  // Dropping or adding a digit can land on another accepted length: 789490001151 has 12 digits and
  // 78949000115170 has 14, so it is the check digit that refuses them. Thirteen zeros satisfy that
  // digit and need a refusal of their own.
  const Doc casos[] = {
      {"7894900011517", true},  {"96385074", true},        {"036000291452", true},
      {"4006381333931", true},  {"17891000315504", true},  {"7894900011518", false},
      {"96385075", false},      {"789490001151", false},   {"78949000115170", false},
      {"789490001151A", false}, {"0000000000000", false},  {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarGTIN(c.valor).empty(), c.valido) << c.valor;
  EXPECT_EQ(ValidarGTIN("7894900011518"), "Dígito verificador do GTIN inválido");
  EXPECT_EQ(ValidarGTIN("78949000115"), "GTIN deve ter 8, 12, 13 ou 14 dígitos");
}

TEST(ValidadorGTIN, Prefixo) {
  // A correct check digit does not make a prefix acceptable: 2001234567893 sums to 97 and 20123451
  // to 39, which give their final 3 and 1, yet both are refused here.
  const Doc casos[] = {
      {"7894900011517", true},   // Brazil
      {"4006381333931", true},   // Germany
      {"036000291452", true},    // UPC-A, United States
      {"9788535902754", true},   // book
      {"17891000315504", true},  // GTIN-14: the prefix follows the packaging indicator
      {"96385074", true},
      {"2001234567893", false},  // in-store, restricted circulation
      {"0412345678903", false},  // restricted circulation
      {"20123451", false},       // GTIN-8 for restricted circulation
      {"9901234567893", false},  // coupon
      {"1401234567891", false},  // not allotted
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarPrefixoGTIN(c.valor).empty(), c.valido) << c.valor;
}

TEST(ValidadorMunicipio, CodigoIBGE) {
  struct Caso {
    const char* cod;
    const char* uf;
    bool valido;
  };
  // An empty state leaves out the comparison with the code's first two digits (35 is SP) but not
  // the other checks. 3550307 fails because 355030 gives 8: doubling every second digit and adding
  // the digits of the products makes 12, and 20 - 12 = 8. The code 9999999 stands for abroad, so
  // it passes with EX or no state and fails with SP.
  const Caso casos[] = {
      {"3550308", "", true},     {"3550308", "SP", true},  {"3550308", "RJ", false},
      {"5300108", "DF", true},   {"3304557", "RJ", true},  {"3550307", "", false},
      {"2201919", "PI", true},   // installed with a check digit off the rule
      {"2201910", "PI", false},  // shares its first six digits without being it
      {"9999999", "", true},     {"9999999", "EX", true},  {"9999999", "SP", false},
      {"3500000", "", false},    {"9950308", "", false},   {"355030", "", false},
      {"", "", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValidarCodigoMunicipio(c.cod, c.uf).empty(), c.valido) << c.cod << " " << c.uf;
}

}  // namespace
