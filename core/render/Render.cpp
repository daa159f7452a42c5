#include "core/render/Render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>
#include <algorithm>

#include "core/render/SceneParameters.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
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

bool ColouringReadsPlaces(const Colouring& colouring, const MeshLines& lines) {
    return lines.Every > 0 ||
           (colouring.Source == ColourSource::Map && colouring.By != ColourValue::Z);
}

bool ColouredByExpression(const Colouring& colouring) {
    return colouring.Source == ColourSource::Map && colouring.By == ColourValue::Expression;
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
    : walkBuffers_(MakeWalkBuffers()),
      paintBuffers_(MakePaintBuffers()),
      worker_(threads),
      depthBuffers_(MakeDepthBuffers()),
      colouring_(std::make_unique<ColouringBuffers>()) {}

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
    graph3d::PixelMap map;
    graph3d::Camera camera;
    BeginPicture(scene, picture, observer, map, camera);
    if (!WalkSurfaces(scene, texture, camera, observer, result)) return;

    observer.Progress(100);
    observer.ShowProgress(false);
    stage_ = RenderStage::Paint;
    if (KeepWalk) {
        KeepWalkedRecords(scene, texture, result.SkippedCells > 0);
        walkedColours_ = ColouringOutcome{};
        walkedColours_.HasRange = result.HasColourRange;
        walkedColours_.RangeMin = result.ColourRangeMin;
        walkedColours_.RangeMax = result.ColourRangeMax;
    }
    const int32_t count = mesh_.Records();
    if (!scene.DepthTest) {
        PaintOrder* order = OrderBuffer(*paintBuffers_);
        for (int32_t k = 1; k <= count; ++k) order[k] = PaintOrder{mesh_.PatchList[k].DepthKey, k};
    }
    SortAndPaint(WalkedRecords(count), camera, map, picture, observer, result, false,
                 scene.DepthTest);
}

Renderer::DrawnRecords Renderer::WalkedRecords(int32_t count) const {
    return DrawnRecords{mesh_.PatchList, count, meshFillings_, true};
}

namespace {

// One surface of a scene as the walk reads it: the first from the scene's own fields.
struct SurfaceFields {
    const std::string* Texts[3];
    double RMin, RMax, SMin, SMax;
    int32_t Width, Height;
    const platform::Bitmap24* Texture;
    const Colouring* Colours;
    const MeshLines* Lines;
    bool Shown;
};

SurfaceFields SurfaceAt(const Scene& scene, std::size_t index, const platform::Bitmap24& texture) {
    if (index == 0)
        return SurfaceFields{{&scene.X, &scene.Y, &scene.Z}, scene.RMin, scene.RMax, scene.SMin,
                             scene.SMax, scene.TextureWidth, scene.TextureHeight, &texture,
                             &scene.Colouring, &scene.Mesh, scene.Shown};
    const SceneSurface& s = scene.MoreSurfaces[index - 1];
    return SurfaceFields{{&s.X, &s.Y, &s.Z}, s.RMin, s.RMax, s.SMin, s.SMax, s.TextureWidth,
                         s.TextureHeight, s.Texture ? s.Texture.get() : &texture, &s.Colouring,
                         &s.Mesh, s.Shown};
}

// Sets the mesh's records back to the whole scene's storage on every way out of a
// surface's walk, which fills them from its own first place.
class SurfaceWindow {
public:
    SurfaceWindow(SurfaceMesh& mesh, int32_t offset)
        : mesh_(mesh), base_(mesh.PatchList), offset_(offset) {
        mesh_.PatchList = base_ + offset;
        mesh_.PatchCount = 1;
    }
    ~SurfaceWindow() {
        const int32_t walked = mesh_.PatchCount - 1;
        mesh_.PatchList = base_;
        mesh_.PatchCount = offset_ + walked + 1;
    }
    SurfaceWindow(const SurfaceWindow&) = delete;
    SurfaceWindow& operator=(const SurfaceWindow&) = delete;

private:
    SurfaceMesh& mesh_;
    SurfacePatch* base_;
    int32_t offset_;
};

}  // namespace

bool Renderer::WalkSurfaces(const Scene& scene, const platform::Bitmap24& texture,
                            const graph3d::Camera& camera, RenderObserver& observer,
                            RenderResult& result) {
    const auto walkStart = std::chrono::steady_clock::now();
    const std::size_t surfaces = 1 + scene.MoreSurfaces.size();
    // Messages name the surface only in a scene of several.
    const bool several = surfaces > 1;
    std::size_t current = 0;
    auto named = [&](std::string text, bool capital) {
        if (!several) return text;
        return std::string(capital ? "Surface " : "surface ") + std::to_string(current + 1) +
               (capital ? ": " : ", ") + text;
    };
    auto fail = [&](const char* text) {
        result.Error = RenderError::Message;
        result.ErrorText = named(text, true);
        return false;
    };
    if (morePrograms_.size() < surfaces - 1) morePrograms_.resize(surfaces - 1);
    if (colourPrograms_.size() < surfaces) colourPrograms_.resize(surfaces);
    auto programsOf = [&](std::size_t i) -> SurfacePrograms& {
        return i == 0 ? programs_ : morePrograms_[i - 1];
    };
    surfaceEnds_.clear();
    surfaceEnds_.reserve(surfaces);

    // The parameters first: every surface's expressions are compiled with their values.
    if (const std::string problem = SceneParameterProblem(scene); !problem.empty()) {
        result.Error = RenderError::Message;
        result.ErrorText = problem;
        return false;
    }
    // Every surface's expressions as typed, blanks taken out, and its limits, before any
    // walk.
    graph3d::ErrorText error;
    meshLines_ = false;
    for (current = 0; current < surfaces; ++current) {
        const SurfaceFields surface = SurfaceAt(scene, current, texture);
        // A hidden surface is not drawn, so nothing of it can stop the others.
        if (!surface.Shown) continue;
        // The grid's steps first: one cell across faults here, before the expressions.
        try {
            GridStep(surface.RMin, surface.RMax, surface.Width);
            GridStep(surface.SMin, surface.SMax, surface.Height);
        } catch (const platform::Error& e) {
            if (several) result.Explanation = named(std::string("grid: ") + e.what(), false);
            throw;
        }
        SurfacePrograms& programs = programsOf(current);
        graph3d::PostfixProgram* compiled[3] = {&programs.X, &programs.Y, &programs.Z};
        for (int axis = 0; axis < 3; ++axis) {
            try {
                graph3d::CompileExpression(ExpressionWithParameters(scene, *surface.Texts[axis]),
                                           *compiled[axis], error);
            } catch (const platform::FloatError&) {
                // A number written out beyond the range of a 64-bit float.
                result.Explanation = named(std::string(kAxisNames[axis]) +
                                               ": a number in the expression is beyond the "
                                               "range of 64-bit numbers (about 1.8e308)",
                                           false);
                throw;
            }
            if (!error.Empty()) {
                result.Explanation =
                    named(ExplainCompileFailure(axis, scene, *surface.Texts[axis]), false);
                return fail(error.CStr());
            }
        }
        if (ColouredByExpression(*surface.Colours)) {
            const std::string& typed = surface.Colours->Expression;
            graph3d::CompileExpression(ExpressionWithParameters(scene, typed),
                                       colourPrograms_[current], error);
            if (!error.Empty()) {
                result.Explanation = named(ExplainCompileFailure(3, scene, typed), false);
                return fail(error.CStr());
            }
        }
        meshLines_ = meshLines_ || surface.Lines->Every > 0;
        // With a step of 0 the positions never move and the walk would not end.
        if (surface.RMin == surface.RMax) return fail(kTextEqualBoundsR);
        if (surface.SMin == surface.SMax) return fail(kTextEqualBoundsS);

        // The grid must fit the texture picture and the mesh; both are known before the
        // walk, so neither a small texture nor a large window costs a walk first. The
        // texture's error keeps the text a walk would end with (the walk reads a texel of
        // every column and row of the window); the line in English gives the sizes. A
        // colouring of its own reads a white texture of the grid's size instead.
        const int32_t width = surface.Width;
        const int32_t height = surface.Height;
        const bool blankTexture = surface.Colours->Source != ColourSource::Texture &&
                                  static_cast<int64_t>(width) * height <=
                                      4 * static_cast<int64_t>(MaxPatches) &&
                                  width > 0 && height > 0;
        if (!blankTexture &&
            (surface.Texture->Width() < width || surface.Texture->Height() < height)) {
            result.Error = RenderError::Fault;
            result.ErrorText = platform::kScanLineText;
            result.Explanation = named(ExplainSmallTexture(width, height, surface.Texture->Width(),
                                                           surface.Texture->Height()),
                                       false);
            return false;
        }
        const ParamRange r{surface.RMin, surface.RMax, GridStep(surface.RMin, surface.RMax, width)};
        const ParamRange s{surface.SMin, surface.SMax, GridStep(surface.SMin, surface.SMax, height)};
        if (!PlainlyWithinCapacity(r, s, width, height) &&
            CountGridCells(r, s, width, height, MaxPatches) > MaxPatches) {
            result.Explanation = named(ExplainTooManyCells(width, height, MaxPatches), false);
            return fail(kTextTooManyCells);
        }
    }
    stage_ = RenderStage::Walk;

    // The light direction cannot fault, so it may follow the gauge and the fill.
    WalkInput input;
    input.LightDir = graph3d::LightDirection(scene.AlfaLight, scene.BetaLight);
    input.Vars.T = scene.T;
    input.Eye = camera.Eye;
    input.Observer = &observer;
    input.LightBothSides = scene.LightBothSides;
    input.SkipUndefined = scene.SkipUndefinedCells;
    for (current = 0; current < surfaces; ++current) {
        const SurfaceFields surface = SurfaceAt(scene, current, texture);
        if (!surface.Shown) {
            // No records: the surface's range of the mesh is empty.
            surfaceEnds_.push_back(mesh_.Records());
            continue;
        }
        const int32_t width = surface.Width;
        const int32_t height = surface.Height;
        const int32_t offset = mesh_.Records();
        if (several) {
            // A surface's own grid beyond the mesh is the walk's to refuse; the scene's
            // room is checked here, before the walk could write past it.
            const int64_t cells = std::min<int64_t>(static_cast<int64_t>(width) * height, MaxPatches);
            if (offset + std::max<int64_t>(cells, 0) > MaxSceneRecords) return fail(kTextSceneTooLarge);
        }
        input.R = ParamRange{surface.RMin, surface.RMax, GridStep(surface.RMin, surface.RMax, width)};
        input.S = ParamRange{surface.SMin, surface.SMax, GridStep(surface.SMin, surface.SMax, height)};
        // N only scales the gauge; a window too large for 32 bits wraps instead of being
        // undefined, and the walk stops long before such a grid anyway.
        input.CellTarget =
            static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
        input.Programs = &programsOf(current);
        input.Texture = surface.Texture;
        // A colouring other than the texture reads no texel; the walk still reads one per
        // corner, from a white texture of the window's size when the one given is smaller.
        const bool ownColours = surface.Colours->Source != ColourSource::Texture;
        if (ownColours &&
            (surface.Texture->Width() < width || surface.Texture->Height() < height) &&
            static_cast<int64_t>(width) * height <= 4 * static_cast<int64_t>(MaxPatches) &&
            width > 0 && height > 0) {
            if (blankTexture_.Width() != width || blankTexture_.Height() != height) {
                blankTexture_.SetSize(width, height);
                graph3d::FillImage(blankTexture_, 255, 255, 255);
            }
            input.Texture = &blankTexture_;
        }
        // Places, like records, from the surface's own first place on.
        input.Places = ColouringReadsPlaces(*surface.Colours, *surface.Lines)
                           ? colouring_->Places.Data() + offset
                           : nullptr;
        input.Width = width;
        input.Height = height;
        WalkOutcome walked;
        {
            SurfaceWindow window(mesh_, offset);
            walked = WalkSurface(input, mesh_, *walkBuffers_, worker_);
        }
        result.SkippedCells += walked.Skipped;
        const WalkFailure& failure = walked.Failure;
        if (walked.End == WalkEnd::Faulted) {
            // Reported as every platform error of the render is (Renderer::Render).
            if (walked.FloatFault && failure.Axis >= 0)
                result.Explanation =
                    named(ExplainEvaluationFailure(failure, "no value can be computed"), false);
            else if (several)  // a texel outside the surface's texture, say
                result.Explanation = named("texture: " + walked.FaultText, false);
            result.Error = RenderError::Fault;
            result.ErrorText = walked.FaultText;
            if (result.Explanation.empty())
                result.Explanation = ExplainPlatformError(walked.FaultText.c_str(), stage_);
            return false;
        }
        // Asked once more after the walk's last chunk: the sort of the largest grid takes a
        // while too.
        if (walked.End == WalkEnd::Stopped || (walked.Ended() && observer.StopRequested())) {
            result.WalkMs = MillisecondsSince(walkStart);
            result.Stopped = true;
            observer.ShowProgress(false);
            return false;
        }
        if (!walked.Ended()) {
            result.WalkMs = MillisecondsSince(walkStart);
            if (failure.Axis >= 0)
                result.Explanation = named(
                    ExplainEvaluationFailure(failure, graph3d::ExplanationOf(walked.Code)), false);
            else if (walked.End == WalkEnd::TooManyCells)
                result.Explanation = named(ExplainTooManyCells(width, height, MaxPatches), false);
            return fail(walked.ErrorText().c_str());
        }
        if (!ColourSurface(scene, current, input, offset, observer, result)) return false;
        surfaceEnds_.push_back(mesh_.Records());
    }
    result.WalkMs = MillisecondsSince(walkStart);
    return true;
}

bool Renderer::ColourSurface(const Scene& scene, std::size_t index, const WalkInput& walked,
                             int32_t offset, RenderObserver& observer, RenderResult& result) {
    const Colouring& colours = index == 0 ? scene.Colouring : scene.MoreSurfaces[index - 1].Colouring;
    const MeshLines& lines = index == 0 ? scene.Mesh : scene.MoreSurfaces[index - 1].Mesh;
    const int32_t count = mesh_.Records() - offset;
    SurfacePatch* records = mesh_.PatchList + offset;
    const CellPlace* places = colouring_->Places.Data() + offset;
    ColouringInput colouring;
    colouring.Colours = &colours;
    colouring.Program = &colourPrograms_[index];
    colouring.Vars = walked.Vars;
    colouring.R = walked.R;
    colouring.S = walked.S;
    colouring.SkipUndefined = scene.SkipUndefinedCells;
    const ColouringOutcome coloured =
        ColourRecords(records, count, places, colouring, *colouring_);
    if (coloured.Error != graph3d::kNoError) {
        char where[96];
        std::snprintf(where, sizeof where, " at r = %.6g, s = %.6g", coloured.R, coloured.S);
        result.Explanation =
            std::string(kAxisNames[3]) + ": " + graph3d::ExplanationOf(coloured.Error) + where;
        if (!scene.MoreSurfaces.empty())
            result.Explanation = "surface " + std::to_string(index + 1) + ", " + result.Explanation;
        const bool fault = coloured.Error == graph3d::kFloatOverflow ||
                           coloured.Error == graph3d::kFloatInvalid ||
                           coloured.Error == graph3d::kFloatDivisionByZero;
        result.Error = fault ? RenderError::Fault : RenderError::Message;
        result.ErrorText = graph3d::ErrorTextOf(coloured.Error);
        if (!scene.MoreSurfaces.empty())
            result.ErrorText = "Surface " + std::to_string(index + 1) + ": " + result.ErrorText;
        observer.ShowProgress(false);
        return false;
    }
    // The colour bar shows the first surface coloured through a map.
    if (coloured.HasRange && !result.HasColourRange) {
        result.HasColourRange = true;
        result.ColourRangeMin = coloured.RangeMin;
        result.ColourRangeMax = coloured.RangeMax;
    }
    if (meshLines_) {
        // Every record gets its edges (none on a surface without lines) and the colour of
        // its surface's lines.
        uint8_t* edges = colouring_->Edges.Data() + offset;
        if (lines.Every > 0) {
            MarkMeshEdges(places, count, walked.R, walked.S, lines.Every, edges);
            const TexelColour colour{lines.LineColour.Red, lines.LineColour.Green,
                                     lines.LineColour.Blue};
            TexelColour* lineColours = colouring_->LineColours.Data() + offset;
            for (int32_t k = 1; k <= count; ++k) lineColours[k] = colour;
        } else {
            std::fill(edges + 1, edges + 1 + count, uint8_t{0});
        }
    }
    return true;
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

void Renderer::SetMeshLines(PaintTarget& target) const {
    if (!meshLines_) return;
    target.MeshEdges = colouring_->Edges.Data();
    target.MeshColours = colouring_->LineColours.Data();
}

void Renderer::SortAndPaint(const DrawnRecords& drawn, const graph3d::Camera& camera,
                            const graph3d::PixelMap& map, platform::Bitmap24& picture,
                            RenderObserver& observer, RenderResult& result, bool keysFromEye,
                            bool depthTest) {
    const int32_t count = drawn.Count;
    const auto start = std::chrono::steady_clock::now();
    if (depthTest) {
        // No order of painting: the depth buffer decides each pixel.
        if (keysFromEye) {
            result.Records = count;
            observer.Progress(100);
            observer.ShowProgress(false);
        }
        PaintTarget target;
        target.Picture = &picture;
        target.Camera = &camera;
        target.Map = &map;
        if (drawn.MeshLines) SetMeshLines(target);
        PaintCounts counts;
        PaintWithDepth(drawn.Records, count, target, *depthBuffers_, worker_, &observer, counts,
                       PaintMapping);
        result.Triangles = counts.Triangles;
        result.Repaints = counts.Repaints;
        result.PaintMs = MillisecondsSince(start);
        result.Stopped = counts.Stopped;
        result.Finished = !counts.Stopped;
        return;
    }
    SortStep sort;
    sort.Order = OrderBuffer(*paintBuffers_);
    sort.Count = count;
    if (keysFromEye) {
        sort.Records = drawn.Records;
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
    if (drawn.MeshLines) SetMeshLines(target);
    PaintCounts counts;
    try {
        PaintJob job;
        job.Records = drawn.Records;
        job.RecordCount = count;
        job.Order = sort.Order;
        job.Count = count;
        job.Meanwhile = WhileMapping{SortStep::Run, &sort};
        job.Mode = Repaints;
        job.Threads = PaintMapping;
        job.RecordsId = drawn.Id;
        PaintPatches(job, target, *paintBuffers_, worker_, &observer, counts);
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
