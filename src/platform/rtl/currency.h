#pragma once
// Currency: fixed-point amount with four decimals, kept as an int64 in ten-thousandths,
// like the amounts of the screens. Conversion from double rounds the decimal expansion of the
// value (15 significant digits) half away from zero at the fourth decimal.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class Currency {
public:
  constexpr Currency() = default;
  Currency(double v);                                    // NOLINT: implicit like the language's
  static constexpr Currency FromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
  static constexpr Currency FromInt(int64_t units) { return FromRaw(units * 10000); }

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
  explicit operator double() const { return ToDouble(); }

  Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  Currency operator-() const { return FromRaw(-raw_); }
  Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
  Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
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
