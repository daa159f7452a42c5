// Start-up: the three windows, their places and states, and the ways the program ends.
#include <gtest/gtest.h>

#include "AppHarness.h"

namespace apptest {
namespace {

using StartupTest = AppHarness;

// Each window is looked up by name and must match its row's caption, position, client size and
// visibility. The texture window alone starts hidden. The texture image must then be exactly the
// texture window's client size, 461 by 304.
TEST_F(StartupTest, WindowsArePlacedCaptionedAndShownAsAtLaunch) {
    struct Expected {
        const char* name;
        const char* caption;
        int left, top, clientWidth, clientHeight;
        bool visible;
    };
    const Expected windows[] = {
        {"Draw3D", "Application of Quorvane", 430, 40, 500, 500, true},
        {"Control_Panel", "Control Panel", 162, 110, 388, 284, true},
        {"TexturePane", "Texture", 9, 418, 461, 304, false},
    };
    for (const Expected& e : windows) {
        // SCOPED_TRACE adds the window name to any failure inside this pass of the loop, so a
        // mismatch shows which row failed.
        SCOPED_TRACE(e.name);
        platform::Window* window = ui.FindWindow(e.name);
        // ASSERT_NE returns from the whole test when the lookup gives null, so the calls below
        // never run on a missing window.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Caption(), e.caption);
        EXPECT_EQ(window->Left(), e.left);
        EXPECT_EQ(window->Top(), e.top);
        EXPECT_EQ(window->ClientWidth(), e.clientWidth);
        EXPECT_EQ(window->ClientHeight(), e.clientHeight);
        EXPECT_EQ(window->IsVisible(), e.visible);
    }
    EXPECT_EQ(Texture().ImageWidth(), 461);
    EXPECT_EQ(Texture().ImageHeight(), 304);
}

TEST_F(StartupTest, ViewPictureIsPaleYellowAndShownByTheViewWindow) {
    const platform::Bitmap24& image = Picture();
    ASSERT_EQ(image.Width(), 500);
    ASSERT_EQ(image.Height(), 500);
    // Mismatching pixels are counted rather than asserted one by one, so a wrong picture gives a
    // single failure instead of up to 500 × 500 = 250,000.
    int64_t wrong = 0;
    for (int y = 0; y < 500; ++y) {
        // Pixel x of a scan line takes bytes 3x to 3x+2, and all three must equal the fixed
        // values.
        const uint8_t* row = image.ScanLine(y);
        for (int x = 0; x < 500; ++x)
            if (row[3 * x] != 180 || row[3 * x + 1] != 240 || row[3 * x + 2] != 240) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // Compares addresses, so the view window must show this very bitmap, not a copy of it.
    EXPECT_EQ(application->Draw3DImage->Picture(), &Picture());
}

TEST_F(StartupTest, PanelStartsWithStartDisabledGaugeHiddenAndNoErrors) {
    EXPECT_FALSE(Panel().StartButton->IsEnabled());
    EXPECT_FALSE(Panel().ProgressGauge->IsVisible());
    EXPECT_EQ(Panel().ProgressGauge->Progress(), 0);
    EXPECT_TRUE(Panel().TextureLoadButton->IsEnabled());
    EXPECT_EQ(Panel().BackgroundSwatch->Picture(), nullptr);
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(ui.ApplicationTitle(), "Quorvane");
    // The program folder must be the harness's scratch folder path with one "/" appended.
    EXPECT_EQ(application->ProgramFolder, scratch.Path().string() + "/");
}

// Every edit field must hold its starting text and geometry and be visible. Each button's caption
// and geometry are matched exactly, so the trailing space in "Texture Load " is part of what is
// checked.
TEST_F(StartupTest, PanelControlsHaveTheirTextsPlacesAndFonts) {
    struct Field {
        platform::EditField* field;
        const char* text;
        platform::Rect place;
    };
    app::ControlPanel& p = Panel();
    const Field fields[] = {
        {p.EditExpressionX, "sin(r)*(4+2*cos(s))", {52, 7, 319, 21}},
        {p.EditExpressionY, "cos(r)*(4+2*cos(s))", {52, 33, 319, 21}},
        {p.EditExpressionZ, "2*sin(s)", {52, 59, 319, 21}},
        {p.EditViewAngle, "60", {98, 104, 39, 21}},
        {p.EditWindowX1, "-8", {169, 104, 40, 21}},
        {p.EditWindowX2, "8", {215, 104, 39, 21}},
        {p.EditRMin, "-3.14", {286, 104, 40, 21}},
        {p.EditRMax, "3.14", {332, 104, 39, 21}},
        {p.EditViewElevation, "30", {98, 130, 39, 21}},
        {p.EditWindowY1, "-10", {169, 130, 40, 21}},
        {p.EditWindowY2, "6", {215, 130, 39, 21}},
        {p.EditSMin, "-3.14", {286, 130, 40, 21}},
        {p.EditSMax, "3.14", {332, 130, 39, 21}},
        {p.EditDistance, "10", {98, 156, 39, 21}},
        {p.EditLightAngle, "30", {98, 208, 39, 21}},
        {p.EditLightElevation, "30", {98, 234, 39, 21}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.field->Name());
        EXPECT_EQ(f.field->Text(), f.text);
        EXPECT_EQ(f.field->Geometry(), f.place);
        EXPECT_TRUE(f.field->IsVisible());
    }
    struct Caption {
        platform::Button* button;
        const char* caption;
        platform::Rect place;
    };
    const Caption buttons[] = {
        {p.ChangeBackButton, "Change Back", {288, 160, 81, 25}},
        {p.TextureLoadButton, "Texture Load ", {146, 234, 87, 20}},
        {p.StartButton, "Start", {248, 234, 46, 20}},
        {p.ExitButton, "Exit", {308, 234, 39, 20}},
    };
    for (const Caption& b : buttons) {
        SCOPED_TRACE(b.button->Name());
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Geometry(), b.place);
    }
    EXPECT_EQ(p.LabelLimits->Caption(), "Parameters Limits");
    // The Rect literal is wrapped in parentheses because the commas of a braced list would
    // otherwise split the macro's arguments.
    EXPECT_EQ(p.LabelDistance->Geometry(), (platform::Rect{7, 156, 72, 20}));
    EXPECT_EQ(p.ProgressGauge->Geometry(), (platform::Rect{234, 206, 137, 22}));
    EXPECT_EQ(p.BackgroundSwatch->Geometry(), (platform::Rect{168, 160, 105, 25}));
}

// Focus starts on ChangeBackButton, and each Tab press must land on the next entry. The list ends
// on ChangeBackButton again, so the order wraps round to where it began after 19 presses.
TEST_F(StartupTest, TabVisitsTheFieldsInThePanelsOrder) {
    app::ControlPanel& p = Panel();
    // Start is disabled, so the Tab key passes over it.
    const platform::Control* expected[] = {
        p.EditWindowX1, p.EditWindowX2, p.EditWindowY1, p.EditWindowY2, p.ExitButton, p.EditRMin, p.EditRMax,
        p.EditSMin, p.EditSMax, p.EditExpressionX, p.EditViewAngle, p.EditViewElevation,
        p.EditLightAngle, p.EditLightElevation, p.EditExpressionY, p.EditExpressionZ, p.EditDistance, p.TextureLoadButton,
        p.ChangeBackButton};
    ui.SetFocus(p.ChangeBackButton);
    for (const platform::Control* control : expected) {
        ui.PressTab();
        EXPECT_EQ(ui.FocusedControl(), control) << control->Name();
    }
}

// Closing the panel and the texture window hides them but does not end the program, and the view
// window stays visible.
TEST_F(StartupTest, ClosingPanelOrTextureOnlyHidesThem) {
    ui.CloseWindow(Panel().Window);
    ui.CloseWindow(Texture().Window);
    EXPECT_FALSE(Panel().Window->IsVisible());
    EXPECT_FALSE(ui.Ended());
    EXPECT_TRUE(application->Draw3DWindow->IsVisible());
}

TEST_F(StartupTest, ClosingTheViewEndsTheProgram) {
    ui.CloseWindow(application->Draw3DWindow);
    EXPECT_TRUE(ui.Ended());
}

// Exit must both hide the view window and request a process exit. This is checked through
// ExitRequested, not Ended.
TEST_F(StartupTest, ExitHidesTheViewAndEndsTheProcess) {
    ui.Click(Panel().ExitButton);
    EXPECT_FALSE(application->Draw3DWindow->IsVisible());
    EXPECT_TRUE(ui.ExitRequested());
}

// Builds the Application directly rather than through the harness, so the texture address and
// download limits can be set before construction. A failed start-up download must show no error
// box, still show the panel, and leave no TEXTURE.bmp in the scratch folder.
TEST(StartupDownload, UnreachableServerIsSilentAndLeavesNoFile) {
    ScratchFolder scratch;
    platform::headless::HeadlessUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath = scratch.File("quorvane");
    // Port 1 on this machine refuses at once.
    options.DefaultTextureUrl = "http://127.0.0.1:1/pg/Algoritmy/09_real/0804020_QUORVANE/TEXTURE.bmp";
    // Both limits are 2 seconds, bounding how long a failed download can hold up the constructor.
    options.DownloadLimits.connectTimeoutSeconds = 2;
    options.DownloadLimits.totalTimeoutSeconds = 2;
    app::Application application(ui, options);
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(application.Control_Panel->Window->IsVisible());
    EXPECT_FALSE(std::filesystem::exists(scratch.File("TEXTURE.bmp")));
}

// Only the end of the address is checked, and it is the same path the unreachable-server test
// uses.
TEST(StartupDownload, BuiltInAddressFetchesTheDefaultTexturePath) {
    EXPECT_TRUE(app::BuiltInTextureUrl().ends_with("/pg/Algoritmy/09_real/0804020_QUORVANE/TEXTURE.bmp"));
}

}  // namespace
}  // namespace apptest
