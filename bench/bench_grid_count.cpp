// What the count of the grid's cells made before every walk costs (the capacity check that
// refuses a grid too large before walking it): the default grid and the largest, against
// the default picture's render, which includes it.
//
//   build/bench/bench_grid_count --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "core/render/Render.h"
#include "core/render/Walk.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

void CountCells(benchmark::State& state) {
    const int32_t width = static_cast<int32_t>(state.range(0));
    const int32_t height = static_cast<int32_t>(state.range(1));
    const app::ParamRange r{-3.14, 3.14, app::GridStep(-3.14, 3.14, width)};
    const app::ParamRange s{-3.14, 3.14, app::GridStep(-3.14, 3.14, height)};
    int64_t cells = 0;
    for (auto _ : state) {
        cells = app::CountGridCells(r, s, width, height, app::MaxPatches);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(CountCells)->Args({461, 304})->Args({720, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

void DefaultPicture(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(
        platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
    app::Renderer renderer;
    app::SilentObserver silent;
    platform::Bitmap24 picture(500, 500);
    for (auto _ : state) {
        if (!renderer.Render(app::Scene{}, texture, picture, silent).Finished)
            state.SkipWithError("render failed");
    }
}
BENCHMARK(DefaultPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
