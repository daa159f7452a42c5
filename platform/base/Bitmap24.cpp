/*
 * Sizes and fills the padded 24-bit raster. Rows begin every stride_ bytes, so Fill indexes by row
 * and leaves each row's padding bytes as SetSize left them.
 */
#include "platform/base/Bitmap24.h"

#include <algorithm>

namespace platform {

void Bitmap24::SetSize(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Row bytes rounded up to a multiple of four: width 5 gives 15, then 18 & ~3 = 16.
    stride_ = (width_ * 3 + 3) & ~3;
    data_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 255);
}

void Bitmap24::Fill(uint8_t red, uint8_t green, uint8_t blue) {
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* row = data_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_);
        for (int32_t x = 0; x < width_; ++x) {
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
}

void Bitmap24::RaiseScanLineError() { throw Error(kScanLineText); }

}  // namespace platform
