// The costs of the larger outputs against the default picture (the panel's first scene on
// the bundled texture, 500 by 500): a turntable frame drawn from the kept walk, a picture
// of 2000 by 2000, the block averaging of smooth edges, and encoding the picture's file.
//
//   build/bench/bench_outputs --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "core/render/Antialias.h"
#include "core/render/Render.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

const platform::Bitmap24& Texture() {
    static const platform::Bitmap24 texture = platform::LoadPicture(
        platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
    return texture;
}

void DefaultPicture(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    app::Renderer renderer;
    app::SilentObserver silent;
    platform::Bitmap24 picture(size, size);
    app::Scene scene;
    for (auto _ : state) {
        const app::RenderResult result = renderer.Render(scene, Texture(), picture, silent);
        if (!result.Finished) state.SkipWithError("render failed");
    }
}
BENCHMARK(DefaultPicture)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame after the first of a turntable: new depth keys, the sort and the paint.
void TurntableFrame(benchmark::State& state) {
    app::Renderer renderer;
    renderer.KeepWalk = true;
    app::SilentObserver silent;
    platform::Bitmap24 picture(500, 500);
    app::Scene scene;
    renderer.Render(scene, Texture(), picture, silent);
    int frame = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + 10 * (++frame % 36);
        const app::RenderResult result = renderer.RenderView(scene, picture, silent);
        if (!result.Finished) state.SkipWithError("render failed");
    }
}
BENCHMARK(TurntableFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void SmoothEdges(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    platform::Bitmap24 big(500 * factor, 500 * factor);
    platform::Bitmap24 small(500, 500);
    for (auto _ : state) app::DownsampleBlocks(big, factor, small);
}
BENCHMARK(SmoothEdges)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default picture encoded as the command line writes it: PNG and BMP.
void EncodeDefaultPicture(benchmark::State& state) {
    app::Renderer renderer;
    app::SilentObserver silent;
    platform::Bitmap24 picture(500, 500);
    renderer.Render(app::Scene{}, Texture(), picture, silent);
    const char* path = state.range(0) == 0 ? "out.png" : "out.bmp";
    size_t bytes = 0;
    for (auto _ : state) bytes = platform::EncodePicture(picture, path).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeDefaultPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
