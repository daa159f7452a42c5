#pragma once
// A picture of a surface's (r, s) domain: r across from its lower limit on the left, s up
// from its lower limit at the bottom; the crossing curves in red, each pinch point as a
// blue dot, on a pale ground with a frame.
#include "core/solid/Crossings.h"
#include "core/solid/SurfaceGrid.h"
#include "platform/base/Bitmap24.h"

namespace app::solid {

// Draws report over the whole of picture (which keeps its size; at least 8 by 8 pixels)
// for a surface with domain's limits. The first triangle's side of each segment is drawn,
// and for a surface crossing itself (sameSurface) the other side's too.
void DrawDomainMap(const CrossingReport& report, const SurfaceGrid& domain, bool sameSurface,
                   platform::Bitmap24& picture);

}  // namespace app::solid
