#pragma once
// What a scene asks to be drawn over its finished picture besides the surface: the axes
// with their ticks and the colour bar. Drawn by the front ends after the render (and after
// antialiasing), never by the render itself, so that the surface's pixels stay those the
// render painted and the overlays keep their size at any antialiasing.
#include <cstdint>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "core/render/SurfaceMesh.h"
#include "platform/base/Bitmap24.h"

namespace app {

// The colouring of the first shown surface coloured through a colour map; null for none.
const Colouring* FirstMapColouring(const Scene& scene);

// Black on a light background, white on a dark one, so that labels can be read.
Colour InkOn(const Colour& background);

// Over picture, a finished render of scene whose records are records[0..count-1] and whose
// result is result: the axes (Scene::Axes) around the records' box, then the colour bar
// (Scene::ColourBar) of FirstMapColouring over the range the render mapped. False when the
// bar was asked for and no surface is coloured through a map (no bar is drawn then). Raises
// the platform error of a view that cannot be set up.
bool DrawPictureOverlays(platform::Bitmap24& picture, const Scene& scene,
                         const SurfacePatch* records, int32_t count, const RenderResult& result);

}  // namespace app
