#pragma once
// Currency: fixed-point amount with four decimals, kept as an int64 in ten-thousandths,
// like the amounts of the screens. Conversion from double rounds the decimal expansion of the
// value (15 significant digits) half away from zero at the fourth decimal.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// Amounts run from -922337203685477,5808 to 922337203685477,5807: a value or a result outside
// that range raises EConvertError instead of wrapping round.
[[noreturn]] void CurrencyOutOfRange();

class Currency {
public:
  constexpr Currency() = default;
  Currency(double v);                                    // NOLINT: implicit like the language's
  static constexpr Currency FromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
  static constexpr Currency FromInt(int64_t units) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(units, int64_t{10000}, &raw)) CurrencyOutOfRange();
    return FromRaw(raw);
  }

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
  explicit operator double() const { return ToDouble(); }

  Currency operator+(Currency o) const {
    int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r)) CurrencyOutOfRange();
    return FromRaw(r);
  }
  Currency operator-(Currency o) const {
    int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r)) CurrencyOutOfRange();
    return FromRaw(r);
  }
  Currency operator-() const { return FromRaw(0) - *this; }
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  // Products and quotients are rounded back to four decimals (ties away from zero).
  Currency operator*(double f) const;
  Currency operator/(double d) const;
  constexpr auto operator<=>(const Currency&) const = default;

private:
  int64_t raw_ = 0;
};

// "1234,5600"-style conversions with the Brazilian separators.
std::string CurrToStr(Currency c);                       // shortest: 1234,5 ; 10 ; -0,01
Currency StrToCurr(std::string_view s);                  // EConvertError on bad text
std::string FormatCurr(std::string_view mask, Currency c);  // same masks as FormatFloat, exact
