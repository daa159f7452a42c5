#pragma once
// The one pixel walk of a line between two pixels, shared by the line drawers and the
// triangle fill: the fill finds each row's outline extent by walking the same pixels the
// outline lines would draw.
#include <cstdint>
#include <utility>

#include "core/raster/Vec3.h"

namespace graph3d::lines {

// Visits the pixels of the line from (x0, y0) to (x1, y1), x0 <= x1, first to last, as
// visit(x, y): a midpoint walk along the longer axis. A decision value of exactly 0 does
// not step along the minor axis, so the walk is the same whichever end the caller gave
// first (the caller always starts at the smaller column).
template <class Visit>
inline void WalkPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit&& visit) {
    const int64_t dx = x1 - x0;
    const int64_t rows = y1 >= y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
    const int32_t rowStep = y1 >= y0 ? 1 : -1;
    int32_t x = x0;
    int32_t y = y0;
    visit(x, y);
    if (rows > dx) {
        int64_t d = 2 * dx - rows;
        for (int64_t step = 0; step < rows; ++step) {
            y += rowStep;
            if (d > 0) {
                ++x;
                d += 2 * (dx - rows);
            } else {
                d += 2 * dx;
            }
            visit(x, y);
        }
    } else {
        int64_t d = 2 * rows - dx;
        for (int64_t step = 0; step < dx; ++step) {
            ++x;
            if (d > 0) {
                y += rowStep;
                d += 2 * (rows - dx);
            } else {
                d += 2 * rows;
            }
            visit(x, y);
        }
    }
}

// The same walk between two pixels in either order: from the one with the smaller column
// (the first given when both columns are equal).
template <class Visit>
inline void WalkBetween(PixelPoint P1, PixelPoint P2, Visit&& visit) {
    if (P2.X < P1.X) std::swap(P1, P2);
    WalkPixels(P1.X, P1.Y, P2.X, P2.Y, visit);
}

}  // namespace graph3d::lines
