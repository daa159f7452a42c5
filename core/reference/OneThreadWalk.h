#pragma once
// The walk with one evaluation at a time on the calling thread: the reference the
// two-thread walk (WalkSurface) must match record for record, in progress and in outcome.
#include "core/render/Walk.h"

namespace app {

WalkOutcome WalkSurfaceOneThread(const WalkInput& input, SurfaceMesh& mesh);

}  // namespace app
