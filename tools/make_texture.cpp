// Writes the bundled default texture: a deterministic, colourful 720 by 600 picture stored
// as a 24-bit BMP file. A hue sweep across, a brightness sweep down, a checkerboard of
// 40-pixel tiles and dark grid lines make the texture's orientation easy to see on a surface.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 600;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Hue in [0, 6), whole-number arithmetic so the picture is the same on every machine.
void HueToRgb(int hue360, int value255, uint8_t& r, uint8_t& g, uint8_t& b) {
    const int sector = hue360 / 60;
    const int f = (hue360 % 60) * value255 / 60;
    const int v = value255;
    const int q = v - f;
    switch (sector) {
        case 0: r = v; g = f; b = 0; break;
        case 1: r = q; g = v; b = 0; break;
        case 2: r = 0; g = v; b = f; break;
        case 3: r = 0; g = q; b = v; break;
        case 4: r = f; g = 0; b = v; break;
        default: r = v; g = 0; b = q; break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texture OUTPUT.bmp\n");
        return 2;
    }
    const int stride = (kWidth * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(stride * kHeight);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe(out, 54 + imageBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, kWidth, 4);
    PutLe(out, kHeight, 4);  // positive: rows stored bottom-up
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);

    for (int fileRow = 0; fileRow < kHeight; ++fileRow) {
        const int y = kHeight - 1 - fileRow;  // picture row, 0 at the top
        for (int x = 0; x < kWidth; ++x) {
            const int hue = (x * 360 / kWidth + y / 5) % 360;
            const bool lightTile = ((x / 40) + (y / 40)) % 2 == 0;
            const int value = (lightTile ? 255 : 200) - y * 60 / kHeight;
            uint8_t r, g, b;
            HueToRgb(hue, value, r, g, b);
            if (x % 40 == 0 || y % 40 == 0) r = g = b = 30;
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
        for (int pad = kWidth * 3; pad < stride; ++pad) out.push_back(0);
    }

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
