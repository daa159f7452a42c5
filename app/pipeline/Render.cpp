#include "app/pipeline/Render.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <cstring>

#include "app/pipeline/SceneParameters.h"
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

const char* const kAxisNames[4] = {"x(r,s)", "y(r,s)", "z(r,s)", "c(r,s)"};

std::string ExplainCompileFailure(int axis, const std::string& typed) {
    const graph3d::CompileProblem problem = graph3d::ExplainCompileError(typed);
    std::string words = kAxisNames[axis];
    if (problem.Position > 0) words += ", character " + std::to_string(problem.Position);
    return words + ": " + problem.Explanation;
}

// The same for an expression compiled with the scene's parameters put in: the problem is
// found in the text compiled and placed in the text typed.
std::string ExplainCompileFailure(int axis, const Scene& scene, const std::string& typed) {
    if (scene.Parameters.empty()) return ExplainCompileFailure(axis, typed);
    const graph3d::CompileProblem problem =
        graph3d::ExplainCompileError(ExpressionWithParameters(scene, typed));
    std::string words = kAxisNames[axis];
    const std::size_t position = TypedPosition(scene, typed, problem.Position);
    if (position > 0) words += ", character " + std::to_string(position);
    return words + ": " + problem.Explanation;
}

bool ColouringReadsPlaces(const Scene& scene) {
    return scene.Mesh.Every > 0 || (scene.Colouring.Source == ColourSource::Map &&
                                    scene.Colouring.By != ColourValue::Z);
}

std::string ExplainEvaluationFailure(const WalkFailure& failure, const std::string& what) {
    char where[96];
    std::snprintf(where, sizeof where, " at r = %.6g, s = %.6g", failure.R, failure.S);
    return std::string(kAxisNames[failure.Axis]) + ": " + what + where;
}

}  // namespace

Renderer::Renderer(int threads)
    : walkBuffers_(MakeWalkBuffers()),
      paintBuffers_(MakePaintBuffers()),
      worker_(threads),
      colouring_(std::make_unique<ColouringBuffers>()) {}

bool Renderer::CompileScene(const Scene& scene, RenderResult& result) {
    graph3d::ErrorText error;
    const std::string* texts[3] = {&scene.X, &scene.Y, &scene.Z};
    graph3d::PostfixProgram* programs[3] = {&programs_.X, &programs_.Y, &programs_.Z};
    for (int axis = 0; axis < 3; ++axis) {
        graph3d::CompileExpression(ExpressionWithParameters(scene, *texts[axis]), *programs[axis],
                                   error);
        if (!error.Empty()) {
            result.Explanation = ExplainCompileFailure(axis, scene, *texts[axis]);
            result.Error = RenderError::Message;
            result.ErrorText = error.CStr();
            return false;
        }
    }
    if (scene.Colouring.Source == ColourSource::Map &&
        scene.Colouring.By == ColourValue::Expression) {
        graph3d::CompileExpression(ExpressionWithParameters(scene, scene.Colouring.Expression),
                                   colouring_->Program, error);
        if (!error.Empty()) {
            result.Explanation = ExplainCompileFailure(3, scene, scene.Colouring.Expression);
            result.Error = RenderError::Message;
            result.ErrorText = error.CStr();
            return false;
        }
    }
    return true;
}

RenderResult Renderer::Render(const Scene& scene, const platform::Bitmap24& texture,
                              platform::Bitmap24& picture, RenderObserver& observer) {
    RenderResult result;
    mesh_.PatchCount = 1;
    keptRecords_ = 0;
    ++meshFillings_;
    try {
        Run(scene, texture, picture, observer, result);
    } catch (const platform::Error& e) {
        result.Error = RenderError::Fault;
        result.ErrorText = e.what();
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

    // The parameters first: the expressions are compiled with their values.
    if (const std::string problem = SceneParameterProblem(scene); !problem.empty()) {
        result.Error = RenderError::Message;
        result.ErrorText = problem;
        return;
    }
    // The expressions as typed, blanks taken out.
    graph3d::ErrorText error;
    if (!CompileScene(scene, result)) return;
    // With a step of 0 the positions never move and the walk would not end.
    if (scene.RMin == scene.RMax) return fail(kTextEqualBoundsR);
    if (scene.SMin == scene.SMax) return fail(kTextEqualBoundsS);

    input.Programs = &programs_;
    input.Texture = &texture;
    // A colouring other than the texture reads no texel; the walk still reads one per
    // corner, from a white texture of the window's size when the one given is smaller.
    const bool ownColours = scene.Colouring.Source != ColourSource::Texture;
    if (ownColours && (texture.Width() < width || texture.Height() < height) &&
        static_cast<int64_t>(width) * height <= 4 * static_cast<int64_t>(MaxPatches) &&
        width > 0 && height > 0) {
        if (blankTexture_.Width() != width || blankTexture_.Height() != height) {
            blankTexture_.SetSize(width, height);
            graph3d::FillImage(blankTexture_, 255, 255, 255);
        }
        input.Texture = &blankTexture_;
    }
    if (ColouringReadsPlaces(scene)) input.Places = colouring_->Places.Data();
    input.Width = width;
    input.Height = height;
    input.Eye = camera.Eye;
    input.Observer = &observer;
    input.LightBothSides = scene.LightBothSides;
    input.SkipUndefined = scene.SkipUndefinedCells;
    WalkFailure failure;
    input.Failure = &failure;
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
        return fail(walkError);
    }

    const int32_t count = mesh_.Records();
    ColouringInput colouring;
    colouring.Colours = &scene.Colouring;
    colouring.Program = &colouring_->Program;
    colouring.Vars = input.Vars;
    colouring.R = input.R;
    colouring.S = input.S;
    colouring.SkipUndefined = scene.SkipUndefinedCells;
    const ColouringOutcome coloured =
        ColourRecords(mesh_.PatchList, count, colouring_->Places.Data(), colouring, *colouring_);
    if (coloured.Error != graph3d::kNoError) {
        char where[96];
        std::snprintf(where, sizeof where, " at r = %.6g, s = %.6g", coloured.R, coloured.S);
        result.Explanation =
            std::string(kAxisNames[3]) + ": " + graph3d::ExplanationOf(coloured.Error) + where;
        const bool fault = coloured.Error == graph3d::kFloatOverflow ||
                           coloured.Error == graph3d::kFloatInvalid ||
                           coloured.Error == graph3d::kFloatDivisionByZero;
        result.Error = fault ? RenderError::Fault : RenderError::Message;
        result.ErrorText = graph3d::ErrorTextOf(coloured.Error);
        observer.ShowProgress(false);
        return;
    }
    result.HasColourRange = coloured.HasRange;
    result.ColourRangeMin = coloured.RangeMin;
    result.ColourRangeMax = coloured.RangeMax;
    if (scene.Mesh.Every > 0)
        MarkMeshEdges(colouring_->Places.Data(), count, input.R, input.S, scene.Mesh.Every,
                      colouring_->Edges.Data());

    observer.Progress(100);
    observer.ShowProgress(false);
    if (KeepWalk) {
        KeepWalkedRecords(scene, texture);
        walkedColours_ = coloured;
    }
    PaintOrder* order = OrderBuffer(*paintBuffers_);
    for (int32_t k = 1; k <= count; ++k) order[k] = PaintOrder{mesh_.PatchList[k].DepthKey, k};
    SortAndPaint(count, camera, map, picture, observer, result, scene.Mesh);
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
                            RenderObserver& observer, RenderResult& result, const MeshLines& lines,
                            bool keysFromEye) {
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
    if (lines.Every > 0) {
        target.MeshEdges = colouring_->Edges.Data();
        target.MeshColour =
            TexelColour{lines.LineColour.Red, lines.LineColour.Green, lines.LineColour.Blue};
    }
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
