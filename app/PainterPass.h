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

// How the pass brings the picture to the screen every hundred records.
enum class RepaintMode {
    ChangedPart,   // only the bounding box of what was drawn since the last repaint
    WholePicture,  // the whole picture every time; kept to measure what the former saves
};

// Whether the corners are mapped ahead on both threads or on the calling thread alone.
enum class PaintThreads { Two, One };

// Paints PatchList[1..count] in their present order into view.Image: the picture is
// repainted after every hundredth record and once at the end. counts is updated as the
// painting goes, so it tells how far a pass came that a floating-point error ended.
// Each record's two triangles are drawn as DrawTriangle would draw them, with the corners
// they share projected once. The first repaint covers the whole picture, which Start has
// just filled.
void PaintPatches(graph3d::TDraw3D& view, int32_t count, PaintCounts& counts,
                  RepaintMode mode = RepaintMode::ChangedPart,
                  PaintThreads threads = PaintThreads::Two);

}  // namespace app
