#include "core/render/Antialias.h"

#include <array>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// A byte's light in 16-bit linear units, and the midpoints between neighbouring bytes'
// light, by which a linear value is encoded back to the nearest byte. Integer units make
// the average of equal values that value exactly, so flat regions come back unchanged.
struct SrgbTables {
    std::array<uint32_t, 256> Linear{};
    std::array<uint32_t, 255> Midpoint{};  // between byte i and i + 1
    SrgbTables() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double light = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            Linear[i] = static_cast<uint32_t>(std::lround(light * 65535.0));
        }
        // Every byte has its own linear value (the smallest step, at 0 to 1, is about 20
        // units), so the midpoints rise strictly.
        for (int i = 0; i < 255; ++i) Midpoint[i] = (Linear[i] + Linear[i + 1] + 1) / 2;
    }
    uint8_t Encode(uint32_t light) const {
        // The number of midpoints at or below light is the nearest byte.
        int low = 0;
        int high = 255;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (Midpoint[middle] <= light) low = middle + 1;
            else high = middle;
        }
        return static_cast<uint8_t>(low);
    }
};

const SrgbTables& Tables() {
    static const SrgbTables tables;
    return tables;
}

}  // namespace

void DownsampleBlocks(const platform::Bitmap24& big, int32_t factor, platform::Bitmap24& small) {
    if (factor < 1 || factor > kMaxAntialias ||
        big.Width() != small.Width() * factor || big.Height() != small.Height() * factor)
        throw platform::Error("The drawn picture does not fit the smoothed one");
    if (factor == 1) {
        for (int32_t y = 0; y < small.Height(); ++y)
            std::memcpy(small.ScanLine(y), big.ScanLine(y), 3 * static_cast<size_t>(small.Width()));
        return;
    }
    const SrgbTables& tables = Tables();
    const uint32_t count = static_cast<uint32_t>(factor * factor);
    for (int32_t y = 0; y < small.Height(); ++y) {
        uint8_t* out = small.ScanLine(y);
        for (int32_t x = 0; x < small.Width(); ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < factor; ++dy) {
                const uint8_t* in = big.ScanLine(y * factor + dy) + 3 * static_cast<size_t>(x * factor);
                for (int32_t dx = 0; dx < factor; ++dx)
                    for (int c = 0; c < 3; ++c) sum[c] += tables.Linear[in[3 * dx + c]];
            }
            for (int c = 0; c < 3; ++c) out[3 * x + c] = tables.Encode((sum[c] + count / 2) / count);
        }
    }
}

}  // namespace app
