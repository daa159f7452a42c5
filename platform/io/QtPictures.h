#pragma once
// The picture work done by Qt's image readers and writers and the metafile converters:
// every picture format except the plain 24-bit bitmap read and the PNG written by the
// program's own code (Picture.cpp). No Qt type appears here: the desktop program links the
// Qt implementation (QtPictures.cpp), and the command line loads it from a module only
// when a picture needs it (QtPicturesLoader.cpp), so that it starts without Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"

namespace platform {

enum class MetafileKind {
    Windows,   // wmf, with or without the placeable header
    Enhanced,  // emf
};

// Whether a raster of width by height pixels may be allocated.
using RasterSizeCheck = bool (*)(int64_t width, int64_t height);

namespace qtpictures {

// Decodes the open regular file fd in format ("bmp", "ico", "png", "jpeg" or "gif"; the
// extension decides, never the content) and closes fd. A picture whose declared or decoded
// size sizeIsAcceptable refuses, or one that does not decode, gives an empty raster.
Bitmap24 DecodeImage(int fd, const char* format, RasterSizeCheck sizeIsAcceptable);

// Draws the metafile held in bytes on white at its own size (see Metafile.h); raises
// platform::Error as RenderMetafile does.
Bitmap24 DrawMetafile(std::vector<uint8_t> bytes, MetafileKind kind,
                      RasterSizeCheck sizeIsAcceptable);

// The bytes of the raster's 24-bit BMP file.
std::string EncodeBmp(const Bitmap24& picture);

}  // namespace qtpictures
}  // namespace platform
