#include "platform/rtl/currency.h"

#include <cmath>
#include <limits>

#include "platform/rtl/numtext.h"
#include "platform/rtl/sysutils.h"

namespace {

int64_t RawFromDecimal(const DecimalText& d, double original) {
  // 922337203685477,5807 is the largest amount; beyond it the value cannot be kept.
  if (d.intPart.size() > 15) throw EConvertError(FloatToStr(original) + " está fora da faixa de valores monetários");
  int64_t units = d.intPart.empty() ? 0 : std::stoll(d.intPart);
  int64_t frac = std::stoll(d.fracPart);
  int64_t raw = units * 10000 + frac;
  return d.negative ? -raw : raw;
}

}  // namespace

Currency::Currency(double v) {
  if (!std::isfinite(v)) throw EConvertError("Valor monetário inválido");
  raw_ = RawFromDecimal(DecimalOf(v, 4), v);
}

Currency Currency::operator*(double f) const { return Currency(ToDouble() * f); }
Currency Currency::operator/(double d) const {
  if (d == 0) throw EConvertError("Divisão por zero");
  return Currency(ToDouble() / d);
}

std::string CurrToStr(Currency c) {
  DecimalText d = DecimalOfRaw(c.Raw(), 4);
  std::string f = d.fracPart;
  while (!f.empty() && f.back() == '0') f.pop_back();
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += d.intPart.empty() ? "0" : d.intPart;
  if (!f.empty()) { out += DecimalSeparator; out += f; }
  return out;
}

Currency StrToCurr(std::string_view s) {
  std::string t = Trim(s);
  double check;
  if (!TryStrToFloat(t, check))
    throw EConvertError("'" + std::string(s) + "' não é um valor monetário válido");
  // Exact decimal reading (no binary detour) when the text is plain digits and a separator.
  bool neg = !t.empty() && t[0] == '-';
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  std::string ip, fp;
  bool inFrac = false, plain = true;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') (inFrac ? fp : ip) += c;
    else if ((c == ',' || c == '.') && !inFrac) inFrac = true;
    else { plain = false; break; }
  }
  if (!plain) return Currency(check);
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "" : ip.substr(nz);
  bool up = fp.size() > 4 && fp[4] >= '5';
  if (fp.size() > 4) fp.resize(4);
  fp.append(4 - fp.size(), '0');
  if (ip.size() > 15) throw EConvertError("'" + std::string(s) + "' está fora da faixa de valores monetários");
  int64_t raw = (ip.empty() ? 0 : std::stoll(ip)) * 10000 + std::stoll(fp) + (up ? 1 : 0);
  return Currency::FromRaw(neg ? -raw : raw);
}

std::string FormatCurr(std::string_view mask, Currency c) {
  if (mask.empty()) return CurrToStr(c);
  int64_t raw = c.Raw();
  return FormatWithMask(mask, [raw](int decimals) { return DecimalOfRaw(raw, decimals); });
}
