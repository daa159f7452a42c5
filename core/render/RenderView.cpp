// Another view of the surface the last render walked: the kept records in walk order get
// the depth keys of the new eye, then the sort and the painter pass run as in Render. The
// walk reads neither the eye nor the picture window nor the background, so the records are
// those a new walk would make, and the picture, the counts and the errors are Render's.
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "core/render/Render.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/base/Error.h"

namespace app {

namespace {

double ViewMillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Compared bit for bit: -0 and 0 may walk differently.
bool SameDoubleBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameTexture(const std::shared_ptr<const platform::Bitmap24>& a,
                 const std::shared_ptr<const platform::Bitmap24>& b) {
    return a == b || (a && b && *a == *b);
}

bool SameSurfaces(const std::vector<SceneSurface>& a, const std::vector<SceneSurface>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const SceneSurface& p = a[i];
        const SceneSurface& q = b[i];
        if (!(p.X == q.X && p.Y == q.Y && p.Z == q.Z && SameDoubleBits(p.RMin, q.RMin) &&
              SameDoubleBits(p.RMax, q.RMax) && SameDoubleBits(p.SMin, q.SMin) && SameDoubleBits(p.SMax, q.SMax) &&
              p.TextureWidth == q.TextureWidth && p.TextureHeight == q.TextureHeight &&
              SameTexture(p.Texture, q.Texture) && p.Colouring == q.Colouring &&
              p.Mesh == q.Mesh && p.Shown == q.Shown))
            return false;
    }
    return true;
}

// Whether two scenes give the same walk: the same expressions, limits, light and grid, of
// every surface.
bool SameWalk(const Scene& a, const Scene& b) {
    return SameSurfaces(a.MoreSurfaces, b.MoreSurfaces) && a.X == b.X && a.Y == b.Y &&
           a.Z == b.Z && SameDoubleBits(a.RMin, b.RMin) &&
           SameDoubleBits(a.RMax, b.RMax) && SameDoubleBits(a.SMin, b.SMin) && SameDoubleBits(a.SMax, b.SMax) &&
           SameDoubleBits(a.AlfaLight, b.AlfaLight) && SameDoubleBits(a.BetaLight, b.BetaLight) &&
           a.TextureWidth == b.TextureWidth && a.TextureHeight == b.TextureHeight &&
           SameDoubleBits(a.T, b.T) && a.LightBothSides == b.LightBothSides &&
           a.SkipUndefinedCells == b.SkipUndefinedCells && a.Colouring == b.Colouring &&
           a.Mesh == b.Mesh && a.Parameters == b.Parameters && a.Shown == b.Shown;
}

}  // namespace

void Renderer::KeepWalkedRecords(const Scene& scene, const platform::Bitmap24& texture,
                                 bool cellsSkipped) {
    keptRecords_ = mesh_.Records();
    walkedScene_ = scene;
    walkedTexture_ = texture;
    // Each surface's columns: every one holds as many cells as the walk's first, so the
    // surface's records are a grid of them unless cells were left out.
    previewGrids_.clear();
    previewOf_ = 0;
    if (cellsSkipped) return;
    int32_t first = 0;
    for (std::size_t i = 0; i < surfaceEnds_.size(); ++i) {
        const bool own = i == 0;
        const SceneSurface* more = own ? nullptr : &scene.MoreSurfaces[i - 1];
        const double sMin = own ? scene.SMin : more->SMin;
        const double sMax = own ? scene.SMax : more->SMax;
        const int32_t height = own ? scene.TextureHeight : more->TextureHeight;
        int64_t rows = -1;
        try {
            rows = CountGridRows(ParamRange{sMin, sMax, GridStep(sMin, sMax, height)}, MaxPatches);
        } catch (const platform::Error&) {
            rows = -1;  // the walk would have faulted first; no preview then
        }
        const int32_t records = surfaceEnds_[i] - first;
        if (rows <= 0 || records % rows != 0) {
            previewGrids_.clear();
            return;
        }
        previewGrids_.push_back(
            PreviewGrid{first, static_cast<int32_t>(rows), static_cast<int32_t>(records / rows)});
        first = surfaceEnds_[i];
    }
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
    if (keptRecords_ == 0) {
        RenderResult result;
        result.Error = RenderError::Message;
        result.ErrorText = kTextNoKeptWalk;
        return result;
    }
    return RedrawCatching(scene, picture, observer, WalkedRecords(keptRecords_), 1);
}

RenderResult Renderer::RenderPreview(const Scene& scene, const platform::Bitmap24& texture,
                                     platform::Bitmap24& picture, RenderObserver& observer,
                                     int32_t stride) {
    if (stride <= 1 || previewGrids_.empty() || !CanRedraw(scene, texture))
        return RenderView(scene, texture, picture, observer);
    if (previewOf_ != meshFillings_ || previewStride_ != stride) {
        if (PreviewRecordCount(previewGrids_, stride) > MaxSceneRecords)
            return RenderView(scene, texture, picture, observer);
        previewCount_ = BuildPreviewRecords(mesh_.PatchList, previewGrids_, stride,
                                            previewRecords_.Data());
        previewOf_ = meshFillings_;
        previewStride_ = stride;
    }
    // Named apart from the walk's records (whose name is meshFillings_ alone) for the
    // painter's cache of shaded colours.
    const uint64_t id = meshFillings_ | (static_cast<uint64_t>(stride) << 48) | (1ull << 63);
    return RedrawCatching(scene, picture, observer,
                          DrawnRecords{previewRecords_.Data(), previewCount_, id, false}, stride);
}

RenderResult Renderer::RedrawCatching(const Scene& scene, platform::Bitmap24& picture,
                                      RenderObserver& observer, const DrawnRecords& drawn,
                                      int32_t stride) {
    RenderResult result;
    result.Stride = stride;
    try {
        Redraw(scene, picture, observer, result, drawn);
    } catch (const platform::Error& e) {
        // The kept records stay valid: another eye may draw them.
        result.Error = RenderError::Fault;
        result.ErrorText = e.what();
        result.Explanation = ExplainPlatformError(e.what(), stage_);
    }
    return result;
}

void Renderer::Redraw(const Scene& scene, platform::Bitmap24& picture, RenderObserver& observer,
                      RenderResult& result, const DrawnRecords& drawn) {
    const auto walkStart = std::chrono::steady_clock::now();
    // The steps of Render up to the walk, so that a fault arises at the same step; the
    // compilation and the limits passed when the records were walked.
    graph3d::PixelMap map;
    graph3d::Camera camera;
    stage_ = RenderStage::Setup;
    BeginPicture(scene, picture, observer, map, camera);
    stage_ = RenderStage::Paint;
    if (observer.StopRequested()) {
        result.Stopped = true;
        observer.ShowProgress(false);
        return;
    }

    // The records themselves stay as the walk left them; only the order of painting gets
    // the new keys, made while the other threads start mapping the corners (the walk
    // computes each record's key as it completes it; a key beyond the float range ends the
    // pass there, with the records before it).
    result.WalkMs = ViewMillisecondsSince(walkStart);
    result.HasColourRange = walkedColours_.HasRange;
    result.ColourRangeMin = walkedColours_.RangeMin;
    result.ColourRangeMax = walkedColours_.RangeMax;
    SortAndPaint(drawn, camera, map, picture, observer, result, true, scene.DepthTest);
}

}  // namespace app
