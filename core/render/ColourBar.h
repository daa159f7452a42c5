#pragma once
// A colour bar for a picture coloured by a colour map: the map from its first colour at the
// bottom to its last at the top, framed, at the picture's right edge, with the values of its
// two ends and its middle written beside it in a small built-in digit font.
#include <string>

#include "core/render/ColourMap.h"
#include "core/render/Scene.h"
#include "platform/base/Bitmap24.h"

namespace app {

// Where DrawColourBar puts the bar, in picture pixels (Left, Top inclusive; Width, Height).
struct ColourBarPlace {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
// The bar's place in a picture of that size: a fortieth of the width wide (6 pixels at
// least, a twelfth of the width at most) and three fifths of the height tall, a margin from the right edge, centred vertically. Empty (0 by
// 0) in a picture smaller than 48 by 48 pixels, where no bar is drawn.
ColourBarPlace ColourBarPlaceIn(int32_t width, int32_t height);

// A value as the bar writes it: three significant digits at most, as printf's %.3g writes
// them ("-2.5", "3.14", "1.23e+03"), and always with an exponent ("2.50e+05", "1.23e-04")
// for sizes from 10^5 up or below 10^-3.
std::string ColourBarLabel(double value);

// The value the bar's middle label shows: halfway from low to high, and 0 where it lies
// closer to 0 than a millionth of the range, since such a value is only the rounding of
// the range's ends (a range from -1 to 1 read off the corners gives 7.77e-16, not 0).
double ColourBarMiddle(double low, double high);

// Draws the bar of map for values from low (bottom) to high (top) into picture, its frame
// and labels in textColour. Draws nothing where ColourBarPlaceIn gives no place.
void DrawColourBar(platform::Bitmap24& picture, ColourMapName map, double low, double high,
                   Colour textColour = Colour{0, 0, 0});

}  // namespace app
