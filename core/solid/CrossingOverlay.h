#pragma once
// The crossing curves and pinch points drawn over a rendered picture of the same scene:
// each segment projected as the painter projects the surface, in red two pixels wide, and
// each pinch point as a blue dot. Drawn on top of everything: a crossing behind the
// surface shows through, which is where the user needs to see it.
#include "core/render/Scene.h"
#include "core/solid/Crossings.h"
#include "platform/base/Bitmap24.h"

namespace app::solid {

// picture is a render of scene (any size); nothing outside it is drawn.
void DrawCrossingsOver(const Scene& scene, const CrossingReport& report, platform::Bitmap24& picture);

}  // namespace app::solid
