// What a render says besides its error's text: the checks of the texture and of the grid's
// size made before the walk, with the sizes in English, and an English line for every
// platform error by the step of the render it arose in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/render/Render.h"
#include "core/render/Walk.h"
#include "platform/base/Error.h"
#include "support/ReadBmp.h"
#include "support/RenderRig.h"

namespace {

using testsupport::BundledTexture;
using testsupport::CoordinatePicture;
using testsupport::RecordingObserver;

TEST(RenderBeforeTheWalk, ATextureSmallerThanTheGridIsExplainedWithoutWalking) {
    const struct {
        int32_t textureWidth, textureHeight;
        bool fits;
    } cases[] = {
        {256, 256, false},  // the first-use report: a small picture of one's own
        {460, 304, false},  // one column short
        {461, 303, false},  // one row short
        {461, 304, true},   // the window's own size
        {720, 600, true},
    };
    app::Renderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.textureWidth) + "x" + std::to_string(c.textureHeight));
        app::Scene scene;  // a 461 x 304 window
        platform::Bitmap24 picture(500, 500);
        RecordingObserver observer;
        const app::RenderResult result = renderer.Render(
            scene, CoordinatePicture(c.textureWidth, c.textureHeight), picture, observer);
        if (c.fits) {
            EXPECT_EQ(result.Error, app::RenderError::None);
            EXPECT_EQ(result.Records, 140910);
            continue;
        }
        // The text the walk would have ended with, and the sizes in English.
        EXPECT_EQ(result.Error, app::RenderError::Fault);
        EXPECT_EQ(result.ErrorText, platform::kScanLineText);
        EXPECT_EQ(result.Explanation,
                  "the grid is 461 x 304 cells but the texture has " +
                      std::to_string(c.textureWidth) + " x " + std::to_string(c.textureHeight) +
                      " pixels: make the texture window smaller or load a larger texture");
        EXPECT_EQ(result.Records, 0);
        EXPECT_TRUE(observer.progress.empty()) << "the walk ran";
    }
}

TEST(RenderBeforeTheWalk, AGridBeyondTheCapacityIsRefusedWithoutWalking) {
    app::Scene scene;
    scene.TextureWidth = 720;  // 720 x 600 is the largest that fits these limits
    scene.TextureHeight = 601;
    platform::Bitmap24 picture(500, 500);
    RecordingObserver observer;
    const app::RenderResult result =
        app::Render(scene, CoordinatePicture(730, 610), picture, observer);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.ErrorText, app::kTextTooManyCells);
    EXPECT_EQ(result.Explanation,
              "a texture window of 720 x 601 pixels over these limits of r and s makes more than "
              "432000 cells, the most a surface can hold: make the texture window smaller");
    EXPECT_EQ(result.Records, 0);
    EXPECT_TRUE(observer.progress.empty()) << "the walk ran";
}

// The count made before the walk is the walk's own: for windows and ranges whose positions
// round differently, the cells a full render records, and the capacity's edge exactly.
TEST(RenderBeforeTheWalk, TheGridCountIsTheWalksCount) {
    const struct {
        double rMin, rMax, sMin, sMax;
        int32_t width, height;
    } cases[] = {
        {-3.14, 3.14, -3.14, 3.14, 461, 304},
        {0, 6.28, -1.57, 1.57, 200, 150},
        {-1, 1, 0, 6.28, 100, 80},
        {0.1, 0.7, 1e-3, 2e-3, 37, 53},
        {5, -5, 3, -3, 64, 48},  // falling limits
        // Far from 0, where r does not come back to where a cell started: every cell's
        // moves count, not the first ones of a column.
        {1e6, 1e6 + 3, 2e5, 2e5 + 1e-3, 50, 40},
        {-12345.678, 0.001, 7e7, 7e7 + 11, 90, 70},
    };
    app::Renderer renderer;
    for (const auto& c : cases) {
        app::Scene scene;
        scene.X = "r";
        scene.Y = "s";
        scene.Z = "0";
        scene.RMin = c.rMin;
        scene.RMax = c.rMax;
        scene.SMin = c.sMin;
        scene.SMax = c.sMax;
        scene.TextureWidth = c.width;
        scene.TextureHeight = c.height;
        platform::Bitmap24 picture(100, 100);
        app::RenderObserver silent;
        const app::RenderResult result =
            renderer.Render(scene, CoordinatePicture(c.width, c.height), picture, silent);
        ASSERT_EQ(result.Error, app::RenderError::None) << result.ErrorText;
        const app::ParamRange r{c.rMin, c.rMax, app::GridStep(c.rMin, c.rMax, c.width)};
        const app::ParamRange s{c.sMin, c.sMax, app::GridStep(c.sMin, c.sMax, c.height)};
        EXPECT_EQ(app::CountGridCells(r, s, c.width, c.height, app::MaxPatches), result.Records)
            << c.width << "x" << c.height;
        // A limit below the count stops one past it.
        if (result.Records > 10) {
            EXPECT_EQ(app::CountGridCells(r, s, c.width, c.height, 10), 11);
        }
    }
}

// Every platform error gets an English line saying in which step it arose.
TEST(RenderExplanations, EveryPlatformErrorGetsAnEnglishLineForItsStep) {
    const struct {
        const char* name;
        void (*change)(app::Scene&);
        const char* text;
        const char* words;  // part of the line that names the step
    } cases[] = {
        {"equal window edges", [](app::Scene& s) { s.WinX2 = s.WinX1; },
         platform::kDivisionByZeroText, "while setting up"},
        {"one column", [](app::Scene& s) { s.TextureWidth = 1; }, platform::kDivisionByZeroText,
         "texture window one pixel across"},
        // The depth keys are made as the cells are walked.
        {"surface beyond the range", [](app::Scene& s) { s.X = "exp(700)*r"; },
         platform::kOverflowText, "while sampling the surface"},
        {"eye far out", [](app::Scene& s) { s.Dist = 1e300; }, platform::kOverflowText,
         "centre distance"},
        // Corners mapped to pixels beyond 32 bits.
        {"narrow picture window", [](app::Scene& s) { s.WinX1 = -1e-7; s.WinX2 = 1e-7; },
         platform::kInvalidOperationText, "while painting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::Scene scene;
        scene.TextureWidth = 60;
        scene.TextureHeight = 40;
        c.change(scene);
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        const app::RenderResult result = app::Render(scene, BundledTexture(), picture, silent);
        EXPECT_EQ(result.Error, app::RenderError::Fault);
        EXPECT_EQ(result.ErrorText, c.text);
        EXPECT_NE(result.Explanation.find(c.words), std::string::npos) << result.Explanation;
    }
    // Another view of kept records faults in the painting too, and says so.
    app::Renderer renderer;
    renderer.KeepWalk = true;
    app::Scene scene;
    scene.TextureWidth = 60;
    scene.TextureHeight = 40;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    ASSERT_EQ(renderer.Render(scene, BundledTexture(), picture, silent).Error,
              app::RenderError::None);
    scene.WinX1 = -1e-7;
    scene.WinX2 = 1e-7;
    const app::RenderResult view = renderer.RenderView(scene, picture, silent);
    EXPECT_EQ(view.ErrorText, platform::kInvalidOperationText);
    EXPECT_NE(view.Explanation.find("while painting"), std::string::npos) << view.Explanation;
    // A text the table does not know gets no line.
    EXPECT_EQ(app::ExplainPlatformError("Cannot open file x", app::RenderStage::Walk), "");
}

}  // namespace
