#pragma once
// The second half of the Start command: the cells are sorted by their depth keys and
// painted first to last, two shaded triangles each, with no depth buffer.
#include <cstdint>

#include "app/Tessellation.h"
#include "graph3d/Draw3D.h"

namespace app {

// Sorts PatchList[L..R] in place by DepthKey, smallest first, exchanging whole records.
// Hoare's partition around a copy of the middle record's key; the records end in exactly
// the order that recursing into both parts gives, but only the smaller part is recursed
// into, so the stack depth stays logarithmic whatever the keys.
void SortPatches(int32_t L, int32_t R);

// A texel channel times its shade factor, formed in float and truncated.
uint8_t ShadeChannel(uint8_t channel, float shade);
TexelColour ShadedColour(TexelColour texel, float shade);

struct PaintCounts {
    int64_t Triangles = 0;  // DrawTriangle calls
    int64_t Repaints = 0;   // repaints of the view's picture
};

// Paints PatchList[1..count] in their present order into view.Image: the picture is
// repainted after every hundredth record and once at the end. counts is updated as the
// painting goes, so it tells how far a pass came that a floating-point error ended.
void PaintPatches(graph3d::TDraw3D& view, int32_t count, PaintCounts& counts);

}  // namespace app
