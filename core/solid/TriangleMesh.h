#pragma once
// A mesh of points and triangles, wound so that each triangle's normal (b - a) x (c - a)
// points out of the solid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solid/BigVector.h"
#include "core/raster/Vec3.h"

namespace app::solid {

// Where a part of a mesh ends: how many points and triangles the mesh holds up to its end.
// A part's triangles use its own points alone.
struct MeshPartEnd {
    size_t Points = 0;
    size_t Triangles = 0;
};

struct TriangleMesh {
    BigVector<graph3d::Point3> Points;
    BigVector<std::array<int32_t, 3>> Triangles;
    // The parts in order (a solid of several surfaces: one per surface), each a solid of
    // its own; empty for a mesh of one part.
    std::vector<MeshPartEnd> Parts;
};

// Appends part to whole as a part of its own (whole's earlier points and triangles, when
// it has no parts yet, become its first part).
void AppendPart(TriangleMesh& whole, const TriangleMesh& part);

}  // namespace app::solid
