// The core's Render against the pictures, counts and errors of the command line as it was
// before the pipeline became a library, and the order of the checks before the walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/scene/SceneConversion.h"
#include "core/render/Render.h"
#include "platform/base/Error.h"
#include "support/ReadBmp.h"

namespace {

#include "pipeline/data/RecordedScenes.inc"

using testsupport::BundledTexture;

// Counts what the render reports.
struct CountingObserver final : app::RenderObserver {
    void ShowProgress(bool visible) override { visible ? ++shown : ++hidden; }
    void Progress(int32_t percent) override {
        ++progressCalls;
        lastPercent = percent;
    }
    void Repaint(app::PictureRect part) override {
        if (repaints == 0) firstRepaint = part;
        ++repaints;
    }
    int shown = 0, hidden = 0, progressCalls = 0, lastPercent = -1;
    int64_t repaints = 0;
    app::PictureRect firstRepaint;
};

std::string ShownError(const app::RenderResult& result) {
    switch (result.Error) {
        case app::RenderError::None: return "";
        case app::RenderError::Message: return result.ErrorText;
        case app::RenderError::Fault: return platform::ErrorBoxText(result.ErrorText);
    }
    return "?";
}

TEST(Render, GivesTheRecordedPicturesCountsAndErrors) {
    app::Renderer renderer;  // one renderer for all: nothing of one render leaks into the next
    for (const RecordedScene& recorded : kRecordedScenes) {
        SCOPED_TRACE(recorded.Name);
        app::RenderOptions options;
        std::string problem;
        ASSERT_TRUE(app::ParseRenderOptions(recorded.Args, options, problem)) << problem;
        const app::Scene scene = app::RenderSceneOf(app::DocumentOf(options, 500));
        platform::Bitmap24 picture(500, 500);
        CountingObserver observer;
        const app::RenderResult result =
            renderer.Render(scene, BundledTexture(), picture, observer);

        EXPECT_EQ(ShownError(result), recorded.Error);
        EXPECT_EQ(result.Finished, recorded.Error[0] == '\0');
        if (recorded.Error[0] == '\0') {
            EXPECT_EQ(result.Records, recorded.Records);
            EXPECT_EQ(result.Triangles, recorded.Triangles);
            EXPECT_EQ(result.Repaints, recorded.Repaints);
            EXPECT_EQ(observer.repaints, recorded.Repaints);
            EXPECT_EQ(testsupport::PictureHash(picture), recorded.PictureHash);
            // The gauge shows during the walk and goes when it ends; the walk reports every
            // record; the first repaint covers the whole picture, freshly filled.
            EXPECT_EQ(observer.shown, 1);
            EXPECT_EQ(observer.hidden, 1);
            EXPECT_EQ(observer.progressCalls, recorded.Records + 1);
            EXPECT_EQ(observer.lastPercent, 100);
            EXPECT_EQ(observer.firstRepaint, (app::PictureRect{0, 0, 500, 500}));
            EXPECT_EQ(renderer.Mesh().Records(), recorded.Records);
        }
    }
}

TEST(Render, CompilesTheExpressionsBeforeCheckingTheLimits) {
    // An expression that does not compile is reported even when the limits are equal too.
    app::Scene scene;
    scene.Z = "sinx";
    scene.RMax = scene.RMin;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    const app::RenderResult badZ = app::Render(scene, BundledTexture(), picture, silent);
    EXPECT_EQ(badZ.Error, app::RenderError::Message);
    EXPECT_EQ(badZ.ErrorText, "Chybny vyraz");
    EXPECT_EQ(badZ.Records, 0);

    scene.Z = "2*sin(s)";
    const app::RenderResult equalR = app::Render(scene, BundledTexture(), picture, silent);
    EXPECT_EQ(equalR.ErrorText, app::kTextEqualBoundsR);
    scene.RMax = 3;
    scene.SMax = scene.SMin;
    const app::RenderResult equalS = app::Render(scene, BundledTexture(), picture, silent);
    EXPECT_EQ(equalS.ErrorText, app::kTextEqualBoundsS);
}

TEST(Render, AFaultMidWalkKeepsTheRecordsBeforeIt) {
    // sqrt(-r) is defined up to r = 0: with r running from -1 to 1 the walk ends in the
    // column whose cells first reach past 0, after whole columns of records.
    app::Scene scene;
    scene.Z = "sqrt(-r)";
    scene.RMin = -1;
    scene.RMax = 1;
    scene.TextureWidth = 40;
    scene.TextureHeight = 30;
    platform::Bitmap24 picture(500, 500);
    CountingObserver observer;
    app::Renderer renderer;
    const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, observer);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.ErrorText, "Záporný argument odmocniny");
    EXPECT_GT(result.Records, 0);
    app::Scene defined = scene;
    defined.Z = "sqrt(abs(r))";
    CountingObserver quiet;
    const int32_t cells = renderer.Render(defined, BundledTexture(), picture, quiet).Records;
    // The loop over r runs once more than there are texture columns (while r <= max + dr).
    const int32_t columns = scene.TextureWidth + 1;
    EXPECT_EQ(cells % columns, 0);
    EXPECT_EQ(result.Records % (cells / columns), 0) << "whole columns of cells";
    EXPECT_EQ(result.Triangles, 0);
    EXPECT_EQ(observer.progressCalls, result.Records);
    EXPECT_EQ(observer.hidden, 0) << "the gauge stays up after a failed walk";
}

}  // namespace

namespace {

TEST(Render, FrontSideAndTopViewsDraw) {
    // The first angles anyone tries: straight from the front, the side, above and below.
    platform::Bitmap24 picture(500, 500);
    app::Renderer renderer;
    for (const auto& [alfa, beta] : {std::pair{0.0, 0.0}, std::pair{90.0, 0.0},
                                     std::pair{180.0, 90.0}, std::pair{-30.0, -45.0}}) {
        app::Scene scene;
        scene.AlfaView = alfa;
        scene.BetaView = beta;
        scene.TextureWidth = 100;
        scene.TextureHeight = 80;
        app::RenderObserver silent;
        const app::RenderResult result = renderer.Render(scene, BundledTexture(), picture, silent);
        EXPECT_TRUE(result.Finished) << alfa << "/" << beta << ": " << result.ErrorText;
        EXPECT_GT(result.Records, 0);
    }
}

}  // namespace

namespace {

TEST(Render, LightingBothSidesChangesOnlyTheShadesOfCornersFacingAway) {
    // The sphere with r and s this way round shows the side the light's normals face away
    // from: specified shading draws it black.
    app::Scene sphere;
    sphere.X = "5*cos(r)*cos(s)";
    sphere.Y = "5*sin(r)*cos(s)";
    sphere.Z = "5*sin(s)";
    sphere.RMin = 0;
    sphere.RMax = 6.28;
    sphere.SMin = -1.57;
    sphere.SMax = 1.57;
    sphere.TextureWidth = 120;
    sphere.TextureHeight = 90;
    app::RenderObserver silent;
    app::Renderer renderer;
    platform::Bitmap24 oneSide(500, 500), bothSides(500, 500);
    ASSERT_TRUE(renderer.Render(sphere, BundledTexture(), oneSide, silent).Finished);
    const std::vector<app::SurfacePatch> records(renderer.Mesh().PatchList + 1,
                                                 renderer.Mesh().PatchList + renderer.Mesh().PatchCount);
    sphere.LightBothSides = true;
    ASSERT_TRUE(renderer.Render(sphere, BundledTexture(), bothSides, silent).Finished);
    const app::SurfaceMesh& both = renderer.Mesh();
    ASSERT_EQ(both.Records(), static_cast<int32_t>(records.size()));
    int darkBefore = 0, litNow = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        const app::SurfacePatch& a = records[k];
        const app::SurfacePatch& b = both.PatchList[k + 1];
        ASSERT_EQ(a.DepthKey, b.DepthKey);  // the same geometry in the same order
        for (auto [one, two] : {std::pair{a.Shade0, b.Shade0}, std::pair{a.Shade1, b.Shade1},
                                std::pair{a.Shade2, b.Shade2}, std::pair{a.Shade3, b.Shade3}}) {
            if (one > 0) {
                ASSERT_EQ(two, one) << "a corner facing the light keeps its shade";
            } else {
                ++darkBefore;
                if (two > 0) ++litNow;
            }
        }
    }
    EXPECT_GT(darkBefore, static_cast<int>(records.size()));  // most of the sphere was dark
    EXPECT_GT(litNow, darkBefore * 9 / 10);                   // and now nearly all is lit
    EXPECT_FALSE(oneSide == bothSides);
}

}  // namespace
