#include "platform/base/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Error.h"

namespace platform {

namespace {

// A double needs at most 767 significant decimal digits to be rounded correctly; beyond
// that only whether any further digit is non-zero matters, which one extra "1" records.
constexpr size_t kKeptDigits = 780;
// Exponents are saturated here: beyond any that, with the digits of a text that fits in
// memory, leaves a finite, non-zero double, and far from the limits of int64_t.
constexpr int64_t kExponentCap = 1000000000000000;

// The "C" locale, made once, so that "." is the decimal mark whatever the user's locale.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of digits × 10^scale, rounded once to the nearest double. digits holds only
// "0".."9"; scale is bounded by the caller.
double DecimalToDouble(std::string_view digits, int64_t scale, bool negative) {
    // Leading zeros carry no value; trailing zeros move into the scale.
    size_t first = 0;
    while (first < digits.size() && digits[first] == '0') ++first;
    size_t last = digits.size();
    while (last > first && digits[last - 1] == '0') --last;
    if (first == last) return negative ? -0.0 : 0.0;
    scale += static_cast<int64_t>(digits.size() - last);
    const int64_t count = static_cast<int64_t>(last - first);

    // The value lies in [10^(count-1+scale), 10^(count+scale)).
    if (count - 1 + scale > 309) RaiseOverflow();
    if (count + scale < -330) return negative ? -0.0 : 0.0;  // below half the least subnormal

    std::string text;
    text.reserve(kKeptDigits + 32);
    if (negative) text.push_back('-');
    if (static_cast<size_t>(count) > kKeptDigits) {
        text.append(digits.substr(first, kKeptDigits));
        // The dropped digits are not all zero (trailing zeros were removed): a sticky "1".
        text.push_back('1');
        scale += count - static_cast<int64_t>(kKeptDigits) - 1;
    } else {
        text.append(digits.substr(first, static_cast<size_t>(count)));
    }
    text.push_back('e');
    text.append(std::to_string(scale));

    const double value = strtod_l(text.c_str(), nullptr, CLocale());
    if (std::isinf(value)) RaiseOverflow();
    return value;
}

}  // namespace

double TextToNumber(std::string_view text, int& errorPos) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The mantissa's digits, integer and fraction parts together.
    std::string digits;
    int64_t fractionDigits = 0;
    while (i < n && IsDigit(text[i])) digits.push_back(text[i++]);
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            digits.push_back(text[i++]);
            ++fractionDigits;
        }
    }

    size_t errorAt = n;  // 0-based index of the first unfitting character; n when none
    bool failed = false;
    int64_t exponent = 0;
    if (digits.empty()) {
        failed = true;
        errorAt = i;
    } else if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i < n && IsDigit(text[i])) {
            while (i < n && IsDigit(text[i])) {
                if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
                ++i;
            }
            if (negativeExponent) exponent = -exponent;
        } else {
            failed = true;
            errorAt = i;
        }
    }
    if (!failed && i < n) {
        failed = true;
        errorAt = i;
    }

    if (failed) {
        // The digits read so far as one whole number: no sign, point or exponent.
        errorPos = static_cast<int>(std::min<size_t>(errorAt + 1, 0x7fffffff));
        return DecimalToDouble(digits, 0, false);
    }
    errorPos = 0;
    return DecimalToDouble(digits, exponent - fractionDigits, negative);
}

std::string NumberToText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    // |value| × 100 is exact in extended precision (53 + 7 bits fit the 64-bit mantissa),
    // so the half-way test below is made on the exact binary value.
    const long double hundredths = std::fabs(static_cast<long double>(value)) * 100.0L;
    long double whole = std::floor(hundredths);
    if (hundredths - whole >= 0.5L) whole += 1.0L;  // half away from zero

    // whole is an integer below 10^311: printed exactly, its digits are the text.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0Lf", whole);
    std::string digits(buffer);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');

    std::string text;
    if (value < 0 && whole != 0.0L) text.push_back('-');
    text.append(digits, 0, digits.size() - 2);
    text.push_back('.');
    text.append(digits, digits.size() - 2, 2);
    return text;
}

}  // namespace platform
