#pragma once
// Points of space and of the picture, and the vector operations that the camera and the
// shading share. Sums and products are formed in extended precision and rounded once to
// 64-bit floats; a result beyond the range raises platform::FloatError.
#include <cstdint>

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

// B - A: the vector from A to B.
void VecSub(Point3 A, Point3 B, Point3& out);
double Dot(Point3 A, Point3 B);
void Cross(Point3 A, Point3 B, Point3& out);
double Norm(Point3 A);
// The cosine of the angle between A and B; 0 when either is shorter than 1e-25.
double CosAngle(Point3 A, Point3 B);

}  // namespace graph3d
