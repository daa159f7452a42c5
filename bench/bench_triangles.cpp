// Triangle fill throughput: the 281,820 triangles of one picture of the default torus,
// as small raster triangles and as projected surface cells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/base/Bitmap24.h"
#include "support/ReferenceDrawing.h"

namespace {

using graph3d::PixelPoint;
using graph3d::Point3;

constexpr int kTriangles = 281820;

struct PixelTriangle {
    PixelPoint p[3];
    uint8_t colour[9];
};

// A deterministic spread of triangles one to four pixels across over the 500 by 500 raster.
std::vector<PixelTriangle> SmallTriangles() {
    std::vector<PixelTriangle> triangles(kTriangles);
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (PixelTriangle& t : triangles) {
        const int32_t x = static_cast<int32_t>(next() % 496), y = static_cast<int32_t>(next() % 496);
        t.p[0] = PixelPoint{x, y};
        t.p[1] = PixelPoint{x + static_cast<int32_t>(next() % 4), y + static_cast<int32_t>(next() % 4)};
        t.p[2] = PixelPoint{x + static_cast<int32_t>(next() % 4), y + static_cast<int32_t>(next() % 4)};
        for (uint8_t& c : t.colour) c = static_cast<uint8_t>(next());
    }
    return triangles;
}

// A white 500 by 500 picture with its scratch raster, the default camera and window.
struct View {
    View() : picture(500, 500), scratch(500, 500) {
        graph3d::FillImage(picture, 255, 255, 255);
        graph3d::FillImage(scratch, 255, 255, 255);
        graph3d::SetWindow(map, 500, 500, -8, 8, -10, 6);
        graph3d::SetView(camera, 60, 30, 10);
    }
    platform::Bitmap24 picture;
    platform::Bitmap24 scratch;
    graph3d::Camera camera;
    graph3d::PixelMap map;
};

void BM_FillSmallTriangles(benchmark::State& state) {
    View view;
    const std::vector<PixelTriangle> triangles = SmallTriangles();
    for (auto _ : state) {
        for (const PixelTriangle& t : triangles) {
            const uint8_t* c = t.colour;
            graph3d::FillTriangle(view.picture, view.scratch, t.p[0], t.p[1], t.p[2], c[0], c[1],
                                  c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
        }
        benchmark::DoNotOptimize(view.picture.Data());
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_FillSmallTriangles)->Unit(benchmark::kMillisecond);

// The default torus on a 462 by 305 grid of cells over r and s from -3.14 to 3.14, two
// triangles per cell, projected centrally from the default camera (in grid order: the
// painter's sort is not part of this measurement).
struct SurfaceTriangle {
    Point3 corner[3];
    uint8_t colour[9];
};

Point3 Torus(double r, double s) {
    return Point3{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                  2 * std::sin(s)};
}

std::vector<SurfaceTriangle> TorusTriangles() {
    constexpr int columns = 462, rows = 305;
    const double stepR = 6.28 / columns, stepS = 6.28 / rows;
    std::vector<SurfaceTriangle> triangles;
    triangles.reserve(kTriangles);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const double r = -3.14 + i * stepR, s = -3.14 + j * stepS;
            const Point3 a = Torus(r, s), b = Torus(r + stepR, s), c = Torus(r + stepR, s + stepS),
                         d = Torus(r, s + stepS);
            const uint8_t red = static_cast<uint8_t>(i), green = static_cast<uint8_t>(j);
            triangles.push_back({{a, b, c}, {red, green, 0, red, green, 80, red, green, 160}});
            triangles.push_back({{a, c, d}, {red, green, 0, red, green, 160, red, green, 240}});
        }
    }
    return triangles;
}

// Each triangle projected and mapped corner by corner, then filled.
void BM_DrawTorusTriangles(benchmark::State& state) {
    View view;
    const testsupport::ReferenceCanvas canvas{&view.picture, &view.scratch, &view.camera,
                                              &view.map};
    const std::vector<SurfaceTriangle> triangles = TorusTriangles();
    for (auto _ : state) {
        for (const SurfaceTriangle& t : triangles) {
            const uint8_t* c = t.colour;
            testsupport::DrawTriangleReference(canvas, t.corner[0], t.corner[1], t.corner[2], c[0],
                                               c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
        }
        benchmark::DoNotOptimize(view.picture.Data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_DrawTorusTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
