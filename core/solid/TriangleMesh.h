#pragma once
// A mesh of points and triangles, wound so that each triangle's normal (b - a) x (c - a)
// points out of the solid.
#include <array>
#include <cstdint>
#include <vector>

#include "core/solid/BigVector.h"
#include "core/raster/Vec3.h"

namespace app::solid {

struct TriangleMesh {
    BigVector<graph3d::Point3> Points;
    BigVector<std::array<int32_t, 3>> Triangles;
};

}  // namespace app::solid
