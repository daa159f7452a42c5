// A render that its observer stops: where it stops, what it leaves, and that the same
// Renderer draws normally afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "core/render/EvaluationWorker.h"
#include "core/render/Painter.h"
#include "core/render/Render.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "support/ReadBmp.h"

namespace {

using testsupport::BundledTexture;

// Asks to stop once a number of progress calls or repaints has been seen.
struct StoppingObserver final : app::RenderObserver {
    void ShowProgress(bool visible) override { gaugeVisible = visible; }
    void Progress(int32_t) override { ++progressCalls; }
    void Repaint(app::PictureRect) override { ++repaints; }
    // Also asked on the second thread while the corners are mapped, when the counts do
    // not change.
    bool StopRequested() override {
        ++questions;
        return progressCalls >= stopAfterProgress || repaints >= stopAfterRepaints;
    }
    int64_t stopAfterProgress = INT64_MAX;
    int64_t stopAfterRepaints = INT64_MAX;
    int64_t progressCalls = 0;
    int64_t repaints = 0;
    std::atomic<int64_t> questions{0};
    bool gaugeVisible = false;
};

bool AllBackground(const platform::Bitmap24& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < 3 * picture.Width(); ++x)
            if (row[x] != 255) return false;
    }
    return true;
}

TEST(StopRender, DuringTheWalkLeavesTheFilledPictureAndNoError) {
    const app::Scene scene;
    platform::Bitmap24 picture(500, 500);
    picture.Fill(1, 2, 3);
    StoppingObserver observer;
    observer.stopAfterProgress = 10000;
    app::Renderer renderer;
    const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, observer);
    EXPECT_TRUE(result.Stopped);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.Error, app::RenderError::None);
    EXPECT_TRUE(result.ErrorText.empty());
    // Asked between chunks of the walk: some records past the 10000th, far from all 140910.
    EXPECT_GE(result.Records, 10000);
    EXPECT_LT(result.Records, 140910 / 2);
    EXPECT_EQ(result.Triangles, 0);
    EXPECT_EQ(result.Repaints, 0);
    EXPECT_FALSE(observer.gaugeVisible);
    EXPECT_TRUE(AllBackground(picture));
}

TEST(StopRender, DuringThePaintingLeavesTheRecordsPaintedSoFar) {
    const app::Scene scene;
    app::Renderer renderer;
    platform::Bitmap24 picture(500, 500);
    StoppingObserver observer;
    observer.stopAfterRepaints = 5;
    const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, observer);
    EXPECT_TRUE(result.Stopped);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.Error, app::RenderError::None);
    EXPECT_EQ(result.Records, 140910);
    EXPECT_EQ(result.Repaints, 5);
    EXPECT_EQ(result.Triangles, 5 * 100 * 2);

    // The same picture: the background and the first 500 sorted records painted.
    platform::Bitmap24 expected(500, 500);
    platform::Bitmap24 scratch(500, 500);
    graph3d::PixelMap map;
    graph3d::SetWindow(map, 500, 500, scene.WinX1, scene.WinX2, scene.WinY1, scene.WinY2);
    graph3d::Camera camera;
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    app::PaintTarget target{&expected, &scratch, &camera, &map};
    auto buffers = app::MakePaintBuffers();
    app::EvaluationWorker worker;
    app::PaintCounts counts;
    app::PaintPatches(app::PaintJobInOrder(renderer.Mesh().PatchList, renderer.PaintedOrder(), 500),
                      target, *buffers, worker, nullptr, counts);
    EXPECT_TRUE(picture == expected) << "the stopped picture is not the first 500 records";
}

TEST(StopRender, TheNextRenderOfTheSameRendererIsUnchanged) {
    const app::Scene scene;
    app::Renderer renderer;
    platform::Bitmap24 picture(500, 500);
    for (const int64_t repaints : {int64_t{0}, int64_t{3}}) {
        StoppingObserver stopping;
        stopping.stopAfterProgress = repaints == 0 ? 20000 : INT64_MAX;
        stopping.stopAfterRepaints = repaints == 0 ? INT64_MAX : repaints;
        ASSERT_TRUE(renderer.Render(scene, BundledTexture(), picture, stopping).Stopped);

        StoppingObserver never;
        const app::RenderResult again = renderer.Render(scene, BundledTexture(), picture, never);
        platform::Bitmap24 fresh(500, 500);
        StoppingObserver freshObserver;
        const app::RenderResult reference =
            app::Render(scene, BundledTexture(), fresh, freshObserver);
        EXPECT_TRUE(again.Finished);
        EXPECT_FALSE(again.Stopped);
        EXPECT_EQ(again.Records, reference.Records);
        EXPECT_EQ(again.Triangles, reference.Triangles);
        EXPECT_EQ(again.Repaints, reference.Repaints);
        EXPECT_TRUE(picture == fresh);
        // Asked before each chunk of the walk and after each repaint but the last (and
        // before each piece of the mapping the rendering thread takes itself).
        EXPECT_GE(never.questions.load(), (140910 + 8191) / 8192 + reference.Repaints - 1);
    }
}

}  // namespace
