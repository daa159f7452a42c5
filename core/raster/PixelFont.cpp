/*
 * Draws short strings of digits, signs and a few letters into a 24-bit picture from a built-in
 * bitmap font. DrawText looks each character up in the glyph table, paints each set bit as a
 * scale-by-scale square clipped to the picture, and steps right by a fixed advance. TextWidth
 * gives the width that stepping covers.
 */
#include "core/raster/PixelFont.h"

namespace graph3d {

namespace {

// Each glyph: five rows, top first, the three low bits of a row its pixels left to right.
struct Glyph {
    char Character;
    uint8_t Rows[kGlyphHeight];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}},
    {'3', {7, 1, 7, 1, 7}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},
    {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}}, {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}},
    {'.', {0, 0, 0, 0, 2}}, {'e', {0, 7, 7, 4, 7}}, {'x', {0, 5, 2, 5, 0}},
    {'y', {5, 5, 2, 2, 2}}, {'z', {0, 7, 2, 4, 7}},
};

// A linear search; a character missing from the table gives nullptr, and DrawText then leaves a
// blank cell.
const Glyph* GlyphOf(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.Character == c) return &glyph;
    return nullptr;
}

void PutPixel(platform::Bitmap24& picture, int32_t x, int32_t y, uint8_t red, uint8_t green,
              uint8_t blue) {
    // Each pixel is clipped on its own, so text may run past any edge of the picture.
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
    uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

}  // namespace

void DrawText(platform::Bitmap24& picture, std::string_view text, int32_t left, int32_t top,
              int32_t scale, uint8_t red, uint8_t green, uint8_t blue) {
    int32_t x = left;
    for (char c : text) {
        if (const Glyph* glyph = GlyphOf(c)) {
            for (int32_t row = 0; row < kGlyphHeight; ++row)
                for (int32_t column = 0; column < kGlyphWidth; ++column) {
                    // Bit kGlyphWidth − 1 − column, so column 0 is the row's highest used bit:
                    // with width 3, row 6 (binary 110) lights columns 0 and 1.
                    if ((glyph->Rows[row] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
                    for (int32_t dy = 0; dy < scale; ++dy)
                        for (int32_t dx = 0; dx < scale; ++dx)
                            PutPixel(picture, x + column * scale + dx, top + row * scale + dy,
                                     red, green, blue);
                }
        }
        // The step is taken for characters without a glyph too, so the drawn width matches
        // TextWidth.
        x += kGlyphAdvance * scale;
    }
}

int32_t TextWidth(std::string_view text, int32_t scale) {
    if (text.empty()) return 0;
    // Every character counts a full advance, less one pixel, then times scale: three characters at
    // scale 2 give (3 × kGlyphAdvance − 1) × 2.
    return (static_cast<int32_t>(text.size()) * kGlyphAdvance - 1) * scale;
}

}  // namespace graph3d
