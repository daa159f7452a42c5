// A picture at a chosen size (drawn larger and averaged down when antialiased) and a
// render's error in words, as every front end that saves pictures or reports errors uses
// them.
#include <gtest/gtest.h>

#include "core/render/Antialias.h"
#include "core/render/ErrorDescription.h"
#include "core/render/PictureOverlays.h"
#include "core/render/RenderPicture.h"
#include "support/RenderRig.h"

namespace {

app::Scene SmallScene() {
    app::Scene scene;
    scene.TextureWidth = 40;
    scene.TextureHeight = 30;
    return scene;
}

TEST(RenderPictureTest, IsTheRenderAtTheSizeOrItsAveragedLargerDrawing) {
    const platform::Bitmap24 texture = testsupport::CoordinatePicture(40, 30);
    const app::Scene scene = SmallScene();
    app::SilentObserver silent;

    platform::Bitmap24 plain(120, 120);
    ASSERT_EQ(app::Render(scene, texture, plain, silent).Error, app::RenderError::None);
    const app::RenderedPicture once = app::RenderPicture(scene, texture, {120, 1});
    EXPECT_EQ(once.Result.Error, app::RenderError::None);
    EXPECT_TRUE(once.Result.Finished);
    EXPECT_TRUE(once.Picture == plain);

    platform::Bitmap24 large(360, 360);
    ASSERT_EQ(app::Render(scene, texture, large, silent).Error, app::RenderError::None);
    platform::Bitmap24 averaged(120, 120);
    app::DownsampleBlocks(large, 3, averaged);
    const app::RenderedPicture smooth = app::RenderPicture(scene, texture, {120, 3});
    EXPECT_EQ(smooth.Picture.Width(), 120);
    EXPECT_TRUE(smooth.Picture == averaged);
    EXPECT_FALSE(smooth.Picture == plain);

    EXPECT_THROW(app::PictureDrawing({120, 5}), platform::Error);
    EXPECT_THROW(app::PictureDrawing({0, 1}), platform::Error);
}

// A scene that asks for the axes gets them over the averaged picture at its own size, as
// the command line draws them, so that a picture saved at a size shows what the view shows.
TEST(RenderPictureTest, TheAxesAreDrawnOverTheFinishedPictureAtItsSize) {
    const platform::Bitmap24 texture = testsupport::CoordinatePicture(40, 30);
    app::Scene scene = SmallScene();
    const app::RenderedPicture plain = app::RenderPicture(scene, texture, {120, 3});
    scene.Axes = true;
    const app::RenderedPicture withAxes = app::RenderPicture(scene, texture, {120, 3});
    EXPECT_FALSE(withAxes.Picture == plain.Picture);

    app::Renderer renderer;
    platform::Bitmap24 large(360, 360);
    app::SilentObserver silent;
    const app::RenderResult result = renderer.Render(scene, texture, large, silent);
    platform::Bitmap24 expected(120, 120);
    app::DownsampleBlocks(large, 3, expected);
    app::DrawPictureOverlays(expected, scene, renderer.Mesh().PatchList + 1, result.Records, result);
    EXPECT_TRUE(withAxes.Picture == expected);
}

// A drawing's frames from the kept walk are the pictures a fresh walk gives at that view.
TEST(RenderPictureTest, FrameFromTheKeptWalkIsTheFreshPicture) {
    const platform::Bitmap24 texture = testsupport::CoordinatePicture(40, 30);
    app::Scene scene = SmallScene();
    app::SilentObserver silent;
    app::Renderer renderer;
    renderer.KeepWalk = true;
    app::PictureDrawing drawing({100, 2});
    ASSERT_EQ(drawing.Draw(renderer, scene, texture, silent).Error, app::RenderError::None);
    scene.AlfaView += 40;
    ASSERT_EQ(drawing.Draw(renderer, scene, texture, silent, app::PictureDrawing::Walk::Kept).Error,
              app::RenderError::None);
    EXPECT_TRUE(drawing.Picture() == app::RenderPicture(scene, texture, {100, 2}).Picture);
}

TEST(DescribeErrorTest, GivesTheTextAsShownAndTheExplanation) {
    const platform::Bitmap24 texture = testsupport::CoordinatePicture(40, 30);
    app::Scene scene = SmallScene();
    EXPECT_TRUE(app::DescribeError(app::RenderPicture(scene, texture, {50, 1}).Result).Empty());

    scene.Z = "sqrt(r-10)";
    const app::ErrorDescription message = app::DescribeError(app::RenderPicture(scene, texture, {50, 1}).Result);
    EXPECT_EQ(message.Text, "Záporný argument odmocniny");
    EXPECT_EQ(message.Explanation, "z(r,s): square root of a negative number at r = -3.14, s = -3.14");
    EXPECT_EQ(message.OneLine(), message.Text + " (" + message.Explanation + ")");
    EXPECT_EQ(message.Lines(), message.Text + "\n" + message.Explanation);

    // A platform fault reads as the error box shows it, with its full stop.
    app::RenderResult fault;
    fault.Error = app::RenderError::Fault;
    fault.ErrorText = "Floating point overflow";
    const app::ErrorDescription faultText = app::DescribeError(fault);
    EXPECT_EQ(faultText.Text, "Floating point overflow.");
    EXPECT_EQ(faultText.OneLine(), "Floating point overflow.");
    EXPECT_EQ(faultText.Lines(), "Floating point overflow.");
}

}  // namespace
