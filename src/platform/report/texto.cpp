#include "platform/report/texto.h"

#include <cstddef>
#include <utility>

namespace rpt {

namespace {

constexpr char kMarca[] = "\xEF\xBF\xBD";   // U+FFFD

// Bytes of the UTF-8 character starting at `i` when it is one the drawing takes, else 0 (a NUL,
// a byte that starts no character, a sequence cut short, overlong or a surrogate, a noncharacter).
std::size_t Caractere(const std::string& t, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = b(i);
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned cp, minimo;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1Fu, minimo = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0Fu, minimo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07u, minimo = 0x10000;
  } else {
    return 0;
  }
  if (i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return 0;
  return n;
}

}  // namespace

void TornarDesenhavel(std::string& texto) {
  std::size_t i = 0;
  // Most texts are drawable whole: they are scanned and left untouched.
  while (i < texto.size()) {
    const std::size_t n = Caractere(texto, i);
    if (n == 0) break;
    i += n;
  }
  if (i == texto.size()) return;
  std::string r = texto.substr(0, i);
  while (i < texto.size()) {
    const std::size_t n = Caractere(texto, i);
    if (n == 0) {
      r += kMarca;
      ++i;
      // The rest of a noncharacter's bytes, or of a broken sequence's continuation bytes, go
      // with it: one mark for one character.
      while (i < texto.size() && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) ++i;
    } else {
      r.append(texto, i, n);
      i += n;
    }
  }
  texto = std::move(r);
}

}  // namespace rpt
