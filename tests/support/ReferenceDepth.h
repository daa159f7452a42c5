#pragma once
// The depth test done the plain way: for every pixel, every triangle is asked whether it
// covers the pixel's centre (its edge functions from their definition, at that centre
// alone), and the nearest one (the larger 1/W; the smaller id where they are equally near)
// gives the pixel its colour. No bounding boxes, no stepping along rows, no bands, no
// order of drawing: the fill must come out the same.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/raster/DepthRaster.h"
#include "platform/base/Bitmap24.h"

namespace testsupport {

struct ReferenceTriangle {
    graph3d::SnappedCorner A, B, C;
    uint32_t Id = 0;
};

namespace referencedepth {

inline int64_t EdgeAt(const graph3d::SnappedCorner& from, const graph3d::SnappedCorner& to,
                      int64_t x, int64_t y) {
    return int64_t{to.X - from.X} * (y - from.Y) - int64_t{to.Y - from.Y} * (x - from.X);
}

// A centre on the edge from `from` to `to` counts when nudging it right (and a far smaller
// nudge down) would put it inside: the edge function grows along (1, tiny).
inline bool EdgeCounts(int64_t value, const graph3d::SnappedCorner& from,
                       const graph3d::SnappedCorner& to) {
    if (value != 0) return value > 0;
    const int64_t alongX = -int64_t{to.Y - from.Y};
    const int64_t alongY = int64_t{to.X - from.X};
    return alongX > 0 || (alongX == 0 && alongY > 0);
}

inline uint8_t Byte(double value) {
    return static_cast<uint8_t>(static_cast<int32_t>(std::clamp(value + 0.5, 0.0, 255.0)));
}

}  // namespace referencedepth

// Draws the triangles into picture (which holds the background) as the depth test must.
inline void DrawReferenceDepth(platform::Bitmap24& picture,
                               const std::vector<ReferenceTriangle>& triangles) {
    using namespace referencedepth;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const int64_t px = int64_t{x} * 256;
            const int64_t py = int64_t{y} * 256;
            float bestDepth = 0;
            uint32_t bestId = UINT32_MAX;
            uint8_t colour[3] = {0, 0, 0};
            bool drawn = false;
            for (const ReferenceTriangle& t : triangles) {
                graph3d::SnappedCorner a = t.A, b = t.B, c = t.C;
                int64_t area = EdgeAt(a, b, c.X, c.Y);
                if (area == 0) continue;
                if (area < 0) {
                    std::swap(b, c);
                    area = -area;
                }
                const int64_t wA = EdgeAt(b, c, px, py);
                const int64_t wB = EdgeAt(c, a, px, py);
                const int64_t wC = EdgeAt(a, b, px, py);
                if (!EdgeCounts(wA, b, c) || !EdgeCounts(wB, c, a) || !EdgeCounts(wC, a, b))
                    continue;
                const double fa = double(wA), fb = double(wB), fc = double(wC);
                const double ia = a.InvW, ib = b.InvW, ic = c.InvW;
                const double q = fa * ia + fb * ib + fc * ic;
                const float depth = static_cast<float>(q * (1.0 / double(area)));
                if (!(depth > bestDepth || (depth == bestDepth && t.Id < bestId))) continue;
                bestDepth = depth;
                bestId = t.Id;
                drawn = true;
                const double toColour = 1.0 / q;
                colour[0] = Byte((fa * (a.B * ia) + fb * (b.B * ib) + fc * (c.B * ic)) * toColour);
                colour[1] = Byte((fa * (a.G * ia) + fb * (b.G * ib) + fc * (c.G * ic)) * toColour);
                colour[2] = Byte((fa * (a.R * ia) + fb * (b.R * ib) + fc * (c.R * ic)) * toColour);
            }
            if (!drawn) continue;
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            std::copy(colour, colour + 3, pixel);
        }
    }
}

}  // namespace testsupport
