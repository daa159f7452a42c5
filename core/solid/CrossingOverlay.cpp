/*
 * Marks a report's crossing segments and pinch points on a rendered picture by projecting each 3D
 * point into the picture's pixels. A Projector holds a camera and pixel map set from the scene's
 * view angles, distance and window, plus the picture's size. Its Pixel gives a pixel only for
 * points that project inside the picture. A segment with either end outside is skipped whole, not
 * clipped.
 */
#include "core/solid/CrossingOverlay.h"

#include <algorithm>
#include <optional>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"

namespace app::solid {

namespace {

struct Projector {
    graph3d::Camera Camera;
    graph3d::PixelMap Map;
    int32_t Width = 0, Height = 0;

    // The pixel of p, or none where the projection faults (a point at the eye) or falls
    // outside the picture.
    std::optional<graph3d::PixelPoint> Pixel(const graph3d::Point3& p) const {
        // Any platform::Error raised by the projection steps becomes no pixel, so one bad point
        // skips only its own mark.
        try {
            graph3d::Point3 onPlane;
            graph3d::CentralProjection(Camera, p, onPlane);
            double across = 0, up = 0;
            graph3d::ProjectPlane(Camera, onPlane, across, up);
            const graph3d::PixelPoint pixel{graph3d::PixelX(Map, across), graph3d::PixelY(Map, up)};
            if (pixel.X < 0 || pixel.Y < 0 || pixel.X >= Width || pixel.Y >= Height) return std::nullopt;
            return pixel;
        } catch (const platform::Error&) {
            return std::nullopt;
        }
    }
};

}  // namespace

void DrawCrossingsOver(const Scene& scene, const CrossingReport& report, platform::Bitmap24& picture) {
    // An empty picture has no pixels to draw on.
    if (picture.Empty()) return;
    Projector projector;
    projector.Width = picture.Width();
    projector.Height = picture.Height();
    graph3d::SetWindow(projector.Map, picture.Width(), picture.Height(), scene.WinX1, scene.WinX2, scene.WinY1,
                       scene.WinY2);
    graph3d::SetView(projector.Camera, scene.AlfaView, scene.BetaView, scene.Dist);
    // Clamps the one-pixel offsets below so a line on the last column or row stays inside.
    const int32_t right = picture.Width() - 1, bottom = picture.Height() - 1;
    for (const CrossingSegment& segment : report.Segments) {
        const auto from = projector.Pixel(segment.From);
        const auto to = projector.Pixel(segment.To);
        if (!from || !to) continue;
        // At d = 0 both lines are the segment itself; d = 1 adds a copy one pixel right and one
        // pixel down, thickening it.
        for (int32_t d = 0; d <= 1; ++d) {
            const graph3d::PixelPoint a{std::min(from->X + d, right), from->Y};
            const graph3d::PixelPoint b{std::min(to->X + d, right), to->Y};
            graph3d::MarkLine(picture, a, b, 230, 20, 20);
            const graph3d::PixelPoint c{from->X, std::min(from->Y + d, bottom)};
            const graph3d::PixelPoint e{to->X, std::min(to->Y + d, bottom)};
            graph3d::MarkLine(picture, c, e, 230, 20, 20);
        }
    }
    for (const PinchPoint& pinch : report.Pinches) {
        const auto centre = projector.Pixel(pinch.Point);
        if (!centre) continue;
        for (int32_t dy = -4; dy <= 4; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx) {
                const int32_t x = centre->X + dx, y = centre->Y + dy;
                // Keeps a disc of radius 4: (4, 0) gives 16 and is drawn, (3, 3) gives 18 and is
                // not.
                if (dx * dx + dy * dy > 16 || x < 0 || y < 0 || x > right || y > bottom) continue;
                // Pixels are three bytes wide within a scan line.
                uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
                pixel[0] = 220, pixel[1] = 60, pixel[2] = 30;
            }
    }
}

}  // namespace app::solid
