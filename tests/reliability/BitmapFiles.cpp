/*
 * Builds bitmap files in memory from a layout and writes them to disk. The bytes are a 14-byte
 * file header, a 40-byte or 108-byte info header, an optional grey palette and then the pixels,
 * with every number stored least significant byte first through Put. The header always states the
 * size the layout promises, but the pixel bytes written can be fewer, so a test can make files
 * that are truncated or that promise more than they hold.
 */
#include "reliability/BitmapFiles.h"

#include <fstream>
#include <stdexcept>

namespace reliability {
namespace {

// Appends the low `bytes` bytes of value, least significant first.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> MakeBitmapFile(const BitmapFileLayout& layout) {
    constexpr uint32_t kInfoHeader = 40;
    constexpr uint32_t kV4Header = 108;
    const uint32_t infoSize = layout.withAlphaMask ? kV4Header : kInfoHeader;
    // Rows are padded to whole four-byte words: 64 pixels at 24 bits give (1536+31)/32*4 = 192
    // bytes, and 20 pixels give 60.
    const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(layout.width)} * layout.bitsPerPixel + 31) / 32 * 4;
    // Computed in 64 bits: a 100000 by 100000 header at 24 bits promises 300000 * 100000 bytes.
    const uint64_t promised = rowBytes * static_cast<uint32_t>(layout.height);
    const std::size_t written = layout.pixelBytes.value_or(static_cast<std::size_t>(promised));
    // An 8-bit palette of 256 colours puts the pixels at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + infoSize + layout.paletteColours * 4;

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, static_cast<uint32_t>(offset + promised), 4);
    Put(out, 0, 4);  // reserved
    Put(out, offset, 4);

    Put(out, infoSize, 4);
    Put(out, static_cast<uint32_t>(layout.width), 4);
    Put(out, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height), 4);
    Put(out, 1, 2);  // planes
    Put(out, layout.bitsPerPixel, 2);
    Put(out, layout.withAlphaMask ? 3 : 0, 4);  // BI_BITFIELDS with masks, else BI_RGB
    Put(out, static_cast<uint32_t>(promised), 4);
    Put(out, 2835, 4);  // 72 dots per inch
    Put(out, 2835, 4);
    Put(out, layout.paletteColours, 4);
    Put(out, 0, 4);
    if (layout.withAlphaMask) {
        Put(out, 0x00FF0000u, 4);
        Put(out, 0x0000FF00u, 4);
        Put(out, 0x000000FFu, 4);
        Put(out, 0xFF000000u, 4);
        Put(out, 0x73524742u, 4);  // 'sRGB'
        out.insert(out.end(), 36 + 12, 0);  // end points and gamma, unused with sRGB
    }
    for (uint32_t i = 0; i < layout.paletteColours; ++i) {
        // A single entry skips the ramp's division by zero.
        const auto grey = static_cast<uint8_t>(layout.paletteColours > 1 ? i * 255 / (layout.paletteColours - 1) : 0);
        out.insert(out.end(), {grey, static_cast<uint8_t>(255 - grey), 64, 0});
    }
    // A pattern without white, so that a drawn surface differs from the white background.
    for (std::size_t i = 0; i < written; ++i) {
        const std::size_t row = rowBytes ? i / rowBytes : 0;
        const std::size_t column = rowBytes ? i % rowBytes : i;
        out.push_back(static_cast<uint8_t>((column * 37 + row * 11) % 200 + 20));
    }
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throws if the write failed, so a test does not go on with a missing or partial file.
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace reliability
