// The speed of a render against the plain pipeline of PlainPipeline.h, side by side in one
// run: the default picture (texture window 461 x 304, the bundled texture) and the largest
// grid (720 x 600), the core's Render on every core and on one and two threads, and the walk
// alone. Run with random interleaving and repetitions and compare the `_min` and `_median`
// rows of each pair (BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "PlainPipeline.h"
#include "core/render/EvaluationWorker.h"
#include "core/render/Render.h"
#include "core/render/Walk.h"
#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"

namespace {

double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// The bundled texture: the build puts it in bin/, beside the benchmarks' bench/.
const platform::Bitmap24& Texture() {
    static const platform::Bitmap24 texture =
        platform::LoadPicture(platform::FolderOf(platform::ExecutablePath()) + "../bin/TEXTURE.bmp");
    return texture;
}

app::Scene SceneOfGrid(int32_t width, int32_t height) {
    app::Scene scene;
    scene.TextureWidth = width;
    scene.TextureHeight = height;
    return scene;
}

// The scenes measured: 0 the default picture, 1 the largest grid.
app::Scene SceneOf(int64_t which) { return which == 0 ? SceneOfGrid(461, 304) : SceneOfGrid(720, 600); }

// The plain pipeline must draw what Render draws, or the comparison means nothing.
bool SamePicture(const app::Scene& scene) {
    platform::Bitmap24 plainPicture(500, 500), scratch(500, 500), rendered(500, 500);
    std::vector<app::SurfacePatch> records(app::MaxPatches + 1);
    plain::Render(scene, Texture(), plainPicture, scratch, records);
    app::SilentObserver none;
    const app::RenderResult result = app::Render(scene, Texture(), rendered, none);
    return result.Finished && rendered == plainPicture;
}

void BM_PlainPipeline(benchmark::State& state) {
    const app::Scene scene = SceneOf(state.range(0));
    if (!SamePicture(scene)) return state.SkipWithError("the plain pipeline draws another picture");
    platform::Bitmap24 picture(500, 500), scratch(500, 500);
    std::vector<app::SurfacePatch> records(app::MaxPatches + 1);
    int32_t count = 0;
    for (auto _ : state) {
        count = plain::Render(scene, Texture(), picture, scratch, records);
        benchmark::DoNotOptimize(picture.Data());
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_PlainPipeline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

// Render on every core (threads 0), or on the given number of threads.
void BM_Render(benchmark::State& state) {
    const app::Scene scene = SceneOf(state.range(0));
    app::Renderer renderer(static_cast<int>(state.range(1)));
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
BENCHMARK(BM_Render)
    ->ArgNames({"grid", "threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// The walk alone: the plain one with x, y and z in C++, and the core's on two threads.
void BM_PlainWalk(benchmark::State& state) {
    const app::Scene scene = SceneOf(0);
    std::vector<app::SurfacePatch> records(app::MaxPatches + 1);
    graph3d::Camera camera;
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    for (auto _ : state) benchmark::DoNotOptimize(plain::Walk(scene, Texture(), camera, records));
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_WalkTwoThreads(benchmark::State& state) {
    const app::Scene scene = SceneOf(0);
    app::SurfacePrograms programs;
    graph3d::ErrorText error;
    graph3d::CompileExpression(scene.X, programs.X, error);
    graph3d::CompileExpression(scene.Y, programs.Y, error);
    graph3d::CompileExpression(scene.Z, programs.Z, error);
    graph3d::Camera camera;
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    app::WalkInput input;
    input.Programs = &programs;
    input.Texture = &Texture();
    input.Width = scene.TextureWidth;
    input.Height = scene.TextureHeight;
    input.CellTarget = input.Width * input.Height;
    input.R = app::ParamRange{scene.RMin, scene.RMax, app::GridStep(scene.RMin, scene.RMax, input.Width)};
    input.S = app::ParamRange{scene.SMin, scene.SMax, app::GridStep(scene.SMin, scene.SMax, input.Height)};
    input.Eye = camera.Eye;
    input.LightDir = graph3d::LightDirection(scene.AlfaLight, scene.BetaLight);
    app::SurfaceMesh mesh;
    auto buffers = app::MakeWalkBuffers();
    app::EvaluationWorker worker(2);
    for (auto _ : state) {
        mesh.PatchCount = 1;
        if (!app::WalkSurface(input, mesh, *buffers, worker).Ended())
            return state.SkipWithError("the walk failed");
    }
    state.counters["records"] = mesh.Records();
}
BENCHMARK(BM_WalkTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

// quorvane-render as a whole process: start-up, the texture read, the render and the PNG
// written, for the default picture (grid 0) and the largest grid (1). (Its peak memory is
// measured with /usr/bin/time: a child started from this process counts the benchmark's
// own pages in its high-water mark until it replaces itself with the program.)
void BM_RenderProcess(benchmark::State& state) {
    const std::string bin = platform::FolderOf(platform::ExecutablePath()) + "../bin/";
    const std::string program = bin + "quorvane-render";
    const std::string texture = bin + "TEXTURE.bmp";
    const std::string out = "/tmp/bench_speed_process.png";
    std::vector<std::string> args = {program, "--texture", texture, "--out", out, "--quiet"};
    if (state.range(0) == 1) {
        args.push_back("--texture-window");
        args.push_back("720x600");
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return state.SkipWithError("cannot start quorvane-render");
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("quorvane-render failed");
    }
}
BENCHMARK(BM_RenderProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
