/*
 * Draws a colour bar into a 24-bit picture. ColourBarPlaceIn fixes the bar's box; DrawColourBar
 * fills it row by row from ColourAt, frames it one pixel outside, and writes three labels with
 * ticks to its left. Each label's text comes from ColourBarLabel, and the middle value from
 * ColourBarMiddle. WriteLabel draws each character from a 3 by 5 bit font, scaled up to squares.
 * Every pixel goes through SetPixel, which drops pixels outside the picture, so a frame or label
 * that runs off the edge is clipped.
 */
#include "core/render/ColourBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// The glyphs of a 3 by 5 font, one row of three bits per entry, top row first.
struct BarGlyph {
    char Character;
    uint8_t Rows[5];
};
// Bit 0b100 is the leftmost column. The table holds every character ColourBarLabel can produce:
// digits, signs, the point and the exponent's e.
constexpr BarGlyph kBarGlyphs[] = {
    {'0', {0b111, 0b101, 0b101, 0b101, 0b111}}, {'1', {0b010, 0b110, 0b010, 0b010, 0b111}},
    {'2', {0b111, 0b001, 0b111, 0b100, 0b111}}, {'3', {0b111, 0b001, 0b111, 0b001, 0b111}},
    {'4', {0b101, 0b101, 0b111, 0b001, 0b001}}, {'5', {0b111, 0b100, 0b111, 0b001, 0b111}},
    {'6', {0b111, 0b100, 0b111, 0b101, 0b111}}, {'7', {0b111, 0b001, 0b010, 0b010, 0b010}},
    {'8', {0b111, 0b101, 0b111, 0b101, 0b111}}, {'9', {0b111, 0b101, 0b111, 0b001, 0b111}},
    {'-', {0b000, 0b000, 0b111, 0b000, 0b000}}, {'+', {0b000, 0b010, 0b111, 0b010, 0b000}},
    {'.', {0b000, 0b000, 0b000, 0b000, 0b010}}, {'e', {0b111, 0b100, 0b111, 0b100, 0b111}},
};

// A linear search of the fourteen entries. It returns null for a character without a glyph, which
// WriteLabel leaves blank but still advances past.
const BarGlyph* BarGlyphOf(char c) {
    for (const BarGlyph& glyph : kBarGlyphs)
        if (glyph.Character == c) return &glyph;
    return nullptr;
}

// Bitmap24 rows hold blue, green, red in that order.
void SetPixel(platform::Bitmap24& picture, int32_t x, int32_t y, TexelColour colour) {
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
    uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
    pixel[0] = colour.Blue;
    pixel[1] = colour.Green;
    pixel[2] = colour.Red;
}

// text with its right end at right and its middle row at middle; each font pixel a square
// of scale pixels, a font pixel's gap between characters.
void WriteLabel(platform::Bitmap24& picture, const std::string& text, int32_t right,
                int32_t middle, int32_t scale, TexelColour colour) {
    // Each character is 3 font pixels plus one of gap, so characters are 4 * scale apart. The
    // start moves right by one scale because the last character has no gap after it. Example:
    // "0.5" at scale 2 with right 100 gives advance 8 and left = 100 - 24 + 2 = 78. The last
    // character then covers 94..99, ending just before right.
    const int32_t advance = 4 * scale;
    int32_t left = right - static_cast<int32_t>(text.size()) * advance + scale;
    const int32_t top = middle - (5 * scale) / 2;
    for (char c : text) {
        if (const BarGlyph* glyph = BarGlyphOf(c)) {
            for (int32_t row = 0; row < 5; ++row)
                for (int32_t column = 0; column < 3; ++column)
                    if (glyph->Rows[row] & (0b100 >> column))
                        for (int32_t dy = 0; dy < scale; ++dy)
                            for (int32_t dx = 0; dx < scale; ++dx)
                                SetPixel(picture, left + column * scale + dx, top + row * scale + dy,
                                         colour);
        }
        left += advance;
    }
}

}  // namespace

ColourBarPlace ColourBarPlaceIn(int32_t width, int32_t height) {
    if (width < 48 || height < 48) return {};
    ColourBarPlace place;
    // Example: 800 by 600 gives width min(max(20, 6), 66) = 20, height 360, left = 800 - 20 - 16 =
    // 764 and top = 120.
    place.Width = std::min(std::max(width / 40, 6), width / 12);
    place.Height = height * 3 / 5;
    place.Left = width - place.Width - std::max(4, width / 50);
    place.Top = (height - place.Height) / 2;
    return place;
}

std::string ColourBarLabel(double value) {
    char text[32];
    const double size = std::fabs(value);
    // value == 0 also matches -0, which is written "0" rather than "-0". NaN and infinities are
    // written as a lone dash.
    if (value == 0 || !std::isfinite(value))
        std::snprintf(text, sizeof text, "%s", value == 0 ? "0" : "-");
    else if (size >= 1e5 || size < 1e-3)
        std::snprintf(text, sizeof text, "%.2e", value);
    else
        std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

double ColourBarMiddle(double low, double high) {
    const double middle = low + (high - low) / 2;
    return std::fabs(middle) < std::fabs(high - low) * 1e-6 ? 0.0 : middle;
}

void DrawColourBar(platform::Bitmap24& picture, ColourMapName map, double low, double high,
                   Colour textColour) {
    const ColourBarPlace place = ColourBarPlaceIn(picture.Width(), picture.Height());
    if (place.Width == 0) return;
    const TexelColour ink{textColour.Red, textColour.Green, textColour.Blue};
    // The map, its first colour in the bottom row and its last in the top one.
    for (int32_t row = 0; row < place.Height; ++row) {
        // t runs from 0 at the bottom row to 1 at the top. A one-row bar takes the map's middle
        // colour.
        const double t = place.Height > 1 ? static_cast<double>(row) / (place.Height - 1) : 0.5;
        const TexelColour colour = ColourAt(map, t);
        const int32_t y = place.Top + place.Height - 1 - row;
        for (int32_t x = place.Left; x < place.Left + place.Width; ++x) SetPixel(picture, x, y, colour);
    }
    // The frame, a pixel outside the bar.
    for (int32_t x = place.Left - 1; x <= place.Left + place.Width; ++x) {
        SetPixel(picture, x, place.Top - 1, ink);
        SetPixel(picture, x, place.Top + place.Height, ink);
    }
    for (int32_t y = place.Top - 1; y <= place.Top + place.Height; ++y) {
        SetPixel(picture, place.Left - 1, y, ink);
        SetPixel(picture, place.Left + place.Width, y, ink);
    }
    // The labels left of the bar, at its two ends and its middle, with a tick each.
    const int32_t scale = std::max(1, picture.Height() / 250);
    // The labels end a pixel's gap before the tick. The tick covers 2 * scale pixels up to just
    // left of the frame.
    const int32_t right = place.Left - 3 - 2 * scale;
    const double middle = ColourBarMiddle(low, high);
    // The high value goes on the bar's top row, the low value on its bottom row, and the middle
    // value on the row halfway between.
    const struct {
        double Value;
        int32_t Y;
    } labels[] = {{high, place.Top},
                  {middle, place.Top + place.Height / 2},
                  {low, place.Top + place.Height - 1}};
    for (const auto& label : labels) {
        WriteLabel(picture, ColourBarLabel(label.Value), right, label.Y, scale, ink);
        for (int32_t x = place.Left - 1 - 2 * scale; x < place.Left - 1; ++x) SetPixel(picture, x, label.Y, ink);
    }
}

}  // namespace app
