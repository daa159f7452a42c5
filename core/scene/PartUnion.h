#pragma once
// Copying the union of several parts of a picture: where parts overlap, each pixel is
// copied once. The render thread's repaints arrive in batches of parts that overlap much
// (each is the bounding box of a hundred records, often a fifth of the picture), so the
// union is far smaller than the sum.
#include <vector>

#include "core/render/RenderObserver.h"
#include "platform/base/Bitmap24.h"

namespace app {

// part clipped to a picture of width by height; empty (all zero) when nothing is left.
PictureRect ClippedPart(PictureRect part, int32_t width, int32_t height);

// Copies the pixels of the union of parts (each clipped to the picture) from one picture
// into another of the same size, row by row in spans of adjoining or overlapping parts.
// scratch is storage reused between calls.
void CopyUnionOfParts(const platform::Bitmap24& from, platform::Bitmap24& to,
                      const std::vector<PictureRect>& parts,
                      std::vector<PictureRect>& scratch);

}  // namespace app
