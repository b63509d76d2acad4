#pragma once
// Decimal digits of a number, shared by FormatFloat, FormatCurr and the Currency conversions so
// that doubles and fixed-point amounts round by the same rule (ties away from zero on the
// decimal expansion a person reads).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct DecimalText {
  bool negative = false;
  std::string intPart;    // no leading zeros; empty for a magnitude below one
  std::string fracPart;   // exactly as many digits as asked for

  bool IsZero() const;
};

// The value with 15 significant digits, rounded half away from zero to `decimals` places.
DecimalText DecimalOf(double v, int decimals);
// The same digits appended to `out` without making any text on the way, for writers that place
// many numbers: the integer digits without leading zeros (none for a magnitude below one), then
// exactly `decimals` decimals. Returns how many integer digits it appended; `negative` takes the
// sign of v. A value that is not finite gives the digits of zero.
size_t AppendDecimalDigits(std::string& out, double v, int decimals, bool& negative);
// A Currency raw value (ten-thousandths), rounded half away from zero to `decimals` places.
DecimalText DecimalOfRaw(int64_t tenThousandths, int decimals);

// Formats with the FormatFloat mask language; `digits` gives the number rounded to a count of
// decimals (its sign included).
std::string FormatWithMask(std::string_view mask, const std::function<DecimalText(int)>& digits);
// FormatWithMask of a number for a mask of digit places only ("#" and "0", at most one point,
// as "########0.0000"): the same text, made without taking the mask apart or building the
// digits apart, for writers that format many numbers. False, `out` untouched, for any other mask.
bool FormatDigitPlaces(std::string_view mask, double v, std::string& out);
