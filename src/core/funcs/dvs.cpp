/*
 * Computes both check digits from the base number and compares them with the last two characters
 * given. CPF and CNPJ share the whole path and differ only in base length and in where the weights
 * restart.
 */
#include "core/funcs/dvs.h"

int DigitoParaNum(char c) { return c - '0'; }
char NumParaDigito(int n) { return static_cast<char>('0' + n); }

namespace {

// A `maxWeight` of 0 lets the weights grow without restarting.
char Mod11(std::string_view digits, int maxWeight) {
  long sum = 0;
  int weight = 2;
  for (size_t i = digits.size(); i-- > 0;) {
    sum += static_cast<long>(DigitoParaNum(digits[i])) * weight;
    weight = (maxWeight > 0 && weight == maxWeight) ? 2 : weight + 1;
  }
  // Characters below '0' can make the sum negative; adding 11 brings the remainder back to 0..10.
  long r = ((sum % 11) + 11) % 11;
  return r < 2 ? '0' : NumParaDigito(static_cast<int>(11 - r));
}

// The second digit also covers the first: CPF base 111444777 sums to 162, remainder 8, digit 3;
// with that 3 appended, 204 leaves 6, digit 5, so "35".
std::string TwoDigits(std::string_view base, char (*dv)(std::string_view)) {
  std::string s(base);
  char first = dv(s);
  s += first;
  return std::string{first, dv(s)};
}

// 1-based Copy of a byte text, clipped like the screens' Copy.
std::string_view Part(std::string_view s, size_t from, size_t count) {
  // substr would throw on a start past the end; an empty part makes a short number compare unequal
  // instead.
  if (from - 1 >= s.size()) return {};
  return s.substr(from - 1, count);
}

}  // namespace

char DVMod11CNPJ(std::string_view digits) { return Mod11(digits, 9); }
char DVMod11CPF(std::string_view digits) { return Mod11(digits, 0); }
std::string DVsCNPJ(std::string_view base12) { return TwoDigits(base12, DVMod11CNPJ); }
std::string DVsCPF(std::string_view base9) { return TwoDigits(base9, DVMod11CPF); }

bool ValidaCNPJ(std::string_view cnpj14) { return Part(cnpj14, 13, 2) == DVsCNPJ(Part(cnpj14, 1, 12)); }
bool ValidaCPF(std::string_view cpf11) { return Part(cpf11, 10, 2) == DVsCPF(Part(cpf11, 1, 9)); }
