#pragma once
// Points of space and of the picture, and the vector operations that the camera and the
// shading share. Sums and products are formed in extended precision and rounded once to
// 64-bit floats; a result beyond the range raises platform::FloatError. The operations are
// defined here, inline, because the walk and the painter call them for every corner of
// every cell.
#include <cstdint>

#include "platform/base/Error.h"
#include "platform/base/WideFloat.h"
#include "platform/base/WidePairs.h"

namespace graph3d {

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Point3&) const = default;
};

// A pixel position: X the column from the left, Y the row from the top.
struct PixelPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// B - A, each component rounded once to a 64-bit float and not checked: a component beyond
// the range is infinite. For a caller that checks what it builds from it.
inline Point3 RoundedDifference(Point3 A, Point3 B) {
#if defined(QUORVANE_WIDE_EXTENDED)
    // The difference of two 64-bit floats is exact in the wider long double short of an
    // exponent gap of 60 bits, so rounding it once is the 64-bit subtraction.
    return Point3{B.x - A.x, B.y - A.y, B.z - A.z};
#else
    return Point3{static_cast<double>(static_cast<long double>(B.x) - A.x),
                  static_cast<double>(static_cast<long double>(B.y) - A.y),
                  static_cast<double>(static_cast<long double>(B.z) - A.z)};
#endif
}

// A x B, each component formed in extended precision and rounded once, not checked.
inline Point3 RoundedCross(Point3 A, Point3 B) {
#if defined(QUORVANE_WIDE_EXTENDED)
    // x and y side by side (WidePairs.h), z alone.
    using Lanes = platform::wide::pairs::Lanes;
    if (double xy[2], z;
        platform::wide::pairs::DifferenceOfProducts(Lanes{A.y, A.z}, Lanes{B.z, B.x},
                                                    Lanes{A.z, A.x}, Lanes{B.y, B.z}, xy) &&
        platform::wide::DifferenceOfProducts(A.x, B.y, A.y, B.x, z))
        return Point3{xy[0], xy[1], z};
#endif
    return Point3{static_cast<double>(static_cast<long double>(A.y) * B.z -
                                      static_cast<long double>(A.z) * B.y),
                  static_cast<double>(static_cast<long double>(A.z) * B.x -
                                      static_cast<long double>(A.x) * B.z),
                  static_cast<double>(static_cast<long double>(A.x) * B.y -
                                      static_cast<long double>(A.y) * B.x)};
}

// Raises for the first component, x, y, z, that is not finite.
inline void CheckComponents(const Point3& p) {
    platform::Checked(p.x);
    platform::Checked(p.y);
    platform::Checked(p.z);
}

// B - A: the vector from A to B.
inline void VecSub(Point3 A, Point3 B, Point3& out) {
    out = RoundedDifference(A, B);
    CheckComponents(out);
}

inline double Dot(Point3 A, Point3 B) {
#if defined(QUORVANE_WIDE_EXTENDED)
    if (double sum; platform::wide::SumOfProducts(A.x, B.x, A.y, B.y, A.z, B.z, sum))
        return platform::Checked(sum);
#endif
    return platform::ToDouble(static_cast<long double>(A.x) * B.x +
                              static_cast<long double>(A.y) * B.y +
                              static_cast<long double>(A.z) * B.z);
}

inline void Cross(Point3 A, Point3 B, Point3& out) {
    out = RoundedCross(A, B);
    CheckComponents(out);
}

inline double Norm(Point3 A) {
    const long double sum = static_cast<long double>(A.x) * A.x +
                            static_cast<long double>(A.y) * A.y +
                            static_cast<long double>(A.z) * A.z;
    return platform::ToDouble(platform::SquareRoot(platform::Checked(sum)));
}

// The cosine of the angle between A and B of the given lengths: Dot(A, B) / |A| / |B|.
inline double CosAngleOfLengths(Point3 A, Point3 B, double lengthA, double lengthB) {
    return platform::ToDouble(
        platform::Divide(platform::Divide(static_cast<long double>(Dot(A, B)),
                                          static_cast<long double>(lengthA)),
                         static_cast<long double>(lengthB)));
}

// The cosine of the angle between A and B; 0 when either is shorter than 1e-25.
inline double CosAngle(Point3 A, Point3 B) {
    const double lengthA = Norm(A);
    if (lengthA < 1e-25L) return 0;
    const double lengthB = Norm(B);
    if (lengthB < 1e-25L) return 0;
    return CosAngleOfLengths(A, B, lengthA, lengthB);
}

// The same when B's length is known: B = lightDirection of length lengthB.
inline double CosAngle(Point3 A, Point3 B, double lengthB) {
    const double lengthA = Norm(A);
    if (lengthA < 1e-25L) return 0;
    if (lengthB < 1e-25L) return 0;
    return CosAngleOfLengths(A, B, lengthA, lengthB);
}

}  // namespace graph3d
