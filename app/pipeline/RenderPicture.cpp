/*
 * Draws a scene into a square picture, rendering at Antialias times the size and averaging blocks
 * down when Antialias exceeds 1. PictureDrawing owns the full-size bitmap drawn_ and the reduced
 * smooth_. Draw renders either afresh or from the renderer's kept walk. RenderPicture builds a
 * drawing and a renderer for each call and takes the picture afterwards.
 */
#include "app/pipeline/RenderPicture.h"

#include "app/pipeline/Antialias.h"
#include "platform/base/Error.h"

namespace app {

PictureDrawing::PictureDrawing(PictureSpec spec) : spec_(spec) {
    // Size 400 with Antialias 3 draws into a 1200 by 1200 bitmap.
    if (spec.Size < 1 || spec.Antialias < 1 || spec.Antialias > kMaxAntialias)
        throw platform::Error("The picture's size or antialiasing is out of range");
    drawn_.SetSize(spec.Size * spec.Antialias, spec.Size * spec.Antialias);
    if (spec.Antialias > 1) smooth_.SetSize(spec.Size, spec.Size);
}

RenderResult PictureDrawing::Draw(Renderer& renderer, const Scene& scene,
                                  const platform::Bitmap24& texture, RenderObserver& observer,
                                  Walk walk) {
    // The kept path never reads texture and reports an error when the renderer kept no walk.
    RenderResult result = walk == Walk::Kept ? renderer.RenderView(scene, drawn_, observer)
                                             : renderer.Render(scene, texture, drawn_, observer);
    // A render that ends in an error skips the block average and leaves smooth_ as it was.
    if (result.Error == RenderError::None && spec_.Antialias > 1)
        DownsampleBlocks(drawn_, spec_.Antialias, smooth_);
    return result;
}

RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureSpec spec, RenderObserver& observer) {
    PictureDrawing drawing(spec);
    Renderer renderer;
    RenderedPicture done;
    done.Result = drawing.Draw(renderer, scene, texture, observer);
    done.Picture = drawing.TakePicture();
    return done;
}

RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureSpec spec) {
    SilentObserver silent;
    return RenderPicture(scene, texture, spec, silent);
}

}  // namespace app
