#pragma once
// Two of WideFloat.h's formulas worked out side by side, for the projection of every
// corner: each lane goes through exactly the operations of the one-value function (IEEE
// sums, differences and products, no contraction), so each lane's result is that
// function's bit for bit. Where the compiler has two-lane vector instructions (the web
// build's 128-bit ones) a pair costs about one formula instead of two.
#include "platform/base/WideFloat.h"

#if defined(QUORVANE_WIDE_EXTENDED)

namespace platform::wide::pairs {

typedef double Lanes __attribute__((vector_size(16)));

struct WideLanes {
    Lanes Head;
    Lanes Tail;
};

inline WideLanes TwoSum(Lanes a, Lanes b) {
    const Lanes sum = a + b;
    const Lanes bPart = sum - a;
    const Lanes aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

inline WideLanes FastTwoSum(Lanes a, Lanes b) {
    const Lanes sum = a + b;
    return {sum, b - (sum - a)};
}

inline WideLanes TwoProduct(Lanes a, Lanes b) {
    const Lanes splitter = {134217729.0, 134217729.0};  // 2^27 + 1
    const Lanes product = a * b;
    const Lanes aScaled = splitter * a;
    const Lanes aHigh = aScaled - (aScaled - a);
    const Lanes aLow = a - aHigh;
    const Lanes bScaled = splitter * b;
    const Lanes bHigh = bScaled - (bScaled - b);
    const Lanes bLow = b - bHigh;
    const Lanes error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    return {product, error};
}

inline WideLanes Add(WideLanes x, WideLanes y) {
    WideLanes heads = TwoSum(x.Head, y.Head);
    const WideLanes tails = TwoSum(x.Tail, y.Tail);
    heads.Tail += tails.Head;
    heads = FastTwoSum(heads.Head, heads.Tail);
    heads.Tail += tails.Tail;
    return FastTwoSum(heads.Head, heads.Tail);
}

inline WideLanes Multiply(WideLanes x, Lanes y) {
    WideLanes product = TwoProduct(x.Head, y);
    product.Tail += x.Tail * y;
    return FastTwoSum(product.Head, product.Tail);
}

inline bool SplitSafe(Lanes v) { return wide::SplitSafe(v[0]) && wide::SplitSafe(v[1]); }

// SumOfProducts(a1[i], b1, a2[i], b2, a3[i], b3) for both lanes i: true with both results,
// false where either lane's SumOfProducts would answer false.
inline bool SumOfProducts(const double (&a1)[2], double b1, const double (&a2)[2], double b2,
                          const double (&a3)[2], double b3, double (&result)[2]) {
    if (!(wide::SplitSafe(a1[0]) && wide::SplitSafe(a1[1]) && wide::SplitSafe(b1) &&
          wide::SplitSafe(a2[0]) && wide::SplitSafe(a2[1]) && wide::SplitSafe(b2) &&
          wide::SplitSafe(a3[0]) && wide::SplitSafe(a3[1]) && wide::SplitSafe(b3)))
        return false;
    const Lanes sum =
        Add(Add(TwoProduct(Lanes{a1[0], a1[1]}, Lanes{b1, b1}),
                TwoProduct(Lanes{a2[0], a2[1]}, Lanes{b2, b2})),
            TwoProduct(Lanes{a3[0], a3[1]}, Lanes{b3, b3}))
            .Head;
    result[0] = sum[0];
    result[1] = sum[1];
    return true;
}

// DifferenceOfProducts(a[i], b[i], c[i], d[i]) for both lanes i, with its answer for each.
inline bool DifferenceOfProducts(Lanes a, Lanes b, Lanes c, Lanes d, double (&result)[2]) {
    if (!(SplitSafe(a) && SplitSafe(b) && SplitSafe(c) && SplitSafe(d))) return false;
    const WideLanes cd = TwoProduct(c, d);
    const Lanes difference = Add(TwoProduct(a, b), WideLanes{-cd.Head, -cd.Tail}).Head;
    result[0] = difference[0];
    result[1] = difference[1];
    return true;
}

// PointOnLine(p[i], e[i], t) for both lanes i, with PointOnLine's answer for each.
inline bool PointOnLine(const double (&p)[2], const double (&e)[2], double t, double (&result)[2]) {
    const Lanes eLanes = {e[0], e[1]};
    const WideLanes difference = TwoSum(Lanes{p[0], p[1]}, -eLanes);
    if (!(SplitSafe(difference.Head) && SplitSafe(difference.Tail) && wide::SplitSafe(t)) ||
        !std::isfinite(e[0]) || !std::isfinite(e[1]))
        return false;
    const Lanes point = Add(Multiply(difference, Lanes{t, t}), WideLanes{eLanes, Lanes{0, 0}}).Head;
    result[0] = point[0];
    result[1] = point[1];
    return true;
}

}  // namespace platform::wide::pairs

#endif
