#pragma once
// From the document the user edits to the Scene a render draws.
#include <cstddef>

#include "app/pipeline/Scene.h"
#include "app/scene/SceneDocument.h"

namespace app {

// The render input of one surface of document: its fields read as Start reads them (in the
// panel's reading order; raises FieldError at the first field that is no number, and
// platform::FloatError for a number beyond the float range), its grid, the background and
// every option of kSceneOptions. Every member of Scene the document describes is set here
// and nowhere else.
Scene RenderSceneOf(const SceneDocument& document, std::size_t surface = 0);

}  // namespace app
