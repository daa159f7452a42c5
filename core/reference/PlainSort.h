#pragma once
// The plain sort of whole records, kept as the reference the order of painting is checked
// and measured against: the shipped programs sort (key, index) places instead.
#include <cstdint>

#include "core/render/SurfaceMesh.h"

namespace app {

// Sorts list[L..R] in place by DepthKey, smallest first, exchanging whole records, with the
// partition SortPaintOrder uses: the records end in the order SortPaintOrder leaves their
// places in.
void SortPatches(SurfacePatch* list, int32_t L, int32_t R);

}  // namespace app
