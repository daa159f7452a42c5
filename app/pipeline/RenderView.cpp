// Another view of the surface the last render walked: the kept records in walk order get
// the depth keys of the new eye, then the sort and the painter pass run as in Render. The
// walk reads neither the eye nor the picture window nor the background, so the records are
// those a new walk would make, and the picture, the counts and the errors are Render's.
#include <chrono>
#include <cstring>

#include "app/pipeline/Render.h"
#include "graph3d/view/Camera.h"
#include "graph3d/view/PixelMap.h"
#include "graph3d/view/Raster.h"
#include "platform/base/Error.h"

namespace app {

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Compared bit for bit: -0 and 0 may walk differently.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether two scenes give the same walk: the same expressions and their t, limits, light,
// grid and the options the walk follows (the shading of the far side, the undefined cells).
bool SameWalk(const Scene& a, const Scene& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z && SameBits(a.RMin, b.RMin) &&
           SameBits(a.RMax, b.RMax) && SameBits(a.SMin, b.SMin) && SameBits(a.SMax, b.SMax) &&
           SameBits(a.AlfaLight, b.AlfaLight) && SameBits(a.BetaLight, b.BetaLight) &&
           a.TextureWidth == b.TextureWidth && a.TextureHeight == b.TextureHeight &&
           a.LightBothSides == b.LightBothSides && a.SkipUndefinedCells == b.SkipUndefinedCells &&
           SameBits(a.T, b.T);
}

}  // namespace

void Renderer::KeepWalkedRecords(const Scene& scene, const platform::Bitmap24& texture) {
    keptRecords_ = mesh_.Records();
    walkedScene_ = scene;
    walkedTexture_ = texture;
}

const SurfacePatch* Renderer::WalkRecords() const {
    return keptRecords_ > 0 ? mesh_.PatchList + 1 : nullptr;
}

bool Renderer::CanRedraw(const Scene& scene, const platform::Bitmap24& texture) const {
    return keptRecords_ > 0 && SameWalk(scene, walkedScene_) && texture == walkedTexture_;
}

RenderResult Renderer::RenderView(const Scene& scene, const platform::Bitmap24& texture,
                                  platform::Bitmap24& picture, RenderObserver& observer) {
    if (!CanRedraw(scene, texture)) return Render(scene, texture, picture, observer);
    return RenderView(scene, picture, observer);
}

RenderResult Renderer::RenderView(const Scene& scene, platform::Bitmap24& picture,
                                  RenderObserver& observer) {
    RenderResult result;
    if (keptRecords_ == 0) {
        result.Error = RenderError::Message;
        result.ErrorText = kTextNoKeptWalk;
        return result;
    }
    try {
        Redraw(scene, picture, observer, result);
    } catch (const platform::Error& e) {
        // The kept records stay valid: another eye may draw them.
        result.Error = RenderError::Fault;
        result.ErrorText = e.what();
    }
    return result;
}

void Renderer::Redraw(const Scene& scene, platform::Bitmap24& picture, RenderObserver& observer,
                      RenderResult& result) {
    const auto walkStart = std::chrono::steady_clock::now();
    // The steps of Render up to the walk, so that a fault arises at the same step; the
    // compilation and the limits passed when the records were walked.
    graph3d::PixelMap map;
    graph3d::Camera camera;
    BeginPicture(scene, picture, observer, map, camera);
    if (observer.StopRequested()) {
        result.Stopped = true;
        observer.ShowProgress(false);
        return;
    }

    // The records themselves stay as the walk left them; only the order of painting gets
    // the new keys, made while the other threads start mapping the corners (the walk
    // computes each record's key as it completes it; a key beyond the float range ends the
    // pass there, with the records before it).
    result.WalkMs = MillisecondsSince(walkStart);
    SortAndPaint(keptRecords_, camera, map, picture, observer, result, true);
}

}  // namespace app
