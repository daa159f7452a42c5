/*
 * Draws a crossing report onto a bitmap of a surface's (r, s) rectangle. It lays a pale ground and
 * a grey frame, then draws each segment as a red line whose domain coordinates are scaled to
 * pixels, then each pinch as a blue box and disc. Pinches come after segments, so their blue
 * covers any red beneath them.
 */
#include "core/solid/DomainMap.h"

#include <algorithm>
#include <cmath>

#include "core/raster/Raster.h"
#include "platform/base/Error.h"

namespace app::solid {

namespace {

// Writes one pixel in blue, green, red byte order, three bytes per pixel along the scan line. A
// point off the picture is dropped, so the pinch boxes and discs may run past the edges.
void Put(platform::Bitmap24& picture, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
    uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

}  // namespace

void DrawDomainMap(const CrossingReport& report, const SurfaceGrid& domain, bool sameSurface,
                   platform::Bitmap24& picture) {
    const int32_t width = picture.Width(), height = picture.Height();
    if (width < 8 || height < 8) throw platform::Error("A domain map needs at least 8 by 8 pixels");
    graph3d::FillImage(picture, 248, 248, 244);
    // The frame: the limits of r and s.
    const graph3d::PixelPoint corners[4] = {{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}};
    for (int k = 0; k < 4; ++k) graph3d::MarkLine(picture, corners[k], corners[(k + 1) % 4], 96, 96, 96);

    auto pixelOf = [&](const DomainPoint& place) {
        // r maps linearly from RMin at column 0 to RMax at column width - 1: with width 101 and r
        // from 0 to 2, r = 1 lands at column 50.
        const double x = (place[0] - domain.RMin) / (domain.RMax - domain.RMin) * (width - 1);
        // s is flipped so that SMax is row 0 and SMin the bottom row, and any point outside the
        // limits is clamped onto the frame.
        const double y = (domain.SMax - place[1]) / (domain.SMax - domain.SMin) * (height - 1);
        return graph3d::PixelPoint{static_cast<int32_t>(std::lround(std::clamp(x, 0.0, width - 1.0))),
                                   static_cast<int32_t>(std::lround(std::clamp(y, 0.0, height - 1.0)))};
    };
    // Lines two pixels wide, so a curve along the frame still shows.
    auto line = [&](const DomainPoint& from, const DomainPoint& to) {
        const graph3d::PixelPoint a = pixelOf(from), b = pixelOf(to);
        for (int32_t dx = 0; dx <= 1; ++dx)
            for (int32_t dy = 0; dy <= 1; ++dy) {
                // Each of the four copies is shifted by 0 or 1 in x and y, and clamped so that the
                // last column or row is not overrun.
                const graph3d::PixelPoint a2{std::min(a.X + dx, width - 1), std::min(a.Y + dy, height - 1)};
                const graph3d::PixelPoint b2{std::min(b.X + dx, width - 1), std::min(b.Y + dy, height - 1)};
                graph3d::MarkLine(picture, a2, b2, 220, 30, 30);
            }
    };
    for (const CrossingSegment& segment : report.Segments) {
        line(segment.FirstFrom, segment.FirstTo);
        if (sameSurface) line(segment.SecondFrom, segment.SecondTo);
    }
    for (const PinchPoint& pinch : report.Pinches) {
        // A stretch (a sharp fold along a curve) as a blue band over its box.
        const graph3d::PixelPoint low = pixelOf(pinch.Low), high = pixelOf(pinch.High);
        // The box spans Low to High in pixels, grown by one pixel on each side, so a pinch whose
        // box is a single point still shows as 3 by 3.
        for (int32_t y = std::min(low.Y, high.Y) - 1; y <= std::max(low.Y, high.Y) + 1; ++y)
            for (int32_t x = std::min(low.X, high.X) - 1; x <= std::max(low.X, high.X) + 1; ++x)
                Put(picture, x, y, 30, 60, 220);
        const graph3d::PixelPoint centre = pixelOf(pinch.Place);
        for (int32_t dy = -5; dy <= 5; ++dy)
            for (int32_t dx = -5; dx <= 5; ++dx)
                if (dx * dx + dy * dy <= 25) Put(picture, centre.X + dx, centre.Y + dy, 30, 60, 220);
    }
}

}  // namespace app::solid
