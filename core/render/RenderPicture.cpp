/*
 * Draws one square picture of a scene. PictureDrawing holds a raster at Antialias times the size
 * and, with antialiasing, a second one at the size itself; Draw renders into the first and
 * averages it into the second. RenderPicture runs one drawing with a renderer of its own, takes
 * the picture out and draws the overlays on it.
 */
#include "core/render/RenderPicture.h"

#include "core/render/Antialias.h"
#include "core/render/PictureOverlays.h"
#include "platform/base/Error.h"

namespace app {

PictureDrawing::PictureDrawing(PictureRequest request) : request_(request) {
    if (request.Size < 1 || request.Antialias < 1 || request.Antialias > kMaxAntialias)
        throw platform::Error("The picture's size or antialiasing is out of range");
    // Size 2000 with Antialias 2 gives a 4000 by 4000 raster to draw into and a 2000 by 2000 one
    // to average into.
    drawn_.SetSize(request.Size * request.Antialias, request.Size * request.Antialias);
    if (request.Antialias > 1) smooth_.SetSize(request.Size, request.Size);
}

RenderResult PictureDrawing::Draw(Renderer& renderer, const Scene& scene,
                                  const platform::Bitmap24& texture, RenderObserver& observer,
                                  Walk walk) {
    RenderResult result = walk == Walk::Kept ? renderer.RenderView(scene, drawn_, observer)
                                             : renderer.Render(scene, texture, drawn_, observer);
    // Only a render without an error is averaged. A stopped render carries no error, so it is
    // averaged as far as it was drawn.
    if (result.Error == RenderError::None && request_.Antialias > 1)
        DownsampleBlocks(drawn_, request_.Antialias, smooth_);
    return result;
}

RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureRequest request, RenderObserver& observer) {
    PictureDrawing drawing(request);
    Renderer renderer;
    RenderedPicture done;
    done.Result = drawing.Draw(renderer, scene, texture, observer);
    // Taken before the overlays, so they are drawn on the final picture at its own size rather
    // than on the large raster.
    done.Picture = drawing.TakePicture();
    // What the scene asks to be drawn over it, at the picture's own size as the command
    // line draws it.
    if (done.Result.Finished && done.Result.Error == RenderError::None)
        DrawPictureOverlays(done.Picture, scene, renderer.Mesh().PatchList + 1, done.Result.Records,
                            done.Result);
    return done;
}

RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureRequest request) {
    SilentObserver silent;
    return RenderPicture(scene, texture, request, silent);
}

}  // namespace app
