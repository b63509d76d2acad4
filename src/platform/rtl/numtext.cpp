#include "platform/rtl/numtext.h"

#include "platform/rtl/sysutils.h"

#include <cmath>
#include <charconv>
#include <cstdlib>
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

// Splits significant digits with `intLen` digits before the point into integer and fraction.
void SplitDigits(const std::string& digits, int intLen, std::string& ip, std::string& fp) {
  if (intLen > 0) {
    if (static_cast<int>(digits.size()) >= intLen) {
      ip = digits.substr(0, intLen);
      fp = digits.substr(intLen);
    } else {
      ip = digits + std::string(intLen - digits.size(), '0');
      fp.clear();
    }
  } else {
    ip.clear();
    fp = std::string(-intLen, '0') + digits;
  }
}

}  // namespace

DecimalText DecimalOf(double v, int decimals) {
  // d.dddddddddddddde[+-]XX: 15 significant digits, independent of the C locale
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  bool neg = false;
  size_t p = 0;
  if (s[p] == '-') { neg = true; ++p; }
  std::string digits;
  size_t e = s.find('e', p);
  for (size_t i = p; i < e; ++i) if (s[i] >= '0' && s[i] <= '9') digits += s[i];
  int exp10 = std::atoi(s.c_str() + e + 1);
  std::string ip, fp;
  SplitDigits(digits, exp10 + 1, ip, fp);
  return RoundDigits(neg, ip, fp, decimals);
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
