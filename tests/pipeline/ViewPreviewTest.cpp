// A drag's lighter picture: blocks of the kept walk's cells drawn as one cell each. The
// blocks must close the surface, the exact picture afterwards must be a plain render's bit
// for bit, and the preview must not allocate once its blocks are made.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/render/Render.h"
#include "core/render/ViewPreview.h"
#include "support/ReadBmp.h"

// Every allocation of this program is counted, so that a test can tell that a stretch of
// the render made none.
namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using testsupport::BundledTexture;

// A grid whose cell (column c, row j) has its corners at (c, j), (c, j + 1), (c + 1, j + 1),
// (c + 1, j) in x and y and the surface's number in z; each corner's texel and shade tell
// which cell and corner it came from.
void AddGrid(std::vector<app::SurfacePatch>& records, int32_t columns, int32_t rows, int surface) {
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t j = 0; j < rows; ++j) {
            app::SurfacePatch p;
            p.P0 = {double(c), double(j), double(surface)};
            p.P1 = {double(c), double(j + 1), double(surface)};
            p.P2 = {double(c + 1), double(j + 1), double(surface)};
            p.P3 = {double(c + 1), double(j), double(surface)};
            auto texel = [&](int corner) {
                return app::TexelColour{uint8_t(c), uint8_t(j), uint8_t(10 * surface + corner)};
            };
            p.Texel0 = texel(0);
            p.Texel1 = texel(1);
            p.Texel2 = texel(2);
            p.Texel3 = texel(3);
            p.Shade0 = float(100 * c + j);
            p.Shade1 = p.Shade0 + 0.25f;
            p.Shade2 = p.Shade0 + 0.5f;
            p.Shade3 = p.Shade0 + 0.75f;
            p.DepthKey = float(1000 * surface + 100 * c + j);
            records.push_back(p);
        }
}

TEST(ViewPreview, BlocksTakeTheOuterCornersOfTheirCellsAndShareTheirEdges) {
    // Index 0 unused, then a 5 by 3 grid and a 2 by 7 one.
    std::vector<app::SurfacePatch> records(1);
    AddGrid(records, 5, 3, 0);
    AddGrid(records, 2, 7, 1);
    const std::vector<app::PreviewGrid> grids = {{0, 3, 5}, {15, 7, 2}};
    struct Case {
        int32_t stride;
        int64_t blocks;
    };
    for (const Case c : {Case{1, 29}, Case{2, 3 * 2 + 1 * 4}, Case{3, 2 * 1 + 1 * 3}, Case{8, 2}}) {
        SCOPED_TRACE(c.stride);
        ASSERT_EQ(app::PreviewRecordCount(grids, c.stride), c.blocks);
        std::vector<app::SurfacePatch> out(c.blocks + 1);
        ASSERT_EQ(app::BuildPreviewRecords(records.data(), grids, c.stride, out.data()), c.blocks);
        int32_t k = 0;
        for (const app::PreviewGrid& grid : grids) {
            const int surface = &grid - grids.data();
            for (int32_t c0 = 0; c0 < grid.Columns; c0 += c.stride)
                for (int32_t j0 = 0; j0 < grid.Rows; j0 += c.stride) {
                    const app::SurfacePatch& b = out[++k];
                    const double c1 = std::min(c0 + c.stride, grid.Columns);
                    const double j1 = std::min(j0 + c.stride, grid.Rows);
                    // The block spans its cells exactly: no gap to the next block.
                    EXPECT_EQ(b.P0, (graph3d::Point3{double(c0), double(j0), double(surface)}));
                    EXPECT_EQ(b.P1, (graph3d::Point3{double(c0), j1, double(surface)}));
                    EXPECT_EQ(b.P2, (graph3d::Point3{c1, j1, double(surface)}));
                    EXPECT_EQ(b.P3, (graph3d::Point3{c1, double(j0), double(surface)}));
                    // Texels and shades from the cell at each corner, the key from the first.
                    EXPECT_EQ(b.Texel0, (app::TexelColour{uint8_t(c0), uint8_t(j0), uint8_t(10 * surface)}));
                    EXPECT_EQ(b.Texel2, (app::TexelColour{uint8_t(c1 - 1), uint8_t(j1 - 1), uint8_t(10 * surface + 2)}));
                    EXPECT_EQ(b.Shade1, float(100 * c0 + j1 - 1) + 0.25f);
                    EXPECT_EQ(b.Shade3, float(100 * (c1 - 1) + j0) + 0.75f);
                    EXPECT_EQ(b.DepthKey, float(1000 * surface + 100 * c0 + j0));
                }
        }
    }
}

TEST(ViewPreview, TheStrideFollowsTheWalkAndTheLastPicturesTime) {
    struct Case {
        int32_t records;
        int32_t lastStride;
        double lastMs;
        int32_t stride;
    };
    const Case cases[] = {
        {9600, 0, 0, 1},       // small: always exact
        {9600, 2, 500, 1},
        {140144, 0, 0, 2},     // the default grid, untimed: 3.5 times kPreviewRecords
        {432000, 0, 0, 4},     // the largest grid: 10.8 times
        {140144, 2, 8, 2},     // 32 ms expected at stride 1
        {140144, 2, 4, 1},     // 16 ms at stride 1 fits
        {432000, 4, 9, 3},     // 16 ms at stride 3
        {432000, 3, 30, 4},    // too slow at 3: 17 ms at 4
        {864000, 2, 5000, 8},  // never beyond the most
        {140144, 2, -1, 2},    // no time: the size decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::ChoosePreviewStride(c.records, c.lastStride, c.lastMs), c.stride)
            << c.records << " records, " << c.lastMs << " ms at stride " << c.lastStride;
}

int64_t Painted(const platform::Bitmap24& picture, app::Colour background) {
    int64_t count = 0;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x)
            count += row[3 * x] != background.Blue || row[3 * x + 1] != background.Green ||
                     row[3 * x + 2] != background.Red;
    }
    return count;
}

app::Scene TwoSurfacesWithDepth() {
    app::Scene scene;
    app::SceneSurface sphere;
    sphere.X = "3*cos(s)*cos(r)";
    sphere.Y = "3*sin(s)*cos(r)+4";
    sphere.Z = "3*sin(r)";
    sphere.RMin = -1.57;
    sphere.RMax = 1.57;
    sphere.SMin = 0;
    sphere.SMax = 6.28;
    sphere.TextureWidth = 200;
    sphere.TextureHeight = 150;
    scene.MoreSurfaces.push_back(sphere);
    scene.DepthTest = true;
    return scene;
}

// The preview covers what the exact picture covers (the blocks leave no holes), differs
// from it, and the exact picture that follows is a plain render's bit for bit.
TEST(ViewPreview, APreviewCoversTheSurfaceAndTheExactPictureFollowsBitForBit) {
    for (const bool severalWithDepth : {false, true}) {
        SCOPED_TRACE(severalWithDepth ? "two surfaces, depth test" : "default scene");
        app::Scene scene = severalWithDepth ? TwoSurfacesWithDepth() : app::Scene{};
        app::Renderer renderer;
        renderer.KeepWalk = true;
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        const app::RenderResult walked = renderer.Render(scene, BundledTexture(), picture, silent);
        ASSERT_TRUE(walked.Finished);
        for (const int32_t stride : {2, 3, 5}) {
            SCOPED_TRACE(stride);
            scene.AlfaView += 17;
            scene.BetaView -= 9;
            const app::RenderResult preview =
                renderer.RenderPreview(scene, BundledTexture(), picture, silent, stride);
            ASSERT_TRUE(preview.Finished) << preview.ErrorText;
            EXPECT_EQ(preview.Stride, stride);
            EXPECT_LT(preview.Records, walked.Records / (stride * stride) * 5 / 4);
            EXPECT_GT(preview.Records, walked.Records / (stride * stride) * 3 / 4);

            platform::Bitmap24 exact(500, 500);
            const app::RenderResult view = renderer.RenderView(scene, BundledTexture(), exact, silent);
            platform::Bitmap24 plain(500, 500);
            const app::RenderResult reference = app::Render(scene, BundledTexture(), plain, silent);
            EXPECT_EQ(view.Stride, 1);
            EXPECT_EQ(view.Records, reference.Records);
            EXPECT_EQ(view.Triangles, reference.Triangles);
            EXPECT_TRUE(exact == plain);
            EXPECT_FALSE(picture == exact);
            const int64_t covered = Painted(exact, scene.Background);
            EXPECT_NEAR(double(Painted(picture, scene.Background)), double(covered), 0.02 * covered);
        }
    }
}

TEST(ViewPreview, WhereNoPreviewCanBeMadeTheExactPictureIsDrawn) {
    struct Case {
        const char* what;
        bool skipUndefined;
        bool newLight;
        int32_t stride;
    };
    const Case cases[] = {
        {"stride 1", false, false, 1},
        {"a walk that left cells out", true, false, 2},
        {"another light: a new walk", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::Scene scene;
        scene.TextureWidth = 200;
        scene.TextureHeight = 150;
        if (c.skipUndefined) {
            scene.X = "sqrt(r)";
            scene.SkipUndefinedCells = true;
        }
        app::Renderer renderer;
        renderer.KeepWalk = true;
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        const app::RenderResult walked = renderer.Render(scene, BundledTexture(), picture, silent);
        ASSERT_TRUE(walked.Finished);
        ASSERT_EQ(walked.SkippedCells > 0, c.skipUndefined);
        scene.AlfaView = 150;
        if (c.newLight) scene.AlfaLight = 120;
        const app::RenderResult preview =
            renderer.RenderPreview(scene, BundledTexture(), picture, silent, c.stride);
        EXPECT_EQ(preview.Stride, 1);
        platform::Bitmap24 plain(500, 500);
        const app::RenderResult reference = app::Render(scene, BundledTexture(), plain, silent);
        EXPECT_EQ(preview.Records, reference.Records);
        EXPECT_TRUE(picture == plain);
    }
}

TEST(ViewPreview, APreviewAllocatesNothingOnceItsBlocksAreMade) {
    for (const bool depthTest : {false, true}) {
        SCOPED_TRACE(depthTest ? "depth test" : "painter's order");
        app::Scene scene;
        scene.DepthTest = depthTest;
        app::Renderer renderer;
        renderer.KeepWalk = true;
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        const int64_t beforeRender = allocations.load();
        ASSERT_TRUE(renderer.Render(scene, BundledTexture(), picture, silent).Finished);
        // The counter sees the render's own allocations (the scene it keeps, say).
        ASSERT_GT(allocations.load() - beforeRender, 0);
        scene.AlfaView = 80;
        ASSERT_EQ(renderer.RenderPreview(scene, BundledTexture(), picture, silent, 2).Stride, 2);
        const int64_t before = allocations.load();
        for (int turn = 0; turn < 5; ++turn) {
            scene.AlfaView += 7;
            const app::RenderResult preview =
                renderer.RenderPreview(scene, BundledTexture(), picture, silent, 2);
            ASSERT_TRUE(preview.Finished);
        }
        EXPECT_EQ(allocations.load() - before, 0);
    }
}

}  // namespace
