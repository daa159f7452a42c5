#pragma once
// Reads an uncompressed 24-bit BMP file into a raster without any picture library, so that
// tests of the core can load the bundled texture while linking the core alone.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"

namespace testsupport {

inline platform::Bitmap24 ReadBmp24(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto le = [&bytes](size_t at, int count) {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
        return value;
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || le(28, 2) != 24 || le(30, 4) != 0)
        throw std::runtime_error("not an uncompressed 24-bit BMP file: " + path);
    const uint32_t offset = le(10, 4);
    const int32_t width = static_cast<int32_t>(le(18, 4));
    const int32_t height = static_cast<int32_t>(le(22, 4));
    const bool bottomUp = height > 0;
    const int32_t rows = bottomUp ? height : -height;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    platform::Bitmap24 picture(width, rows);
    for (int32_t y = 0; y < rows; ++y) {
        const size_t from = offset + stride * static_cast<size_t>(bottomUp ? rows - 1 - y : y);
        uint8_t* row = picture.ScanLine(y);
        for (size_t i = 0; i < static_cast<size_t>(width) * 3; ++i) row[i] = bytes.at(from + i);
    }
    return picture;
}

// FNV-1a over the pixels' blue, green and red bytes, rows from the top, no padding.
inline uint64_t PictureHash(const platform::Bitmap24& picture) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t i = 0; i < picture.Width() * 3; ++i) {
            hash ^= row[i];
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// The texture the build places beside the programs, read once.
inline const platform::Bitmap24& BundledTexture() {
    static const platform::Bitmap24 texture =
        ReadBmp24(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
    return texture;
}

}  // namespace testsupport
