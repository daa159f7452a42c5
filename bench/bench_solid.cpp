// Solids for printing and the crossing search, on the default grid (461 x 304 cells):
// the default torus made into a printable solid and written as binary STL (sampled,
// joined, searched for crossings, thickened, scaled, checked, written and flushed), its
// stages one by one, the crossing curves of the Klein bottle example and of the sphere
// through the torus, the solid of that scene of two surfaces, and the export dialog's
// preview.
//
//   build/bench/bench_solid --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/render/Examples.h"
#include "core/solid/Crossings.h"
#include "core/solid/MeshCheck.h"
#include "core/solid/SolidExport.h"
#include "core/solid/SolidFiles.h"
#include "core/solid/SolidPreview.h"
#include "core/solid/Thicken.h"

namespace {

using namespace app::solid;

std::string ScratchFile(const char* name) {
    return "/tmp/quorvane_bench_solid_" + std::to_string(getpid()) + "_" + name;
}

app::Scene KleinScene() {
    app::Scene scene = app::SceneOf(*app::FindExample("klein"));
    scene.TextureWidth = 461;
    scene.TextureHeight = 304;
    return scene;
}

// The whole command: the default torus, 2 mm thick, 80 mm across, as STL.
void PrintableTorus(benchmark::State& state) {
    const app::Scene scene;
    const std::string path = ScratchFile(state.range(0) == 0 ? "torus.stl" : "torus.3mf");
    for (auto _ : state) {
        const SolidResult result = ExportSolid(scene, path, {"2mm", "80mm"});
        benchmark::DoNotOptimize(result.Triangles);
    }
    std::remove(path.c_str());
}
BENCHMARK(PrintableTorus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SampleDefaultGrid(benchmark::State& state) {
    const app::Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(SampleSurface(scene).Points.data());
}
BENCHMARK(SampleDefaultGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void WeldDefaultGrid(benchmark::State& state) {
    const SurfaceGrid grid = SampleSurface(app::Scene{});
    for (auto _ : state) benchmark::DoNotOptimize(WeldSheet(grid).Points.data());
}
BENCHMARK(WeldDefaultGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void TorusCrossingSearch(benchmark::State& state) {
    const SurfaceGrid grid = SampleSurface(app::Scene{});
    const Sheet sheet = WeldSheet(grid);
    for (auto _ : state) benchmark::DoNotOptimize(FindCrossings(sheet).Segments.size());
}
BENCHMARK(TorusCrossingSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void ThickenAndCheck(benchmark::State& state) {
    const SurfaceGrid grid = SampleSurface(app::Scene{});
    const Sheet sheet = WeldSheet(grid);
    for (auto _ : state) {
        const TriangleMesh mesh = ThickenSheet(sheet, 0.3);
        benchmark::DoNotOptimize(CheckSolidMesh(mesh).Volume);
    }
}
BENCHMARK(ThickenAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteStl(benchmark::State& state) {
    const SurfaceGrid grid = SampleSurface(app::Scene{});
    const TriangleMesh mesh = ThickenSheet(WeldSheet(grid), 0.3);
    const std::string path = ScratchFile("write.stl");
    for (auto _ : state) WriteSolid(path, mesh);
    std::remove(path.c_str());
}
BENCHMARK(WriteStl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Klein bottle's crossing curves on the default grid: sampled, joined, searched.
void KleinCrossings(benchmark::State& state) {
    const app::Scene scene = KleinScene();
    size_t segments = 0;
    for (auto _ : state) {
        const SurfaceGrid grid = SampleSurface(scene);
        segments = FindCrossings(WeldSheet(grid)).Segments.size();
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(KleinCrossings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with its domain map drawn, as --domain-map does.
void KleinDomainMap(benchmark::State& state) {
    const app::Scene scene = KleinScene();
    for (auto _ : state) benchmark::DoNotOptimize(MapCrossings(scene).Map.Data());
}
BENCHMARK(KleinDomainMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sphere through the torus: each surface sampled and joined, each searched for its own
// crossings, the pair searched for theirs, and the map of both domains drawn.
void SphereTorusCrossings(benchmark::State& state) {
    const app::Scene scene = app::SceneOf(*app::FindExample("sphere-torus"));
    size_t segments = 0;
    for (auto _ : state) {
        const CrossingMap map = MapCrossings(scene);
        segments = map.Report.Segments.size();
        benchmark::DoNotOptimize(map.Map.Data());
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(SphereTorusCrossings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sphere through the torus as one STL of both solids: each surface made into its own,
// the pair searched for where they cross (the warning), written.
void PrintableSphereTorus(benchmark::State& state) {
    const app::Scene scene = app::SceneOf(*app::FindExample("sphere-torus"));
    const std::string path = ScratchFile("sphere-torus.stl");
    for (auto _ : state) {
        const SolidResult result = ExportSolid(scene, path, {"2mm", "80mm"});
        benchmark::DoNotOptimize(result.Triangles);
    }
    std::remove(path.c_str());
}
BENCHMARK(PrintableSphereTorus)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export dialog's preview: the default torus made into its solid (everything but the
// writing) and drawn at 320 x 240.
void SolidPreview(benchmark::State& state) {
    const app::Scene scene;
    platform::Bitmap24 picture(320, 240);
    for (auto _ : state) {
        const BuiltSolid built = BuildSolid(scene, {"2mm", "80mm"});
        DrawSolidPreview(built.Mesh, scene.AlfaView, scene.BetaView, picture);
        benchmark::DoNotOptimize(picture.Data());
    }
}
BENCHMARK(SolidPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
