#pragma once
// PNG files: 8-bit red, green, blue, no interlace, the rows compressed by libdeflate.
#include <string>

#include "platform/base/Bitmap24.h"

namespace platform {

// The bytes of the raster's PNG file; raises platform::Error("Cannot encode the picture as
// PNG") when the picture is empty or libdeflate fails, std::bad_alloc when memory runs out.
std::string EncodePng(const Bitmap24& picture);

}  // namespace platform
