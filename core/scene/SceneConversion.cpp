/*
 * Builds the render's Scene from the edited document. The first surface's texts are parsed
 * straight into the Scene along with its grid, colouring, mesh and visibility. Each further
 * surface is parsed the same way into a SceneSurface. The scene-wide values (background, options,
 * parameters, overlays) are then copied over.
 */
#include "core/scene/SceneConversion.h"

namespace app {

namespace {

// The fields of a further surface: its expressions and limits, read as the first
// surface's are; the scene's own fields (window, view, light) are the first surface's.
SceneSurface SurfaceOf(const SceneDocument& document, std::size_t index) {
    // All the texts are parsed into a throwaway Scene. That includes the scene-wide window, view
    // and light, which TextsOf takes from the document whatever the index. Only the surface's
    // expressions and limits are kept from it.
    Scene fields;
    try {
        ReadSceneTexts(TextsOf(document, index), fields);
    } catch (const FieldError& error) {
        // Rethrown carrying index, so the message names the further surface instead of looking
        // like an error in the first.
        throw FieldError(error, index);
    }
    const SurfaceDocument& shape = document.Surfaces[index];
    SceneSurface surface;
    surface.X = fields.X;
    surface.Y = fields.Y;
    surface.Z = fields.Z;
    surface.RMin = fields.RMin;
    surface.RMax = fields.RMax;
    surface.SMin = fields.SMin;
    surface.SMax = fields.SMax;
    surface.TextureWidth = shape.GridWidth;
    surface.TextureHeight = shape.GridHeight;
    surface.Colouring = shape.Colours;
    surface.Mesh = shape.Mesh;
    surface.Shown = shape.Shown;
    return surface;
}

}  // namespace

Scene RenderSceneOf(const SceneDocument& document) {
    Scene scene;
    ReadSceneTexts(TextsOf(document, 0), scene);
    const SurfaceDocument& first = document.Surfaces.at(0);
    scene.TextureWidth = first.GridWidth;
    scene.TextureHeight = first.GridHeight;
    scene.Colouring = first.Colours;
    scene.Mesh = first.Mesh;
    scene.Shown = first.Shown;
    for (std::size_t index = 1; index < document.Surfaces.size(); ++index)
        scene.MoreSurfaces.push_back(SurfaceOf(document, index));
    scene.Background = document.Background;
    // Each kSceneOptions row pairs the document's switch with the Scene's through member pointers,
    // so a new row is copied here with no change to this loop.
    for (const SceneOptionInfo& option : kSceneOptions)
        scene.*option.RenderMember = document.Options.*option.Member;
    scene.Parameters = document.Parameters;
    scene.Axes = document.Axes;
    scene.ColourBar = document.ColourBar;
    return scene;
}

}  // namespace app
