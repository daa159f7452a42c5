#pragma once
// The colour of a shaded line: it starts at the first end's colour and moves by a fixed
// 32-bit float increment per pixel, each channel rounded to the nearest integer. Shared by
// the line drawer and the triangle fill's rows.
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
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
#elif defined(__wasm__)
    // WebAssembly always rounds to nearest, halves to even: its nearest instruction rounds
    // as the x86 conversion does, without the library call that took a twentieth of the
    // web page's render. A value beyond the 32-bit range (or NaN) gives what that
    // conversion gives there, the integer-indefinite value, held at 0 below.
    const float nearest = __builtin_rintf(value);
    const int32_t rounded = nearest >= -2147483648.0f && nearest < 2147483648.0f
                                ? static_cast<int32_t>(nearest)
                                : INT32_MIN;
#else
    const long rounded = std::lrint(value);
#endif
    return static_cast<uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// The running colour moves by a fixed 32-bit float increment per pixel. The three channels
// move side by side in one vector register: each lane's sum is the same 32-bit float
// addition, its conversion rounds by the same mode (the integer-indefinite value for a
// value out of range, as the single conversion gives), and the saturating packs hold each
// channel to 0..255 as ToChannel does.
class ShadePen {
public:
    // The first colour and the increments per pixel.
    ShadePen(uint8_t red, uint8_t green, uint8_t blue, float stepRed, float stepGreen,
             float stepBlue)
        : first_{blue, green, red} {
#if defined(__SSE2__)
        colour_ = _mm_setr_ps(static_cast<float>(blue), static_cast<float>(green),
                              static_cast<float>(red), 0.0f);
        step_ = _mm_setr_ps(stepBlue, stepGreen, stepRed, 0.0f);
#else
        colour_[0] = blue, colour_[1] = green, colour_[2] = red;
        step_[0] = stepBlue, step_[1] = stepGreen, step_[2] = stepRed;
#endif
    }
    // The first colour as blue | green << 8 | red << 16, the order of a picture's bytes.
    uint32_t FirstPacked() const {
        return first_[0] | static_cast<uint32_t>(first_[1]) << 8 |
               static_cast<uint32_t>(first_[2]) << 16;
    }
    // Moves the colour on by one increment and gives it packed the same way.
    uint32_t NextPacked() {
#if defined(__SSE2__)
        colour_ = _mm_add_ps(colour_, step_);
        const __m128i rounded = _mm_cvtps_epi32(colour_);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0xffffffu;
#else
        uint32_t packed = 0;
        for (int channel = 0; channel < 3; ++channel) {
            colour_[channel] += step_[channel];
            packed |= static_cast<uint32_t>(ToChannel(colour_[channel])) << (8 * channel);
        }
        return packed;
#endif
    }
    // Writes the first colour: blue, green, red, as a picture's pixel holds them.
    void First(uint8_t* pixel) const { Put(pixel, FirstPacked()); }
    // Moves the colour on by one increment and writes it.
    void Next(uint8_t* pixel) { Put(pixel, NextPacked()); }
    static void Put(uint8_t* pixel, uint32_t packed) {
        pixel[0] = static_cast<uint8_t>(packed);
        pixel[1] = static_cast<uint8_t>(packed >> 8);
        pixel[2] = static_cast<uint8_t>(packed >> 16);
    }

private:
    uint8_t first_[3];
#if defined(__SSE2__)
    __m128 colour_;
    __m128 step_;
#else
    float colour_[3];
    float step_[3];
#endif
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
// the first colour to the second, written only where owns(x) holds: the pixels and colours
// the line drawer gives the same two ends. The colour runs on through the columns not
// written, so each written pixel gets the colour the whole row gives it.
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
    ShadePen pen(R1, G1, B1, Increment(R1, R2, n), Increment(G1, G2, n), Increment(B1, B2, n));
    for (int32_t x = left + 1; x <= right; ++x) {
        pixel += 3;
        const uint32_t colour = pen.NextPacked();
        if (owns(x)) ShadePen::Put(pixel, colour);
    }
}

// The whole row.
inline void ShadeSpan(uint8_t* row, int32_t left, int32_t right, uint8_t R1, uint8_t G1,
                      uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2) {
    ShadeSpanWhere(row, left, right, R1, G1, B1, R2, G2, B2, [](int32_t) { return true; });
}

}  // namespace graph3d::lines
