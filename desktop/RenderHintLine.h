#pragma once
// The hints of a finished picture (RenderHints) as the view's hint line shows them.
#include <cstdint>
#include <string>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "platform/base/Bitmap24.h"

namespace app {

// The hint lines of the picture renderer has just drawn for scene (result its result), each
// broken into lines that fit the view's width; "" when there is nothing to say or the render did not finish. The renderer must
// be idle: its records are read.
std::string RenderHintText(const Scene& scene, const Renderer& renderer,
                           const RenderResult& result, const platform::Bitmap24& picture);

}  // namespace app
