/*
 * Builds the Scene one surface renders from the edited document: its texts, that surface's grid as
 * texture size, the background and the listed options.
 */
#include "app/scene/SceneConversion.h"

namespace app {

Scene RenderSceneOf(const SceneDocument& document, std::size_t surface) {
    Scene scene;
    ReadSceneTexts(TextsOf(document, surface), scene);
    // at() throws std::out_of_range when surface is past the document's surfaces.
    const SurfaceDocument& shape = document.Surfaces.at(surface);
    scene.TextureWidth = shape.GridWidth;
    scene.TextureHeight = shape.GridHeight;
    scene.Background = document.Background;
    // Each entry pairs a document member with its Scene member, so this one loop copies every
    // option.
    for (const SceneOptionInfo& option : kSceneOptions)
        scene.*option.RenderMember = document.Options.*option.Member;
    return scene;
}

}  // namespace app
