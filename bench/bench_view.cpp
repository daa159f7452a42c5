// Pictures per second while the view is turned: back-to-back renders of the panel's first
// scene, each from a horizontal angle one degree on, at the default texture window (461 by
// 304 cells) and the largest (720 by 600), with the bundled texture.
//
// - BM_NewViewRenders: the core's Renderer alone, one Render per picture, with an observer
//   that shows nothing (a drag skips the intermediate repaints).
// - BM_NewViewRedraws: the same with RenderView after one kept walk: the records are drawn
//   again with the new eye's depth keys, sorted and painted (walk_ms is the re-keying).
// - BM_PreviewRedraws: a drag's preview, RenderPreview at a stride (range(2); 1 is the exact
//   RenderView), side by side with the exact redraw of the same grid.
// - BM_DragThroughPanel: the desktop program on the headless backend, one pointer move of
//   a drag per picture, through the panel's fields and the session's render scheduler until the
//   finished picture has been copied into the shown one. range(2) 0: the pointer's moves,
//   which ask for previews (stride is their mean stride); 1: the same angles through the
//   panel's exact change of the view, as before previews.
//
// items_per_second is pictures per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "desktop/Application.h"
#include "core/render/Render.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"
#include "platform/headless/HeadlessUi.h"

namespace {

std::string TexturePath() {
    // The benchmarks live in bench/ beside bin/, where the build puts the texture.
    return platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp";
}

void BM_NewViewRenders(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene;
    scene.TextureWidth = static_cast<int32_t>(state.range(0));
    scene.TextureHeight = static_cast<int32_t>(state.range(1));
    app::Renderer renderer;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    int step = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + (step++ % 360);
        const app::RenderResult result = renderer.Render(scene, texture, picture, silent);
        if (!result.Finished) return state.SkipWithError("a render did not finish");
        benchmark::DoNotOptimize(picture.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewViewRenders)->Args({461, 304})->Args({720, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NewViewRedraws(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene;
    scene.TextureWidth = static_cast<int32_t>(state.range(0));
    scene.TextureHeight = static_cast<int32_t>(state.range(1));
    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    if (!renderer.Render(scene, texture, picture, silent).Finished)
        return state.SkipWithError("the first render did not finish");
    int step = 0;
    double walk = 0, sort = 0, paint = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + (++step % 360);
        const app::RenderResult result = renderer.RenderView(scene, texture, picture, silent);
        if (!result.Finished) return state.SkipWithError("a render did not finish");
        walk += result.WalkMs;
        sort += result.SortMs;
        paint += result.PaintMs;
        benchmark::DoNotOptimize(picture.Data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["walk_ms"] = walk / n;
    state.counters["sort_ms"] = sort / n;
    state.counters["paint_ms"] = paint / n;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewViewRedraws)->Args({461, 304})->Args({720, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewRedraws(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene;
    scene.TextureWidth = static_cast<int32_t>(state.range(0));
    scene.TextureHeight = static_cast<int32_t>(state.range(1));
    const auto stride = static_cast<int32_t>(state.range(2));
    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    if (!renderer.Render(scene, texture, picture, silent).Finished)
        return state.SkipWithError("the first render did not finish");
    int step = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + (++step % 360);
        const app::RenderResult result =
            renderer.RenderPreview(scene, texture, picture, silent, stride);
        if (!result.Finished || result.Stride != stride)
            return state.SkipWithError("a preview did not finish at its stride");
        benchmark::DoNotOptimize(picture.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviewRedraws)
    ->Args({461, 304, 1})->Args({461, 304, 2})
    ->Args({720, 600, 1})->Args({720, 600, 2})->Args({720, 600, 3})->Args({720, 600, 4})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The redraw with the watching observer (the painter paints on the calling thread so that
// each repaint shows whole groups) against one that does not watch (shares on every core),
// each picture compared with the watched one: range(2) 0 watched, 1 not.
void BM_RedrawWatchedOrNot(benchmark::State& state) {
    const platform::Bitmap24 texture = platform::LoadPicture(TexturePath());
    app::Scene scene;
    scene.TextureWidth = static_cast<int32_t>(state.range(0));
    scene.TextureHeight = static_cast<int32_t>(state.range(1));
    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(500, 500), expected(500, 500);
    app::RenderObserver watched;
    app::SilentObserver silent;
    app::RenderObserver& observer = state.range(2) == 0 ? watched : silent;
    if (!renderer.Render(scene, texture, picture, silent).Finished)
        return state.SkipWithError("the first render did not finish");
    int step = 0;
    for (auto _ : state) {
        scene.AlfaView = 60 + (++step % 360);
        if (!renderer.RenderView(scene, texture, picture, observer).Finished)
            return state.SkipWithError("a render did not finish");
        state.PauseTiming();
        renderer.RenderView(scene, texture, expected, watched);
        const bool same = picture == expected;
        state.ResumeTiming();
        if (!same) return state.SkipWithError("the pictures differ");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawWatchedOrNot)
    ->Args({461, 304, 0})->Args({461, 304, 1})->Args({720, 600, 0})->Args({720, 600, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragThroughPanel(benchmark::State& state) {
    platform::headless::HeadlessUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath = platform::ExecutablePath();
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);
    app::ControlPanel& panel = *application.Control_Panel;
    ui.openDialogAnswers.push_back(TexturePath());
    ui.Click(panel.TextureLoadButton);
    ui.ResizeWindow(application.TexturePane->Window, static_cast<int32_t>(state.range(0)),
                    static_cast<int32_t>(state.range(1)));
    auto finish = [&] {
        return ui.RunEventsUntil([&] { return !panel.Rendering(); }, std::chrono::minutes(5));
    };
    ui.Click(panel.StartButton);
    if (!finish() || !panel.LastStart.Finished) return state.SkipWithError("Start failed");

    const bool exact = state.range(2) == 1;
    platform::PointerEvent event;
    event.kind = platform::PointerEvent::Kind::Press;
    ui.Pointer(application.Draw3DImage, event);
    event.kind = platform::PointerEvent::Kind::Move;
    double strides = 0;
    for (auto _ : state) {
        event.x += 2;  // one degree
        if (exact) {
            // The angle the move would give, drawn as an exact change of the view.
            panel.EditViewAngle->SetText(std::to_string(60 - event.x / 2));
            panel.RenderView(app::ViewDetail::Exact);
        } else {
            ui.Pointer(application.Draw3DImage, event);
        }
        if (!finish() || !panel.LastView.Finished) return state.SkipWithError("a view failed");
        strides += panel.LastView.Stride;
    }
    event.kind = platform::PointerEvent::Kind::Release;
    ui.Pointer(application.Draw3DImage, event);
    finish();
    state.counters["stride"] = strides / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragThroughPanel)
    ->Args({461, 304, 0})->Args({461, 304, 1})->Args({720, 600, 0})->Args({720, 600, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
