#pragma once
// A sheet made into a solid: offset by half the thickness along its normals to both sides,
// the two offsets joined by a wall along every open border. Each vertex has one offset
// point on each side of the sheet, and each corner of the grid takes the one on its own
// side, so a sheet that turns over (the Möbius strip) becomes one closed solid, and a
// closed sheet (the torus) a shell with an outer and an inner surface.
#include <string>

#include "core/solid/Geometry.h"
#include "core/solid/Sheet.h"
#include "core/solid/TriangleMesh.h"

namespace app::solid {

// Where the offset would fold: the surface curves tighter than half the thickness.
struct TightPlace {
    int64_t Count = 0;        // sheet edges along which it curves that tight
    double Radius = 0;        // the tightest radius of curvature found
    double R = 0, S = 0;      // where that is
};

// The solid of sheet at thickness (in the sheet's units, more than 0).
TriangleMesh ThickenSheet(const Sheet& sheet, double thickness);

// How tightly sheet curves: the smallest radius of curvature along its edges, from the
// turn of the normal between neighbouring vertices, and the edges where it is below
// radius (all of them are counted when radius is 0).
TightPlace TightestPlace(const Sheet& sheet, double radius);

// The box of every offset point at thickness, and its longest side, for finding the scale
// before the solid is built.
Box SolidBox(const Sheet& sheet, double thickness);
double SolidExtent(const Sheet& sheet, double thickness);

}  // namespace app::solid
