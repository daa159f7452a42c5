#pragma once
// Small helpers shared by the view's tests: a view with white rasters, pixel read-back and
// the set of pixels a drawing changed.
#include <cstdint>
#include <set>
#include <utility>

#include "graph3d/view/Draw3D.h"
#include "platform/base/Bitmap24.h"

namespace viewtest {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

using PixelSet = std::set<std::pair<int32_t, int32_t>>;  // (x, y)

inline Colour PixelAt(const platform::Bitmap24& bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return Colour{p[2], p[1], p[0]};
}

inline void SetPixel(platform::Bitmap24& bitmap, int32_t x, int32_t y, Colour c) {
    uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// Pixels whose colour differs between two rasters of the same size.
inline PixelSet ChangedPixels(const platform::Bitmap24& before, const platform::Bitmap24& after) {
    PixelSet changed;
    for (int32_t y = 0; y < after.Height(); ++y)
        for (int32_t x = 0; x < after.Width(); ++x)
            if (!(PixelAt(before, x, y) == PixelAt(after, x, y))) changed.insert({x, y});
    return changed;
}

inline bool HasMarker(const platform::Bitmap24& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) == Colour{254, 254, 254}) return true;
    return false;
}

// A view as the program sets it up, with a white picture.
inline void SizeView(graph3d::TDraw3D& view, int32_t width, int32_t height) {
    view.SetImageSize(width, height);
    view.FillImage(255, 255, 255);
    view.SetMemoryImageSize(width, height);
}

}  // namespace viewtest
