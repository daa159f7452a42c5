#pragma once
// The arithmetic of the evaluator, shared by one-at-a-time and block evaluation so that both
// give bit-identical values and the same faults. Each operation writes its result and returns
// nullptr, or returns the text of its fault without a meaningful result: one of the language's
// error texts, or one of the platform's floating-point texts (kFloatOverflow and the
// like) where the one-at-a-time evaluator raises platform::FloatError.
#include <cmath>
#include <cstdint>

#include "core/expression/ExpressionCode.h"
#include "platform/base/Error.h"

namespace graph3d::ops {

inline constexpr double kGuard = 1e-15;
// From this magnitude on the sine and cosine are 0, as the floating-point unit leaves them.
inline constexpr double kTrigLimit = 9223372036854775808.0;  // 2^63
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kPi = 3.141592653589793;
inline constexpr long double kHalfPiExtended = 1.57079632679489661923132169163975144L;

inline bool IsFloatFault(ExprError fault) { return fault >= kFloatOverflow; }

// The fault of a non-finite result computed from finite operands.
inline ExprError NonFiniteFault(double v) {
    return std::isnan(v) ? kFloatInvalid : kFloatOverflow;
}

inline ExprError Store(double v, double& out) {
    out = v;
    return std::isfinite(v) ? kNoError : NonFiniteFault(v);
}

inline ExprError Add(double a, double b, double& out) { return Store(a + b, out); }
inline ExprError Subtract(double a, double b, double& out) { return Store(a - b, out); }
inline ExprError Multiply(double a, double b, double& out) { return Store(a * b, out); }

inline ExprError DivideGuarded(double a, double b, double& out) {
    if (std::fabs(b) < kGuard) return kDivisionByZero;
    return Store(a / b, out);
}

// The nearest 32-bit integer of v (halves to even), or the invalid-operation fault when it
// lies outside the 32-bit signed range.
inline ExprError NearestInt32(double v, int32_t& n) {
    const double r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return kFloatInvalid;
    n = static_cast<int32_t>(r);
    return kNoError;
}

// Whole powers multiply step by step for up to this many steps.
inline constexpr uint32_t kPowerMultiplyLimit = 1u << 16;

// x multiplied into 1 |n| times, each product rounded to a 64-bit float; for negative n
// the reciprocal. The loop stops early where the remaining products cannot change the
// magnitude (0 or a fixed point), so the result is that of every multiplication; only a
// base near 1 with an exponent beyond kPowerMultiplyLimit finishes in one power.

inline ExprError IntPowerChecked(int32_t n, double x, double& out) {
    uint32_t remaining = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double product = 1;
    uint32_t steps = 0;
    while (remaining > 0) {
        if (++steps > kPowerMultiplyLimit) {
            // Only a base close to 1 gets here: any other product settles, or overflows,
            // within a few thousand steps. Multiplying on would take up to 2^31 steps,
            // seconds per evaluation, so the rest of the power is taken at once in
            // extended precision.
            const long double rest =
                std::pow(static_cast<long double>(x), static_cast<long double>(remaining));
            const double next = static_cast<double>(product * rest);
            if (!std::isfinite(next)) return NonFiniteFault(next);
            product = next;
            break;
        }
        const double next = product * x;
        --remaining;
        if (!std::isfinite(next)) return NonFiniteFault(next);
        if (std::fabs(next) == std::fabs(product)) {
            // Every further product has this magnitude; only the sign keeps alternating
            // with a negative base.
            product = next;
            if (x < 0 && (remaining & 1u)) product = -product;
            break;
        }
        product = next;
    }
    if (n >= 0) {
        out = product;
        return kNoError;
    }
    if (product == 0) return kFloatDivisionByZero;
    return Store(1 / product, out);
}

// a raised to b by the language's power rules, tested in their order.
inline ExprError Power(double a, double b, double& out) {
    if (std::fabs(a) < kGuard && b < 0) return kPowerBase;
    int32_t n = 0;
    if (ExprError fault = NearestInt32(b, n)) return fault;
    if (static_cast<double>(n) == b) return IntPowerChecked(n, a, out);
    if (a >= kGuard) {
        const long double e = std::exp(static_cast<long double>(b) * std::log(static_cast<long double>(a)));
        return Store(static_cast<double>(e), out);
    }
    return kPowerBase;
}

inline double Sine(double x) { return std::fabs(x) >= kTrigLimit ? 0.0 : std::sin(x); }
inline double Cosine(double x) { return std::fabs(x) >= kTrigLimit ? 0.0 : std::cos(x); }
// Sine(x) and Cosine(x) at once: the C library's sincos shares the two functions' code and
// gives their very results.
inline void SineAndCosine(double x, double& sine, double& cosine) {
    if (std::fabs(x) >= kTrigLimit) {
        sine = 0.0;
        cosine = 0.0;
        return;
    }
    ::sincos(x, &sine, &cosine);
}

inline ExprError Exponential(double x, double& out) { return Store(std::exp(x), out); }

inline ExprError Logarithm(double x, double& out) {
    if (x < kGuard) return kLogArgument;
    out = std::log(x);
    return kNoError;
}

inline ExprError Tangent(double x, double& out) {
    const double c = Cosine(x);
    if (std::fabs(c) < kGuard) return kTangent;
    return Store(Sine(x) / c, out);
}

inline ExprError SquareRootGuarded(double x, double& out) {
    if (x < 0) return kSqrtArgument;
    out = std::sqrt(x);
    return kNoError;
}

// arctan(x / sqrt(1 - x*x)) in extended precision, for |x| below 1.
inline long double ArcsinCore(double x) {
    const long double e = x;
    return std::atan(e / std::sqrt(1.0L - e * e));
}

inline ExprError Arcsin(double x, double& out) {
    if (std::fabs(x) > 1) return kArcsinArgument;
    if (x == 1) out = kHalfPi;
    else if (x == -1) out = -kHalfPi;
    else out = static_cast<double>(ArcsinCore(x));
    return kNoError;
}

inline ExprError Arccos(double x, double& out) {
    if (std::fabs(x) > 1) return kArccosArgument;
    if (x == 1) out = 0;
    else if (x == -1) out = kPi;
    else out = static_cast<double>(kHalfPiExtended - ArcsinCore(x));
    return kNoError;
}

inline ExprError FactorialChecked(double x, double& out) {
    if (x < 0) return kFactorialArgument;
    int32_t n = 0;
    if (ExprError fault = NearestInt32(x, n)) return fault;
    if (static_cast<double>(n) != x) return kFactorialArgument;
    out = static_cast<double>(Factorial(n));
    return kNoError;
}

// One function or the unary minus applied to x.
inline ExprError ApplyUnary(unsigned char code, double x, double& out) {
    switch (code) {
    case kCodeUnaryMinus: out = -x; return kNoError;
    case kCodeSin: out = Sine(x); return kNoError;
    case kCodeCos: out = Cosine(x); return kNoError;
    case kCodeExp: return Exponential(x, out);
    case kCodeLn: return Logarithm(x, out);
    case kCodeArctan: out = std::atan(x); return kNoError;
    case kCodeTan: return Tangent(x, out);
    case kCodeSqr: return Multiply(x, x, out);
    case kCodeSqrt: return SquareRootGuarded(x, out);
    case kCodeAbs: out = std::fabs(x); return kNoError;
    case kCodeArcsin: return Arcsin(x, out);
    case kCodeArccos: return Arccos(x, out);
    case kCodeFa: return FactorialChecked(x, out);
    default: return kSurplusValues;  // not a symbol of the language
    }
}

inline ExprError ApplyBinary(unsigned char op, double a, double b, double& out) {
    switch (op) {
    case '+': return Add(a, b, out);
    case '-': return Subtract(a, b, out);
    case '*': return Multiply(a, b, out);
    case '/': return DivideGuarded(a, b, out);
    case '^': return Power(a, b, out);
    default: return kSurplusValues;
    }
}

}  // namespace graph3d::ops
