#pragma once
// A small pixel font for the labels drawn into a picture (the axes' tick values and
// names): 3 by 5 pixels a character, no toolkit needed.
#include <cstdint>
#include <string_view>

#include "platform/base/Bitmap24.h"

namespace graph3d {

inline constexpr int32_t kGlyphWidth = 3;
inline constexpr int32_t kGlyphHeight = 5;
inline constexpr int32_t kGlyphAdvance = kGlyphWidth + 1;

// Draws text with its top left corner at (left, top), each character scale pixels per font
// pixel; pixels outside the picture are left out. Characters the font lacks (it has the
// digits, "+-.", "e", "x", "y" and "z") are drawn as blanks.
void DrawText(platform::Bitmap24& picture, std::string_view text, int32_t left, int32_t top,
              int32_t scale, uint8_t red, uint8_t green, uint8_t blue);

// The width text takes at scale, in pixels.
int32_t TextWidth(std::string_view text, int32_t scale);

}  // namespace graph3d
