#pragma once
// From the document the user edits to the Scene a render draws.
#include "core/render/Scene.h"
#include "core/scene/SceneDocument.h"

namespace app {

// The render input of document: the first surface's fields read as Start reads them (in
// the panel's reading order; raises FieldError at the first field that is no number, and
// platform::FloatError for a number beyond the float range), its grid, colouring and mesh
// lines; each further surface into Scene::MoreSurfaces, read the same way (a FieldError
// there says "Surface N: " first); the background, every option of kSceneOptions and the
// named parameters. Every member of Scene the document describes is set here and nowhere
// else. Further surfaces get no texture picture of their own here: the render then gives
// them the scene's.
Scene RenderSceneOf(const SceneDocument& document);

}  // namespace app
