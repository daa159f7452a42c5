/*
 * Finds the window that fits every surface by drawing a coarsened copy of the scene into a scratch
 * picture with a silent observer. It then locates where the surfaces landed and widens that extent
 * by the fit margin.
 */
#include "desktop/ZoomToFitCommand.h"

#include <algorithm>

#include "core/render/Render.h"
#include "core/render/RenderObserver.h"

namespace app {

std::optional<PictureWindow> FittedWindow(const Scene& scene, const platform::Bitmap24& texture,
                                          int32_t pictureWidth, int32_t pictureHeight) {
    Scene coarse = scene;
    // Only grids larger than kFitGridSide are cut: 461 becomes 120, while 80 stays 80.
    coarse.TextureWidth = std::min(coarse.TextureWidth, kFitGridSide);
    coarse.TextureHeight = std::min(coarse.TextureHeight, kFitGridSide);
    // Every further surface is capped as well, so none walks its full grid.
    for (SceneSurface& surface : coarse.MoreSurfaces) {
        surface.TextureWidth = std::min(surface.TextureWidth, kFitGridSide);
        surface.TextureHeight = std::min(surface.TextureHeight, kFitGridSide);
    }
    // A renderer of its own: the view's belongs to the render thread.
    Renderer renderer(1);
    platform::Bitmap24 scratch(pictureWidth, pictureHeight);
    RenderObserver silent;
    const RenderResult result = renderer.Render(coarse, texture, scratch, silent);
    // A walk with no records leaves nothing to place, so no window is given.
    if (result.Records <= 0) return std::nullopt;
    const SurfacePlaces places = FindSurfacePlaces(coarse, renderer.Mesh().PatchList + 1,
                                                   result.Records, pictureWidth, pictureHeight);
    PictureWindow window;
    if (!ZoomToFit(places, pictureWidth, pictureHeight, kFitMargin, window)) return std::nullopt;
    return window;
}

}  // namespace app
