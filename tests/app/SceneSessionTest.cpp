// The desktop's scenes through the session (headless): a version-1 scene file opens and
// draws at once the picture its scene always drew; a scene whose texture is missing opens
// with a note and the bundled texture; an example brings the bundled texture and its white
// background even after the user's own texture and colour; the first start says what to do;
// a toggled option draws the picture shown again; Undo past the texture's load empties the
// view and the texture window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/render/Examples.h"
#include "core/render/Render.h"
#include "app/AppHarness.h"
#include "support/ReadBmp.h"

namespace apptest {
namespace {

class SceneSessionTest : public AppHarness {
protected:
    void ProvideBundledTexture() {
        std::filesystem::copy_file(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp",
                                   application->ProgramFolder + "TEXTURE.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    bool Choose(const std::string& menu, const std::string& item) {
        return ui.ChooseMenuItem(application->Draw3DWindow, menu, item);
    }
    // The sphere, whose outside faces away from the default light: Light Both Sides
    // changes its picture.
    void TypeSphere() {
        Type(Panel().EditExpressionX, "cos(r)*cos(s)");
        Type(Panel().EditExpressionY, "sin(r)*cos(s)");
        Type(Panel().EditExpressionZ, "sin(s)");
        Type(Panel().EditRMin, "0");
        Type(Panel().EditRMax, "6.28");
        Type(Panel().EditSMin, "-1.57");
        Type(Panel().EditSMax, "1.57");
    }
    static platform::Bitmap24 EmptyView() {
        platform::Bitmap24 empty(500, 500);
        empty.Fill(240, 240, 180);
        return empty;
    }
    bool UndoUntilNoTexture() {
        for (int step = 0; step < 10 && Panel().Session().HasTexture(); ++step)
            if (!Choose("Edit", "Undo")) return false;
        return !Panel().Session().HasTexture();
    }
    platform::Bitmap24 DrawnDirectly(const app::Scene& scene, const platform::Bitmap24& texture) {
        platform::Bitmap24 picture(500, 500);
        app::RenderObserver silent;
        app::Render(scene, texture, picture, silent);
        return picture;
    }
};

TEST_F(SceneSessionTest, AVersion1SceneOpensAndDrawsAsItAlwaysDid) {
    const platform::Bitmap24 texture = CoordinatePicture(50, 40);
    platform::SavePicture(texture, scratch.File("tex.bmp"));
    const std::string path = scratch.File("old.json");
    std::ofstream(path) << R"json({"format": "quorvane-scene", "version": 1,
        "fields": {"z": "r*s/3", "alfa-view": "75", "y2": "7.5"},
        "texture": "tex.bmp", "texture_window": [50, 40], "background": [9, 8, 7],
        "options": {"light_both_sides": true, "skip_undefined_cells": false}})json";
    ui.openDialogAnswers.push_back(path);
    ASSERT_TRUE(Choose("File", "Open Scene..."));
    FinishRenders();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    ASSERT_TRUE(Panel().LastStart.Finished) << "Open Scene draws at once";

    // The scene as the version-1 reading made it.
    app::Scene scene;
    app::SceneTexts texts = app::InitialSceneTexts();
    texts[app::kFieldZ] = "r*s/3";
    texts[app::kFieldAlfaView] = "75";
    texts[app::kFieldY2] = "7.5";
    app::ReadSceneTexts(texts, scene);
    scene.TextureWidth = 50;
    scene.TextureHeight = 40;
    scene.Background = app::Colour{9, 8, 7};
    scene.LightBothSides = true;
    EXPECT_TRUE(Picture() == DrawnDirectly(scene, texture));
    EXPECT_EQ(application->Draw3DWindow->Caption(), "old.json - Application of Quorvane");
    EXPECT_TRUE(ui.MenuItemChecked(application->Draw3DWindow, "Options", "Light Both Sides"));
}

TEST_F(SceneSessionTest, AMissingTextureOpensWithANoteAndTheBundledTexture) {
    ProvideBundledTexture();
    const std::string path = scratch.File("moved.json");
    std::ofstream(path) << R"json({"format": "quorvane-scene", "version": 2,
        "surfaces": [{"z": "r*s/3", "grid": [60, 40], "texture": {"file": "/nowhere/stone.png"}}]})json";
    ui.openDialogAnswers.push_back(path);
    ASSERT_TRUE(Choose("File", "Open Scene..."));
    FinishRenders();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Note");
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("/nowhere/stone.png"), std::string::npos);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("bundled texture"), std::string::npos);
    EXPECT_EQ(Panel().Session().TexturePath(), application->ProgramFolder + "TEXTURE.bmp");
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_EQ(application->Draw3DWindow->Caption(), "*moved.json - Application of Quorvane");
}

TEST_F(SceneSessionTest, AnExampleBringsItsTextureAndBackground) {
    ProvideBundledTexture();
    // The user's own small texture and colour first.
    LoadTexture(CoordinatePicture(40, 30));
    ui.colourAnswers.push_back(platform::Rgb{10, 20, 30});
    ui.Click(Panel().ChangeBackButton);
    const app::Example& torus = *app::FindExample("torus");
    ASSERT_TRUE(Choose("Examples", torus.Title));
    FinishRenders();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_EQ(Panel().Session().TexturePath(), application->ProgramFolder + "TEXTURE.bmp");
    EXPECT_EQ(Panel().Session().Document().Background, app::Colour{});
    EXPECT_TRUE(Picture() == DrawnDirectly(app::SceneOf(torus), testsupport::BundledTexture()));
    // Undo takes the example back: the user's texture and colour return.
    ASSERT_TRUE(Choose("Edit", "Undo"));
    FinishRenders();
    EXPECT_EQ(Panel().Session().Document().Background, (app::Colour{10, 20, 30}));
    EXPECT_EQ(Panel().Session().Texture()->Width(), 40);
}

TEST_F(SceneSessionTest, TheFirstStartSaysWhatToDoUntilAStart) {
    ASSERT_NE(application->FirstStartHint, nullptr);
    EXPECT_TRUE(application->FirstStartHint->IsVisible());
    EXPECT_EQ(application->FirstStartHint->Caption(), app::Application::kFirstStartText);
    LoadTexture(CoordinatePicture(40, 30));
    ResizeTexture(40, 30);
    Start();
    EXPECT_FALSE(application->FirstStartHint->IsVisible());
}

TEST_F(SceneSessionTest, TogglingAnOptionDrawsThePictureShownAgain) {
    LoadTexture(CoordinatePicture(40, 30));
    ResizeTexture(40, 30);
    TypeSphere();
    // Nothing drawn yet: a toggle only sets the option.
    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    EXPECT_FALSE(Panel().Rendering());
    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    EXPECT_TRUE(Picture() == EmptyView());

    Start();
    ASSERT_TRUE(Panel().LastStart.Finished);
    const platform::Bitmap24 oneSided = Picture();
    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    FinishRenders();
    EXPECT_TRUE(Panel().LastView.Finished);
    const app::Scene scene = Panel().ReadScene();
    ASSERT_TRUE(scene.LightBothSides);
    const platform::Bitmap24 bothSides = DrawnDirectly(scene, *Panel().Session().Texture());
    ASSERT_FALSE(bothSides == oneSided) << "the option must change this picture";
    EXPECT_TRUE(Picture() == bothSides);

    // Two toggles in a row: the newest wins, and the picture is the one-sided one again.
    ASSERT_TRUE(Choose("Options", "Skip Undefined Cells"));
    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    ASSERT_TRUE(Choose("Options", "Skip Undefined Cells"));
    FinishRenders();
    EXPECT_TRUE(Picture() == oneSided);
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

TEST_F(SceneSessionTest, UndoPastTheTextureEmptiesTheViewAndTheTextureWindow) {
    // A texture of the start-up grid: the load is the only step to undo.
    LoadTexture(CoordinatePicture(app::kDefaultGridWidth, app::kDefaultGridHeight));
    Start();
    ASSERT_FALSE(Picture() == EmptyView());
    ASSERT_FALSE(Texture().Picture.Empty());
    ASSERT_TRUE(UndoUntilNoTexture());
    FinishRenders();
    EXPECT_TRUE(Picture() == EmptyView());
    EXPECT_EQ(application->Draw3DImage->Picture(), &Picture());
    EXPECT_TRUE(Texture().Picture.Empty());
    EXPECT_EQ(Texture().TexturePicture->Picture(), nullptr);
    EXPECT_FALSE(Panel().StartButton->IsEnabled());
    EXPECT_TRUE(application->FirstStartHint->IsVisible());

    // Redo brings the texture back and draws it again.
    ASSERT_TRUE(Choose("Edit", "Redo"));
    FinishRenders();
    EXPECT_EQ(Texture().Picture.Width(), app::kDefaultGridWidth);
    EXPECT_TRUE(Panel().LastView.Finished);
    EXPECT_TRUE(Panel().StartButton->IsEnabled());
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

TEST_F(SceneSessionTest, UndoPastTheTextureDuringAStartStopsItAndLeavesTheViewEmpty) {
    LoadTexture(CoordinatePicture(720, 600));
    ResizeTexture(720, 600);  // the largest grid: the render takes long enough
    const int64_t repaintsBefore = application->Draw3DImage->RepaintCount();
    ui.Click(Panel().StartButton);
    ASSERT_TRUE(ui.RunEventsUntil(
        [&] { return application->Draw3DImage->RepaintCount() >= repaintsBefore + 3; },
        std::chrono::minutes(1)));
    ASSERT_TRUE(UndoUntilNoTexture());
    FinishRenders();
    EXPECT_TRUE(Panel().LastStart.Stopped);
    EXPECT_TRUE(Picture() == EmptyView()) << "the stopped Start left its picture";
    EXPECT_FALSE(Panel().StartButton->IsEnabled()) << "Start enabled without a texture";
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

}  // namespace
}  // namespace apptest
