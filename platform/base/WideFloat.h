#pragma once
// Where long double is not the x87 extended type (on WebAssembly it is a 113-bit software
// float, about 50 times slower than double), the few extended-precision formulas that run
// for every cell and every corner are carried here in pairs of 64-bit floats instead: a
// head and a tail whose sum is the value (error-free sums and Dekker's exact products, no
// fused multiply-add needed). A result is rounded once to a 64-bit float, as the extended
// formula's is; each function answers false where it cannot vouch for that (an operand so
// large or so small that a split product could overflow or lose its tail), and the caller
// then works the formula out in long double as before.
//
// The x87 build does not use this header's functions: QUORVANE_WIDE_EXTENDED is defined
// only where long double has another width.
#include <cfloat>
#include <cmath>
#include <cstdint>

#if LDBL_MANT_DIG != 64
#define QUORVANE_WIDE_EXTENDED 1
#endif

// The per-corner and per-cell steps that can raise are inlined into their callers where
// long double is wider than x87's. The web build throws C++ exceptions through JavaScript:
// every call that may raise, made inside a try, goes out to a JavaScript trampoline and
// back, which cost about a tenth of the web page's render. Inlined, only the raising call
// on the error path goes that way. The x87 build is left to the compiler's own choices.
#if defined(QUORVANE_WIDE_EXTENDED)
#define QUORVANE_WIDE_INLINE __attribute__((always_inline))
#else
#define QUORVANE_WIDE_INLINE
#endif

namespace platform::wide {

// head + tail, with head the sum rounded to a 64-bit float.
struct Wide {
    double Head;
    double Tail;
};

// a + b exactly (Knuth's two-sum).
inline Wide TwoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

// a + b exactly where |a| >= |b| or a is 0 (Dekker's fast two-sum).
inline Wide FastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// Operands whose exact products split without overflow and keep their tails above the
// subnormal range.
inline bool SplitSafe(double v) {
    const double magnitude = std::fabs(v);
    return magnitude == 0 || (magnitude > 0x1p-450 && magnitude < 0x1p450);
}

// a x b exactly (Dekker's product with Veltkamp's split), for split-safe operands.
inline Wide TwoProduct(double a, double b) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double product = a * b;
    const double aScaled = kSplitter * a;
    const double aHigh = aScaled - (aScaled - a);
    const double aLow = a - aHigh;
    const double bScaled = kSplitter * b;
    const double bHigh = bScaled - (bScaled - b);
    const double bLow = b - bHigh;
    const double error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    return {product, error};
}

// x + y, about 106 bits, head and tail renormalised.
inline Wide Add(Wide x, Wide y) {
    Wide heads = TwoSum(x.Head, y.Head);
    const Wide tails = TwoSum(x.Tail, y.Tail);
    heads.Tail += tails.Head;
    heads = FastTwoSum(heads.Head, heads.Tail);
    heads.Tail += tails.Tail;
    return FastTwoSum(heads.Head, heads.Tail);
}

inline Wide Negated(Wide x) { return {-x.Head, -x.Tail}; }

// x times a 64-bit float, about 106 bits.
inline Wide Multiply(Wide x, double y) {
    Wide product = TwoProduct(x.Head, y);
    product.Tail += x.Tail * y;
    return FastTwoSum(product.Head, product.Tail);
}

// a1 b1 + a2 b2 + a3 b3 rounded once to a 64-bit float.
inline bool SumOfProducts(double a1, double b1, double a2, double b2, double a3, double b3,
                          double& result) {
    if (!(SplitSafe(a1) && SplitSafe(b1) && SplitSafe(a2) && SplitSafe(b2) && SplitSafe(a3) &&
          SplitSafe(b3)))
        return false;
    result = Add(Add(TwoProduct(a1, b1), TwoProduct(a2, b2)), TwoProduct(a3, b3)).Head;
    return true;
}

// a b - c d rounded once to a 64-bit float.
inline bool DifferenceOfProducts(double a, double b, double c, double d, double& result) {
    if (!(SplitSafe(a) && SplitSafe(b) && SplitSafe(c) && SplitSafe(d))) return false;
    result = Add(TwoProduct(a, b), Negated(TwoProduct(c, d))).Head;
    return true;
}

// (p - e) t + e rounded once to a 64-bit float.
inline bool PointOnLine(double p, double e, double t, double& result) {
    const Wide difference = TwoSum(p, -e);
    if (!(SplitSafe(difference.Head) && SplitSafe(difference.Tail) && SplitSafe(t)) ||
        !std::isfinite(e))
        return false;
    result = Add(Multiply(difference, t), Wide{e, 0}).Head;
    return true;
}

// a b + c rounded to the nearest integer, halves to even, when that lies within 32 bits;
// false for anything else (the caller raises what the extended formula raises).
inline bool RoundedProductSum(double a, double b, double c, int32_t& result) {
    // Mostly the 64-bit sum answers: its two roundings move it by less than 2^-51 of
    // |ab| + |c|, so where it lies farther than that from every half, the exact value rounds
    // to the same integer.
    const double product = a * b;
    const double sum = product + c;
    if (std::fabs(sum) < 0x1p31) {
        const double nearest = std::nearbyint(sum);
        const double margin = 0x1p-49 * (std::fabs(product) + std::fabs(c));
        if (std::fabs(std::fabs(sum - nearest) - 0.5) > margin) {
            result = static_cast<int32_t>(nearest);
            return true;
        }
    }
    if (!(SplitSafe(a) && SplitSafe(b)) || !std::isfinite(c)) return false;
    const Wide value = Add(TwoProduct(a, b), Wide{c, 0});
    if (!(std::fabs(value.Head) < 0x1p31)) return false;
    // The head's nearest integer, then the step the rest of the value asks for: head minus
    // that integer is exact below 2^31, and the tail is far below one half.
    double whole = std::nearbyint(value.Head);
    const Wide rest = TwoSum(value.Head - whole, value.Tail);
    if (rest.Head > 0.5 || (rest.Head == 0.5 && rest.Tail > 0)) whole += 1;
    else if (rest.Head < -0.5 || (rest.Head == -0.5 && rest.Tail < 0)) whole -= 1;
    else if (std::fabs(rest.Head) == 0.5 && rest.Tail == 0 && std::fmod(whole, 2.0) != 0)
        whole += rest.Head > 0 ? 1 : -1;
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
    result = static_cast<int32_t>(whole);
    return true;
}

// (e1 + p1)^2 + (e2 + p2)^2 + (e3 + p3)^2 rounded once to a 32-bit float (an infinity
// beyond its range).
inline bool SumOfSquaredSums(double e1, double p1, double e2, double p2, double e3, double p3,
                             float& result) {
    const Wide sums[3] = {TwoSum(e1, p1), TwoSum(e2, p2), TwoSum(e3, p3)};
    Wide total{0, 0};
    for (const Wide& sum : sums) {
        if (!(SplitSafe(sum.Head) && SplitSafe(sum.Tail))) return false;
        Wide square = TwoProduct(sum.Head, sum.Head);
        square.Tail += 2 * sum.Head * sum.Tail;
        total = Add(total, FastTwoSum(square.Head, square.Tail));
    }
    // The head rounded to a float is the sum's rounding unless the head lies exactly halfway
    // between two floats; the tail then says which way the sum lies.
    float rounded = static_cast<float>(total.Head);
    const double back = rounded;
    if (back != total.Head && total.Tail != 0 && std::isfinite(rounded)) {
        const float other = std::nextafter(rounded, total.Head > back ? HUGE_VALF : -HUGE_VALF);
        if (total.Head == (back + static_cast<double>(other)) / 2 &&
            (total.Tail > 0) == (static_cast<double>(other) > back))
            rounded = other;
    }
    result = rounded;
    return true;
}

// Whether the exact sum a + b is at least c. Rounding is monotonic and c is a 64-bit
// float, so a rounded sum above c means an exact sum at least c and one below c an exact
// sum below c, in any format: only a rounded sum equal to c (or a NaN) leaves it to the
// caller's wider sum. Answers false for "not decided" and sets decided.
inline bool SumAtLeast(double a, double b, double c, bool& decided) {
    const double sum = a + b;
    decided = sum > c || sum < c;
    return sum > c;
}

}  // namespace platform::wide
