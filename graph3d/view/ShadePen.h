#pragma once
// The colour of a shaded line: it starts at the first end's colour and moves by a fixed
// 32-bit float increment per pixel, each channel rounded to the nearest integer. Shared by
// the line drawer and the triangle fill's rows.
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace graph3d::lines {

// Nearest integer, halves to the even neighbour (the default rounding mode). Far beyond the
// 500-pixel lines of the system the float sums could drift past the channel's range; the
// value is then held at its end rather than wrapped around.
inline uint8_t ToChannel(float value) {
#if defined(__SSE__)
    // The conversion instruction rounds by the current mode without a library call.
    const int32_t rounded = _mm_cvt_ss2si(_mm_set_ss(value));
#else
    const long rounded = std::lrint(value);
#endif
    return static_cast<uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// The running colour moves by a fixed 32-bit float increment per pixel.
struct ShadePen {
    uint8_t startRed, startGreen, startBlue;
    float red, green, blue;
    float stepRed, stepGreen, stepBlue;

    void First(uint8_t* pixel) const {
        pixel[0] = startBlue;
        pixel[1] = startGreen;
        pixel[2] = startRed;
    }
    void Next(uint8_t* pixel) {
        red += stepRed;
        green += stepGreen;
        blue += stepBlue;
        pixel[0] = ToChannel(blue);
        pixel[1] = ToChannel(green);
        pixel[2] = ToChannel(red);
    }
};

// (end − start) / n divided in extended precision, rounded to a 32-bit float.
inline float DivideIncrement(int32_t difference, int32_t n) {
    return static_cast<float>(static_cast<long double>(difference) / n);
}

// The same increments for the short lines that make up almost all of a picture (its
// cells are a few pixels across), worked out once by the very same division: three
// extended-precision divisions per line cost more than the rest of a short line.
inline constexpr int32_t kTabledLength = 16;
struct IncrementTable {
    float Step[kTabledLength + 1][511];
    IncrementTable() {
        for (int32_t n = 1; n <= kTabledLength; ++n)
            for (int32_t difference = -255; difference <= 255; ++difference)
                Step[n][difference + 255] = DivideIncrement(difference, n);
    }
};

inline float Increment(uint8_t start, uint8_t end, int32_t n) {
    static const IncrementTable table;
    const int32_t difference = static_cast<int32_t>(end) - static_cast<int32_t>(start);
    if (n <= kTabledLength) return table.Step[n][difference + 255];
    return DivideIncrement(difference, n);
}

// One row from column left to column right (left <= right) of a picture row, shaded from
// the first colour to the second: the pixels and colours the line drawer gives the same
// two ends.
inline void ShadeSpan(uint8_t* row, int32_t left, int32_t right, uint8_t R1, uint8_t G1,
                      uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2) {
    uint8_t* pixel = row + 3 * static_cast<std::size_t>(left);
    pixel[0] = B1;
    pixel[1] = G1;
    pixel[2] = R1;
    const int32_t n = right - left;
    if (n == 0) return;
    ShadePen pen{R1, G1, B1, static_cast<float>(R1), static_cast<float>(G1),
                 static_cast<float>(B1), Increment(R1, R2, n), Increment(G1, G2, n),
                 Increment(B1, B2, n)};
    for (int32_t i = 0; i < n; ++i) {
        pixel += 3;
        pen.Next(pixel);
    }
}

// The same row's pixels, written only where owns(x) holds; the colour runs on through the
// others, so each written pixel gets the colour ShadeSpan gives it.
template <class Owns>
inline void ShadeSpanWhere(uint8_t* row, int32_t left, int32_t right, uint8_t R1, uint8_t G1,
                           uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, Owns&& owns) {
    uint8_t* pixel = row + 3 * static_cast<std::size_t>(left);
    if (owns(left)) {
        pixel[0] = B1;
        pixel[1] = G1;
        pixel[2] = R1;
    }
    const int32_t n = right - left;
    if (n == 0) return;
    ShadePen pen{R1, G1, B1, static_cast<float>(R1), static_cast<float>(G1),
                 static_cast<float>(B1), Increment(R1, R2, n), Increment(G1, G2, n),
                 Increment(B1, B2, n)};
    uint8_t colour[3];
    for (int32_t x = left + 1; x <= right; ++x) {
        pixel += 3;
        pen.Next(colour);
        if (owns(x)) {
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
        }
    }
}

}  // namespace graph3d::lines
