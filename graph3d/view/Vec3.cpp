// The vector operations of the camera and the shading, in extended precision.
#include "graph3d/view/Vec3.h"

#include "platform/base/Error.h"

namespace graph3d {

using platform::Checked;
using platform::Divide;
using platform::SquareRoot;
using platform::ToDouble;

void VecSub(Point3 A, Point3 B, Point3& out) {
    out.x = ToDouble(static_cast<long double>(B.x) - A.x);
    out.y = ToDouble(static_cast<long double>(B.y) - A.y);
    out.z = ToDouble(static_cast<long double>(B.z) - A.z);
}

double Dot(Point3 A, Point3 B) {
    return ToDouble(static_cast<long double>(A.x) * B.x + static_cast<long double>(A.y) * B.y +
                    static_cast<long double>(A.z) * B.z);
}

void Cross(Point3 A, Point3 B, Point3& out) {
    out.x = ToDouble(static_cast<long double>(A.y) * B.z - static_cast<long double>(A.z) * B.y);
    out.y = ToDouble(static_cast<long double>(A.z) * B.x - static_cast<long double>(A.x) * B.z);
    out.z = ToDouble(static_cast<long double>(A.x) * B.y - static_cast<long double>(A.y) * B.x);
}

double Norm(Point3 A) {
    const long double sum = static_cast<long double>(A.x) * A.x +
                            static_cast<long double>(A.y) * A.y +
                            static_cast<long double>(A.z) * A.z;
    // The sum of squares is checked before the root, so a non-finite sum raises a fault rather
    // than reaching sqrt.
    return ToDouble(SquareRoot(Checked(sum)));
}

double CosAngle(Point3 A, Point3 B) {
    const double lengthA = Norm(A);
    // A near-zero length returns 0 before any division, so a zero vector yields 0 instead of a
    // division fault.
    if (lengthA < 1e-25L) return 0;
    const double lengthB = Norm(B);
    if (lengthB < 1e-25L) return 0;
    // Divided by each length in turn, with each quotient checked, rather than by their product.
    return ToDouble(Divide(Divide(static_cast<long double>(Dot(A, B)),
                                  static_cast<long double>(lengthA)),
                           static_cast<long double>(lengthB)));
}

}  // namespace graph3d
