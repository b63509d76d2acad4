#include "platform/report/texto.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/rtl/sysutils.h"

namespace rpt {

namespace {

constexpr std::string_view kMarca = "\xEF\xBF\xBD";   // U+FFFD

// Whether the drawing takes the character the decoder read from `bytes` bytes: not a NUL, not
// the mark the decoder gives for a byte that is no UTF-8 (one byte where the mark itself is
// three), not a noncharacter.
bool Desenhavel(char32_t c, std::size_t bytes) {
  if (c == 0 || (c == 0xFFFD && bytes != 3)) return false;
  return !(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

}  // namespace

void TornarDesenhavel(std::string& texto) {
  const std::string_view t = texto;
  std::string r;
  bool mudou = false;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t inicio = i;
    const char32_t c = DecodeUtf8(t, i);
    if (Desenhavel(c, i - inicio)) {
      if (mudou) r.append(t.substr(inicio, i - inicio));
      continue;
    }
    // Most texts are drawable whole: only one that is not is copied.
    if (!mudou) r.assign(t.substr(0, inicio)), mudou = true;
    r += kMarca;
    // The rest of a noncharacter's bytes, or of a broken sequence's continuation bytes, go with
    // it: one mark for one character.
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  if (mudou) texto = std::move(r);
}

}  // namespace rpt
