#include "platform/rtl/numtext.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

bool DecimalText::IsZero() const {
  for (char c : intPart) if (c != '0') return false;
  for (char c : fracPart) if (c != '0') return false;
  return true;
}

namespace {

// Rounds the exact digits "intDigits.fracDigits" to `decimals` places, half away from zero.
DecimalText RoundDigits(bool negative, std::string intDigits, std::string fracDigits, int decimals) {
  if (decimals < 0) decimals = 0;
  DecimalText r;
  r.negative = negative;
  bool up = false;
  if (static_cast<int>(fracDigits.size()) > decimals) {
    up = fracDigits[decimals] >= '5';
    fracDigits.resize(decimals);
  } else {
    fracDigits.append(decimals - fracDigits.size(), '0');
  }
  if (up) {
    std::string all = intDigits + fracDigits;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') { all[i] = '0'; --i; }
    if (i >= 0) ++all[i]; else { all.insert(all.begin(), '1'); }
    intDigits = all.substr(0, all.size() - fracDigits.size());
    fracDigits = all.substr(all.size() - fracDigits.size());
  }
  size_t nz = intDigits.find_first_not_of('0');
  intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
  r.intPart = std::move(intDigits);
  r.fracPart = std::move(fracDigits);
  return r;
}

}  // namespace

namespace {

// 10^0 to 10^22, every one exact in a double.
constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The 15 significant digits of `a` (positive) as "%.14e" gives them, the exact binary value
// rounded to nearest: `m` from 10^14 to 10^15 - 1 and `exp10` with a = m × 10^(exp10 - 14), worked
// out in a double. For 10^-8 <= a < 10^15 the product p = a × 10^(14 - exp10) takes an exact power
// of ten and lies below 2^53, where the product as rounded, h, has every half between whole
// numbers among its values: rounding is monotonic, so h and p round to the same whole number
// unless h is itself a half. False there (p may be just above or below it, or on it) and outside
// that range; the caller then takes the exact expansion.
bool QuinzeDigitos(double a, uint64_t& m, int& exp10) {
  if (!(a >= 1e-8 && a < 1e15)) return false;
  // the exponent: by exact comparisons from 1 up; below 1 a guess the product corrects
  int e = 0;
  if (a >= 1) {
    while (e < 14 && a >= kPotencias[e + 1]) ++e;
  } else {
    e = -1;
    while (e > -8 && a * kPotencias[-e] < 1) --e;
  }
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    const int k = 14 - e;
    if (k < 0 || k > 22) return false;
    const double h = a * kPotencias[k];
    if (h < 1e14) {
      --e;
      continue;
    }
    if (h >= 1e15) {
      ++e;
      continue;
    }
    // the nearest whole number; h + 0.5 is exact below 2^52, and a half is told below
    const double r = static_cast<double>(static_cast<int64_t>(h + 0.5));
    if (std::fabs(h - r) == 0.5) return false;
    if (r >= 1e15) {   // 9.999999999999999 is 1.00000000000000e+01
      m = 100000000000000ull;
      exp10 = e + 1;
    } else {
      m = static_cast<uint64_t>(r);
      exp10 = e;
    }
    return true;
  }
  return false;
}

// The `n` last decimal digits of `v` at p, zeros before them.
void Digitos(char* p, uint32_t v, int n) {
  static constexpr char kPares[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; n >= 2; v /= 100) {
    n -= 2;
    std::memcpy(p + n, kPares + 2 * (v % 100), 2);
  }
  if (n) p[0] = static_cast<char>('0' + v % 10);
}

}  // namespace

size_t AppendDecimalDigits(std::string& out, double v, int decimals, bool& negative) {
  if (decimals < 0) decimals = 0;
  // d.dddddddddddddde[+-]XX: 15 significant digits, independent of the C locale; worked out in
  // a double for the amounts and quantities of every day, else from the exact expansion
  char sig[16];
  int n = 0, exp10 = 0;
  uint64_t m = 0;
  if (v == 0 || QuinzeDigitos(std::fabs(v), m, exp10)) {
    negative = std::signbit(v);
    // two halves of 7 and 8 digits, two digits at a time: two short chains of divisions
    // instead of one of fifteen
    Digitos(sig, static_cast<uint32_t>(m / 100000000), 7);
    Digitos(sig + 7, static_cast<uint32_t>(m % 100000000), 8);
    n = 15;
  } else {
    char sci[32];
    const char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14).ptr;
    negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    const char* e = std::find(p, end, 'e');
    if (e != end) {   // not "inf" nor "nan"
      for (; p < e && n < 16; ++p)
        if (*p >= '0' && *p <= '9') sig[n++] = *p;
      std::from_chars(e + 1 + (e[1] == '+'), end, exp10);
    }
  }
  const int intDigits = exp10 + 1;   // digits before the point; none (or fewer) below one
  const auto digit = [&](int k) { return k >= 0 && k < n ? sig[k] : '0'; };

  const size_t start = out.size();
  const int antes = std::max(intDigits, 0);
  out.resize(start + 1 + static_cast<size_t>(antes + decimals));
  char* d = out.data() + start;
  *d++ = '0';   // room for the carry of the rounding
  for (int k = 0; k < antes; ++k) *d++ = digit(k);
  for (int k = 0; k < decimals; ++k) *d++ = digit(intDigits + k);
  if (digit(intDigits + decimals) >= '5') {
    size_t k = out.size() - 1;
    while (out[k] == '9') out[k--] = '0';   // the carry's room stops it at worst
    ++out[k];
  }
  const size_t fracStart = out.size() - static_cast<size_t>(decimals);
  size_t first = start;
  while (first < fracStart && out[first] == '0') ++first;
  out.erase(start, first - start);
  return fracStart - first;
}

DecimalText DecimalOf(double v, int decimals) {
  DecimalText r;
  std::string digits;
  const size_t intLen = AppendDecimalDigits(digits, v, decimals, r.negative);
  r.intPart = digits.substr(0, intLen);
  r.fracPart = digits.substr(intLen);
  return r;
}

DecimalText DecimalOfRaw(int64_t raw, int decimals) {
  bool neg = raw < 0;
  uint64_t mag = neg ? uint64_t(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string digits = std::to_string(mag);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  std::string ip = digits.substr(0, digits.size() - 4), fp = digits.substr(digits.size() - 4);
  return RoundDigits(neg, ip, fp, decimals);
}

namespace {

struct MaskTok {
  enum Kind { Lit, IntDigit, Dot, FracDigit, Sep } kind;
  bool zero = false;    // '0' (forced digit) rather than '#'
  std::string text;     // literal text
};

struct MaskSection {
  std::vector<MaskTok> toks;
  bool thousands = false;
  bool picture = false;   // literals between the integer digits: separators stand where the commas are
  int intCount = 0, fracCount = 0, minInt = 0, minFrac = 0;
  bool hasDigits() const { return intCount + fracCount > 0; }
};

MaskSection ParseSection(std::string_view m) {
  MaskSection s;
  bool afterDot = false;
  int firstZeroInt = -1;
  for (size_t i = 0; i < m.size(); ++i) {
    char c = m[i];
    if (c == '"' || c == '\'') {
      size_t j = m.find(c, i + 1);
      if (j == std::string_view::npos) j = m.size();
      s.toks.push_back({MaskTok::Lit, false, std::string(m.substr(i + 1, j - i - 1))});
      i = j;
    } else if (c == '0' || c == '#') {
      if (afterDot) {
        s.toks.push_back({MaskTok::FracDigit, c == '0', {}});
        ++s.fracCount;
        if (c == '0') s.minFrac = s.fracCount;
      } else {
        if (c == '0' && firstZeroInt < 0) firstZeroInt = s.intCount;
        s.toks.push_back({MaskTok::IntDigit, c == '0', {}});
        ++s.intCount;
      }
    } else if (c == '.') {
      if (!afterDot) {
        afterDot = true;
        s.toks.push_back({MaskTok::Dot, false, {}});
      }
    } else if (c == ',') {
      s.thousands = true;
      if (!afterDot) s.toks.push_back({MaskTok::Sep, false, {}});
    } else {
      s.toks.push_back({MaskTok::Lit, false, std::string(1, c)});
    }
  }
  s.minInt = firstZeroInt < 0 ? 0 : s.intCount - firstZeroInt;
  // A mask such as "00,000,000/0000-00" draws a document number: its commas are written where
  // they stand instead of grouping every three digits.
  int seen = 0;
  for (const MaskTok& t : s.toks) {
    if (t.kind == MaskTok::Dot) break;
    if (t.kind == MaskTok::IntDigit) ++seen;
    else if (t.kind == MaskTok::Lit && seen > 0 && seen < s.intCount) s.picture = true;
  }
  if (s.picture) s.thousands = false;
  return s;
}

std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (quote) { if (c == quote) quote = 0; continue; }
    if (c == '"' || c == '\'') quote = c;
    else if (c == ';') { out.push_back(mask.substr(start, i - start)); start = i + 1; }
  }
  out.push_back(mask.substr(start));
  return out;
}

std::string Render(const MaskSection& s, const DecimalText& d, bool minus) {
  std::string ip = d.intPart;
  if (static_cast<int>(ip.size()) < s.minInt) ip.insert(0, s.minInt - ip.size(), '0');
  std::string fp = d.fracPart;
  while (static_cast<int>(fp.size()) > s.minFrac && fp.back() == '0') fp.pop_back();
  const int len = static_cast<int>(ip.size());
  const int offset = len - s.intCount;
  std::string out;
  bool signDone = !minus;
  bool intDone = false;
  bool anyDigit = false;
  auto sign = [&] { if (!signDone) { out += '-'; signDone = true; } };
  auto digit = [&](int i) {
    out += ip[i];
    anyDigit = true;
    int rest = len - 1 - i;
    if (s.thousands && rest > 0 && rest % 3 == 0) out += ThousandSeparator;
  };
  auto allInt = [&] {   // a mask without integer placeholders still shows the integer digits
    if (!intDone) { for (int i = 0; i < len; ++i) digit(i); intDone = true; }
  };
  int k = 0, j = 0;
  for (const MaskTok& t : s.toks) {
    switch (t.kind) {
      case MaskTok::Lit: out += t.text; break;
      case MaskTok::Sep:
        if (s.picture && anyDigit) out += ThousandSeparator;
        break;
      case MaskTok::IntDigit: {
        sign();
        if (k == 0) for (int i = 0; i < offset; ++i) digit(i);
        int i = offset + k;
        if (i >= 0) digit(i);
        ++k;
        if (k == s.intCount) intDone = true;
        break;
      }
      case MaskTok::Dot:
        sign();
        allInt();
        if (!fp.empty()) out += DecimalSeparator;
        break;
      case MaskTok::FracDigit:
        sign();
        allInt();
        if (j < static_cast<int>(fp.size())) out += fp[j];
        ++j;
        break;
    }
  }
  return out;
}

// A grid formats every cell of a column with one mask: each section is parsed once per thread.
// The reference lasts until the next call (a full cache is emptied), so callers use one at a time.
const MaskSection& Parsed(std::string_view m) {
  thread_local std::unordered_map<std::string, MaskSection> cache;
  auto it = cache.find(std::string(m));
  if (it == cache.end()) {
    if (cache.size() >= 256) cache.clear();
    it = cache.emplace(std::string(m), ParseSection(m)).first;
  }
  return it->second;
}

}  // namespace

std::string FormatWithMask(std::string_view mask, const std::function<DecimalText(int)>& digits) {
  std::vector<std::string_view> secs = SplitSections(mask);
  const MaskSection& first = Parsed(secs[0]);
  DecimalText d = digits(first.fracCount);
  bool zero = d.IsZero();
  if (zero && secs.size() >= 3 && !secs[2].empty()) {
    const MaskSection& z = Parsed(secs[2]);
    return Render(z, digits(z.fracCount), false);
  }
  if (d.negative && !zero && secs.size() >= 2 && !secs[1].empty()) {
    const MaskSection& n = Parsed(secs[1]);
    DecimalText dn = digits(n.fracCount);
    return Render(n, dn, false);
  }
  return Render(first, d, d.negative && !zero);
}

namespace {

constexpr uint64_t kPot10[] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull,
                               10000000000000000000ull};

// x / 10^k for k from 0 to 19, each a division by a constant (a multiplication).
uint64_t DividePot10(uint64_t x, int k) {
  switch (k) {
    case 0: return x;
    case 1: return x / 10ull;
    case 2: return x / 100ull;
    case 3: return x / 1000ull;
    case 4: return x / 10000ull;
    case 5: return x / 100000ull;
    case 6: return x / 1000000ull;
    case 7: return x / 10000000ull;
    case 8: return x / 100000000ull;
    case 9: return x / 1000000000ull;
    case 10: return x / 10000000000ull;
    case 11: return x / 100000000000ull;
    case 12: return x / 1000000000000ull;
    case 13: return x / 10000000000000ull;
    case 14: return x / 100000000000000ull;
    case 15: return x / 1000000000000000ull;
    case 16: return x / 10000000000000000ull;
    case 17: return x / 100000000000000000ull;
    case 18: return x / 1000000000000000000ull;
    default: return x / 10000000000000000000ull;
  }
}

// FormatDigitPlaces' text of `v` at `decimals` places worked out in whole numbers from its 15
// significant digits (QuinzeDigitos): the digits kept, rounded half away from zero by the first
// one dropped, make one number of at most 19 digits. False, `out` untouched, for a value that
// does not allow it (the digits are then taken from their text).
bool DigitPlacesInIntegers(double v, int decimals, int minInt, int minFrac, std::string& out) {
  uint64_t m = 0;
  int exp10 = 0;
  if (decimals > 10 || minInt > 20 || !(v == 0 || QuinzeDigitos(std::fabs(v), m, exp10))) return false;
  // v = m x 10^(exp10 - 14); kept: the digits down to 10^-decimals
  const int escala = exp10 - 14 + decimals;
  uint64_t r;
  if (escala >= 0) {
    if (escala > 4) return false;   // beyond 19 digits
    r = m * kPot10[escala];
  } else if (escala >= -15) {
    const uint64_t passo = kPot10[-escala];
    r = DividePot10(m, -escala);
    if (m - r * passo >= passo / 2) ++r;
  } else {
    r = 0;   // every digit dropped, the first of them a leading zero
  }
  const uint64_t inteiros = DividePot10(r, decimals);
  uint64_t fracao = r - inteiros * kPot10[decimals];
  int casas = decimals;
  while (casas > minFrac && fracao % 10 == 0) {
    fracao /= 10;
    --casas;
  }
  char buf[48];
  char* p = buf;
  if (std::signbit(v) && r != 0) *p++ = '-';
  char digitos[20];
  const int nInt = inteiros ? static_cast<int>(std::to_chars(digitos, digitos + 20, inteiros).ptr - digitos) : 0;
  for (int k = nInt; k < minInt; ++k) *p++ = '0';
  std::memcpy(p, digitos, static_cast<size_t>(nInt));
  p += nInt;
  if (casas > 0) {
    *p++ = DecimalSeparator;
    for (int k = casas - 1; k >= 0; --k, fracao /= 10) p[k] = static_cast<char>('0' + fracao % 10);
    p += casas;
  }
  out.assign(buf, p);
  return true;
}

}  // namespace

bool FormatDigitPlaces(std::string_view mask, double v, std::string& out) {
  int intCount = 0, fracCount = 0, minInt = 0, minFrac = 0;
  bool afterDot = false;
  for (char c : mask) {
    if (c == '.' && !afterDot) {
      afterDot = true;
    } else if (c == '0' || c == '#') {
      if (afterDot) {
        ++fracCount;
        if (c == '0') minFrac = fracCount;
      } else {
        ++intCount;
        if (c == '0' && minInt == 0) minInt = -intCount;   // where the first forced digit stands
      }
    } else {
      return false;
    }
  }
  if (intCount + fracCount == 0) return false;
  if (minInt < 0) minInt = intCount + minInt + 1;
  // As Render: the sign of a number that is not zero once rounded, the integer digits (at least
  // minInt), and the decimals without the trailing zeros beyond minFrac, after the separator.
  out.clear();
  if (DigitPlacesInIntegers(v, fracCount, minInt, minFrac, out)) return true;
  // The digits are made in `out` and the rest put around them there.
  bool negative = false;
  const size_t intLen = AppendDecimalDigits(out, v, fracCount, negative);
  const bool zero = out.find_first_not_of('0') == std::string::npos;
  size_t fracLen = out.size() - intLen;
  while (static_cast<int>(fracLen) > minFrac && out[intLen + fracLen - 1] == '0') --fracLen;
  out.resize(intLen + fracLen);
  if (fracLen > 0) out.insert(out.begin() + static_cast<std::ptrdiff_t>(intLen), DecimalSeparator);
  const size_t zeros = static_cast<int>(intLen) < minInt ? static_cast<size_t>(minInt) - intLen : 0;
  const bool sign = negative && !zero;
  if (zeros + sign > 0) {
    out.insert(0, zeros + sign, '0');
    if (sign) out[0] = '-';
  }
  return true;
}
