#pragma once
// A finished picture of a scene at a chosen size: drawn at Antialias times that size and
// each block averaged down (Antialias.h), so that every front end that saves a picture
// draws the same bytes for the same scene and size. Encoding the picture into a file is
// the caller's: the core links no picture library.
//
//   RenderedPicture done = RenderPicture(scene, texture, {2000, 2});
//   if (done.Result.Error == RenderError::None) Save(done.Picture);
#include <cstdint>
#include <utility>

#include "core/render/Render.h"
#include "platform/base/Bitmap24.h"

namespace app {

struct PictureRequest {
    int32_t Size = 500;     // the picture is Size by Size pixels
    int32_t Antialias = 1;  // drawn at Antialias times Size, each block then averaged
};

// The rasters of one picture size, kept from one drawing to the next (the frames of an
// animation reuse them).
class PictureDrawing {
public:
    // Raises platform::Error when the antialiasing is outside 1 to kMaxAntialias or the
    // size is not positive.
    explicit PictureDrawing(PictureRequest request);

    // How a drawing treats the renderer's last walk.
    enum class Walk {
        Afresh,  // Renderer::Render: the surface is walked again
        Kept,    // Renderer::RenderView from the kept walk (Renderer::KeepWalk); the
                 // texture is the kept walk's
    };

    // Draws scene with renderer and, when the render ends without an error, averages the
    // drawn raster down into Picture(). The result is the render's.
    RenderResult Draw(Renderer& renderer, const Scene& scene, const platform::Bitmap24& texture,
                      RenderObserver& observer, Walk walk = Walk::Afresh);

    // The picture of the last drawing, Size by Size pixels.
    const platform::Bitmap24& Picture() const { return request_.Antialias > 1 ? smooth_ : drawn_; }
    // The picture moved out (a large one is not copied); the drawing is then done with.
    platform::Bitmap24 TakePicture() { return std::move(request_.Antialias > 1 ? smooth_ : drawn_); }

private:
    PictureRequest request_;
    platform::Bitmap24 drawn_;   // Size times Antialias, square
    platform::Bitmap24 smooth_;  // Size, square; unused without antialiasing
};

struct RenderedPicture {
    RenderResult Result;
    platform::Bitmap24 Picture;  // as far as it was drawn when the render failed or stopped
};

// One picture with a renderer and rasters of its own, with what the scene asks to be drawn
// over it (PictureOverlays.h) once it is finished.
RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureRequest request, RenderObserver& observer);
RenderedPicture RenderPicture(const Scene& scene, const platform::Bitmap24& texture,
                              PictureRequest request);

}  // namespace app
