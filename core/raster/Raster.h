#pragma once
// Drawing into 24-bit rasters: the fill, pixel read-back, the two line drawers and the
// shaded triangle. A triangle is drawn with the help of a scratch raster of at least the
// picture's size, which must be white where nothing is being drawn (the outline markers
// (254, 254, 254) go there and are wiped again).
#include <climits>
#include <cstdint>

#include "core/raster/Vec3.h"
#include "platform/base/Bitmap24.h"

namespace graph3d {

void FillImage(platform::Bitmap24& image, uint8_t R, uint8_t G, uint8_t B);
// A point outside the raster raises the raster's row error.
void GetImagePixel(const platform::Bitmap24& image, PixelPoint P, uint8_t& R, uint8_t& G,
                   uint8_t& B);

// A single-colour line; nothing is drawn unless both ends lie inside the raster.
void MarkLine(platform::Bitmap24& image, PixelPoint P1, PixelPoint P2, uint8_t R, uint8_t G,
              uint8_t B);
// A line whose colour runs from the first end's to the second's; both ends inside or nothing.
void ShadedLine(platform::Bitmap24& image, PixelPoint P1, PixelPoint P2, uint8_t R1, uint8_t G1,
                uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2);

// A Gouraud-shaded triangle; dropped whole unless every corner lies inside both rasters.
// The outline's edges are drawn shaded (where they share pixels the later keeps its
// colour), then each row from its leftmost to its rightmost outline pixel, with the colours
// the edges left there at its ends.
void FillTriangle(platform::Bitmap24& image, platform::Bitmap24& scratch, PixelPoint P1,
                  PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2,
                  uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3, uint8_t B3);

// The columns Left <= x < Right of a picture, one painter's share when several fill the
// same triangles at once, each writing only its own columns.
struct ColumnShare {
    int32_t Left = INT32_MIN;
    int32_t Right = INT32_MAX;
    bool Owns(int32_t x) const { return x >= Left && x < Right; }
};
// FillTriangle's pixels in the share's columns alone. A triangle's pixels depend on its
// corners and colours only, never on what the picture held, so the parts of one triangle
// may be filled in any order, or at once.
void FillTriangleShare(platform::Bitmap24& image, const platform::Bitmap24& scratch,
                       PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                       uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3,
                       uint8_t B3, ColumnShare share);
// The same pixels found the way the fill was first written: the outline drawn as markers
// into the scratch raster, each row searched for its outermost markers, the markers wiped
// again. Kept as the plain form the direct one is checked and measured against.
void FillTriangleByOutline(platform::Bitmap24& image, platform::Bitmap24& scratch,
                           PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                           uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3,
                           uint8_t G3, uint8_t B3);

}  // namespace graph3d
