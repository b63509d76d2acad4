#include "platform/rtl/currency.h"

#include <cmath>
#include <limits>

#include "platform/rtl/numtext.h"
#include "platform/rtl/sysutils.h"

namespace {

// The raw value of integer digits and four decimal digits, or EConvertError naming `texto()`
// when it is beyond the range (922337203685477,5807 is the largest amount). The name is made
// only then: amounts are converted by the thousand where nothing is out of range.
template <class Texto>
int64_t Raw(const std::string& inteiros, const std::string& decimais, bool negativo, bool arredonda,
            const Texto& texto) {
  int64_t units = 0, raw = 0;
  bool fora = inteiros.size() > 15;
  if (!fora) {
    units = inteiros.empty() ? 0 : std::stoll(inteiros);
    int64_t frac = std::stoll(decimais) + (arredonda ? 1 : 0);
    // built as a negative number, so that the smallest amount fits too
    fora = __builtin_mul_overflow(-units, int64_t{10000}, &raw) || __builtin_sub_overflow(raw, frac, &raw) ||
           (!negativo && raw == std::numeric_limits<int64_t>::min());
  }
  if (fora) throw EConvertError(texto() + " está fora da faixa de valores monetários");
  return negativo ? raw : -raw;
}

int64_t RawFromDecimal(const DecimalText& d, double original) {
  return Raw(d.intPart, d.fracPart, d.negative, false, [original] { return FloatToStr(original); });
}

}  // namespace

void CurrencyOutOfRange() { throw EConvertError("Valor fora da faixa de valores monetários"); }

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
  return Currency::FromRaw(Raw(ip, fp, neg, up, [s] { return "'" + std::string(s) + "'"; }));
}

std::string FormatCurr(std::string_view mask, Currency c) {
  if (mask.empty()) return CurrToStr(c);
  int64_t raw = c.Raw();
  return FormatWithMask(mask, [raw](int decimals) { return DecimalOfRaw(raw, decimals); });
}
