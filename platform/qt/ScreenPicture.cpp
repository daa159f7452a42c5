/*
 * Keeps a Format_RGB32 copy of a 24-bit raster and reports which parts of it changed. Reset
 * converts the whole raster, while Update converts a part row by row, compares it with the copy
 * one 16-pixel tile at a time, and writes back only the tiles that differ. It returns the changed
 * tiles as a region. The row buffer and the tile marks are kept between calls so that updates do
 * not allocate.
 */
#include "platform/qt/ScreenPicture.h"

#include <algorithm>
#include <cstring>

namespace platform::qt {

namespace {

// count blue-green-red pixels as Format_RGB32 pixels (0xffRRGGBB).
void ConvertRow(const uint8_t* from, int count, uint32_t* to) {
    // Bytes 0x10, 0x20, 0x30 (blue, green, red) become 0xff302010.
    for (int x = 0; x < count; ++x, from += 3)
        to[x] = 0xff000000u | (uint32_t{from[2]} << 16) | (uint32_t{from[1]} << 8) | from[0];
}

uint32_t* RowOf(QImage& image, int y) {
    // Steps by bytesPerLine rather than by width, so the row address holds however the image's
    // lines are laid out.
    return reinterpret_cast<uint32_t*>(image.bits() + static_cast<qsizetype>(y) * image.bytesPerLine());
}

}  // namespace

QRegion ScreenPicture::Reset(const Bitmap24* raster) {
    if (raster == nullptr || raster->Empty()) {
        image_ = QImage();
        return {};
    }
    // The same size reuses the image's buffer, and only its pixels are rewritten.
    if (image_.width() != raster->Width() || image_.height() != raster->Height())
        image_ = QImage(raster->Width(), raster->Height(), QImage::Format_RGB32);
    for (int y = 0; y < raster->Height(); ++y)
        ConvertRow(raster->ScanLine(y), raster->Width(), RowOf(image_, y));
    return QRegion(image_.rect());
}

QRegion ScreenPicture::Update(const Bitmap24& raster, QRect part) {
    // A change of size, or a raster that turned empty or non-empty, makes the copy stale as a
    // whole.
    if (image_.width() != raster.Width() || image_.height() != raster.Height() ||
        image_.isNull() != raster.Empty())
        return Reset(&raster);
    part &= image_.rect();
    if (part.isEmpty()) return {};

    const int firstTile = part.left() / kTile;
    const int lastTile = part.right() / kTile;
    row_.resize(static_cast<size_t>(part.width()));
    QRegion changed;
    // One row of tiles at a time: its rows are converted and compared tile by tile, and
    // the runs of changed tiles in it become rectangles of the region.
    for (int bandTop = part.top() - part.top() % kTile; bandTop <= part.bottom();
         bandTop += kTile) {
        const int top = std::max(bandTop, part.top());
        const int bottom = std::min(bandTop + kTile - 1, part.bottom());
        // Tile columns are counted from firstTile: with part 20..50, tiles 1..3 cover columns
        // 20..31, 32..47 and 48..50.
        changedTiles_.assign(static_cast<size_t>(lastTile - firstTile + 1), 0);
        for (int y = top; y <= bottom; ++y) {
            ConvertRow(raster.ScanLine(y) + static_cast<size_t>(part.left()) * 3, part.width(),
                       row_.data());
            uint32_t* shown = RowOf(image_, y) + part.left();
            for (int tile = firstTile; tile <= lastTile; ++tile) {
                const int from = std::max(tile * kTile, part.left()) - part.left();
                const int to = std::min(tile * kTile + kTile - 1, part.right()) - part.left();
                const size_t bytes = static_cast<size_t>(to - from + 1) * sizeof(uint32_t);
                // Equal pixels are left untouched and are not reported.
                if (std::memcmp(shown + from, row_.data() + from, bytes) == 0) continue;
                std::memcpy(shown + from, row_.data() + from, bytes);
                changedTiles_[static_cast<size_t>(tile - firstTile)] = 1;
            }
        }
        // Neighbouring changed tiles merge into one rectangle, which keeps the region short.
        for (int tile = firstTile; tile <= lastTile;) {
            if (changedTiles_[static_cast<size_t>(tile - firstTile)] == 0) {
                ++tile;
                continue;
            }
            int end = tile;
            while (end < lastTile && changedTiles_[static_cast<size_t>(end + 1 - firstTile)] != 0)
                ++end;
            const int left = std::max(tile * kTile, part.left());
            const int right = std::min(end * kTile + kTile - 1, part.right());
            changed += QRect(QPoint(left, top), QPoint(right, bottom));
            tile = end + 1;
        }
    }
    return changed;
}

}  // namespace platform::qt
