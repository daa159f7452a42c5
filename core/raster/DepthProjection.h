#pragma once
// The camera and the pixel mapping as one linear map from a point to the picture's
// homogeneous pixel coordinates (X, Y, W) that the depth test's fill takes: the pixel column
// is X / W, the row Y / W, and W the point's distance in front of the eye along the view
// direction. Being linear, it lets a triangle be cut at the near plane and at the picture's
// edges before the division, and 1/W and colours over W be interpolated across the picture.
#include <algorithm>
#include <cmath>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Vec3.h"

namespace graph3d {

struct DepthProjection {
    Point3 Eye;
    Point3 ToX;  // X, Y and W are these dotted with the point minus the eye
    Point3 ToY;
    Point3 ToW;
    // The near plane: nothing nearer to the eye than this is drawn. A thousandth of the
    // eye's distance from the picture plane keeps depth precise while letting the eye come
    // close to a surface.
    double NearW = 0;
};

// With the picture plane through the origin at distance d = ViewNormal . Eye from the eye,
// a point P = Eye + D projects to Eye + D d / W with W = -ViewNormal . D, so its pixel column
// is ScaleX (Right . Eye + d (Right . D) / W) + OffsetX, and X = column W is linear in D;
// the row likewise.
inline DepthProjection DepthProjectionOf(const Camera& camera, const PixelMap& map) {
    const Point3 n = camera.ViewNormal;
    const Point3 right{camera.ScreenBasis[0][0], camera.ScreenBasis[1][0], camera.ScreenBasis[2][0]};
    const Point3 up{camera.ScreenBasis[0][1], camera.ScreenBasis[1][1], camera.ScreenBasis[2][1]};
    const Point3 e = camera.Eye;
    auto dot = [](Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const double d = dot(n, e);
    const double kx = map.ScaleX * dot(right, e) + map.OffsetX;
    const double sx = map.ScaleX * d;
    const double ky = map.OffsetY - map.ScaleY * dot(up, e);
    const double sy = map.ScaleY * d;
    DepthProjection p;
    p.Eye = e;
    p.ToX = Point3{sx * right.x - kx * n.x, sx * right.y - kx * n.y, sx * right.z - kx * n.z};
    p.ToY = Point3{-sy * up.x - ky * n.x, -sy * up.y - ky * n.y, -sy * up.z - ky * n.z};
    p.ToW = Point3{-n.x, -n.y, -n.z};
    p.NearW = std::max(std::fabs(d) * 1e-3, 1e-9);
    return p;
}

inline void ProjectForDepth(const DepthProjection& p, Point3 point, double& X, double& Y,
                            double& W) {
    const double dx = point.x - p.Eye.x;
    const double dy = point.y - p.Eye.y;
    const double dz = point.z - p.Eye.z;
    X = p.ToX.x * dx + p.ToX.y * dy + p.ToX.z * dz;
    Y = p.ToY.x * dx + p.ToY.y * dy + p.ToY.z * dz;
    W = p.ToW.x * dx + p.ToW.y * dy + p.ToW.z * dz;
}

}  // namespace graph3d
