// Check-digit and format rules of the Brazilian tax identifiers, written from the public rules
// of the Federal Revenue (CPF, CNPJ), of each state's tax office (state registrations), of the
// Post Office (postal-code ranges), of IBGE (municipality codes) and of GS1 (GTIN).
#include "platform/fiscal/validador.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// A plain range test, so the answer doesn't depend on the locale and a negative char from an
// accented letter is simply not a digit.
bool EhDigito(char c) { return c >= '0' && c <= '9'; }

// An empty text counts as not digits, so a caller that passes this test can index the first
// character and call std::stoi without an exception for lack of digits.
bool SoDigitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!EhDigito(c)) return false;
  return true;
}

// The text without the punctuation people type in documents: dots, dashes, slashes, blanks.
std::string SemPontuacao(std::string_view s) {
  // Only these five characters are dropped. A letter or any other sign stays in the result, so
  // that the SoDigitos test after it refuses the document instead of silently validating what is
  // left.
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c != '.' && c != '-' && c != '/' && c != ' ' && c != '\t') r += c;
  return r;
}

// Cuts blanks and control characters (every byte up to the space) from both ends. The cast to
// unsigned keeps the bytes of accented letters, negative where char is signed, from being taken
// for blanks.
std::string Aparado(std::string_view s) {
  size_t i = 0, j = s.size();
  while (i < j && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (j > i && static_cast<unsigned char>(s[j - 1]) <= ' ') --j;
  return std::string(s.substr(i, j - i));
}

// Changes ASCII letters only; bytes of accented letters pass through as they are. That is enough
// for comparing with "ISENTO".
std::string Maiusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Expects a digit: any other character gives a number outside 0 to 9 with no error, which is why
// the validators run SoDigitos before any sum.
int Dig(char c) { return c - '0'; }

// Sum of digits times weights, left to right; both of the same length.
int SomaPonderada(std::string_view digitos, std::initializer_list<int> pesos) {
  int soma = 0;
  size_t i = 0;
  // The weights drive the loop, so the text may be longer than the list but never shorter. The
  // registration rules rely on this: they pass the whole registration and the check digits beyond
  // the last weight are left out of the sum.
  for (int p : pesos) soma += Dig(digitos[i++]) * p;
  return soma;
}

// Weights from `de` down to `ate`, left to right (9..2 is the common one).
int SomaDecrescente(std::string_view digitos, int de) {
  // The last weight follows from the length: eight digits starting at 9 end at 2. Callers that
  // change the number of digits must change the start with it to keep 2 on the last one.
  int soma = 0;
  int p = de;
  for (char c : digitos) soma += Dig(c) * p--;
  return soma;
}

// 11 - remainder, with remainders 0 and 1 giving 0: the usual modulo-11 digit.
int DigitoResto11(int soma) {
  // Sum 25 leaves 3 and gives 8; sum 23 leaves 1, and the 10 it would give does not fit one digit,
  // so it becomes 0.
  int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// An empty text gives true, since the loop never runs; the callers refuse empty input before
// asking.
bool TodosIguais(std::string_view s) {
  for (char c : s)
    if (c != s[0]) return false;
  return true;
}

// One row ties the two ways a state is named in documents: the letters typed as UF and the two
// digits that open a municipality code.
struct EstadoInfo {
  const char* uf;
  int codigo;  // IBGE state code
};

constexpr std::array<EstadoInfo, 27> kEstados{{
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
}};

// The match is exact, so "sp" finds nothing: callers must pass capital letters without blanks
// around them. The pointer goes into the constant table and stays valid for the whole run.
const EstadoInfo* AchaEstado(std::string_view uf) {
  for (const auto& e : kEstados)
    if (uf == e.uf) return &e;
  return nullptr;
}

// Used with the first two digits of a municipality code: 35 finds SP, 99 finds nothing and gives
// nullptr.
const EstadoInfo* AchaEstadoPorCodigo(int codigo) {
  for (const auto& e : kEstados)
    if (e.codigo == codigo) return &e;
  return nullptr;
}

// ---- state registrations ------------------------------------------------------------------
// Each rule receives the registration with its punctuation removed and returns an empty text
// when valid, otherwise the reason.

const char* const kDigitoIE = "Dígito verificador da Inscrição Estadual inválido";

// Builds the refusal text for a wrong length; it measures nothing. `tamanhos` is the wording
// shown, such as "8 ou 9", and must be kept in step with the test beside each call.
std::string Tamanho(std::string_view uf, const char* tamanhos) {
  return "Inscrição Estadual de " + std::string(uf) + " deve ter " + tamanhos + " dígitos";
}

std::string Inicio(std::string_view uf, const char* inicio) {
  return "Inscrição Estadual de " + std::string(uf) + " deve começar com " + inicio;
}

// Nine digits, weights 9..2 on the first eight, usual modulo-11 digit: CE, ES, MA, PA, PB, PI,
// SC, SE and, with a fixed start, several others.
bool Nove11(std::string_view ie) {
  // Reads position 8 directly, so the caller must have checked for nine digits first.
  return DigitoResto11(SomaDecrescente(ie.substr(0, 8), 9)) == Dig(ie[8]);
}

std::string IE_AC(std::string_view ie) {
  if (ie.size() != 13) return Tamanho("AC", "13");
  if (ie.substr(0, 2) != "01") return Inicio("AC", "01");
  // The two lists have 11 and 12 weights, so the first sum stops before both check digits and the
  // second takes in the first check digit as typed. The second therefore only means something
  // together with the first, and both must match.
  int d1 = DigitoResto11(SomaPonderada(ie, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  int d2 = DigitoResto11(SomaPonderada(ie, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return (d1 == Dig(ie[11]) && d2 == Dig(ie[12])) ? "" : kDigitoIE;
}

std::string IE_DF(std::string_view ie) {
  if (ie.size() != 13) return Tamanho("DF", "13");
  if (ie.substr(0, 2) != "07" && ie.substr(0, 2) != "08") return Inicio("DF", "07 ou 08");
  // Same weights as for AC: 11 digits for the first check digit, then 12 including it for the
  // second. Only the accepted starts differ.
  int d1 = DigitoResto11(SomaPonderada(ie, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  int d2 = DigitoResto11(SomaPonderada(ie, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return (d1 == Dig(ie[11]) && d2 == Dig(ie[12])) ? "" : kDigitoIE;
}

// Alagoas and Rio Grande do Norte: (sum x 10) modulo 11, 10 giving 0.
int Digito10x11(int soma) {
  // Sum 15 gives 150, which leaves 7. Sum 12 gives 120, which leaves 10 and so becomes 0.
  int d = (soma * 10) % 11;
  return d == 10 ? 0 : d;
}

std::string IE_AL(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("AL", "9");
  if (ie.substr(0, 2) != "24") return Inicio("AL", "24");
  return Digito10x11(SomaDecrescente(ie.substr(0, 8), 9)) == Dig(ie[8]) ? "" : kDigitoIE;
}

std::string IE_AP(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("AP", "9");
  if (ie.substr(0, 2) != "03") return Inicio("AP", "03");
  // The constant added to the sum and the digit used for 11 depend on the number's range.
  long numero = std::stol(std::string(ie.substr(0, 8)));
  // Numbers above 3019022 keep both at 0. For 03012345 the range gives p = 5; the weighted sum is
  // 74, 79 leaves 2 and the digit is 9. `d` only matters when the subtraction gives 11, that is,
  // when the remainder is 0.
  int p = 0, d = 0;
  if (numero >= 3000001 && numero <= 3017000) {
    p = 5;
    d = 0;
  } else if (numero >= 3017001 && numero <= 3019022) {
    p = 9;
    d = 1;
  }
  int dv = 11 - (p + SomaDecrescente(ie.substr(0, 8), 9)) % 11;
  if (dv == 10) dv = 0;
  else if (dv == 11) dv = d;
  return dv == Dig(ie[8]) ? "" : kDigitoIE;
}

std::string IE_AM(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("AM", "9");
  int soma = SomaDecrescente(ie.substr(0, 8), 9);
  int dv;
  // A sum below 11 is taken from 11 directly, and a result of 10 or 11 becomes 0: sum 5 gives 6,
  // sum 1 gives 0.
  if (soma < 11) {
    dv = 11 - soma;
    if (dv > 9) dv = 0;
  } else {
    dv = DigitoResto11(soma);
  }
  return dv == Dig(ie[8]) ? "" : kDigitoIE;
}

std::string IE_BA(std::string_view ie) {
  if (ie.size() != 8 && ie.size() != 9) return Tamanho("BA", "8 ou 9");
  // The digit that chooses the modulus: the first of 8-digit numbers, the second of 9-digit ones.
  char teste = ie.size() == 8 ? ie[0] : ie[1];
  // 6, 7 and 9 select modulus 11, the other digits modulus 10. Both check digits of a number use
  // the same modulus.
  bool mod10 = !(teste == '6' || teste == '7' || teste == '9');
  auto digito = [mod10](int soma) {
    if (mod10) {
      int r = soma % 10;
      return r == 0 ? 0 : 10 - r;
    }
    return DigitoResto11(soma);
  };
  // The computing order is the reverse of the written one: the last digit is found first and then
  // feeds the sum for the one before it. For base 123456 (modulus 10) the sum 77 gives d2 = 3;
  // then 1234563 sums to 104 and gives d1 = 6, so the full number is 12345663.
  size_t n = ie.size() - 2;  // digits before the two check digits
  std::string_view base = ie.substr(0, n);
  // The second check digit comes first, computed on the base alone...
  int d2 = digito(SomaDecrescente(base, static_cast<int>(n) + 1));
  // ...then the first, on the base followed by the second.
  std::string comD2 = std::string(base) + static_cast<char>('0' + d2);
  int d1 = digito(SomaDecrescente(comD2, static_cast<int>(n) + 2));
  return (d1 == Dig(ie[n]) && d2 == Dig(ie[n + 1])) ? "" : kDigitoIE;
}

// Serves the states whose rule has no fixed start; `uf` is used only to name the state in the
// length message.
std::string IE_Nove(std::string_view uf, std::string_view ie) {
  if (ie.size() != 9) return Tamanho(uf, "9");
  return Nove11(ie) ? "" : kDigitoIE;
}

std::string IE_GO(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("GO", "9");
  // The range 20 to 29 is accepted whole, while 12, 13, 14 and 16 to 19 are refused before any sum
  // is made.
  int ini = std::stoi(std::string(ie.substr(0, 2)));
  if (!(ini == 10 || ini == 11 || ini == 15 || (ini >= 20 && ini <= 29)))
    return Inicio("GO", "10, 11, 15 ou 20 a 29");
  int soma = SomaDecrescente(ie.substr(0, 8), 9);
  int r = soma % 11;
  long numero = std::stol(std::string(ie.substr(0, 8)));
  int dv;
  if (r == 0) dv = 0;
  else if (r == 1) dv = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
  else dv = 11 - r;
  // 11.094.402 was issued with either digit.
  if (numero == 11094402 && (ie[8] == '0' || ie[8] == '1')) return "";
  return dv == Dig(ie[8]) ? "" : kDigitoIE;
}

std::string IE_MA(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("MA", "9");
  if (ie.substr(0, 2) != "12") return Inicio("MA", "12");
  return Nove11(ie) ? "" : kDigitoIE;
}

std::string IE_MT(std::string_view ie) {
  // This test must come before the padding: the sizes are unsigned, so 11 minus a longer length
  // would wrap to a huge count of zeros and the string constructor would throw. A shorter number
  // is accepted: "130000019" becomes 00130000019, sums to 35, leaves 2 and ends in 9 as it should.
  if (ie.size() > 11) return Tamanho("MT", "11");
  // Registrations are often written without their leading zeros.
  std::string s = std::string(11 - ie.size(), '0') + std::string(ie);
  int dv = DigitoResto11(SomaPonderada(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return dv == Dig(s[10]) ? "" : kDigitoIE;
}

std::string IE_MS(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("MS", "9");
  if (ie.substr(0, 2) != "28" && ie.substr(0, 2) != "50") return Inicio("MS", "28 ou 50");
  int r = SomaDecrescente(ie.substr(0, 8), 9) % 11;
  // Remainder 1 gives 10 here, and the next line turns it into 0.
  int dv = r == 0 ? 0 : 11 - r;
  if (dv > 9) dv = 0;
  return dv == Dig(ie[8]) ? "" : kDigitoIE;
}

std::string IE_MG(std::string_view ie) {
  if (ie.size() != 13) return Tamanho("MG", "13");
  // First digit: a 0 goes in after the municipality code, weights 1,2 alternate and the digits
  // of every product are added; the digit completes the sum to the next ten.
  std::string s = std::string(ie.substr(0, 3)) + "0" + std::string(ie.substr(3, 8));
  // For 0623079040081 the text becomes 062030790400. The doubled 6 counts as 1 + 2 and the doubled
  // 9 as 1 + 8; the total is 32, so the first digit is 8. The second digit works on the
  // registration itself, without the inserted 0: sum 219 leaves 10 and gives 1.
  int soma = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    int p = Dig(s[i]) * (i % 2 == 0 ? 1 : 2);
    soma += p / 10 + p % 10;
  }
  int d1 = (10 - soma % 10) % 10;
  int d2 = DigitoResto11(SomaPonderada(ie, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return (d1 == Dig(ie[11]) && d2 == Dig(ie[12])) ? "" : kDigitoIE;
}

std::string IE_PA(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("PA", "9");
  if (ie.substr(0, 2) != "15") return Inicio("PA", "15");
  return Nove11(ie) ? "" : kDigitoIE;
}

std::string IE_PR(std::string_view ie) {
  if (ie.size() != 10) return Tamanho("PR", "10");
  // The weights run 2 to 7 from the right and start again at 2. The second list has one more
  // weight, for the first check digit.
  int d1 = DigitoResto11(SomaPonderada(ie, {3, 2, 7, 6, 5, 4, 3, 2}));
  int d2 = DigitoResto11(SomaPonderada(ie, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
  return (d1 == Dig(ie[8]) && d2 == Dig(ie[9])) ? "" : kDigitoIE;
}

std::string IE_PE(std::string_view ie) {
  if (ie.size() == 9) {  // current numbering (e-Fisco)
    // The first check digit sits in position 7, so its sum covers seven digits from weight 8; the
    // second covers eight from weight 9, the first check digit included.
    int d1 = DigitoResto11(SomaDecrescente(ie.substr(0, 7), 8));
    int d2 = DigitoResto11(SomaDecrescente(ie.substr(0, 8), 9));
    return (d1 == Dig(ie[7]) && d2 == Dig(ie[8])) ? "" : kDigitoIE;
  }
  if (ie.size() == 14) {  // former numbering (CACEPE)
    int dv = 11 - SomaPonderada(ie, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // Here 10 becomes 0 but 11 becomes 1, unlike DigitoResto11, which gives 0 for both. The two
    // cannot be swapped.
    if (dv > 9) dv -= 10;
    return dv == Dig(ie[13]) ? "" : kDigitoIE;
  }
  return Tamanho("PE", "9 ou 14");
}

std::string IE_RJ(std::string_view ie) {
  if (ie.size() != 8) return Tamanho("RJ", "8");
  return DigitoResto11(SomaPonderada(ie, {2, 7, 6, 5, 4, 3, 2})) == Dig(ie[7]) ? "" : kDigitoIE;
}

std::string IE_RN(std::string_view ie) {
  if (ie.size() != 9 && ie.size() != 10) return Tamanho("RN", "9 ou 10");
  if (ie.substr(0, 2) != "20") return Inicio("RN", "20");
  size_t n = ie.size() - 1;
  // Starting at n + 1 leaves weight 2 on the last digit for either length: 9 to 2 for nine digits,
  // 10 to 2 for ten.
  int dv = Digito10x11(SomaDecrescente(ie.substr(0, n), static_cast<int>(n) + 1));
  return dv == Dig(ie[n]) ? "" : kDigitoIE;
}

std::string IE_RS(std::string_view ie) {
  if (ie.size() != 10) return Tamanho("RS", "10");
  return DigitoResto11(SomaPonderada(ie, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == Dig(ie[9]) ? ""
                                                                                    : kDigitoIE;
}

std::string IE_RO(std::string_view ie) {
  // 14 digits since 2000; the former 9-digit form has a municipality code that takes no part.
  std::string_view corpo;
  if (ie.size() == 14) corpo = ie.substr(0, 13);
  else if (ie.size() == 9) corpo = ie.substr(3, 5);
  else return Tamanho("RO", "9 ou 14");
  int soma = 0;
  int p = 2;
  // Goes from the right so that one loop serves both lengths: weights 2 to 9, then 2 again. Five
  // digits get 6, 5, 4, 3, 2; thirteen get 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2.
  for (size_t i = corpo.size(); i-- > 0;) {
    soma += Dig(corpo[i]) * p;
    p = p == 9 ? 2 : p + 1;
  }
  int dv = 11 - soma % 11;
  // As in the 14-digit rule of PE, 10 becomes 0 and 11 becomes 1.
  if (dv > 9) dv -= 10;
  return dv == Dig(ie.back()) ? "" : kDigitoIE;
}

std::string IE_RR(std::string_view ie) {
  if (ie.size() != 9) return Tamanho("RR", "9");
  if (ie.substr(0, 2) != "24") return Inicio("RR", "24");
  // Weights rise from left to right and the remainder modulo 9 is itself the digit: 24006628 sums
  // to 154, leaves 1, so 240066281 is valid.
  int soma = SomaPonderada(ie, {1, 2, 3, 4, 5, 6, 7, 8});
  return soma % 9 == Dig(ie[8]) ? "" : kDigitoIE;
}

// São Paulo's digits are the last digit of the remainder modulo 11 (10 gives 0).
int DigitoSP(int soma) { return (soma % 11) % 10; }

// The first check digit is the ninth, in the middle of the number, and the last is the twelfth.
// For 110042490114 the first sum is 164, leaves 10 and gives 0; the second covers eleven digits,
// the ninth included, sums to 125 and gives 4.
std::string IE_SP(std::string_view ie) {
  if (!ie.empty() && (ie[0] == 'P' || ie[0] == 'p')) {  // rural producer: P + 12 digits
    std::string_view d = ie.substr(1);
    if (d.size() != 12 || !SoDigitos(d)) return Tamanho("SP", "P seguido de 12");
    // Only the ninth digit after the P is checked; the three that follow it take no part and may
    // be any digits.
    return DigitoSP(SomaPonderada(d, {1, 3, 4, 5, 6, 7, 8, 10})) == Dig(d[8]) ? "" : kDigitoIE;
  }
  if (ie.size() != 12) return Tamanho("SP", "12");
  int d1 = DigitoSP(SomaPonderada(ie, {1, 3, 4, 5, 6, 7, 8, 10}));
  int d2 = DigitoSP(SomaPonderada(ie, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return (d1 == Dig(ie[8]) && d2 == Dig(ie[11])) ? "" : kDigitoIE;
}

std::string IE_TO(std::string_view ie) {
  std::string base;
  if (ie.size() == 11) {
    // The former 11-digit form carries the company kind in digits 3-4; it takes no part.
    std::string_view tipo = ie.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99")
      return "Inscrição Estadual de TO com tipo de empresa inválido";
    // Drops digits 3 and 4, so both forms end as nine digits under one rule: 29010227836 becomes
    // 290227836, whose first eight digits sum to 170, leave 5 and give 6.
    base = std::string(ie.substr(0, 2)) + std::string(ie.substr(4, 7));
  } else if (ie.size() == 9) {
    base = std::string(ie);
  } else {
    return Tamanho("TO", "9 ou 11");
  }
  return DigitoResto11(SomaDecrescente(std::string_view(base).substr(0, 8), 9)) == Dig(base[8])
             ? ""
             : kDigitoIE;
}

}  // namespace

// Weights grow from the rightmost digit and restart after `pesoFinal`. Characters that are not
// digits are skipped without using up a weight, so punctuation does not shift the sum. With
// weights 2 to 10, 111444777 sums to 162, leaves 8 and gives 3. A text with no digits gives 0.
int Modulo11(std::string_view digits, int pesoInicial, int pesoFinal) {
  int soma = 0;
  int peso = pesoInicial;
  for (size_t i = digits.size(); i-- > 0;) {
    char c = digits[i];
    if (!EhDigito(c)) continue;
    soma += Dig(c) * peso;
    peso = peso >= pesoFinal ? pesoInicial : peso + 1;
  }
  int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

std::string ValidarCPF(std::string_view cpf) {
  std::string d = SemPontuacao(Aparado(cpf));
  if (d.empty()) return "CPF não informado";
  if (!SoDigitos(d)) return "CPF deve conter apenas números";
  if (d.size() != 11) return "CPF deve ter 11 dígitos";
  // Repeated digits can satisfy the arithmetic: eleven 1s sum to 54 and then 65, both leave 10,
  // and both digits come out as 1. They need this separate refusal.
  if (TodosIguais(d)) return "CPF inválido";
  // The upper weight equals the digit count plus one, so the weights never restart in a CPF.
  int d1 = Modulo11(std::string_view(d).substr(0, 9), 2, 10);
  int d2 = Modulo11(std::string_view(d).substr(0, 10), 2, 11);
  if (d1 != Dig(d[9]) || d2 != Dig(d[10])) return "Dígito verificador do CPF inválido";
  return "";
}

std::string ValidarCNPJ(std::string_view cnpj) {
  std::string d = SemPontuacao(Aparado(cnpj));
  if (d.empty()) return "CNPJ não informado";
  if (!SoDigitos(d)) return "CNPJ deve conter apenas números";
  if (d.size() != 14) return "CNPJ deve ter 14 dígitos";
  // Fourteen zeros would pass both check digits, since a sum of 0 gives 0.
  if (TodosIguais(d)) return "CNPJ inválido";
  // Twelve digits outrun the weights 2 to 9, so they restart: from the left the weights read 5, 4,
  // 3, 2, 9, 8, 7, 6, 5, 4, 3, 2. The second sum begins with 6.
  int d1 = Modulo11(std::string_view(d).substr(0, 12), 2, 9);
  int d2 = Modulo11(std::string_view(d).substr(0, 13), 2, 9);
  if (d1 != Dig(d[12]) || d2 != Dig(d[13])) return "Dígito verificador do CNPJ inválido";
  return "";
}

std::string ValidarCNPJouCPF(std::string_view doc) {
  std::string d = SemPontuacao(Aparado(doc));
  size_t digitos = 0;
  for (char c : d)
    if (EhDigito(c)) ++digitos;
  // Counting digits only, eleven or fewer are judged as a CPF and more as a CNPJ, so twelve digits
  // get the CNPJ length message and an empty text the CPF one.
  return digitos > 11 ? ValidarCNPJ(doc) : ValidarCPF(doc);
}

namespace {

// The stored digits of a document checked by `valida`, or nothing when it is refused.
std::string Confere(std::string_view texto, std::string& digitos, std::string (*valida)(std::string_view)) {
  // Cleared first, so a refusal never leaves an earlier document in it. `texto` must therefore not
  // be a view of this same string. An empty text is accepted, unlike in `valida`, and leaves it
  // empty: callers that require the document must test for that.
  digitos.clear();
  const std::string t = Aparado(texto);
  if (t.empty()) return "";
  if (std::string e = valida(t); !e.empty()) return e;
  digitos = SemPontuacao(t);
  return "";
}

// Gives ValidarCEP the one-argument form that Confere takes. With no state to compare, only the
// length and the lowest prefix are checked.
std::string ValidarCEPSemUF(std::string_view cep) { return ValidarCEP(cep, ""); }

}  // namespace

std::string ConfereCPF(std::string_view texto, std::string& digitos) { return Confere(texto, digitos, ValidarCPF); }
std::string ConfereCNPJ(std::string_view texto, std::string& digitos) { return Confere(texto, digitos, ValidarCNPJ); }
std::string ConfereCEP(std::string_view texto, std::string& digitos) { return Confere(texto, digitos, ValidarCEPSemUF); }

std::string ValidarUF(std::string_view uf) {
  std::string u = Aparado(uf);
  if (u.empty()) return "UF não informada";
  // "EX" stands for abroad and is not in the state table, so each caller that looks up a state has
  // to deal with it separately.
  if (u == "EX" || AchaEstado(u)) return "";
  return "UF inválida";
}

std::string ValidarIE(std::string_view ie, std::string_view uf) {
  std::string t = Aparado(ie);
  if (t.empty()) return "Inscrição Estadual não informada";
  std::string u = Aparado(uf);
  // The state is checked before "ISENTO", so an exempt registration with a missing or wrong UF is
  // still refused. "ISENTO" is accepted for "EX" too; any other registration there is not.
  if (std::string e = ValidarUF(u); !e.empty()) return e;
  if (Maiusculas(t) == "ISENTO") return "";
  if (u == "EX") return "Inscrição Estadual inválida para UF EX";
  std::string d = SemPontuacao(t);
  // Only SP may have a letter, and only in front; the digit test then starts after it. A lone "P"
  // leaves nothing to test and is refused. Past this test the state rules can index and convert
  // the text without checking for digits again.
  bool produtorSP = u == "SP" && !d.empty() && (d[0] == 'P' || d[0] == 'p');
  if (!SoDigitos(produtorSP ? std::string_view(d).substr(1) : std::string_view(d)))
    return "Inscrição Estadual deve conter apenas números";
  // A new state rule needs its line here: any state not listed falls through to the nine-digit
  // rule at the end.
  if (u == "AC") return IE_AC(d);
  if (u == "AL") return IE_AL(d);
  if (u == "AP") return IE_AP(d);
  if (u == "AM") return IE_AM(d);
  if (u == "BA") return IE_BA(d);
  if (u == "DF") return IE_DF(d);
  if (u == "GO") return IE_GO(d);
  if (u == "MA") return IE_MA(d);
  if (u == "MT") return IE_MT(d);
  if (u == "MS") return IE_MS(d);
  if (u == "MG") return IE_MG(d);
  if (u == "PA") return IE_PA(d);
  if (u == "PR") return IE_PR(d);
  if (u == "PE") return IE_PE(d);
  if (u == "RJ") return IE_RJ(d);
  if (u == "RN") return IE_RN(d);
  if (u == "RS") return IE_RS(d);
  if (u == "RO") return IE_RO(d);
  if (u == "RR") return IE_RR(d);
  if (u == "SP") return IE_SP(d);
  if (u == "TO") return IE_TO(d);
  // CE, ES, PB, PI, SC, SE: nine digits, weights 9..2, usual modulo-11 digit.
  return IE_Nove(u, d);
}

namespace {

// Both ends are included. A state may have several rows (AM, DF and GO do), since its prefixes are
// not always contiguous.
struct FaixaCEP {
  const char* uf;
  int de, ate;  // first five digits
};

// Post Office ranges of the five-digit prefix, per state.
constexpr FaixaCEP kFaixasCEP[] = {
    {"SP", 1000, 19999}, {"RJ", 20000, 28999}, {"ES", 29000, 29999}, {"MG", 30000, 39999},
    {"BA", 40000, 48999}, {"SE", 49000, 49999}, {"PE", 50000, 56999}, {"AL", 57000, 57999},
    {"PB", 58000, 58999}, {"RN", 59000, 59999}, {"CE", 60000, 63999}, {"PI", 64000, 64999},
    {"MA", 65000, 65999}, {"PA", 66000, 68899}, {"AP", 68900, 68999}, {"AM", 69000, 69299},
    {"RR", 69300, 69399}, {"AM", 69400, 69899}, {"AC", 69900, 69999}, {"DF", 70000, 72799},
    {"GO", 72800, 72999}, {"DF", 73000, 73699}, {"GO", 73700, 76799}, {"RO", 76800, 76999},
    {"TO", 77000, 77999}, {"MT", 78000, 78899}, {"MS", 79000, 79999}, {"PR", 80000, 87999},
    {"SC", 88000, 89999}, {"RS", 90000, 99999},
};

}  // namespace

std::string ValidarCEP(std::string_view cep, std::string_view uf) {
  std::string d = SemPontuacao(Aparado(cep));
  if (d.empty()) return "CEP não informado";
  if (!SoDigitos(d) || d.size() != 8) return "CEP deve ter 8 dígitos";
  // The test for eight digits above makes this conversion certain to succeed. Leading zeros
  // vanish: 01310 becomes 1310, within the first SP range.
  int prefixo = std::stoi(d.substr(0, 5));
  std::string u = Aparado(uf);
  if (u.empty()) {
    // 1000 is the lowest prefix in the table, so 00999 is refused. Gaps between ranges are not
    // looked for when no state is given.
    return prefixo >= 1000 ? "" : "CEP inválido";
  }
  if (std::string e = ValidarUF(u); !e.empty()) return e;
  // With "EX", any eight digits are accepted.
  if (u == "EX") return "";
  for (const auto& f : kFaixasCEP)
    if (u == f.uf && prefixo >= f.de && prefixo <= f.ate) return "";
  return "CEP inválido para a UF " + u;
}

std::string ValidarGTIN(std::string_view gtin) {
  // Only the ends are trimmed: unlike a CPF or a CEP, a GTIN with dots or hyphens inside is
  // refused.
  std::string d = Aparado(gtin);
  if (d.empty()) return "GTIN não informado";
  if (!SoDigitos(d)) return "GTIN deve conter apenas números";
  if (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14)
    return "GTIN deve ter 8, 12, 13 ou 14 dígitos";
  // All zeros would pass the check digit, because a sum of 0 gives 0. Other repeated digits are
  // left to the check digit itself.
  if (TodosIguais(d) && d[0] == '0') return "GTIN inválido";
  if (DigitoGTIN(std::string_view(d).substr(0, d.size() - 1)) != Dig(d.back()))
    return "Dígito verificador do GTIN inválido";
  return "";
}

// Takes the number without its check digit; -1 marks an empty text or one with other characters
// and can never equal a real digit. Counting from the right makes one rule serve every GTIN
// length: 9638507 sums to 86 and gives 4.
int DigitoGTIN(std::string_view corpo) {
  if (!SoDigitos(corpo)) return -1;
  // Weights 3 and 1 alternate from the rightmost digit leftwards.
  int soma = 0;
  int peso = 3;
  for (size_t i = corpo.size(); i-- > 0;) {
    soma += Dig(corpo[i]) * peso;
    peso = peso == 3 ? 1 : 3;
  }
  return (10 - soma % 10) % 10;
}

namespace {

// GS1 prefixes (three digits of a GTIN-13) allotted to member organisations, plus the book and
// serial numbers; restricted-circulation numbers (020-029, 040-049, 200-299), coupons
// (050-059, 981-984, 990-999), refund receipts (980) and unallotted prefixes are left out.
constexpr std::pair<int, int> kPrefixosGS1[] = {
    {0, 19},    {30, 39},   {60, 139},  {300, 380}, {383, 383}, {385, 385}, {387, 387},
    {389, 390}, {400, 440}, {450, 471}, {474, 489}, {490, 509}, {520, 521}, {528, 531},
    {535, 535}, {539, 549}, {560, 560}, {569, 579}, {590, 590}, {594, 594}, {599, 601},
    {603, 604}, {608, 609}, {611, 611}, {613, 613}, {615, 631}, {640, 649}, {680, 681},
    {690, 709}, {729, 746}, {750, 750}, {754, 755}, {759, 771}, {773, 773}, {775, 775},
    {777, 780}, {784, 784}, {786, 786}, {789, 790}, {800, 850}, {858, 860}, {865, 865},
    {867, 880}, {883, 885}, {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 919},
    {930, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 979},
};

}  // namespace

// Looks at the prefix only and does not compute the check digit, which is ValidarGTIN's part. Each
// length is first brought to the three digits a GTIN-13 would start with.
std::string ValidarPrefixoGTIN(std::string_view gtin) {
  std::string d = Aparado(gtin);
  if (!SoDigitos(d)) return "GTIN deve conter apenas números";
  std::string prefixo;
  switch (d.size()) {
    case 8:
      // GTIN-8 numbers beginning with 0 or 2 are for restricted circulation.
      if (d[0] == '0' || d[0] == '2') return "Prefixo do GTIN de circulação restrita";
      prefixo = d.substr(0, 3);
      break;
    case 12: prefixo = "0" + d.substr(0, 2); break;  // a UPC-A is a GTIN-13 with a leading 0
    case 13: prefixo = d.substr(0, 3); break;
    case 14: prefixo = d.substr(1, 3); break;         // after the packaging indicator
    default: return "GTIN deve ter 8, 12, 13 ou 14 dígitos";
  }
  int p = std::stoi(prefixo);
  // These prefixes are also missing from the table; testing them first only gives the more exact
  // message. A 12-digit number starting with 2 lands here, as its prefix becomes 020 to 029.
  if ((p >= 20 && p <= 29) || (p >= 40 && p <= 49) || (p >= 200 && p <= 299))
    return "Prefixo do GTIN de circulação restrita";
  for (const auto& [de, ate] : kPrefixosGS1)
    if (p >= de && p <= ate) return "";
  return "Prefixo do GTIN inválido";
}

std::string ValidarCodigoMunicipio(std::string_view cMun, std::string_view uf) {
  std::string d = Aparado(cMun);
  std::string u = Aparado(uf);
  if (d.empty()) return "Código do município não informado";
  if (!SoDigitos(d) || d.size() != 7) return "Código do município deve ter 7 dígitos";
  // Must come before the state lookup, since 99 is no state code and the number would be refused
  // as having an invalid UF.
  if (d == "9999999") {  // abroad
    return (u.empty() || u == "EX") ? "" : "Código do município 9999999 é só para o exterior";
  }
  if (u == "EX") return "Código do município do exterior deve ser 9999999";
  const EstadoInfo* estado = AchaEstadoPorCodigo(std::stoi(d.substr(0, 2)));
  if (!estado) return "Código do município com UF inválida";
  // The UF is optional: without it the code only has to begin with an existing state code.
  if (!u.empty()) {
    if (std::string e = ValidarUF(u); !e.empty()) return e;
    if (u != estado->uf) return "Código do município não pertence à UF " + u;
  }
  // Municipalities installed with codes whose check digit does not follow the rule.
  static constexpr const char* kExcecoes[] = {"2201919", "2202251", "2201988",
                                              "2611533", "3117836", "3152131",
                                              "4305871", "5203939", "5203962"};
  for (const char* e : kExcecoes) {
    // Comparing six digits catches both the listed code and the one the rule would produce. For
    // 220191 the rule gives 1, but the code in use ends in 9: 2201919 is accepted and 2201911
    // refused. This must run before the check digit below, which would decide the opposite.
    if (d.compare(0, 6, e, 6) == 0) return d == e ? "" : "Código do município inválido";
  }
  if (d.substr(2, 4) == "0000") return "Código do município inválido";
  // Weights 1 and 2 alternate from the left and the digits of each product are added: 355030 gives
  // 3 + 1 + 5 + 0 + 3 + 0 = 12, so the digit is 8 and the code 3550308.
  int soma = 0;
  for (int i = 0; i < 6; ++i) {
    int p = Dig(d[i]) * (i % 2 == 0 ? 1 : 2);
    soma += p / 10 + p % 10;
  }
  int s = soma % 10;
  int dv = s == 0 ? 0 : 10 - s;
  if (dv != Dig(d[6])) return "Dígito verificador do código do município inválido";
  return "";
}
