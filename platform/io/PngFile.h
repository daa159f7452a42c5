#pragma once
// PNG files written by libpng: 8-bit red, green, blue, no interlace.
#include <string>

#include "platform/base/Bitmap24.h"

namespace platform {

// The bytes of the raster's PNG file; raises platform::Error("Cannot encode the picture as
// PNG") when libpng fails, std::bad_alloc when memory runs out.
std::string EncodePng(const Bitmap24& picture);

}  // namespace platform
