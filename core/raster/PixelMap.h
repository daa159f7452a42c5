#pragma once
// The mapping from the picture plane's coordinates to pixels: the picture window
// [x1, x2] by [y1, y2] fills a picture of width by height pixels.
#include <cstdint>

#include "platform/base/Error.h"
#include "platform/base/WideFloat.h"

namespace graph3d {

struct PixelMap {
    double ScaleX = 0;   // pixels per world unit across
    double ScaleY = 0;   // pixels per world unit upward
    double OffsetX = 0;  // pixel column of world x = 0
    double OffsetY = 0;  // pixel row of world y = 0
};

// Sets the scales and offsets, computed in extended precision and stored one after the
// other, so a fault leaves the earlier ones set; equal bounds raise the division error.
void SetWindow(PixelMap& map, int32_t width, int32_t height, double x1, double x2, double y1,
               double y2);
// Nearest integer, halves to even, of the extended value; NaN, infinities and values
// beyond 32 bits are invalid operations. Inline: the painter maps every corner of every cell.
inline int32_t PixelX(const PixelMap& map, double x) {
#if defined(QUORVANE_WIDE_EXTENDED)
    if (int32_t pixel; platform::wide::RoundedProductSum(map.ScaleX, x, map.OffsetX, pixel))
        return pixel;
#endif
    return platform::RoundToInt32(static_cast<long double>(map.ScaleX) * x + map.OffsetX);
}
inline int32_t PixelY(const PixelMap& map, double y) {
#if defined(QUORVANE_WIDE_EXTENDED)
    if (int32_t pixel; platform::wide::RoundedProductSum(-map.ScaleY, y, map.OffsetY, pixel))
        return pixel;
#endif
    return platform::RoundToInt32(static_cast<long double>(map.OffsetY) -
                                  static_cast<long double>(map.ScaleY) * y);
}

}  // namespace graph3d
