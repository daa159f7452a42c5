// The view window's menu bar on the in-memory backend: examples, options, scene files and
// help do what they say, and a bad scene file changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppHarness.h"
#include "core/render/Examples.h"
#include "core/render/Render.h"
#include "platform/io/Picture.h"

namespace apptest {
namespace {

class MenuTest : public AppHarness {
protected:
    bool Choose(const std::string& menu, const std::string& item) {
        return ui.ChooseMenuItem(application->Draw3DWindow, menu, item);
    }
    // The bundled texture beside the scratch program, as the build places it.
    void ProvideBundledTexture() {
        std::filesystem::copy_file(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp",
                                   application->ProgramFolder + "TEXTURE.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(MenuTest, EveryMenuHasItsItems) {
    EXPECT_EQ(ui.MenuItems(application->Draw3DWindow, "File"),
              (std::vector<std::string>{"Open Scene...", "Open Last Scene", "Save Scene...",
                                        "Save Picture...", "Export Mesh...", "Export for Printing...", "Quit"}));
    // Every example, in its order.
    std::vector<std::string> examples;
    for (const app::Example& example : app::Examples()) examples.push_back(example.Title);
    EXPECT_EQ(ui.MenuItems(application->Draw3DWindow, "Examples"), examples);
    EXPECT_EQ(ui.MenuItems(application->Draw3DWindow, "Options"),
              (std::vector<std::string>{"Light Both Sides", "Skip Undefined Cells", "Depth Test", "Show Crossings"}));
    // The client area keeps its 500 by 500 pixels, so the top of the picture window is
    // recomputed as before.
    EXPECT_EQ(application->Draw3DWindow->ClientWidth(), 500);
    EXPECT_EQ(application->Draw3DWindow->ClientHeight(), 500);
}

TEST_F(MenuTest, AnExampleFillsThePanelLoadsTheBundledTextureAndStarts) {
    ProvideBundledTexture();
    const app::Example& klein = *app::FindExample("klein");
    ASSERT_TRUE(Choose("Examples", klein.Title));
    ASSERT_TRUE(ui.RunEventsUntil([&] { return !Panel().Rendering(); }, std::chrono::minutes(2)));
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(Panel().FieldTexts(), klein.Texts);
    EXPECT_EQ(Panel().Session().TexturePath(), application->ProgramFolder + "TEXTURE.bmp");
    EXPECT_EQ(Texture().ImageWidth(), klein.TextureWidth);
    EXPECT_TRUE(Panel().Session().Document().Options.LightBothSides);
    EXPECT_TRUE(ui.MenuItemChecked(application->Draw3DWindow, "Options", "Light Both Sides"));
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_GT(Panel().LastStart.Records, 100000);
}

// Examples with several surfaces, a colour map, mesh lines and a parameter draw in the
// window as the core draws them, since the session's document holds all of them.
TEST_F(MenuTest, ExamplesBeyondOneTexturedSurfaceDrawAsTheCoreDrawsThem) {
    ProvideBundledTexture();
    for (const char* name : {"sphere-torus", "helicoid-twist"}) {
        SCOPED_TRACE(name);
        const app::Example& example = *app::FindExample(name);
        ASSERT_TRUE(Choose("Examples", example.Title));
        ASSERT_TRUE(
            ui.RunEventsUntil([&] { return !Panel().Rendering(); }, std::chrono::minutes(2)));
        EXPECT_TRUE(ui.ErrorBoxes().empty());
        ASSERT_TRUE(Panel().LastStart.Finished);
        platform::Bitmap24 expected(Picture().Width(), Picture().Height());
        app::RenderObserver silent;
        app::Render(app::SceneOf(example), Texture().Picture, expected, silent);
        EXPECT_TRUE(Picture() == expected);
    }
}

TEST_F(MenuTest, OptionsChangeTheNextStart) {
    LoadTexture(CoordinatePicture(40, 30));
    ResizeTexture(40, 30);
    Type(Panel().EditExpressionZ, "sqrt(r)");
    Start();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);  // the walk stops at the first negative r
    ui.ClearErrorBoxes();
    ASSERT_TRUE(Choose("Options", "Skip Undefined Cells"));
    EXPECT_TRUE(ui.MenuItemChecked(application->Draw3DWindow, "Options", "Skip Undefined Cells"));
    Start();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_GT(Panel().LastStart.SkippedCells, 0);

    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    EXPECT_TRUE(Panel().ReadScene().LightBothSides);
    ASSERT_TRUE(Choose("Options", "Light Both Sides"));
    EXPECT_FALSE(Panel().ReadScene().LightBothSides);
}

TEST_F(MenuTest, ASavedSceneOpensAgainAndABadOneChangesNothing) {
    LoadTexture(CoordinatePicture(40, 30), "tex.png");
    Type(Panel().EditExpressionZ, "r*s/3");
    ResizeTexture(50, 40);
    ui.colourAnswers.push_back(platform::Rgb{9, 8, 7});
    ui.Click(Panel().ChangeBackButton);
    const std::string path = scratch.File("kept");  // the filter adds ".json"
    ui.saveDialogAnswers.push_back(path);
    ASSERT_TRUE(Choose("File", "Save Scene..."));
    ASSERT_TRUE(std::filesystem::exists(path + ".json"));
    const app::SceneTexts saved = Panel().FieldTexts();

    Type(Panel().EditExpressionZ, "0");
    ResizeTexture(70, 70);
    ui.openDialogAnswers.push_back(path + ".json");
    ASSERT_TRUE(Choose("File", "Open Scene..."));
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(Panel().FieldTexts(), saved);
    EXPECT_EQ(Texture().ImageWidth(), 50);
    EXPECT_EQ(Panel().Session().Document().Background, (app::Colour{9, 8, 7}));
    EXPECT_EQ(ui.Setting("scenes/last"), path + ".json");

    // A damaged file: a message naming it, and the panel as it was.
    const std::string broken = scratch.File("broken.json");
    std::ofstream(broken) << "{\"format\": \"quorvane-scene\", \"version\": 1, \"fields\": 5}";
    Type(Panel().EditExpressionZ, "r");
    ui.openDialogAnswers.push_back(broken);
    ASSERT_TRUE(Choose("File", "Open Scene..."));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find(broken), std::string::npos);
    EXPECT_EQ(Panel().EditExpressionZ->Text(), "r");
    EXPECT_EQ(Texture().ImageWidth(), 50);
}

TEST_F(MenuTest, HelpShowsTheExpressionLanguageAndTheVersion) {
    ASSERT_TRUE(Choose("Help", "Expressions"));
    ASSERT_TRUE(Choose("Help", "About"));
    ASSERT_EQ(ui.Pages().size(), 2u);
    for (const char* word : {"sqr", "the square", "fa", "factorial", "ln", "natural logarithm",
                             "<b>r</b> and <b>s</b>", "always 0", "pi"})
        EXPECT_NE(ui.Pages()[0].text.find(word), std::string::npos) << word;
    EXPECT_NE(ui.Pages()[1].text.find("Quorvane 0."), std::string::npos);
}

}  // namespace
}  // namespace apptest
