#pragma once
// The axes overlay: the x, y and z axes, or a box around the surface, with tick marks and
// their values, drawn over a finished picture. Only the overlay's own pixels change, so
// every other pixel is the surface's picture as it was painted.
#include <cstdint>
#include <string>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "platform/base/Bitmap24.h"

namespace graph3d {

enum class AxesKind {
    Axes,  // the three axes through the origin, each across the box's range and through 0
    Box,   // the box's twelve edges, the ticks along the three edges from its lowest corner
};

// The box the overlay measures: the surface's extent in world units.
struct AxesBox {
    Point3 Min;
    Point3 Max;
};

// A tick step of 1, 2 or 5 times a power of ten that cuts span into at most maxTicks
// steps (and at least about maxTicks / 5); 0 for a span that is not positive and finite.
double TickStep(double span, int maxTicks);

// The text of a tick's value: the shortest of up to six significant digits ("0.5", "-2",
// "1e+06"); a value within a millionth of a step of 0 is "0".
std::string TickText(double value, double step);

// Draws the overlay of kind for box over picture, as camera and map show the world: x in
// red, y in green, z in blue (the box's edges in grey), the values in black beside the
// ticks and each axis's name at its end. Parts behind the eye and outside the picture are
// left out; a point whose projection faults leaves out its piece of line.
void DrawAxes(platform::Bitmap24& picture, const Camera& camera, const PixelMap& map,
              const AxesBox& box, AxesKind kind);

}  // namespace graph3d
