#pragma once
// Smooth edges: a picture drawn at K times the size is brought down to the wanted size by
// averaging each K by K block of pixels. The average is taken of the light the pixels
// stand for (sRGB decoded to linear values), not of the stored bytes, so a thin bright
// edge over a dark ground keeps its brightness; a block of one colour keeps that colour
// exactly.
#include <cstdint>

#include "platform/base/Bitmap24.h"

namespace app {

// The largest block side accepted.
inline constexpr int32_t kMaxAntialias = 4;

// Averages each factor by factor block of big into one pixel of small. big must be exactly
// factor times small's size in both directions (raises platform::Error otherwise); factor 1
// copies the picture unchanged. Allocates nothing.
void DownsampleBlocks(const platform::Bitmap24& big, int32_t factor, platform::Bitmap24& small);

}  // namespace app
