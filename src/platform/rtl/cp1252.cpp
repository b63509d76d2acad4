#include "platform/rtl/cp1252.h"

#include "platform/rtl/sysutils.h"

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls, as Windows does.
const char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The C1 controls U+0080 to U+009F are no Windows-1252 characters, the five that the table
// above reads back for the unassigned bytes included.
int CharToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  if (c < 0x100) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Utf8ToU32(utf8)) {
    int b = CharToCp1252(c);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string Utf8ToCp1252Bytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : Utf8ToU32(utf8)) {
    int b = c >= 0x80 && c < 0xA0 ? static_cast<int>(c) : CharToCp1252(c);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::u32string u;
  u.reserve(bytes.size());
  for (unsigned char b : bytes) u += (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char32_t(b);
  return U32ToUtf8(u);
}

bool FitsCp1252(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return false;
  for (char32_t c : Utf8ToU32(utf8))
    if (CharToCp1252(c) < 0) return false;
  return true;
}
