// A change of the view with one surface against the same surface cut into three: the torus
// of the panel's first scene on a 456 by 300 grid, or as three surfaces each a third of its
// s range on a 456 by 100 grid, the same cells in all and the same picture. Each picture
// is drawn with RenderView after one kept walk, as a drag draws it: new depth keys, the
// sort (or the depth test) and the paint, from a horizontal angle one degree on.
//
// Arguments: surfaces (1 or 3); 0 for the painter's sort or 1 for the depth test; 0 for
// every core (as the desktop draws) or 1 for one thread, whose CPU time is the whole
// picture's and so the steadier figure on a busy machine. items_per_second is pictures per
// second of wall time; the ratio of the two rows of one method is what several surfaces
// cost beyond their cells.
#include <benchmark/benchmark.h>

#include <string>

#include "core/render/Render.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

std::string TexturePath() {
    // The benchmarks live in bench/ beside bin/, where the build puts the texture.
    return platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp";
}

constexpr int32_t kGridWidth = 456;
constexpr int32_t kGridHeight = 300;

// The default torus on kGridWidth by kGridHeight cells, as one surface or as pieces
// surfaces that split its s range into equal parts.
app::Scene TorusInPieces(int pieces) {
    app::Scene scene;
    const double step = (scene.SMax - scene.SMin) / pieces;
    const double sMin = scene.SMin;
    scene.TextureWidth = kGridWidth;
    scene.TextureHeight = kGridHeight / pieces;
    scene.SMax = sMin + step;
    for (int k = 1; k < pieces; ++k) {
        app::SceneSurface piece;
        piece.X = scene.X;
        piece.Y = scene.Y;
        piece.Z = scene.Z;
        piece.RMin = scene.RMin;
        piece.RMax = scene.RMax;
        piece.SMin = sMin + k * step;
        piece.SMax = sMin + (k + 1) * step;
        piece.TextureWidth = kGridWidth;
        piece.TextureHeight = kGridHeight / pieces;
        scene.MoreSurfaces.push_back(piece);
    }
    return scene;
}

void BM_ViewChangeBySurfaces(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene = TorusInPieces(static_cast<int>(state.range(0)));
    scene.DepthTest = state.range(1) != 0;
    app::Renderer renderer(state.range(2) == 1 ? 1 : 0);
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    const app::RenderResult first = renderer.Render(scene, texture, picture, silent);
    if (!first.Finished) return state.SkipWithError("the first render did not finish");
    int step = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + (++step % 360);
        const app::RenderResult result = renderer.RenderView(scene, texture, picture, silent);
        if (!result.Finished) return state.SkipWithError("a render did not finish");
        benchmark::DoNotOptimize(picture.Data());
    }
    state.counters["cells"] = first.Records;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ViewChangeBySurfaces)
    ->ArgsProduct({{1, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"surfaces", "depth", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
