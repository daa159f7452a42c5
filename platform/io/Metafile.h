#pragma once
// Metafile pictures (wmf, emf), drawn on white at the picture's own size: libwmf draws
// Windows metafiles into a raster; libemf2svg turns enhanced metafiles into SVG text, which
// Qt SVG draws.
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/io/MetafileFonts.h"
#include "platform/io/QtPictures.h"

namespace platform {

// Draws the metafile held in bytes. The size is checked with sizeIsAcceptable before any
// pixel is allocated. A damaged or empty metafile, or one whose size is refused, raises
// platform::Error("Metafile image is not valid").
// A Windows metafile that cannot be drawn while the fonts libwmf draws text with are
// missing raises platform::Error("Metafile fonts are missing: install fonts-urw-base35"):
// libwmf loads a font before drawing anything and fails without one.
QImage RenderMetafile(std::vector<uint8_t> bytes, MetafileKind kind,
                      RasterSizeCheck sizeIsAcceptable);

}  // namespace platform
