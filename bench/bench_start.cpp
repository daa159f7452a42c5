// The Start command of the panel's first values on a 461 by 304 texture window with the
// bundled texture, headless: the whole command split into walk, sort and paint; the walk
// alone on two threads, on one, and with x, y and z compiled into C++; the same pipeline
// with the compiled x, y and z on one core; and the sort alone on the walked records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "desktop/Application.h"
#include "core/render/EvaluationWorker.h"
#include "core/reference/OneThreadWalk.h"
#include "core/reference/PlainSort.h"
#include "core/render/Painter.h"
#include "core/render/Render.h"
#include "core/render/Walk.h"
#include "core/render/WalkCell.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/io/ProgramPath.h"
#include "platform/headless/HeadlessUi.h"

namespace {

// The fastest repetition: on a shared machine the other figures mostly measure the load.
double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// The panel's gauge and the view's picture control, as Start drives them.
class ViewObserver final : public app::RenderObserver {
public:
    ViewObserver(platform::Gauge& gauge, platform::ImageControl& view) : gauge_(gauge), view_(view) {}
    void ShowProgress(bool visible) override { gauge_.SetVisible(visible); }
    void Progress(int32_t percent) override { gauge_.SetProgress(percent); }
    void Repaint(app::PictureRect part) override {
        view_.RepaintPart(platform::Rect{part.Left, part.Top, part.Width, part.Height});
    }

private:
    platform::Gauge& gauge_;
    platform::ImageControl& view_;
};

// The program after start-up with the bundled texture loaded through the panel; one Start
// has run. Beside it, the walk's and the painter's inputs set up as a render sets them up
// from the panel's scene, with storage of their own.
struct Program {
    // Start renders on its own thread; its reports run here until it has ended.
    void FinishRenders() {
        ui.RunEventsUntil([&] { return !Panel().Rendering(); }, std::chrono::minutes(5));
    }
    Program() {
        app::ApplicationOptions options;
        options.ExecutablePath = platform::ExecutablePath();
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        // The benchmarks live in bench/ beside bin/, where the build puts the texture.
        ui.openDialogAnswers.push_back(application->ProgramFolder + "../bin/TEXTURE.bmp");
        ui.Click(Panel().TextureLoadButton);
        ui.Click(Panel().StartButton);
        FinishRenders();
        ok = ui.ErrorBoxes().empty() && Panel().LastStart.Finished;
        observer = std::make_unique<ViewObserver>(*Panel().ProgressGauge, *application->Draw3DImage);

        const app::Scene scene = Panel().ReadScene();
        graph3d::ErrorText error;
        graph3d::CompileExpression(scene.X, programs.X, error);
        graph3d::CompileExpression(scene.Y, programs.Y, error);
        graph3d::CompileExpression(scene.Z, programs.Z, error);
        picture.SetSize(500, 500);
        scratch.SetSize(500, 500);
        graph3d::FillImage(scratch, 255, 255, 255);
        graph3d::SetWindow(map, picture.Width(), picture.Height(), scene.WinX1, scene.WinX2,
                           scene.WinY1, scene.WinY2);
        graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
        input.Programs = &programs;
        input.Texture = &application->TexturePane->Picture;
        input.Width = scene.TextureWidth;
        input.Height = scene.TextureHeight;
        input.CellTarget = input.Width * input.Height;
        input.R = app::ParamRange{scene.RMin, scene.RMax,
                                  app::GridStep(scene.RMin, scene.RMax, input.Width)};
        input.S = app::ParamRange{scene.SMin, scene.SMax,
                                  app::GridStep(scene.SMin, scene.SMax, input.Height)};
        input.Eye = camera.Eye;
        input.LightDir = graph3d::LightDirection(scene.AlfaLight, scene.BetaLight);
        input.Observer = observer.get();
        target = app::PaintTarget{&picture, &scratch, &camera, &map};
    }
    app::ControlPanel& Panel() { return *application->Control_Panel; }

    platform::headless::HeadlessUi ui;
    std::unique_ptr<app::Application> application;
    std::unique_ptr<ViewObserver> observer;
    app::SurfacePrograms programs;
    app::WalkInput input;
    platform::Bitmap24 picture;
    platform::Bitmap24 scratch;
    graph3d::Camera camera;
    graph3d::PixelMap map;
    app::PaintTarget target;
    app::SurfaceMesh mesh;
    std::unique_ptr<app::WalkBuffers, app::WalkBuffersDeleter> walkBuffers = app::MakeWalkBuffers();
    std::unique_ptr<app::PaintBuffers, app::PaintBuffersDeleter> paintBuffers =
        app::MakePaintBuffers();
    app::EvaluationWorker worker;
    bool ok = false;
};

// The default surface's x, y and z compiled into C++.
struct NativeTorus {
    bool operator()(double r, double s, graph3d::Point3& point, graph3d::ErrorText&) const {
        point.x = std::sin(r) * (4 + 2 * std::cos(s));
        point.y = std::cos(r) * (4 + 2 * std::cos(s));
        point.z = 2 * std::sin(s);
        return true;
    }
};

// The one-thread walk's steps with the C++ x, y and z in place of the programs.
app::WalkOutcome WalkNative(const app::WalkInput& input, app::SurfaceMesh& mesh) {
    return app::walk::Outcome([&](app::walk::WalkState& state) {
        app::walk::Cursor cursor{input.R.Min, input.S.Min, 0, 0};
        const app::ShadeLight light = app::ShadeLightOf(input.LightDir, input.LightBothSides);
        while (app::walk::WalkOneCell(input, light, mesh, cursor, state, NativeTorus{}) ==
               app::walk::CellOutcome::Next) {
        }
    });
}

void BM_StartDefaultSurface(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    app::ControlPanel& panel = program.Panel();
    double walk = 0, sort = 0, paint = 0;
    for (auto _ : state) {
        panel.Start();
        program.FinishRenders();
        walk += panel.LastStart.WalkMs;
        sort += panel.LastStart.SortMs;
        paint += panel.LastStart.PaintMs;
        benchmark::DoNotOptimize(program.application->Picture.Data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = panel.LastStart.Records;
    state.counters["walk_ms"] = walk / n;
    state.counters["sort_ms"] = sort / n;
    state.counters["paint_ms"] = paint / n;
}
BENCHMARK(BM_StartDefaultSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

// The same pipeline with the compiled x, y and z on one core: fill, walk, sort, paint, all
// on the calling thread.
void BM_StartNativeOneCore(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    app::SurfaceMesh& mesh = program.mesh;
    for (auto _ : state) {
        graph3d::FillImage(program.picture, 255, 255, 255);
        mesh.PatchCount = 1;
        if (!WalkNative(program.input, mesh).Ended())
            return state.SkipWithError("the walk failed");
        app::SortPatches(mesh.PatchList, 1, mesh.PatchCount - 1);
        app::PaintCounts counts;
        app::PaintJob job = app::PaintJobAsTheyStand(mesh, mesh.PatchCount - 1, *program.paintBuffers);
        job.Threads = app::PaintThreads::One;
        app::PaintPatches(job, program.target, *program.paintBuffers, program.worker,
                          program.observer.get(), counts);
        benchmark::DoNotOptimize(program.picture.Data());
    }
    state.counters["records"] = mesh.Records();
}
BENCHMARK(BM_StartNativeOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

template <class Walk>
void RunWalk(benchmark::State& state, Walk walk) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    for (auto _ : state) {
        program.mesh.PatchCount = 1;
        if (!walk(program).Ended()) return state.SkipWithError("the walk failed");
    }
    state.counters["records"] = program.mesh.Records();
}

void BM_WalkTwoThreads(benchmark::State& state) {
    RunWalk(state, [](Program& p) { return app::WalkSurface(p.input, p.mesh, *p.walkBuffers, p.worker); });
}
BENCHMARK(BM_WalkTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_WalkOneThread(benchmark::State& state) {
    RunWalk(state, [](Program& p) { return app::WalkSurfaceOneThread(p.input, p.mesh); });
}
BENCHMARK(BM_WalkOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_WalkNativeOneCore(benchmark::State& state) {
    RunWalk(state, [](Program& p) { return WalkNative(p.input, p.mesh); });
}
BENCHMARK(BM_WalkNativeOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_SortWalkedRecords(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    app::SurfaceMesh& mesh = program.mesh;
    mesh.PatchCount = 1;
    if (!app::WalkSurface(program.input, mesh, *program.walkBuffers, program.worker).Ended())
        return state.SkipWithError("the walk failed");
    const int32_t count = mesh.Records();
    const std::vector<app::SurfacePatch> walked(mesh.PatchList + 1, mesh.PatchList + 1 + count);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(walked.begin(), walked.end(), mesh.PatchList + 1);
        state.ResumeTiming();
        app::SortPatches(mesh.PatchList, 1, count);
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_SortWalkedRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The painter pass alone on the records the panel's Start walked and sorted.
void BM_PaintSortedRecords(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    const app::Renderer& renderer = program.application->Renderer;
    const app::SurfaceMesh& mesh = renderer.Mesh();
    const int32_t count = mesh.Records();
    for (auto _ : state) {
        app::PaintCounts counts;
        app::PaintPatches(app::PaintJobInOrder(mesh.PatchList, renderer.PaintedOrder(), count),
                          program.target, *program.paintBuffers, program.worker,
                          program.observer.get(), counts);
        benchmark::DoNotOptimize(program.picture.Data());
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_PaintSortedRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
