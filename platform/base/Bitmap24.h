#pragma once
// A 24-bit raster: rows of blue, green, red bytes, row 0 at the top.
// Rows are padded to a multiple of four bytes so that a display toolkit can show the
// buffer as it is, without a copy.
#include <cstdint>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace platform {

class Bitmap24 {
public:
    Bitmap24() = default;
    Bitmap24(int32_t width, int32_t height) { SetSize(width, height); }

    // Gives the raster a new size; every pixel becomes white (255, 255, 255).
    // A negative size counts as 0.
    void SetSize(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return stride_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Row access: the bytes of one row; a row outside the raster raises
    // platform::Error("Scan line index out of range").
    uint8_t* ScanLine(int32_t row) {
        if (row < 0 || row >= height_) [[unlikely]] RaiseScanLineError();
        return data_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_);
    }
    const uint8_t* ScanLine(int32_t row) const {
        if (row < 0 || row >= height_) [[unlikely]] RaiseScanLineError();
        return data_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_);
    }

    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }

    // Every pixel becomes the colour red, green, blue.
    void Fill(uint8_t red, uint8_t green, uint8_t blue);

    bool operator==(const Bitmap24& other) const = default;

    [[noreturn]] static void RaiseScanLineError();

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    std::vector<uint8_t, LargeBlockAllocator<uint8_t>> data_;
};

}  // namespace platform
