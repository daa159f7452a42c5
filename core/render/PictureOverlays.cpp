/*
 * Draws the overlays over a finished picture: the axes around the records if asked for, then a
 * colour bar for the first shown map-coloured surface, labelled in black or white depending on how
 * light the background is.
 */
#include "core/render/PictureOverlays.h"

#include "core/render/ColourBar.h"
#include "core/render/SurfacePlaces.h"

namespace app {

const Colouring* FirstMapColouring(const Scene& scene) {
    // The scene's own surface is checked before MoreSurfaces, in their order, and hidden surfaces
    // are passed over.
    if (scene.Shown && scene.Colouring.Source == ColourSource::Map) return &scene.Colouring;
    for (const SceneSurface& surface : scene.MoreSurfaces)
        if (surface.Shown && surface.Colouring.Source == ColourSource::Map) return &surface.Colouring;
    return nullptr;
}

Colour InkOn(const Colour& background) {
    // The weights sum to 1000, so light is the brightness scaled by 1000; grey 128,128,128 gives
    // 128000 and gets black ink.
    const int light = 299 * background.Red + 587 * background.Green + 114 * background.Blue;
    return light >= 128 * 1000 ? Colour{0, 0, 0} : Colour{255, 255, 255};
}

bool DrawPictureOverlays(platform::Bitmap24& picture, const Scene& scene,
                         const SurfacePatch* records, int32_t count, const RenderResult& result) {
    if (scene.Axes) DrawAxesOver(picture, scene, records, count, graph3d::AxesKind::Axes);
    if (!scene.ColourBar) return true;
    const Colouring* mapped = FirstMapColouring(scene);
    // The axes may already be drawn when this returns false.
    if (mapped == nullptr || !result.HasColourRange) return false;
    DrawColourBar(picture, mapped->Map, result.ColourRangeMin, result.ColourRangeMax,
                  InkOn(scene.Background));
    return true;
}

}  // namespace app
