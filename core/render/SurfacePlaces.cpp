/*
 * Works out, after a render, where a list of surface records lands in the scene's view, and
 * derives a fitted picture window and an axes box from them. FindSurfacePlaces sets up a pixel map
 * and camera from the scene's window and view. It hands them to a CornerView that classifies each
 * corner and, while doing so, grows the extent held in the SurfacePlaces it points at. ZoomToFit
 * reads only that extent afterward. SurfaceBox and DrawAxesOver use the records' 3D corners
 * instead of their projection, setting up the same map and camera before the axes are drawn.
 */
#include "core/render/SurfacePlaces.h"

#include <algorithm>
#include <cmath>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "platform/base/Error.h"

namespace app {

namespace {

// Behind is decided before any projection is tried, so a corner behind the eye never reaches the
// extent.
enum class CornerPlace { Inside, Outside, Behind };

struct CornerView {
    const graph3d::Camera* Camera;
    const graph3d::PixelMap* Map;
    double PlaneOffset;
    int32_t Width;
    int32_t Height;
    // Place and AddToExtent are const, yet they update the caller's tally through this pointer.
    SurfacePlaces* Places;

    CornerPlace Place(const graph3d::Point3& corner) const {
        const graph3d::Point3& eye = Camera->Eye;
        const graph3d::Point3& normal = Camera->ViewNormal;
        // The normal points from the picture plane toward the eye: a corner is in front of
        // the eye where its distance along the normal is below the eye's.
        const long double along = static_cast<long double>(normal.x) * (corner.x - static_cast<long double>(eye.x)) +
                                  static_cast<long double>(normal.y) * (corner.y - static_cast<long double>(eye.y)) +
                                  static_cast<long double>(normal.z) * (corner.z - static_cast<long double>(eye.z));
        // The negated test also sends a NaN distance to Behind, along with a corner exactly in the
        // eye's plane (along equal to 0).
        if (!(along < 0)) return CornerPlace::Behind;
        try {
            graph3d::Point3 projected;
            graph3d::CentralProjection(*Camera, PlaneOffset, corner, projected);
            double across, up;
            graph3d::ProjectPlane(*Camera, projected, across, up);
            // The extent grows before the pixel check, so corners in front of the eye but off the
            // picture still widen it; that is what lets ZoomToFit bring them back in.
            AddToExtent(across, up);
            const int32_t x = graph3d::PixelX(*Map, across);
            const int32_t y = graph3d::PixelY(*Map, up);
            return x >= 0 && y >= 0 && x < Width && y < Height ? CornerPlace::Inside
                                                               : CornerPlace::Outside;
        } catch (const platform::Error&) {
            return CornerPlace::Outside;
        }
    }

    void AddToExtent(double across, double up) const {
        SurfacePlaces& p = *Places;
        // The first corner seeds both ends of each range, so no sentinel values are needed;
        // HasExtent tells ZoomToFit whether any corner got this far.
        if (!p.HasExtent) {
            p.MinAcross = p.MaxAcross = across;
            p.MinUp = p.MaxUp = up;
            p.HasExtent = true;
            return;
        }
        p.MinAcross = std::min(p.MinAcross, across);
        p.MaxAcross = std::max(p.MaxAcross, across);
        p.MinUp = std::min(p.MinUp, up);
        p.MaxUp = std::max(p.MaxUp, up);
    }
};

}  // namespace

SurfacePlaces FindSurfacePlaces(const Scene& scene, const SurfacePatch* records, int32_t count,
                                int32_t pictureWidth, int32_t pictureHeight) {
    graph3d::PixelMap map;
    graph3d::Camera camera;
    graph3d::SetWindow(map, pictureWidth, pictureHeight, scene.WinX1, scene.WinX2, scene.WinY1,
                       scene.WinY2);
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    SurfacePlaces places;
    const CornerView view{&camera, &map, graph3d::PlaneOffset(camera), pictureWidth,
                          pictureHeight, &places};
    for (int32_t k = 0; k < count; ++k) {
        const SurfacePatch& cell = records[k];
        bool behind = false;
        bool outside = false;
        // All four corners are placed even once one is behind, so every corner in front of the eye
        // still reaches the extent.
        for (const graph3d::Point3* corner : {&cell.P0, &cell.P1, &cell.P2, &cell.P3}) {
            const CornerPlace place = view.Place(*corner);
            behind = behind || place == CornerPlace::Behind;
            outside = outside || place == CornerPlace::Outside;
        }
        // A cell lands in at most one of BehindEye and OutsidePicture, and behind takes
        // precedence: a cell with P0 behind the eye and P2 off the picture counts only as
        // BehindEye.
        ++places.Cells;
        if (behind)
            ++places.BehindEye;
        else if (outside)
            ++places.OutsidePicture;
    }
    return places;
}

bool ZoomToFit(const SurfacePlaces& places, int32_t pictureWidth, int32_t pictureHeight,
               double margin, PictureWindow& window) {
    // Zero or negative picture sizes are rejected here, before they are used as divisors.
    if (!places.HasExtent || pictureWidth <= 0 || pictureHeight <= 0) return false;
    const long double middleAcross = (static_cast<long double>(places.MinAcross) + places.MaxAcross) / 2;
    const long double middleUp = (static_cast<long double>(places.MinUp) + places.MaxUp) / 2;
    long double across = static_cast<long double>(places.MaxAcross) - places.MinAcross;
    long double up = static_cast<long double>(places.MaxUp) - places.MinUp;
    const long double larger = std::max(across, up);
    // A surface seen edge-on, or a single point, still gets a window of some size.
    const long double pad = larger > 0 ? larger * margin : 1.0L;
    across += 2 * pad;
    up += 2 * pad;
    // Units per pixel alike in both directions.
    const long double perPixel = std::max(across / pictureWidth, up / pictureHeight);
    across = perPixel * pictureWidth;
    up = perPixel * pictureHeight;
    window.X1 = platform::ToDouble(middleAcross - across / 2);
    window.X2 = platform::ToDouble(middleAcross + across / 2);
    window.Y1 = platform::ToDouble(middleUp - up / 2);
    window.Y2 = platform::ToDouble(middleUp + up / 2);
    // False unless both spans stay positive once narrowed to double, which also rejects NaN ends.
    return window.X1 < window.X2 && window.Y1 < window.Y2;
}

bool SurfaceBox(const SurfacePatch* records, int32_t count, graph3d::AxesBox& box) {
    if (count <= 0) return false;
    box.Min = box.Max = records[0].P0;
    for (int32_t k = 0; k < count; ++k)
        for (const graph3d::Point3* p : {&records[k].P0, &records[k].P1, &records[k].P2, &records[k].P3}) {
            // Returns at the first non-finite coordinate, with box already partly written from the
            // corners before it.
            if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return false;
            box.Min = graph3d::Point3{std::min(box.Min.x, p->x), std::min(box.Min.y, p->y),
                                      std::min(box.Min.z, p->z)};
            box.Max = graph3d::Point3{std::max(box.Max.x, p->x), std::max(box.Max.y, p->y),
                                      std::max(box.Max.z, p->z)};
        }
    return true;
}

void DrawAxesOver(platform::Bitmap24& picture, const Scene& scene, const SurfacePatch* records,
                  int32_t count, graph3d::AxesKind kind) {
    graph3d::AxesBox box;
    // With no records this returns before any view is set up, so nothing is drawn and no error is
    // raised.
    if (!SurfaceBox(records, count, box)) return;
    graph3d::PixelMap map;
    graph3d::Camera camera;
    graph3d::SetWindow(map, picture.Width(), picture.Height(), scene.WinX1, scene.WinX2,
                       scene.WinY1, scene.WinY2);
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    graph3d::DrawAxes(picture, camera, map, box, kind);
}

}  // namespace app
