/*
 * Draws the axes overlay straight into a 24-bit bitmap. Each world point passes through ToPixel
 * (camera projection, then the pixel map), then through Liang–Barsky clipping, then through a
 * Bresenham line that writes pixels in blue-green-red order. DrawAxes either draws the three axes
 * through the origin or the twelve box edges. It marks them with ticks whose spacing comes from
 * TickStep and whose labels come from TickText, and it names each axis at its end with DrawText.
 */
#include "core/raster/Axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/raster/PixelFont.h"
#include "platform/base/Error.h"

namespace graph3d {

namespace {

struct Rgb {
    uint8_t Red, Green, Blue;
};
// Indexed by axis number: 0 is x, 1 is y, 2 is z.
constexpr Rgb kAxisColours[3] = {{200, 0, 0}, {0, 150, 0}, {0, 0, 220}};
constexpr Rgb kBoxColour = {110, 110, 110};
constexpr Rgb kLabelColour = {0, 0, 0};
constexpr int kMaxTicks = 6;
constexpr int32_t kTickHalf = 3;  // pixels each side of a tick's point
// Each stretch of an axis is drawn as this many straight pieces, so that one end behind
// the eye leaves out only the pieces there.
constexpr int kPieces = 32;

// Where a world point lands in the picture, as the painter maps a corner; false behind the
// eye or where a step faults.
bool ToPixel(const Camera& camera, const PixelMap& map, const Point3& p, double& x, double& y) {
    // The distance of p from the eye along ViewNormal. A negative value puts p on the side of the
    // eye facing the scene. A NaN fails the test below, just as a point behind the eye does.
    const long double along =
        static_cast<long double>(camera.ViewNormal.x) * (p.x - static_cast<long double>(camera.Eye.x)) +
        static_cast<long double>(camera.ViewNormal.y) * (p.y - static_cast<long double>(camera.Eye.y)) +
        static_cast<long double>(camera.ViewNormal.z) * (p.z - static_cast<long double>(camera.Eye.z));
    if (!(along < 0)) return false;
    try {
        Point3 projected;
        CentralProjection(camera, p, projected);
        double across, up;
        ProjectPlane(camera, projected, across, up);
        // Rows grow downward, so y is OffsetY minus the scaled up coordinate.
        x = static_cast<double>(static_cast<long double>(map.ScaleX) * across + map.OffsetX);
        y = static_cast<double>(static_cast<long double>(map.OffsetY) -
                                static_cast<long double>(map.ScaleY) * up);
    } catch (const platform::Error&) {
        return false;
    }
    return std::isfinite(x) && std::isfinite(y);
}

void PutAxisPixel(platform::Bitmap24& picture, int32_t x, int32_t y, Rgb colour) {
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
    uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
    pixel[0] = colour.Blue;
    pixel[1] = colour.Green;
    pixel[2] = colour.Red;
}

// The part of the line from (x0, y0) to (x1, y1) inside the picture (Liang and Barsky's
// clipping); false when none is.
bool ClipToPicture(double& x0, double& y0, double& x1, double& y1, double width, double height) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    // The window runs from -0.5 to width-0.5, and from -0.5 to height-0.5. This is the area whose
    // points round onto pixel centres. PutAxisPixel still checks each pixel, because width-0.5
    // itself rounds to width.
    const double q[4] = {x0 + 0.5, width - 0.5 - x0, y0 + 0.5, height - 0.5 - y0};
    for (int k = 0; k < 4; ++k) {
        // A line parallel to this edge lies wholly outside it when q is negative, and otherwise
        // this edge does not limit it.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        // A negative p means the line enters across this edge, which raises t0; a positive p means
        // it leaves, which lowers t1. For example, with x0=-10, x1=10 and width 100, t0 becomes
        // 0.475 and x0 becomes -0.5.
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The far end is moved first, because both ends are computed from the original x0 and y0.
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = x0 + t0 * dx;
    y0 = y0 + t0 * dy;
    return true;
}

void DrawLine(platform::Bitmap24& picture, double x0, double y0, double x1, double y1, Rgb colour) {
    if (!ClipToPicture(x0, y0, x1, y1, picture.Width(), picture.Height())) return;
    int32_t ax = static_cast<int32_t>(std::lround(x0)), ay = static_cast<int32_t>(std::lround(y0));
    const int32_t bx = static_cast<int32_t>(std::lround(x1)), by = static_cast<int32_t>(std::lround(y1));
    // Bresenham's all-octant form: dy is kept negative so a single error term serves both the step
    // along x and the step along y.
    const int32_t dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int32_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int32_t error = dx + dy;
    for (;;) {
        PutAxisPixel(picture, ax, ay, colour);
        if (ax == bx && ay == by) break;
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            ax += sx;
        }
        if (twice <= dx) {
            error += dx;
            ay += sy;
        }
    }
}

Point3 Along(const Point3& a, const Point3& b, double t) {
    return Point3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The world line from a to b, in pieces; pieces with an end behind the eye are left out.
void DrawWorldLine(platform::Bitmap24& picture, const Camera& camera, const PixelMap& map,
                   const Point3& a, const Point3& b, Rgb colour) {
    double px = 0, py = 0;
    bool previous = ToPixel(camera, map, a, px, py);
    for (int k = 1; k <= kPieces; ++k) {
        double x = 0, y = 0;
        const bool here = ToPixel(camera, map, Along(a, b, static_cast<double>(k) / kPieces), x, y);
        // A piece is drawn only when both of its ends project. When one end is behind the eye or
        // faults, only that piece is lost.
        if (previous && here) DrawLine(picture, px, py, x, y, colour);
        previous = here;
        px = x;
        py = y;
    }
}

// Any axis other than 0 or 1 is treated as z.
double& Component(Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double Component(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Ticks along the world line from `from` in the direction of axis, from lo to hi in its
// coordinate, each a small mark across the line with its value beside it.
void DrawTicks(platform::Bitmap24& picture, const Camera& camera, const PixelMap& map,
               Point3 from, int axis, double lo, double hi, Rgb colour) {
    const double step = TickStep(hi - lo, kMaxTicks);
    if (step <= 0) return;
    int drawn = 0;
    // The tolerance of step*1e-9 keeps a tick at hi when rounding puts k*step just above it. drawn
    // counts every pass, including points that do not project, so there are at most 13 passes. For
    // example, lo=-3 and hi=7 give step 2 and ticks at -2, 0, 2, 4 and 6.
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9 && drawn <= 2 * kMaxTicks;
         k += 1, ++drawn) {
        const double value = k * step;
        Point3 at = from;
        Component(at, axis) = value;
        double x = 0, y = 0;
        if (!ToPixel(camera, map, at, x, y)) continue;
        DrawLine(picture, x - kTickHalf, y, x + kTickHalf, y, colour);
        DrawLine(picture, x, y - kTickHalf, x, y + kTickHalf, colour);
        const std::string text = TickText(value, step);
        // The label starts just right of the tick's horizontal mark and just below its point.
        const int32_t left = static_cast<int32_t>(std::lround(x)) + kTickHalf + 2;
        const int32_t top = static_cast<int32_t>(std::lround(y)) + 2;
        DrawText(picture, text, left, top, 1, kLabelColour.Red, kLabelColour.Green,
                 kLabelColour.Blue);
    }
}

void DrawName(platform::Bitmap24& picture, const Camera& camera, const PixelMap& map,
              const Point3& at, char name, Rgb colour) {
    double x = 0, y = 0;
    if (!ToPixel(camera, map, at, x, y)) return;
    const char text[2] = {name, '\0'};
    // The name is drawn at scale 2, a little right of the end point and raised above it by two
    // glyph heights plus 4 pixels.
    DrawText(picture, text, static_cast<int32_t>(std::lround(x)) + 4,
             static_cast<int32_t>(std::lround(y)) - kGlyphHeight * 2 - 4, 2, colour.Red,
             colour.Green, colour.Blue);
}

}  // namespace

double TickStep(double span, int maxTicks) {
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 1) return 0;
    // For example, span 10 with 6 ticks gives rough = 1.667 and power = 1. Factor 1 is too small,
    // so the step is 2.
    const double rough = span / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

std::string TickText(double value, double step) {
    // A tick value that sits near zero only through rounding prints as "0" rather than as
    // something like "1e-17".
    if (std::fabs(value) < std::fabs(step) * 1e-6) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void DrawAxes(platform::Bitmap24& picture, const Camera& camera, const PixelMap& map,
              const AxesBox& box, AxesKind kind) {
    if (kind == AxesKind::Axes) {
        for (int axis = 0; axis < 3; ++axis) {
            // Each range is widened to take in 0 so the axis passes through the origin; a box from
            // 2 to 5 gives an axis from 0 to 5.
            const double lo = std::min(Component(box.Min, axis), 0.0);
            const double hi = std::max(Component(box.Max, axis), 0.0);
            Point3 a{0, 0, 0}, b{0, 0, 0};
            Component(a, axis) = lo;
            Component(b, axis) = hi;
            DrawWorldLine(picture, camera, map, a, b, kAxisColours[axis]);
            DrawTicks(picture, camera, map, Point3{0, 0, 0}, axis, lo, hi, kAxisColours[axis]);
            DrawName(picture, camera, map, b, static_cast<char>('x' + axis), kAxisColours[axis]);
        }
        return;
    }
    // The twelve edges: from each corner, along each axis where that coordinate is low.
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner pick Max rather than Min for x, y and z.
        Point3 from{corner & 1 ? box.Max.x : box.Min.x, corner & 2 ? box.Max.y : box.Min.y,
                    corner & 4 ? box.Max.z : box.Min.z};
        for (int axis = 0; axis < 3; ++axis) {
            // An edge is drawn only from the end where that coordinate is low, so each of the 12
            // edges is drawn once.
            if (corner >> axis & 1) continue;
            Point3 to = from;
            Component(to, axis) = Component(box.Max, axis);
            DrawWorldLine(picture, camera, map, from, to, kBoxColour);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The ticks run along the three edges that leave the lowest corner, and each axis's name
        // sits at the far end of its edge.
        DrawTicks(picture, camera, map, box.Min, axis, Component(box.Min, axis),
                  Component(box.Max, axis), kAxisColours[axis]);
        Point3 end = box.Min;
        Component(end, axis) = Component(box.Max, axis);
        DrawName(picture, camera, map, end, static_cast<char>('x' + axis), kAxisColours[axis]);
    }
}

}  // namespace graph3d
