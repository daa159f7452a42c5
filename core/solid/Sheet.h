#pragma once
// The sampled grid as one sheet of triangles, with the grid's borders joined where the
// surface meets itself: a seam (the torus's, the sphere's, the Möbius strip's, turned
// round or not) and a pole (a whole border row that collapses to one point, which becomes
// a fan of triangles). Inside the grid nothing is joined: the grid is a sheet by
// construction, and only its borders can meet.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/solid/BigVector.h"
#include "core/solid/SurfaceGrid.h"
#include "core/solid/TriangleMesh.h"
#include "core/raster/Vec3.h"

namespace app::solid {

struct Sheet {
    // The grid it was made from, which it keeps.
    std::shared_ptr<const SurfaceGrid> Grid;
    // Grid corner -> the vertex it became.
    BigVector<int32_t> VertexOf;
    // Grid corner -> +1 where the corner's own normal (along dX/dr x dX/ds of its cells)
    // points along its vertex's normal, -1 where it points against it: across a seam that
    // turns the surface over (the Möbius strip's) the corners on both sides disagree.
    BigVector<int8_t> Side;
    BigVector<graph3d::Point3> Points;   // per vertex
    BigVector<graph3d::Point3> Normals;  // per vertex: unit, or 0 where no triangle has area
    // Two triangles per cell, (P0, P3, P2) and (P0, P2, P1) in grid corners, wound along
    // dX/dr x dX/ds; those that a join collapses are left out.
    BigVector<std::array<int32_t, 3>> Corners;
    BigVector<int32_t> CellOf;  // triangle -> i x Rows + j of its cell

    std::array<int32_t, 3> Triangle(size_t t) const {
        return {VertexOf[static_cast<size_t>(Corners[t][0])], VertexOf[static_cast<size_t>(Corners[t][1])],
                VertexOf[static_cast<size_t>(Corners[t][2])]};
    }
    // The longest side of the sheet's bounding box.
    double Extent() const;
    // The sum of its triangles' areas over the square of Extent(): 0 for a point or a curve.
    double RelativeArea() const;
};

// Joins the grid's borders where they coincide: two borders that lie on each other corner
// by corner (in either order), each pair within a share of their edges into the grid, so
// a seam whose limits fall a little short of a whole period is closed; and a whole border
// row or column that lies within a quarter of a cell of its centre into one pole.
// The sheet keeps the grid: pass a grid no longer needed with std::move.
Sheet WeldSheet(SurfaceGrid grid);

// The sheet's own triangles on its joined vertices: for a closed surface a closed mesh,
// turned to face out when the grid's winding faces in.
TriangleMesh SheetMesh(const Sheet& sheet);

}  // namespace app::solid
