#pragma once
// Plain vector arithmetic for meshes: 64-bit sums and products, unchecked (the points come
// checked from the sampling, and what is built from them stays within their range).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/raster/Vec3.h"

namespace app::solid {

using graph3d::Point3;

inline Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 Scale(Point3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double DotOf(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 CrossOf(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthOf(Point3 a) { return std::sqrt(DotOf(a, a)); }
inline double Distance(Point3 a, Point3 b) { return LengthOf(Sub(a, b)); }
// a at unit length, or 0 where it has none.
inline Point3 UnitOf(Point3 a) {
    const double length = LengthOf(a);
    if (!(length > 0) || !std::isfinite(length)) return {};
    return Scale(a, 1.0 / length);
}

// x as a 32-bit float holds it. Through a volatile float: g++ compiles C++ with fast excess
// precision, which lets it drop a cast to float whose result goes straight back into a
// double, and the point is the rounding.
inline double AsFloat(double x) {
    volatile float rounded = static_cast<float>(x);
    return rounded;
}
inline Point3 AsFloat(Point3 p) {
    Point3 rounded;
    rounded.x = AsFloat(p.x);
    rounded.y = AsFloat(p.y);
    rounded.z = AsFloat(p.z);
    return rounded;
}

struct Box {
    Point3 Min{INFINITY, INFINITY, INFINITY};
    Point3 Max{-INFINITY, -INFINITY, -INFINITY};
    void Extend(Point3 p) {
        Min = {std::min(Min.x, p.x), std::min(Min.y, p.y), std::min(Min.z, p.z)};
        Max = {std::max(Max.x, p.x), std::max(Max.y, p.y), std::max(Max.z, p.z)};
    }
    void Extend(const Box& b) {
        Extend(b.Min);
        Extend(b.Max);
    }
    bool Empty() const { return !(Min.x <= Max.x); }
    double LongestSide() const {
        if (Empty()) return 0;
        return std::max({Max.x - Min.x, Max.y - Min.y, Max.z - Min.z});
    }
    bool Overlaps(const Box& b) const {
        return Min.x <= b.Max.x && b.Min.x <= Max.x && Min.y <= b.Max.y && b.Min.y <= Max.y &&
               Min.z <= b.Max.z && b.Min.z <= Max.z;
    }
};

template <class Points>
inline Box BoxOf(const Points& points) {
    Box box;
    for (const Point3& p : points) box.Extend(p);
    return box;
}

}  // namespace app::solid
