#pragma once
// Conversions between numbers and the texts of the panel's fields.
#include <string>
#include <string_view>

namespace platform {

// Reads a number as the panel reads its fields. Grammar: leading blanks, an optional sign,
// digits, optionally "." and more digits, optionally "E" or "e" with an optional sign and
// digits; the decimal mark is "." whatever the locale.
// On success errorPos is 0. Otherwise errorPos is the 1-based index of the first character
// that does not fit (1 for an empty text) and the value is the digits read before it taken
// as one whole number, without sign, point or exponent ("1.5 " gives 15, "-2x" gives 2).
// A value beyond the range of a 64-bit float raises FloatError("Floating point overflow");
// one too small for it becomes 0 or a subnormal without error.
double TextToNumber(std::string_view text, int& errorPos);

// Fixed-point text with width 4 and 2 decimals: rounded half away from zero,
// "-" before negatives, no padding beyond the digits ("6.00", "-0.50", "0.00").
std::string NumberToText(double value);

}  // namespace platform
