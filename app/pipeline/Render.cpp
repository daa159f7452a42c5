#include "app/pipeline/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>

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

const char* const kAxisNames[3] = {"x(r,s)", "y(r,s)", "z(r,s)"};

std::string ExplainCompileFailure(int axis, const std::string& typed) {
    const graph3d::CompileProblem problem = graph3d::ExplainCompileError(typed);
    std::string words = kAxisNames[axis];
    if (problem.Position > 0) words += ", character " + std::to_string(problem.Position);
    return words + ": " + problem.Explanation;
}

std::string ExplainEvaluationFailure(const WalkFailure& failure, const std::string& what) {
    char where[96];
    std::snprintf(where, sizeof where, " at r = %.6g, s = %.6g", failure.R, failure.S);
    return std::string(kAxisNames[failure.Axis]) + ": " + what + where;
}

// Whether a grid is far below the mesh's capacity without counting it: the walk goes about
// one column and one row past the window, and with steps that are not tiny against the
// positions (at least 2^-30 of them) rounding moves a column's or a row's end by far less
// than a step, so twice the window plus two each way is a safe bound. Counting costs about
// a millisecond for the default grid; it is left for grids near the capacity. The walk
// still stops at the capacity itself whatever this says.
bool PlainlyWithinCapacity(const ParamRange& r, const ParamRange& s, int32_t width,
                           int32_t height) {
    auto stepIsCoarse = [](const ParamRange& range) {
        const double largest = std::max(std::fabs(range.Min), std::fabs(range.Max));
        return std::fabs(range.Step) >= std::ldexp(largest, -30);
    };
    const int64_t bound = 2 * (static_cast<int64_t>(width) + 2) * (static_cast<int64_t>(height) + 2);
    return bound <= MaxPatches && stepIsCoarse(r) && stepIsCoarse(s);
}

}  // namespace

Renderer::Renderer(int threads)
    : walkBuffers_(MakeWalkBuffers()), paintBuffers_(MakePaintBuffers()), worker_(threads) {}

RenderResult Renderer::Render(const Scene& scene, const platform::Bitmap24& texture,
                              platform::Bitmap24& picture, RenderObserver& observer) {
    RenderResult result;
    mesh_.PatchCount = 1;
    keptRecords_ = 0;
    ++meshFillings_;
    stage_ = RenderStage::Setup;
    try {
        Run(scene, texture, picture, observer, result);
    } catch (const platform::Error& e) {
        result.Error = RenderError::Fault;
        result.ErrorText = e.what();
        if (result.Explanation.empty()) result.Explanation = ExplainPlatformError(e.what(), stage_);
    }
    result.Records = mesh_.Records();
    return result;
}

void Renderer::BeginPicture(const Scene& scene, platform::Bitmap24& picture,
                            RenderObserver& observer, graph3d::PixelMap& map,
                            graph3d::Camera& camera) {
    graph3d::SetWindow(map, picture.Width(), picture.Height(), scene.WinX1, scene.WinX2,
                       scene.WinY1, scene.WinY2);
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    observer.ShowProgress(true);
    graph3d::FillImage(picture, scene.Background.Red, scene.Background.Green,
                       scene.Background.Blue);
}

void Renderer::Run(const Scene& scene, const platform::Bitmap24& texture,
                   platform::Bitmap24& picture, RenderObserver& observer, RenderResult& result) {
    const auto walkStart = std::chrono::steady_clock::now();
    auto fail = [&result](const char* text) {
        result.Error = RenderError::Message;
        result.ErrorText = text;
    };

    graph3d::PixelMap map;
    graph3d::Camera camera;
    // The light direction cannot fault, so it may follow the gauge and the fill.
    BeginPicture(scene, picture, observer, map, camera);
    WalkInput input;
    input.LightDir = graph3d::LightDirection(scene.AlfaLight, scene.BetaLight);
    input.Vars.T = scene.T;

    const int32_t width = scene.TextureWidth;
    const int32_t height = scene.TextureHeight;
    input.R = ParamRange{scene.RMin, scene.RMax, GridStep(scene.RMin, scene.RMax, width)};
    input.S = ParamRange{scene.SMin, scene.SMax, GridStep(scene.SMin, scene.SMax, height)};
    // N only scales the gauge; a window too large for 32 bits wraps instead of being
    // undefined, and the walk stops long before such a grid anyway.
    input.CellTarget =
        static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));

    // The expressions as typed, blanks taken out.
    graph3d::ErrorText error;
    const std::string* texts[3] = {&scene.X, &scene.Y, &scene.Z};
    graph3d::PostfixProgram* programs[3] = {&programs_.X, &programs_.Y, &programs_.Z};
    for (int axis = 0; axis < 3; ++axis) {
        try {
            graph3d::CompileExpression(graph3d::RemoveBlanks(*texts[axis]), *programs[axis], error);
        } catch (const platform::FloatError&) {
            // A number written out beyond the range of a 64-bit float.
            result.Explanation = std::string(kAxisNames[axis]) +
                                 ": a number in the expression is beyond the range of 64-bit "
                                 "numbers (about 1.8e308)";
            throw;
        }
        if (!error.Empty()) {
            result.Explanation = ExplainCompileFailure(axis, *texts[axis]);
            return fail(error.CStr());
        }
    }
    // With a step of 0 the positions never move and the walk would not end.
    if (scene.RMin == scene.RMax) return fail(kTextEqualBoundsR);
    if (scene.SMin == scene.SMax) return fail(kTextEqualBoundsS);

    // The grid must fit the texture picture and the mesh; both are known before the walk,
    // so neither a small texture nor a large window costs a walk of the whole surface
    // first. The texture's error keeps the text a walk would end with (the walk reads a
    // texel of every column and row of the window); the line in English gives the sizes.
    if (texture.Width() < width || texture.Height() < height) {
        result.Error = RenderError::Fault;
        result.ErrorText = platform::kScanLineText;
        result.Explanation = ExplainSmallTexture(width, height, texture.Width(), texture.Height());
        return;
    }
    if (!PlainlyWithinCapacity(input.R, input.S, width, height) &&
        CountGridCells(input.R, input.S, width, height, MaxPatches) > MaxPatches) {
        result.Explanation = ExplainTooManyCells(width, height, MaxPatches);
        return fail(kTextTooManyCells);
    }

    input.Programs = &programs_;
    input.Texture = &texture;
    input.Width = width;
    input.Height = height;
    input.Eye = camera.Eye;
    input.Observer = &observer;
    input.LightBothSides = scene.LightBothSides;
    input.SkipUndefined = scene.SkipUndefinedCells;
    WalkFailure failure;
    input.Failure = &failure;
    stage_ = RenderStage::Walk;
    const char* walkError = nullptr;
    try {
        walkError = WalkSurface(input, mesh_, *walkBuffers_, worker_, error, result.SkippedCells);
    } catch (const platform::FloatError&) {
        if (failure.Axis >= 0)
            result.Explanation = ExplainEvaluationFailure(failure, "no value can be computed");
        throw;
    }
    result.WalkMs = MillisecondsSince(walkStart);
    // Asked once more after the walk's last chunk: the sort of the largest grid takes a
    // while too.
    if (walkError == kWalkStopped || (walkError == nullptr && observer.StopRequested())) {
        result.Stopped = true;
        observer.ShowProgress(false);
        return;
    }
    if (walkError != nullptr) {
        if (failure.Axis >= 0)
            result.Explanation = ExplainEvaluationFailure(failure, graph3d::ExplanationOf(error.Code()));
        else if (walkError == kTextTooManyCells)
            result.Explanation = ExplainTooManyCells(width, height, MaxPatches);
        return fail(walkError);
    }

    observer.Progress(100);
    observer.ShowProgress(false);
    stage_ = RenderStage::Paint;
    if (KeepWalk) KeepWalkedRecords(scene, texture);
    const int32_t count = mesh_.Records();
    PaintOrder* order = OrderBuffer(*paintBuffers_);
    for (int32_t k = 1; k <= count; ++k) order[k] = PaintOrder{mesh_.PatchList[k].DepthKey, k};
    SortAndPaint(count, camera, map, picture, observer, result);
}

const PaintOrder* Renderer::PaintedOrder() const { return OrderBuffer(*paintBuffers_); }

namespace {

// The order of painting made while the other threads map the corners: the keys of the
// eye where they are wanted, then the sort, timed.
struct SortStep {
    PaintOrder* Order = nullptr;
    int32_t Count = 0;
    const SurfacePatch* Records = nullptr;  // the records to key from Eye, or none
    graph3d::Point3 Eye;
    RenderObserver* Observer = nullptr;
    RenderResult* Result = nullptr;
    double Ms = 0;
    static void Run(void* context) {
        SortStep& step = *static_cast<SortStep*>(context);
        if (step.Records != nullptr) {
            // A key beyond the float range ends the pass there, with the records before it.
            for (int32_t k = 1; k <= step.Count; ++k) {
                step.Order[k] = PaintOrder{DepthKeyOf(step.Eye, step.Records[k].P0), k};
                step.Result->Records = k;
            }
            step.Observer->Progress(100);
            step.Observer->ShowProgress(false);
        }
        const auto start = std::chrono::steady_clock::now();
        SortPaintOrder(step.Order, 1, step.Count);
        step.Ms = MillisecondsSince(start);
    }
};

}  // namespace

void Renderer::SortAndPaint(int32_t count, const graph3d::Camera& camera,
                            const graph3d::PixelMap& map, platform::Bitmap24& picture,
                            RenderObserver& observer, RenderResult& result, bool keysFromEye) {
    const auto start = std::chrono::steady_clock::now();
    SortStep sort;
    sort.Order = OrderBuffer(*paintBuffers_);
    sort.Count = count;
    if (keysFromEye) {
        sort.Records = mesh_.PatchList;
        sort.Eye = camera.Eye;
        sort.Observer = &observer;
        sort.Result = &result;
    }
    if (scratch_.Width() < picture.Width() || scratch_.Height() < picture.Height())
        scratch_.SetSize(picture.Width(), picture.Height());
    PaintTarget target;
    target.Picture = &picture;
    target.Scratch = &scratch_;
    target.Camera = &camera;
    target.Map = &map;
    PaintCounts counts;
    try {
        PaintPatches(mesh_.PatchList, count, sort.Order, count, WhileMapping{SortStep::Run, &sort},
                     target, *paintBuffers_, worker_, &observer, counts, Repaints, PaintMapping,
                     meshFillings_);
    } catch (...) {
        result.SortMs = sort.Ms;
        result.Triangles = counts.Triangles;
        result.Repaints = counts.Repaints;
        throw;
    }
    // The sort ran inside the pass, while the corners were mapped.
    result.SortMs = sort.Ms;
    result.Triangles = counts.Triangles;
    result.Repaints = counts.Repaints;
    result.PaintMs = MillisecondsSince(start) - sort.Ms;
    result.Stopped = counts.Stopped;
    result.Finished = !counts.Stopped;
}

RenderResult Render(const Scene& scene, const platform::Bitmap24& texture,
                    platform::Bitmap24& picture, RenderObserver& observer) {
    Renderer renderer;
    return renderer.Render(scene, texture, picture, observer);
}

}  // namespace app
