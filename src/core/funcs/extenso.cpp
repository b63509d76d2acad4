/*
 * Puts an amount into words in three layers: the amount is split into whole reais and centavos,
 * the whole part is cut into groups of three digits, and each group is worded from the tables. The
 * sign is dropped on the way, so -5 and 5 read alike. The whole part also reports whether "de"
 * must stand before the currency name.
 */
#include "core/funcs/extenso.h"

#include <cstdint>
#include <vector>

namespace {

const char* const kUnidades[] = {"",      "um",     "dois",     "três",      "quatro",   "cinco",    "seis",
                                 "sete",  "oito",   "nove",     "dez",       "onze",     "doze",     "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                                "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",  "trezentos", "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999.
std::string Grupo(int n) {
  // Only an exact 100 is "cem"; 101 to 199 start with "cento".
  if (n == 100) return "cem";
  std::vector<std::string> partes;
  if (n >= 100) partes.push_back(kCentenas[n / 100]);
  int r = n % 100;
  // Below 20 the rest is a single word of kUnidades; from 20 on, tens and units are separate
  // parts: 234 gives "duzentos e trinta e quatro".
  if (r >= 20) {
    partes.push_back(kDezenas[r / 10]);
    if (r % 10) partes.push_back(kUnidades[r % 10]);
  } else if (r > 0) {
    partes.push_back(kUnidades[r]);
  }
  std::string s;
  for (size_t i = 0; i < partes.size(); ++i) s += (i ? " e " : "") + partes[i];
  return s;
}

// A whole number in words; "de" is owed before the currency after an exact million or billion.
std::string Inteiro(int64_t n, bool& de) {
  struct Escala {
    int64_t valor;
    const char* um;
    const char* varios;
  };
  const Escala escalas[] = {{1000000000000LL, "trilhão", "trilhões"},
                            {1000000000LL, "bilhão", "bilhões"},
                            {1000000LL, "milhão", "milhões"},
                            {1000LL, "mil", "mil"}};
  std::vector<std::pair<std::string, int>> grupos;   // words, and the group's value below a thousand
  de = false;
  for (const Escala& e : escalas) {
    // The % 1000 drops what the larger scales have already said: 2.345.678 gives 2 at the million
    // and 345 at the thousand.
    int g = int(n / e.valor % 1000);
    if (n >= e.valor && g) {
      std::string w = e.valor == 1000 ? (g == 1 ? "mil" : Grupo(g) + " mil") : Grupo(g) + " " + (g == 1 ? e.um : e.varios);
      grupos.push_back({w, g});
      // The last group written decides: 2.000.000 leaves it true, while 2.001.000 goes on to the
      // thousand, which makes it false.
      de = e.valor >= 1000000;
    }
  }
  int resto = int(n % 1000);
  if (resto) {
    grupos.push_back({Grupo(resto), resto});
    de = false;
  }
  std::string s;
  for (size_t i = 0; i < grupos.size(); ++i) {
    if (i) {
      // "mil e cem", "mil e vinte"; otherwise the groups follow each other with a blank
      int g = grupos[i].second;
      bool ultimo = i + 1 == grupos.size();
      // Only the last group may take "e": 1.200 is "mil e duzentos", 1.234 is "mil duzentos e
      // trinta e quatro".
      s += ultimo && (g < 100 || g % 100 == 0) ? " e " : " ";
    }
    s += grupos[i].first;
  }
  return s;
}

}  // namespace

std::string ValorPorExtenso(Currency valor) {
  // Raw() counts ten-thousandths, so this gives whole centavos and cuts the third and fourth
  // decimals: 1,2399 becomes 123.
  int64_t centavosTot = (valor.Raw() < 0 ? -valor.Raw() : valor.Raw()) / 100;
  int64_t reais = centavosTot / 100;
  int centavos = int(centavosTot % 100);
  std::string s;
  if (reais > 0) {
    bool de = false;
    std::string palavras = Inteiro(reais, de);
    s = palavras + (de ? " de " : " ") + (reais == 1 ? "Real" : "Reais");
  }
  if (centavos > 0) s += (s.empty() ? "" : " e ") + Grupo(centavos) + (centavos == 1 ? " Centavo" : " Centavos");
  if (s.empty()) s = "zero Reais";
  return s;
}
