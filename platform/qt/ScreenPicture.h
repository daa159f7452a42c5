#pragma once
// An image control's raster in the screen's pixel format, brought up to date part by part.
//
// The painter draws a blue-green-red raster on the screen by converting every pixel it
// draws; a Start repaints 1,410 parts of its picture, on average a fifth of it each, most
// of whose pixels have not changed since the part before. The copy here is converted once
// per change instead: a repaint converts only its part, compares it with what the copy held
// and reports the tiles whose pixels changed, which are then all that is painted and sent to
// the screen. Painting from the copy is a plain copy of rows.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/base/Bitmap24.h"

namespace platform::qt {

class ScreenPicture {
public:
    // Side of the square tiles in which changes are reported: small enough that a change of
    // a few pixels costs little to paint, large enough that a region of them stays short.
    static constexpr int kTile = 16;

    // Converts the whole raster (none: an empty copy); returns the raster's whole area.
    QRegion Reset(const Bitmap24* raster);
    // Brings part of the copy up to date with the raster and returns the region, in tiles
    // clipped to part, whose pixels changed. A raster whose size is not the copy's is
    // converted whole (and its whole area returned). Part is clipped to the raster.
    QRegion Update(const Bitmap24& raster, QRect part);
    // The copy: Format_RGB32, the raster's size; null when there is no raster.
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    // Reused between updates: one converted row, and which tiles of a row of tiles changed.
    std::vector<uint32_t> row_;
    std::vector<uint8_t> changedTiles_;
};

}  // namespace platform::qt
