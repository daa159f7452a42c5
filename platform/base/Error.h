#pragma once
// Errors raised by the platform layer. Every failure that ends an event handler derives
// from platform::Error; the handler guard shows its text in the application's error box.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A floating-point fault: division by zero, invalid operation or overflow.
// Raised at the operation that fails, by the explicit checks below (no hardware traps).
class FloatError : public Error {
public:
    using Error::Error;
};

inline constexpr char kInvalidOperationText[] = "Invalid floating point operation";
inline constexpr char kDivisionByZeroText[] = "Floating point division by zero";
inline constexpr char kOverflowText[] = "Floating point overflow";
inline constexpr char kScanLineText[] = "Scan line index out of range";

[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseOverflow();

// The value computed from finite operands is checked: NaN is an invalid operation,
// an infinity is an overflow. Every checked value in the system is finite, so a
// non-finite result always means that this very operation failed.
[[noreturn]] void RaiseForNonFinite(long double value);

inline double Checked(double v) {
    if (!std::isfinite(v)) [[unlikely]] RaiseForNonFinite(v);
    return v;
}
inline long double Checked(long double v) {
    if (!std::isfinite(v)) [[unlikely]] RaiseForNonFinite(v);
    return v;
}

// Rounds an extended value to a 64-bit float; a value beyond its range overflows. An
// infinite or NaN extended value stays infinite or NaN as a 64-bit float, so the one check
// after the rounding raises the same fault as checking before it would.
inline double ToDouble(long double v) { return Checked(static_cast<double>(v)); }

// a / b with the faults of an unmasked floating-point unit: 0/0 is invalid,
// x/0 is a division by zero, a quotient beyond the range overflows.
inline long double Divide(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        if (a == 0) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return Checked(a / b);
}
inline double Divide(double a, double b) {
    if (b == 0) [[unlikely]] {
        if (a == 0) RaiseInvalidOperation();
        RaiseDivisionByZero();
    }
    return Checked(a / b);
}

// Square root; a negative argument is an invalid operation.
inline long double SquareRoot(long double x) {
    if (x < 0) [[unlikely]] RaiseInvalidOperation();
    return std::sqrt(x);
}

// Rounds to the nearest integer, halves to the even neighbour (the default rounding mode),
// and converts to 32 bits; a value outside the 32-bit signed range is an invalid operation.
// The result is nearbyint's, formed inline: adding 1.5 x 2^63 brings any |v| < 2^62 into the
// binade whose spacing is 1, so the sum is rounded to an integer by the current mode and
// the subtraction is exact. Larger values, infinities and NaN stay out of range (NaN fails
// every comparison). The library call saves and restores the floating-point environment
// and costs several times the arithmetic; the painter rounds two values per corner.
inline int32_t RoundToInt32(long double v) {
    // The shift is 1.5 x 2^(digits - 1) of the extended type: x87's 64-bit significand here,
    // the 113-bit software float that long double is on WebAssembly.
    constexpr int kDigits = std::numeric_limits<long double>::digits;
    static_assert(kDigits == 64 || kDigits == 113, "extended precision");
    constexpr long double kShift = kDigits == 64 ? 0x1.8p63L : 0x1.8p112L;
    const long double r = (v + kShift) - kShift;
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) [[unlikely]] RaiseInvalidOperation();
    // An integer of 32 bits is exact as a 64-bit float; converting from that takes one
    // instruction, where converting from the extended value switches the unit's rounding
    // mode to truncation and back.
    return static_cast<int32_t>(static_cast<double>(r));
}

// The text an unhandled error shows in the application's error box: a full stop is
// appended when the last character sorts above ".".
std::string ErrorBoxText(const std::string& text);

}  // namespace platform
