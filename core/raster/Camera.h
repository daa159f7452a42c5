#pragma once
// The camera: the eye and the picture plane from the view angles, the central projection
// onto the plane, and the light direction from the light angles.
#include <cstdint>

#include "core/raster/Vec3.h"
#include "platform/base/WidePairs.h"

namespace graph3d {

struct Camera {
    Point3 Eye;
    Point3 ViewNormal;  // unit normal of the picture plane, toward the eye
    // Rows belong to the world axes x, y, z; column 0 is ScreenRight, column 1 ScreenUp.
    double ScreenBasis[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

// Degrees to radians as degrees x pi x (1/180), formed in extended precision.
long double RadiansExtended(double degrees);
double Radians(double degrees);

// Places the eye at distance D from the origin under the horizontal angle alfa and the
// vertical angle beta (degrees), looking at the origin, and builds the picture plane's
// basis. The fields are written in the order of the construction: the eye, ViewNormal,
// and the basis only once it has been computed whole, so a fault leaves the earlier ones.
void SetView(Camera& camera, double alfa, double beta, double D);

// The unit vector toward which the light shines, from its angles in degrees:
// (cos a cos b, sin a cos b, sin b) with a and b in radians.
Point3 LightDirection(double alfaDegrees, double betaDegrees);

// The projection is defined here, inline, because the painter calls it for every corner of
// every cell.

// The point on the line from E through P at parameter t: (P − E)·t + E per axis.
QUORVANE_WIDE_INLINE inline void PointOnRay(Point3 P, Point3 E, long double t, Point3& Q) {
#if defined(QUORVANE_WIDE_EXTENDED)
    // The parameter comes from RayParameter, a 64-bit float.
    if (const double t64 = static_cast<double>(t); t64 == t) {
        Point3 out;
        if (platform::wide::PointOnLine(P.x, E.x, t64, out.x) &&
            platform::wide::PointOnLine(P.y, E.y, t64, out.y) &&
            platform::wide::PointOnLine(P.z, E.z, t64, out.z)) {
            CheckComponents(out);
            Q = out;
            return;
        }
    }
#endif
    Q.x = platform::ToDouble((static_cast<long double>(P.x) - E.x) * t + E.x);
    Q.y = platform::ToDouble((static_cast<long double>(P.y) - E.y) * t + E.y);
    Q.z = platform::ToDouble((static_cast<long double>(P.z) - E.z) * t + E.z);
}

#if defined(QUORVANE_WIDE_EXTENDED)
// The same for a 64-bit parameter (RayParameter's): the paired arithmetic without passing
// the parameter through the software long double first.
QUORVANE_WIDE_INLINE inline void PointOnRay(Point3 P, Point3 E, double t, Point3& Q) {
    // x and y side by side (WidePairs.h), z alone.
    if (double xy[2], z; platform::wide::pairs::PointOnLine({P.x, P.y}, {E.x, E.y}, t, xy) &&
                         platform::wide::PointOnLine(P.z, E.z, t, z)) {
        const Point3 out{xy[0], xy[1], z};
        CheckComponents(out);
        Q = out;
        return;
    }
    PointOnRay(P, E, static_cast<long double>(t), Q);
}
#endif

// Where the line from the eye through P meets the picture plane (through the origin,
// normal ViewNormal).
// The plane's offset along the ray's parameter, -Dot(ViewNormal, Eye): the same for every
// point, so a caller projecting many may work it out once.
inline double PlaneOffset(const Camera& camera) { return -Dot(camera.ViewNormal, camera.Eye); }

// The parameter along the line from the eye through P at which it meets the plane, with
// the plane's offset n = PlaneOffset(camera) given.
QUORVANE_WIDE_INLINE inline double RayParameter(const Camera& camera, double n, Point3 P) {
    Point3 fromEye;
    VecSub(camera.Eye, P, fromEye);
#if defined(QUORVANE_WIDE_EXTENDED)
    // One division of two 64-bit floats rounded once: the 64-bit division, with its faults.
    return platform::Divide(n, Dot(camera.ViewNormal, fromEye));
#endif
    return platform::ToDouble(platform::Divide(
        static_cast<long double>(n), static_cast<long double>(Dot(camera.ViewNormal, fromEye))));
}
// The projection with the plane's offset n = PlaneOffset(camera) given.
inline void CentralProjection(const Camera& camera, double n, Point3 P, Point3& Q) {
    PointOnRay(P, camera.Eye, RayParameter(camera, n, P), Q);
}

inline void CentralProjection(const Camera& camera, Point3 P, Point3& Q) {
    CentralProjection(camera, PlaneOffset(camera), P, Q);
}

// The coordinates of a point of the plane along ScreenRight and ScreenUp.
QUORVANE_WIDE_INLINE inline void ProjectPlane(const Camera& camera, Point3 P, double& across,
                                              double& up) {
    const auto& ScreenBasis = camera.ScreenBasis;
#if defined(QUORVANE_WIDE_EXTENDED)
    // Both coordinates side by side (WidePairs.h): each row of the basis holds the two.
    if (double both[2];
        platform::wide::pairs::SumOfProducts(ScreenBasis[0], P.x, ScreenBasis[1], P.y,
                                             ScreenBasis[2], P.z, both)) {
        across = both[0];
        up = both[1];
        return;
    }
#endif
    across = platform::ToDouble(static_cast<long double>(ScreenBasis[0][0]) * P.x +
                                static_cast<long double>(ScreenBasis[1][0]) * P.y +
                                static_cast<long double>(ScreenBasis[2][0]) * P.z);
    up = platform::ToDouble(static_cast<long double>(ScreenBasis[0][1]) * P.x +
                            static_cast<long double>(ScreenBasis[1][1]) * P.y +
                            static_cast<long double>(ScreenBasis[2][1]) * P.z);
}

}  // namespace graph3d
