// The Start command of the panel's first values on a 461 by 304 texture window, headless:
// the whole command, and the sort alone on the records it leaves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/PainterPass.h"
#include "app/Tessellation.h"
#include "platform/headless/HeadlessUi.h"

namespace {

// A smooth, colourful picture as large as the texture window.
platform::Bitmap24 GradientPicture(int width, int height) {
    platform::Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 255 / width);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / height);
            row[3 * x + 2] = static_cast<uint8_t>((x + y) & 255);
        }
    }
    return picture;
}

struct Program {
    Program() {
        app::ApplicationOptions options;
        options.ExecutablePath = (std::filesystem::temp_directory_path() / "quorvane").string();
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        application->FormOfTexture->SetPicture(GradientPicture(461, 304));
        application->Control_Panel->Start_Button->SetEnabled(true);
    }
    platform::headless::HeadlessUi ui;
    std::unique_ptr<app::Application> application;
};

void BM_StartDefaultSurface(benchmark::State& state) {
    Program program;
    app::TControl_Panel& panel = *program.application->Control_Panel;
    for (auto _ : state) {
        panel.Plocha();
        benchmark::DoNotOptimize(program.application->Draw3D.Image.Data());
    }
    const app::StartStatistics& last = panel.LastStart;
    state.counters["records"] = last.Records;
    state.counters["walk_ms"] = last.WalkMs;
    state.counters["sort_ms"] = last.SortMs;
    state.counters["paint_ms"] = last.PaintMs;
}
BENCHMARK(BM_StartDefaultSurface)->Unit(benchmark::kMillisecond);

void BM_SortWalkedRecords(benchmark::State& state) {
    Program program;
    app::TControl_Panel& panel = *program.application->Control_Panel;
    panel.Plocha();  // leaves the view state set up for the walk
    // Walk again to have the records in the order the walk writes them.
    app::SurfacePrograms programs;
    graph3d::ErrorText error;
    graph3d::CompileExpression(panel.ExprX, programs.X, error);
    graph3d::CompileExpression(panel.ExprY, programs.Y, error);
    graph3d::CompileExpression(panel.ExprZ, programs.Z, error);
    app::WalkInput input;
    input.Programs = &programs;
    input.Texture = &program.application->FormOfTexture->Picture;
    input.Width = 461;
    input.Height = 304;
    input.CellTarget = 461 * 304;
    app::PatchCount = 1;
    if (app::WalkSurface(program.application->Draw3D, input, error) != nullptr) {
        state.SkipWithError("the walk failed");
        return;
    }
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
BENCHMARK(BM_SortWalkedRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
