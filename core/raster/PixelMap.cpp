/*
 * Sets a PixelMap so the window's left edge x1 falls on column 0 and its top edge y2 on row 0,
 * with rows counting downward.
 */
#include "core/raster/PixelMap.h"

#include "platform/base/Error.h"

namespace graph3d {

void SetWindow(PixelMap& map, int32_t width, int32_t height, double x1, double x2, double y1,
               double y2) {
    const long double w = width;
    const long double h = height;
    map.ScaleX = platform::ToDouble(platform::Divide(w, static_cast<long double>(x2) - x1));
    map.ScaleY = platform::ToDouble(platform::Divide(h, static_cast<long double>(y2) - y1));
    // Example: width 400 over x1 = -1, x2 = 1 gives ScaleX 200 and OffsetX 200, so x = -1 maps to
    // column 0.
    map.OffsetX = platform::ToDouble(-static_cast<long double>(x1) * map.ScaleX);
    map.OffsetY = platform::ToDouble(static_cast<long double>(y2) * map.ScaleY);
}

}  // namespace graph3d
