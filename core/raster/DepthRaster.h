#pragma once
// Triangles drawn with a depth buffer: each pixel keeps the nearest triangle drawn over it,
// whatever the order of drawing. Corners are snapped to a grid of 1/256 pixel and covered
// by integer edge functions with a top-left rule, so a pixel on an edge two triangles share
// belongs to exactly one of them; depth (as 1/W) and colour are interpolated in
// perspective. Where two triangles are equally near, the smaller id wins, so the picture
// depends on the triangles alone, not on their order nor on how the rows are shared
// between threads. A triangle is clipped: the part behind the near plane (W below
// nearW) is cut away, and a triangle reaching beyond the picture is drawn up to its edge.
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/base/Bitmap24.h"

namespace graph3d {

// A corner in the picture's homogeneous pixel coordinates: its pixel column is X / W and
// its row Y / W, where W is its distance in front of the eye along the view direction
// (pixel centres lie at whole numbers). Its colour is interpolated in perspective.
struct DepthCorner {
    double X = 0;
    double Y = 0;
    double W = 0;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

// A corner snapped for the fill: the pixel column and row in 1/256 pixel, 1/W, the colour.
struct SnappedCorner {
    int32_t X = 0;
    int32_t Y = 0;
    float InvW = 0;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

inline constexpr int32_t kSubpixelBits = 8;
inline constexpr double kSubpixelScale = 1 << kSubpixelBits;
// How far (pixels) corners may lie beyond the picture's edges and still be drawn without
// clipping; the snapped coordinates then stay far inside 32 bits and the edge functions'
// products inside 53 bits.
inline constexpr int32_t kGuardBand = 4096;
// The largest picture side the fill takes.
inline constexpr int32_t kMostDepthSide = 1 << 16;

// The nearest depth drawn at each pixel (1/W, 0 where nothing is) and the id of the triangle
// that drew it. The storage grows to the largest size asked and never shrinks, so drawing
// allocates nothing once it has been sized.
struct DepthBuffer {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<float> Depth;
    std::vector<uint32_t> Id;
};
void SizeDepthBuffer(DepthBuffer& depth, int32_t width, int32_t height);

// The rows Top <= y < Bottom: one thread's part of the picture.
struct RowBand {
    int32_t Top = 0;
    int32_t Bottom = INT32_MAX;
};
// Nothing drawn yet in the band's rows.
void ClearDepthRows(DepthBuffer& depth, RowBand band);

// Whether a corner may go to DepthTriangleSnapped as it is: in front of the near plane,
// finite, and within the guard band around a picture of width by height.
bool SnapsWithoutClipping(const DepthCorner& corner, double nearW, int32_t width,
                          int32_t height);
// The corner snapped (for one that SnapsWithoutClipping).
SnappedCorner Snap(const DepthCorner& corner);

// The triangle a, b, c in the band's rows of picture (the depth buffer has its size),
// clipped at the near plane W = nearW (> 0) and around the picture; a triangle with a
// corner that is not finite is left out. Returns whether any part of it reached the fill.
bool DepthTriangle(platform::Bitmap24& picture, DepthBuffer& depth, const DepthCorner& a,
                   const DepthCorner& b, const DepthCorner& c, uint32_t id, double nearW,
                   RowBand band);
// The fill of snapped corners lying within the guard band: the pixels whose centres it
// covers, in the band's rows, where it is nearer than what is there.
void DepthTriangleSnapped(platform::Bitmap24& picture, DepthBuffer& depth,
                          const SnappedCorner& a, const SnappedCorner& b,
                          const SnappedCorner& c, uint32_t id, RowBand band);

}  // namespace graph3d
