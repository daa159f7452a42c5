// The view window's context menu: saving the picture and bringing back the panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppHarness.h"
#include "platform/io/Picture.h"

namespace rendertest {
namespace {

using ContextMenuTest = apptest::AppHarness;

// Each pass queues a picture size answer and a save path before choosing the action, so the
// dialogs the action opens find their answers waiting.
TEST_F(ContextMenuTest, SavePictureWritesTheViewsPictureInTheChosenFormat) {
    LoadTexture(apptest::CoordinatePicture(40, 30));
    ResizeTexture(40, 30);
    Start();
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    // "VIEW.BMP" checks that an upper-case extension still picks the BMP format, judged by the
    // saved file loading back equal to the view.
    for (const char* name : {"view.png", "view.bmp", "VIEW.BMP"}) {
        SCOPED_TRACE(name);
        const std::string path = scratch.File(name);
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"500", 1});
        ui.saveDialogAnswers.push_back(path);
        ASSERT_TRUE(ui.ChooseContextAction(application->Draw3DWindow, "Save picture..."));
        EXPECT_EQ(ui.lastDialogFilter, "PNG picture|*.png|BMP picture|*.bmp");
        EXPECT_EQ(ui.lastDialogFolder, application->ProgramFolder);
        EXPECT_TRUE(ui.ErrorBoxes().empty());
        const platform::Bitmap24 saved = platform::LoadPicture(path);
        EXPECT_EQ(saved.Width(), 500);
        EXPECT_EQ(saved.Height(), 500);
        // With the size answer "500" the saved file matches the view's 500 by 500 picture pixel
        // for pixel, for PNG and BMP alike.
        EXPECT_TRUE(saved == Picture());
    }
}

TEST_F(ContextMenuTest, SavePictureCancelledOrFailingLeavesNoFile) {
    // Cancelled: no file, no message.
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"500", 1});
    // An empty answer stands for a cancelled save dialog; the scratch folder must then stay empty.
    ui.saveDialogAnswers.push_back(std::nullopt);
    ASSERT_TRUE(ui.ChooseContextAction(application->Draw3DWindow, "Save picture..."));
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));

    // An unknown extension and a missing folder: the handler shows the platform's text
    // under the application's title, and the program goes on.
    const std::string paths[] = {scratch.File("view.gif"), scratch.File("no/such/view.png")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Clearing first makes the single error box counted below belong to this path alone.
        ui.ClearErrorBoxes();
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"500", 1});
        ui.saveDialogAnswers.push_back(path);
        ASSERT_TRUE(ui.ChooseContextAction(application->Draw3DWindow, "Save picture..."));
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, ui.ApplicationTitle());
        EXPECT_FALSE(ui.ErrorBoxes()[0].text.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Neither failing path leaves a file behind, not even under another name.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
    // A failed save must not end the application.
    EXPECT_FALSE(ui.Ended());
}

TEST_F(ContextMenuTest, ShowControlPanelBringsBackTheClosedPanel) {
    platform::Window* panel = Panel().Window;
    ASSERT_TRUE(panel->IsVisible());
    // Closing the panel only hides it; the application keeps running.
    ui.CloseWindow(panel);
    ASSERT_FALSE(panel->IsVisible());
    EXPECT_FALSE(ui.Ended());
    ASSERT_TRUE(ui.ChooseContextAction(application->Draw3DWindow, "Show control panel"));
    EXPECT_TRUE(panel->IsVisible());
    // The panel works as before: a texture and Start.
    LoadTexture(apptest::CoordinatePicture(20, 20));
    ResizeTexture(20, 20);
    Start();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(Panel().LastStart.Finished);
}

}  // namespace
}  // namespace rendertest
