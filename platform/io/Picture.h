#pragma once
// Picture files: loading by extension into a 24-bit raster, and saving a raster.
#include <string>

#include "platform/base/Bitmap24.h"

namespace platform {

// Loads a picture by its file's extension, in any case: bmp, ico, png, jpg, jpeg, gif, wmf,
// emf. A plain 24-bit bitmap is read here; the other formats through QtPictures.h. Metafiles
// (wmf, emf) are drawn on white at their own size, 96 pixels per inch. Every pixel format is
// converted to the 24-bit raster.
// Failures raise platform::Error with the texts
//   "Unknown picture file extension (.%s)"  any other extension (%s the extension as written)
//   "Cannot open file %s"                   the file does not exist or cannot be read
//   "Bitmap image is not valid"             a damaged or mislabelled bitmap
//   "Metafile image is not valid"           a damaged, empty or oversized wmf or emf file
// and others of the same form for the other formats.
Bitmap24 LoadPicture(const std::string& path);

// Writes the raster as PNG or BMP, chosen by the extension; raises platform::Error on failure.
void SavePicture(const Bitmap24& picture, const std::string& path);

// The bytes of the raster's PNG or BMP file, chosen by the extension of path; raises
// platform::Error for another extension or an empty picture.
std::string EncodePicture(const Bitmap24& picture, const std::string& path);

}  // namespace platform
