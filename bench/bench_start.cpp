// The Start command of the panel's first values on a 461 by 304 texture window with the
// bundled texture, headless: the whole command split into walk, sort and paint; the walk
// alone on two threads, on one, and with x, y and z compiled into C++; the same pipeline
// with the compiled x, y and z on one core; and the sort alone on the walked records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/gui/Application.h"
#include "app/pipeline/PainterPass.h"
#include "app/pipeline/Tessellation.h"
#include "app/pipeline/WalkSteps.h"
#include "platform/io/ProgramPath.h"
#include "platform/headless/HeadlessUi.h"

namespace {

// The fastest repetition: on a shared machine the other figures mostly measure the load.
double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// The program after start-up with the bundled texture loaded through the panel; one Start
// has run, so the view state is set up for the walk.
struct Program {
    Program() {
        app::ApplicationOptions options;
        options.ExecutablePath = platform::ExecutablePath();
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        // The benchmarks live in bench/ beside bin/, where the build puts the texture.
        ui.openDialogAnswers.push_back(application->ProgramFolder + "../bin/TEXTURE.bmp");
        ui.Click(Panel().LoadingButton);
        ui.Click(Panel().Start_Button);
        ok = ui.ErrorBoxes().empty() && Panel().LastStart.Finished;
        graph3d::ErrorText error;
        graph3d::CompileExpression(Panel().ExprX, programs.X, error);
        graph3d::CompileExpression(Panel().ExprY, programs.Y, error);
        graph3d::CompileExpression(Panel().ExprZ, programs.Z, error);
        input.Programs = &programs;
        input.Texture = &application->FormOfTexture->Picture;
        input.Width = application->FormOfTexture->ImageWidth();
        input.Height = application->FormOfTexture->ImageHeight();
        input.CellTarget = input.Width * input.Height;
        input.Progress = Panel().Gauge1;
    }
    app::TControl_Panel& Panel() { return *application->Control_Panel; }
    graph3d::TDraw3D& View() { return application->Draw3D; }

    platform::headless::HeadlessUi ui;
    std::unique_ptr<app::Application> application;
    app::SurfacePrograms programs;
    app::WalkInput input;
    bool ok = false;
};

// The default surface's x, y and z compiled into C++.
struct NativeTorus {
    bool operator()(const graph3d::TDraw3D& view, graph3d::Point3& point,
                    graph3d::ErrorText&) const {
        const double r = view.ParamR.Value;
        const double s = view.ParamS.Value;
        point.x = std::sin(r) * (4 + 2 * std::cos(s));
        point.y = std::cos(r) * (4 + 2 * std::cos(s));
        point.z = 2 * std::sin(s);
        return true;
    }
};

void BM_StartDefaultSurface(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    app::TControl_Panel& panel = program.Panel();
    double walk = 0, sort = 0, paint = 0;
    for (auto _ : state) {
        panel.Plocha();
        walk += panel.LastStart.WalkMs;
        sort += panel.LastStart.SortMs;
        paint += panel.LastStart.PaintMs;
        benchmark::DoNotOptimize(program.View().Image.Data());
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
    graph3d::TDraw3D& view = program.View();
    graph3d::ErrorText error;
    for (auto _ : state) {
        view.FillImage(255, 255, 255);
        app::PatchCount = 1;
        if (app::walk::WalkSurfaceWith(view, program.input, error, NativeTorus{}) != nullptr)
            return state.SkipWithError("the walk failed");
        app::SortPatches(1, app::PatchCount - 1);
        app::PaintCounts counts;
        app::PaintPatches(view, app::PatchCount - 1, counts, app::RepaintMode::ChangedPart,
                          app::PaintThreads::One);
        benchmark::DoNotOptimize(view.Image.Data());
    }
    state.counters["records"] = app::PatchCount - 1;
}
BENCHMARK(BM_StartNativeOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

template <class Walk>
void RunWalk(benchmark::State& state, Walk walk) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    graph3d::ErrorText error;
    for (auto _ : state) {
        app::PatchCount = 1;
        if (walk(program.View(), program.input, error) != nullptr)
            return state.SkipWithError("the walk failed");
    }
    state.counters["records"] = app::PatchCount - 1;
}

void BM_WalkTwoThreads(benchmark::State& state) { RunWalk(state, app::WalkSurface); }
BENCHMARK(BM_WalkTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_WalkOneThread(benchmark::State& state) { RunWalk(state, app::WalkSurfaceOneThread); }
BENCHMARK(BM_WalkOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_WalkNativeOneCore(benchmark::State& state) {
    RunWalk(state, [](graph3d::TDraw3D& view, const app::WalkInput& input,
                      graph3d::ErrorText& error) {
        return app::walk::WalkSurfaceWith(view, input, error, NativeTorus{});
    });
}
BENCHMARK(BM_WalkNativeOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_SortWalkedRecords(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    app::PatchCount = 1;
    graph3d::ErrorText error;
    if (app::WalkSurface(program.View(), program.input, error) != nullptr)
        return state.SkipWithError("the walk failed");
    const int32_t count = app::PatchCount - 1;
    const std::vector<app::SurfacePatch> walked(app::PatchList + 1, app::PatchList + 1 + count);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(walked.begin(), walked.end(), app::PatchList + 1);
        state.ResumeTiming();
        app::SortPatches(1, count);
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_SortWalkedRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The painter pass alone on the sorted records.
void BM_PaintSortedRecords(benchmark::State& state) {
    Program program;
    if (!program.ok) return state.SkipWithError("the default Start failed");
    const int32_t count = app::PatchCount - 1;
    for (auto _ : state) {
        app::PaintCounts counts;
        app::PaintPatches(program.View(), count, counts);
        benchmark::DoNotOptimize(program.View().Image.Data());
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_PaintSortedRecords)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
