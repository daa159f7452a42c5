#pragma once
// A small picture of a solid for the desktop's export dialog: the mesh seen from the
// scene's view angles without perspective, fitted into the picture with a margin, each
// triangle flat-shaded by a light from the eye's side, nearest surface drawn (a depth
// buffer), on a pale ground.
#include <atomic>

#include "core/solid/TriangleMesh.h"
#include "platform/base/Bitmap24.h"

namespace app::solid {

// Draws mesh over the whole of picture (which keeps its size, at least 8 by 8 pixels) as
// seen from the horizontal and vertical view angles in degrees. stop, when given, is read
// every few thousand triangles: SolidStopped once it is true.
void DrawSolidPreview(const TriangleMesh& mesh, double alfaView, double betaView, platform::Bitmap24& picture,
                      const std::atomic<bool>* stop = nullptr);

}  // namespace app::solid
