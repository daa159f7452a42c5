#include "core/solid/SolidPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/solid/Geometry.h"
#include "core/solid/SolidStop.h"
#include "core/raster/Camera.h"
#include "core/raster/DepthRaster.h"
#include "core/raster/Raster.h"
#include "platform/base/Error.h"

namespace app::solid {

void DrawSolidPreview(const TriangleMesh& mesh, double alfaView, double betaView, platform::Bitmap24& picture,
                      const std::atomic<bool>* stop) {
    const int32_t width = picture.Width(), height = picture.Height();
    if (width < 8 || height < 8) throw platform::Error("A solid's preview needs at least 8 by 8 pixels");
    graph3d::FillImage(picture, 248, 248, 244);
    if (mesh.Points.empty() || mesh.Triangles.empty()) return;

    // The view's directions: across and up the picture, and toward the eye.
    graph3d::Camera camera;
    graph3d::SetView(camera, alfaView, betaView, 10);
    const Point3 right{camera.ScreenBasis[0][0], camera.ScreenBasis[1][0], camera.ScreenBasis[2][0]};
    const Point3 up{camera.ScreenBasis[0][1], camera.ScreenBasis[1][1], camera.ScreenBasis[2][1]};
    const Point3 toward = camera.ViewNormal;

    double low[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::max()};
    double high[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                      std::numeric_limits<double>::lowest()};
    for (const Point3& p : mesh.Points) {
        const double along[3] = {DotOf(p, right), DotOf(p, up), DotOf(p, toward)};
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], along[k]), high[k] = std::max(high[k], along[k]);
    }
    // Fitted with a margin of a tenth, the same scale across and up.
    const double spanX = std::max(high[0] - low[0], 1e-300), spanY = std::max(high[1] - low[1], 1e-300);
    const double scale = 0.9 * std::min((width - 1) / spanX, (height - 1) / spanY);
    const double middleX = (low[0] + high[0]) / 2, middleY = (low[1] + high[1]) / 2;
    const double depthSpan = std::max(high[2] - low[2], 1e-300);

    graph3d::DepthBuffer depth;
    graph3d::SizeDepthBuffer(depth, width, height);
    graph3d::ClearDepthRows(depth, {});
    // From the eye's side, a little from the upper left, so faces turned away are darker.
    const Point3 light = UnitOf(Point3{toward.x + 0.4 * up.x - 0.3 * right.x, toward.y + 0.4 * up.y - 0.3 * right.y,
                                       toward.z + 0.4 * up.z - 0.3 * right.z});
    auto corner = [&](const Point3& p, uint8_t shade) {
        // Without perspective: W grows with the distance from the eye (1 at the nearest
        // point, 2 at the farthest), and X and Y carry it so that X / W is the pixel.
        const double w = 1 + (high[2] - DotOf(p, toward)) / depthSpan;
        const double x = (width - 1) / 2.0 + (DotOf(p, right) - middleX) * scale;
        const double y = (height - 1) / 2.0 - (DotOf(p, up) - middleY) * scale;
        return graph3d::DepthCorner{x * w, y * w, w, static_cast<uint8_t>(shade * 0.55), static_cast<uint8_t>(shade * 0.75),
                                    shade};
    };
    for (size_t t = 0; t < mesh.Triangles.size(); ++t) {
        if (t % 8192 == 0) StopPoint(stop);
        const auto& triangle = mesh.Triangles[t];
        const Point3 a = mesh.Points[static_cast<size_t>(triangle[0])];
        const Point3 b = mesh.Points[static_cast<size_t>(triangle[1])];
        const Point3 c = mesh.Points[static_cast<size_t>(triangle[2])];
        const Point3 normal = UnitOf(CrossOf(Sub(b, a), Sub(c, a)));
        const double lit = std::clamp(DotOf(normal, light), 0.0, 1.0);
        const auto shade = static_cast<uint8_t>(std::lround(60 + 190 * lit));
        graph3d::DepthTriangle(picture, depth, corner(a, shade), corner(b, shade), corner(c, shade),
                               static_cast<uint32_t>(t), 0.5, {});
    }
}

}  // namespace app::solid
