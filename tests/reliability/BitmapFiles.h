#pragma once
// Bitmap files built byte by byte, so that a test can make exactly the header, pixel format
// and damage it needs without a picture library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct BitmapFileLayout {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    bool topDown = false;         // rows stored from the top (a negative height in the header)
    bool withAlphaMask = false;   // a version 4 header with red, green, blue and alpha masks
    uint32_t paletteColours = 0;  // grey ramp entries for 1, 4 and 8 bits per pixel
    // The number of pixel bytes actually written; by default as many as the header promises.
    std::optional<std::size_t> pixelBytes;
};

std::vector<uint8_t> MakeBitmapFile(const BitmapFileLayout& layout);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace reliability
