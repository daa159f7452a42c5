// What a colouring other than the texture costs: whole renders of the panel's first scene at
// the default texture window (461 by 304 cells), one after another from the same eye, with
// the surface coloured by
//   0  the bundled texture (as every picture was before colourings),
//   1  one solid colour,
//   2  a colour map over z,
//   3  a colour map over an expression c(r, s) = sin(r)*cos(s),
//   4  the texture with mesh lines every 20 cells.
// Each on every core and on one thread (threads:1): on a machine shared with other work the
// one-thread figures' CPU time is the steadier comparison.
// items_per_second is pictures per second of wall time; walk_ms includes the colouring.
#include <benchmark/benchmark.h>

#include <string>

#include "core/render/Render.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

std::string TexturePath() {
    return platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp";
}

void BM_ColouredRenders(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene;
    switch (state.range(0)) {
        case 1:
            scene.Colouring.Source = app::ColourSource::Solid;
            scene.Colouring.Solid = app::Colour{200, 120, 40};
            break;
        case 2:
            scene.Colouring.Source = app::ColourSource::Map;
            scene.Colouring.By = app::ColourValue::Z;
            break;
        case 3:
            scene.Colouring.Source = app::ColourSource::Map;
            scene.Colouring.By = app::ColourValue::Expression;
            scene.Colouring.Expression = "sin(r)*cos(s)";
            break;
        case 4:
            scene.Mesh.Every = 20;
            break;
        default:
            break;
    }
    app::Renderer renderer(static_cast<int>(state.range(1)));
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    double walk = 0, paint = 0;
    for (auto _ : state) {
        const app::RenderResult result = renderer.Render(scene, texture, picture, silent);
        if (!result.Finished) return state.SkipWithError("a render did not finish");
        walk += result.WalkMs;
        paint += result.PaintMs;
        benchmark::DoNotOptimize(picture.Data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["walk_ms"] = walk / n;
    state.counters["paint_ms"] = paint / n;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColouredRenders)
    ->ArgNames({"colouring", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
BENCHMARK_MAIN();
