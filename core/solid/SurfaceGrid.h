#pragma once
// The surface sampled for a solid: x, y and z at every corner of a grid of cells laid
// exactly over the limits of r and s (the first and the last column on the limits), so
// that a surface whose limits span a whole period meets itself at the grid's borders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solid/BigVector.h"
#include "core/render/Scene.h"
#include "core/raster/Vec3.h"

namespace app::solid {

struct SurfaceGrid {
    int32_t Columns = 0;  // cells along r
    int32_t Rows = 0;     // cells along s
    double RMin = 0;
    double RMax = 0;
    double SMin = 0;
    double SMax = 0;
    // (Columns + 1) x (Rows + 1) corners, column by column: Index(i, j).
    BigVector<graph3d::Point3> Points;

    size_t Index(int32_t i, int32_t j) const {
        return static_cast<size_t>(i) * static_cast<size_t>(Rows + 1) + static_cast<size_t>(j);
    }
    double R(double i) const { return RMin + (RMax - RMin) * i / Columns; }
    double S(double j) const { return SMin + (SMax - SMin) * j / Rows; }
};

// The most cells a grid may have along either parameter.
inline constexpr int32_t kMaxGridCells = 4000;

// Samples scene's x, y and z over its limits with columns x rows cells (the texture
// window's size when 0). Raises platform::Error naming the expression and the reason when
// one does not compile, naming (r, s) where one has no value, and when the limits or the
// grid leave no area.
SurfaceGrid SampleSurface(const Scene& scene, int32_t columns = 0, int32_t rows = 0);

}  // namespace app::solid
