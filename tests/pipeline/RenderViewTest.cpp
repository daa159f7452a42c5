// Drawing another view from the kept records of the last walk: byte for byte and count for
// count what a full render of the same scene gives, and a full walk whenever the scene or
// the texture changed in anything the walk reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/render/Render.h"
#include "support/ReadBmp.h"

namespace {

using testsupport::BundledTexture;

// Counts only progress calls and repaints; the other callbacks keep the base observer's behaviour.
// A view drawn from kept records moves the gauge exactly once, while a walk moves it after every
// record, so progressCalls tells the two paths apart.
struct ViewCountingObserver final : app::RenderObserver {
    void Progress(int32_t) override { ++progressCalls; }
    void Repaint(app::PictureRect) override { ++repaints; }
    int64_t progressCalls = 0;
    int64_t repaints = 0;
};

// Compares the flags, counts and error that a caller of either path sees. The pictures are
// compared separately by the caller.
void ExpectSameResult(const app::RenderResult& got, const app::RenderResult& want) {
    EXPECT_EQ(got.Finished, want.Finished);
    EXPECT_EQ(got.Stopped, want.Stopped);
    EXPECT_EQ(got.Records, want.Records);
    EXPECT_EQ(got.Triangles, want.Triangles);
    EXPECT_EQ(got.Repaints, want.Repaints);
    EXPECT_EQ(got.Error, want.Error);
    EXPECT_EQ(got.ErrorText, want.ErrorText);
}

TEST(RenderView, DrawsWhatAFullRenderDrawsAndWalksAgainOnlyWhenItMust) {
    struct Case {
        const char* change;
        std::function<void(app::Scene&)> apply;
        bool walksAgain;
        bool fails = false;
    };
    // Changes to the angles, the distance, the picture window or the background only change how
    // the kept records are drawn. Changes to the light, expressions, limits, texture window,
    // options or t change what the walk itself computes, so they need a new walk. The Dist = 1e20
    // case fails on both paths without a new walk.
    const Case cases[] = {
        {"horizontal angle", [](app::Scene& s) { s.AlfaView = 100; }, false},
        {"vertical angle below the horizon", [](app::Scene& s) { s.BetaView = -40; }, false},
        {"straight down", [](app::Scene& s) { s.BetaView = 90; }, false},
        {"distance", [](app::Scene& s) { s.Dist = 25; }, false},
        {"picture window and background",
         [](app::Scene& s) {
             s.WinX1 = -12;
             s.Background = app::Colour{10, 20, 30};
         },
         false},
        {"a depth key beyond the float range", [](app::Scene& s) { s.Dist = 1e20; }, false, true},
        {"light", [](app::Scene& s) { s.AlfaLight = 200; }, true},
        {"expression", [](app::Scene& s) { s.Z = "sin(s)"; }, true},
        {"limit", [](app::Scene& s) { s.RMax = 3; }, true},
        {"texture window", [](app::Scene& s) { s.TextureWidth = 100; }, true},
        {"light both sides", [](app::Scene& s) { s.LightBothSides = true; }, true},
        {"skip undefined cells", [](app::Scene& s) { s.SkipUndefinedCells = true; }, true},
        {"t", [](app::Scene& s) { s.T = 0.5; }, true},
        {"an expression that fails", [](app::Scene& s) { s.X = "sqrt(r)"; }, true, true},
    };
    // One renderer serves every case. Each case's first Render replaces whatever the previous case
    // kept, including a failed walk.
    app::Renderer renderer;
    renderer.KeepWalk = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        app::Scene scene;
        scene.TextureWidth = 120;
        scene.TextureHeight = 80;
        platform::Bitmap24 picture(500, 500);
        ViewCountingObserver first;
        // The default scene is rendered fresh before each change, so the kept walk always matches
        // the scene as it was before apply.
        ASSERT_TRUE(renderer.Render(scene, BundledTexture(), picture, first).Finished);

        c.apply(scene);
        ViewCountingObserver viewObserver;
        // The result is drawn into the picture that still holds the first render. The byte
        // comparison below therefore also shows that nothing of that earlier drawing survives.
        const app::RenderResult view =
            renderer.RenderView(scene, BundledTexture(), picture, viewObserver);
        platform::Bitmap24 fresh(500, 500);
        ViewCountingObserver freshObserver;
        // The reference comes from the free Render on a separate bitmap, with no kept state at
        // all.
        const app::RenderResult reference =
            app::Render(scene, BundledTexture(), fresh, freshObserver);
        ExpectSameResult(view, reference);
        EXPECT_EQ(reference.Error != app::RenderError::None, c.fails) << reference.ErrorText;
        EXPECT_EQ(viewObserver.repaints, freshObserver.repaints);
        EXPECT_TRUE(picture == fresh);
        // A walk moves the gauge after every record; drawing the kept records, once (a
        // failure ends either before the gauge moves).
        if (!c.fails) {
            // This check is skipped for failing cases, since a failure ends before the gauge moves
            // on either path.
            EXPECT_EQ(viewObserver.progressCalls != 1, c.walksAgain);
        }
    }
}

TEST(RenderView, NeedsAKeptCompleteWalkOfTheSameTexture) {
    app::Scene scene;
    scene.TextureWidth = 120;
    scene.TextureHeight = 80;
    platform::Bitmap24 picture(500, 500);
    platform::Bitmap24 otherTexture = BundledTexture();
    // Byte 30 of a 24-bit row is the first channel of texel 10 (30 / 3 = 10). Only that one texel
    // of row 10 differs from the kept walk's texture.
    otherTexture.ScanLine(10)[30] ^= 0xFF;

    app::Renderer notKeeping;
    ViewCountingObserver a;
    notKeeping.Render(scene, BundledTexture(), picture, a);
    ViewCountingObserver b;
    // Without KeepWalk there is nothing to draw from. RenderView still finishes, but by walking,
    // so there is more than one progress call.
    EXPECT_TRUE(notKeeping.RenderView(scene, BundledTexture(), picture, b).Finished);
    EXPECT_GT(b.progressCalls, 1);

    app::Renderer keeping;
    keeping.KeepWalk = true;
    ViewCountingObserver c;
    keeping.Render(scene, BundledTexture(), picture, c);
    ViewCountingObserver d;
    // The texture differs from the kept one, so this call walks again. Because keeping is on, that
    // new walk becomes the kept one.
    keeping.RenderView(scene, otherTexture, picture, d);
    EXPECT_GT(d.progressCalls, 1) << "a changed texel did not walk again";
    ViewCountingObserver e;
    keeping.RenderView(scene, otherTexture, picture, e);
    // Same scene and same texture as the walk just kept, so only the single progress call of a
    // view is made.
    EXPECT_EQ(e.progressCalls, 1);
}

// The painter keeps the shaded colours of the records it last drew whole; a new walk over
// the same grid with another texture has as many records, and its views must show its own
// colours.
TEST(RenderView, AnotherTextureOnTheSameGridShowsItsOwnColours) {
    app::Scene scene;
    scene.TextureWidth = 120;
    scene.TextureHeight = 80;
    platform::Bitmap24 inverted = BundledTexture();
    for (int32_t y = 0; y < inverted.Height(); ++y)
        for (int32_t x = 0; x < 3 * inverted.Width(); ++x) inverted.ScanLine(y)[x] ^= 0xFF;
    app::Scene turned = scene;
    turned.AlfaView = 100;

    app::Renderer renderer;
    renderer.KeepWalk = true;
    platform::Bitmap24 picture(500, 500);
    ViewCountingObserver observer;
    // The order matters. First a render and a view with the bundled texture, so the painter holds
    // that texture's shaded colours. Then a full render with the inverted texture over the same
    // grid, which gives the same record count. At 100 degrees the view repeats the angle already
    // drawn, and at 140 it is a new angle.
    ASSERT_TRUE(renderer.Render(scene, BundledTexture(), picture, observer).Finished);
    ASSERT_TRUE(renderer.RenderView(turned, BundledTexture(), picture, observer).Finished);
    ASSERT_TRUE(renderer.Render(scene, inverted, picture, observer).Finished);
    for (const double angle : {100.0, 140.0}) {
        turned.AlfaView = angle;
        ASSERT_TRUE(renderer.RenderView(turned, inverted, picture, observer).Finished);
        platform::Bitmap24 fresh(500, 500);
        ViewCountingObserver freshObserver;
        ASSERT_TRUE(app::Render(turned, inverted, fresh, freshObserver).Finished);
        EXPECT_TRUE(picture == fresh) << angle;
    }
}

}  // namespace
