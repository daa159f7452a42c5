// The depth test against the painter's sort, and scenes of several surfaces against one,
// side by side in one run: the default torus (texture window 461 x 304, the bundled
// texture) drawn both ways, and four surfaces of the default grid against one, both ways.
// Run with random interleaving and repetitions and compare the `_min` and `_median` rows
// (BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

const platform::Bitmap24& Texture() {
    static const platform::Bitmap24 texture =
        platform::LoadPicture(platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
    return texture;
}

// The default torus and, for surfaces > 1, further tori of the same grid, each turned and
// moved so that they pass through one another.
app::Scene Tori(int surfaces, bool depthTest) {
    app::Scene scene;
    scene.DepthTest = depthTest;
    const char* const moved[3][3] = {
        {"sin(r)*(4+2*cos(s))+3", "2*sin(s)", "cos(r)*(4+2*cos(s))"},
        {"2*sin(s)", "sin(r)*(4+2*cos(s))-3", "cos(r)*(4+2*cos(s))"},
        {"sin(r)*(2+1*cos(s))", "cos(r)*(2+1*cos(s))", "sin(s)+2"}};
    for (int i = 1; i < surfaces; ++i) {
        app::SceneSurface surface;
        surface.X = moved[i - 1][0];
        surface.Y = moved[i - 1][1];
        surface.Z = moved[i - 1][2];
        scene.MoreSurfaces.push_back(surface);
    }
    return scene;
}

// threads 0 takes every core; with 1 the whole render runs on the measuring thread, so its
// CPU time column stays meaningful on a machine busy with other work.
void Measure(benchmark::State& state, const app::Scene& scene, int threads) {
    app::Renderer renderer(threads);
    platform::Bitmap24 picture(500, 500);
    app::SilentObserver none;
    app::RenderResult result;
    double walk = 0, sort = 0, paint = 0;
    for (auto _ : state) {
        result = renderer.Render(scene, Texture(), picture, none);
        if (!result.Finished) return state.SkipWithError("the render failed");
        walk += result.WalkMs;
        sort += result.SortMs;
        paint += result.PaintMs;
        benchmark::DoNotOptimize(picture.Data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = result.Records;
    state.counters["walk_ms"] = walk / n;
    state.counters["sort_ms"] = sort / n;
    state.counters["paint_ms"] = paint / n;
}

// The default torus with the painter's sort (depth 0) and with the depth test (depth 1).
void BM_Torus(benchmark::State& state) {
    Measure(state, Tori(1, state.range(0) != 0), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_Torus)
    ->ArgNames({"depth", "threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// One and four surfaces of the default grid, both ways.
void BM_Surfaces(benchmark::State& state) {
    Measure(state, Tori(static_cast<int>(state.range(0)), state.range(1) != 0),
            static_cast<int>(state.range(2)));
}
BENCHMARK(BM_Surfaces)
    ->ArgNames({"surfaces", "depth", "threads"})
    ->Args({1, 0, 0})
    ->Args({4, 0, 0})
    ->Args({1, 1, 0})
    ->Args({4, 1, 0})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({1, 1, 1})
    ->Args({4, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
