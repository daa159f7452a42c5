#pragma once
// Where a walked surface lands in a view: how many of its cells the picture cuts off or the
// eye has behind it, and the extent of its projection, from which Zoom to Fit makes a
// picture window. Worked out from the records after a render, so the render itself pays
// nothing for it; the same projection as the painter's, so the counts are those of the
// picture drawn.
#include <cstdint>

#include "core/render/Scene.h"
#include "core/render/SurfaceMesh.h"
#include "core/raster/Axes.h"
#include "platform/base/Bitmap24.h"

namespace app {

struct SurfacePlaces {
    int64_t Cells = 0;
    // Cells with a corner behind the eye (or in its plane): the projection mirrors them.
    int64_t BehindEye = 0;
    // Cells in front of the eye with a corner outside the picture: a triangle that leaves
    // the picture is not drawn at all, so the surface's edge there is cut into steps.
    int64_t OutsidePicture = 0;
    // The projection of the corners in front of the eye, in the picture plane's units
    // (the picture window's): across from MinAcross to MaxAcross, up from MinUp to MaxUp.
    bool HasExtent = false;
    double MinAcross = 0;
    double MaxAcross = 0;
    double MinUp = 0;
    double MaxUp = 0;
};

// records[0..count-1] as scene's view and picture window show them in a picture of
// pictureWidth by pictureHeight pixels. A corner whose projection faults counts as outside
// the picture and adds nothing to the extent. Raises the platform error of a view that
// cannot be set up (the render fails there first).
SurfacePlaces FindSurfacePlaces(const Scene& scene, const SurfacePatch* records, int32_t count,
                                int32_t pictureWidth, int32_t pictureHeight);

// A picture window: left, right, bottom, top.
struct PictureWindow {
    double X1 = 0;
    double X2 = 0;
    double Y1 = 0;
    double Y2 = 0;
};

// Zoom to Fit: the picture window that shows the whole projected extent with margin (a
// share of the extent's larger side) on every side, with the picture's aspect, so that
// pixels stay square: the narrower direction is widened about its middle. False when no
// corner lies in front of the eye.
bool ZoomToFit(const SurfacePlaces& places, int32_t pictureWidth, int32_t pictureHeight,
               double margin, PictureWindow& window);

// The box around records[0..count-1]'s corners; false for no records or corners that are
// not all finite.
bool SurfaceBox(const SurfacePatch* records, int32_t count, graph3d::AxesBox& box);

// The axes overlay (graph3d::DrawAxes) over a picture scene was rendered into, measuring
// the box of its records; nothing is drawn without records. Raises the platform error of a
// view that cannot be set up.
void DrawAxesOver(platform::Bitmap24& picture, const Scene& scene, const SurfacePatch* records,
                  int32_t count, graph3d::AxesKind kind);

}  // namespace app
