// The panel's fields: the top of the picture window, the reading of every field, the
// texture loading and the background colour.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "platform/base/Error.h"

namespace apptest {
namespace {

using PanelTest = AppHarness;

TEST_F(PanelTest, LeavingAnyOfTheFourFieldsRecomputesTheTop) {
    app::ControlPanel& p = Panel();
    for (platform::EditField* field : {p.EditWindowX1, p.EditWindowX2, p.EditWindowY1, p.EditRMin}) {
        SCOPED_TRACE(field->Name());
        Type(p.EditWindowY2, "123");
        ui.SetFocus(field);
        ui.SetFocus(p.TextureLoadButton);
        EXPECT_EQ(p.EditWindowY2->Text(), "6.00");
        EXPECT_EQ(p.ReadScene().WinY2, 6.0);
    }
    // Leaving the top itself or another field keeps what was typed.
    Type(p.EditWindowY2, "5.5");
    ui.SetFocus(p.EditWindowY2);
    ui.SetFocus(p.EditRMax);
    ui.SetFocus(p.TextureLoadButton);
    EXPECT_EQ(p.EditWindowY2->Text(), "5.5");
    for (const auto& box : ui.ErrorBoxes()) ADD_FAILURE() << "error box: " << box.text;
}

TEST_F(PanelTest, TopFollowsTheViewWindowsAspect) {
    // The user cannot resize the view: the picture stays whole and the top as it was.
    ui.ResizeWindow(application->Draw3DWindow, 600, 300);
    EXPECT_EQ(application->Draw3DWindow->ClientWidth(), 500);
    EXPECT_EQ(application->Draw3DWindow->ClientHeight(), 500);
    ui.SetFocus(Panel().EditWindowX1);
    ui.SetFocus(Panel().TextureLoadButton);
    EXPECT_EQ(Panel().EditWindowY2->Text(), "6.00");
    // A client area of another aspect, set by the program, gives the top of that aspect.
    application->Draw3DWindow->SetClientSize(600, 300);
    ui.SetFocus(Panel().EditWindowX1);
    ui.SetFocus(Panel().TextureLoadButton);
    EXPECT_EQ(Panel().EditWindowY2->Text(), "-2.00");
}

TEST_F(PanelTest, TopIsComputedInExtendedPrecisionAndShownWithTwoDecimals) {
    struct Case {
        const char* x1;
        const char* x2;
        const char* y1;
        const char* shown;
    };
    const Case cases[] = {
        {"-8", "8", "-10.001", "6.00"},  // 5.999 rounds up in the text
        {"8", "-8", "-10", "-26.00"},    // a right bound below the left is not checked
        {"0", "1", "0.125", "1.13"},     // halves round away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1 + std::string(" ") + c.x2 + " " + c.y1);
        Type(Panel().EditWindowX1, c.x1);
        Type(Panel().EditWindowX2, c.x2);
        Type(Panel().EditWindowY1, c.y1);
        Panel().SetY2();
        EXPECT_EQ(Panel().EditWindowY2->Text(), c.shown);
    }
}

TEST_F(PanelTest, OverflowInAFieldKeepsTheTopText) {
    Type(Panel().EditWindowX1, "-4");
    Type(Panel().EditWindowX2, "1e400");
    ui.SetFocus(Panel().EditWindowX1);
    ui.SetFocus(Panel().TextureLoadButton);  // the exit handler fails; the program goes on
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Quorvane");
    EXPECT_EQ(ui.ErrorBoxes()[0].text, "Floating point overflow.");
    EXPECT_EQ(Panel().EditWindowY2->Text(), "6");
}

TEST_F(PanelTest, ReadSceneReadsEveryFieldInOrder) {
    app::ControlPanel& p = Panel();
    Type(p.EditDistance, "1.5 ");       // blanks at the ends are trimmed
    Type(p.EditSMax, "0,5");  // a decimal comma is a point
    Type(p.EditViewAngle, "\t-2");
    Type(p.EditExpressionY, " cos(r) ");
    app::Scene v = p.ReadScene();
    EXPECT_EQ(v.WinX1, -8.0);
    EXPECT_EQ(v.WinX2, 8.0);
    EXPECT_EQ(v.WinY1, -10.0);
    EXPECT_EQ(v.WinY2, 6.0);
    EXPECT_EQ(v.RMin, -3.14);
    EXPECT_EQ(v.RMax, 3.14);
    EXPECT_EQ(v.SMin, -3.14);
    EXPECT_EQ(v.SMax, 0.5);
    EXPECT_EQ(v.AlfaView, -2.0);
    EXPECT_EQ(v.BetaView, 30.0);
    EXPECT_EQ(v.Dist, 1.5);
    EXPECT_EQ(v.AlfaLight, 30.0);
    EXPECT_EQ(v.BetaLight, 30.0);
    EXPECT_EQ(v.X, "sin(r)*(4+2*cos(s))");
    EXPECT_EQ(v.Y, " cos(r) ");
    EXPECT_EQ(v.Z, "2*sin(s)");
    // The texture window's image area and the background come from the panel too.
    EXPECT_EQ(v.TextureWidth, 461);
    EXPECT_EQ(v.TextureHeight, 304);
    EXPECT_EQ(v.Background, (app::Colour{255, 255, 255}));

    // An overflow part-way: the panel's reading fails, and reading the same texts into a
    // scene leaves the fields before it new, its own and those after it as they were.
    Type(p.EditDistance, "7");
    Type(p.EditRMin, "-1");
    Type(p.EditRMax, "1e400");
    Type(p.EditExpressionX, "r");
    EXPECT_THROW(p.ReadScene(), platform::FloatError);
    EXPECT_THROW(app::ReadSceneTexts(p.FieldTexts(), v), platform::FloatError);
    EXPECT_EQ(v.RMin, -1.0);
    EXPECT_EQ(v.RMax, 3.14);
    EXPECT_EQ(v.Dist, 1.5);
    EXPECT_EQ(v.X, "sin(r)*(4+2*cos(s))");

    // A text that is no number stops the reading with the field's name, and Start shows it
    // in a box titled "Error" without drawing.
    Type(p.EditRMax, "-10x");
    try {
        p.ReadScene();
        ADD_FAILURE() << "accepted";
    } catch (const app::FieldError& e) {
        EXPECT_STREQ(e.what(), "Upper limit of r: \"-10x\" is not a number");
    }
}

TEST_F(PanelTest, LoadingATextureShowsItAndEnablesStart) {
    platform::Bitmap24 picture = CoordinatePicture(30, 20);
    LoadTexture(picture, "small.png");
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    // Every format the program reads, the dot before "bmp" included.
    EXPECT_EQ(ui.lastDialogFilter, app::kTextureFilter);
    EXPECT_NE(std::string(app::kTextureFilter).find("*.png;*.bmp;*.jpg;*.jpeg;*.gif;*.ico;*.wmf;*.emf"),
              std::string::npos);
    EXPECT_EQ(ui.lastDialogFolder, application->ProgramFolder);
    EXPECT_TRUE(Texture().Window->IsVisible());
    EXPECT_TRUE(Panel().StartButton->IsEnabled());
    EXPECT_EQ(Texture().Picture, picture);
    EXPECT_EQ(Texture().TexturePicture->Picture(), &Texture().Picture);
    // The window keeps its size whatever the picture's.
    EXPECT_EQ(Texture().ImageWidth(), 461);
}

TEST_F(PanelTest, FailedOrCancelledLoadChangesNothing) {
    LoadTexture(CoordinatePicture(4, 3), "first.bmp");
    const platform::Bitmap24 first = Texture().Picture;
    Texture().Window->Hide();

    const std::string unknown = scratch.File("notes.txt");
    { std::FILE* f = std::fopen(unknown.c_str(), "w"); std::fputs("x", f); std::fclose(f); }
    const std::string damaged = scratch.File("damaged.bmp");
    { std::FILE* f = std::fopen(damaged.c_str(), "w"); std::fputs("BMnonsense", f); std::fclose(f); }
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {unknown, "Unknown picture file extension (.txt)"},
        {scratch.File("missing.bmp"), "Cannot open file " + scratch.File("missing.bmp") + "."},
        {damaged, "Bitmap image is not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui.ClearErrorBoxes();
        LoadTexture(c.path);
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Quorvane");
        EXPECT_EQ(ui.ErrorBoxes()[0].text, c.text);
        EXPECT_EQ(Texture().Picture, first);
        EXPECT_FALSE(Texture().Window->IsVisible());
        EXPECT_TRUE(Panel().StartButton->IsEnabled());
    }

    ui.ClearErrorBoxes();
    ui.Click(Panel().TextureLoadButton);  // an empty answer queue cancels
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(Texture().Picture, first);
    EXPECT_FALSE(Texture().Window->IsVisible());
}

TEST_F(PanelTest, FailedFirstLoadKeepsStartDisabled) {
    LoadTexture(scratch.File("missing.bmp"));
    EXPECT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_FALSE(Panel().StartButton->IsEnabled());
    EXPECT_FALSE(Texture().Window->IsVisible());
}

TEST_F(PanelTest, ChangeBackShowsTheColourAndCancelKeepsIt) {
    ui.colourAnswers.push_back(platform::Rgb{10, 20, 30});
    ui.Click(Panel().ChangeBackButton);
    EXPECT_EQ(Panel().Session().Document().Background, (app::Colour{10, 20, 30}));
    const platform::Bitmap24* shown = Panel().BackgroundSwatch->Picture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 105);
    EXPECT_EQ(shown->Height(), 25);
    const uint8_t* row = shown->ScanLine(24);
    EXPECT_EQ(row[3 * 104], 30);
    EXPECT_EQ(row[3 * 104 + 1], 20);
    EXPECT_EQ(row[3 * 104 + 2], 10);

    ui.colourAnswers.push_back(std::nullopt);
    ui.Click(Panel().ChangeBackButton);
    EXPECT_EQ(Panel().Session().Document().Background, (app::Colour{10, 20, 30}));
}

}  // namespace
}  // namespace apptest
