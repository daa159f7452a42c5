#pragma once
// Picture files written byte by byte for the loading tests, so that every header field and
// pixel layout is exactly the one under test.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<uint8_t>;

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
};

// The colour of the pixel in column x, row y (row 0 at the top).
using Pattern = std::function<Colour(int x, int y)>;

// A pattern in which neighbouring pixels differ in every channel.
Colour Stripes(int x, int y);

enum class BmpKind {
    Rgb24,        // 24 bits per pixel
    Palette8,     // 8-bit indices into a palette of up to 256 colours
    Rgb555,       // 16 bits per pixel, five bits a channel
    Argb32,       // 32 bits per pixel with an alpha mask (version 5 header)
};

// A bitmap of the given kind; rows bottom-up unless topDown. For Palette8 the pattern's
// colours must be at most 256 different ones.
Bytes MakeBmp(int width, int height, BmpKind kind, const Pattern& pattern, bool topDown = false);

// Only the headers of a 24-bit bitmap declaring width by height, with no pixels.
Bytes MakeBmpHeaderOnly(int32_t width, int32_t height);

enum class PngKind { Rgb, Rgba, Palette };
Bytes MakePng(int width, int height, PngKind kind, const Pattern& pattern);

// Only the signature and header chunk of a PNG declaring width by height.
Bytes MakePngHeaderOnly(uint32_t width, uint32_t height);

// An icon holding one 32-bit image with alpha.
Bytes MakeIco(int width, int height, const Pattern& pattern);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

}  // namespace picture_files
