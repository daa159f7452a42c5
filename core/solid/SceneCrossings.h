#pragma once
// The crossings of a scene of several surfaces: each surface's crossings with itself and
// the curves along which two surfaces cross, found between each pair of their sheets, on a
// map with one panel per surface's (r, s) domain, stacked from the first surface down,
// each numbered in its corner.
#include <atomic>
#include <cstdint>

#include "core/render/Scene.h"
#include "core/solid/SolidExport.h"

namespace app::solid {

// Surface number index (0 the first) of scene as a scene of its own: its expressions,
// limits and grid, with the scene's t.
Scene SurfaceAsScene(const Scene& scene, size_t index);

// The crossings of every surface of scene. width is the map's (about 600 when 0); height
// the whole stack's (each panel after its grid's proportions when 0). stop, when given, is
// read between the steps. A surface that cannot be sampled raises its error with "Surface
// N: " before it.
CrossingMap MapSceneCrossings(const Scene& scene, int32_t width, int32_t height, const std::atomic<bool>* stop);

}  // namespace app::solid
