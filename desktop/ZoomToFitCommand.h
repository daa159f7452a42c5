#pragma once
// View > Zoom to Fit: the picture window that shows the whole of the scene's surfaces.
#include <cstdint>
#include <optional>

#include "core/render/Scene.h"
#include "core/render/SurfacePlaces.h"
#include "platform/base/Bitmap24.h"

namespace app {

// The sides of the grid the fit walks at most: the extent of a coarse walk is the surface's
// to within a small share of a cell, which the margin covers, and the walk stays short
// enough for the event loop's thread whatever grid the scene has.
inline constexpr int32_t kFitGridSide = 120;
// The margin around the surface, as a share of its larger side.
inline constexpr double kFitMargin = 0.05;
// The significant digits of the fitted window's edges in the panel's fields.
inline constexpr int kFitDigits = 4;

// The picture window that shows every surface of scene, drawn with texture, in a picture of
// pictureWidth by pictureHeight pixels; nothing when the walk fails or no part of the
// surfaces lies in front of the eye.
std::optional<PictureWindow> FittedWindow(const Scene& scene, const platform::Bitmap24& texture,
                                          int32_t pictureWidth, int32_t pictureHeight);

}  // namespace app
