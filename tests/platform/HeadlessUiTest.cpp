// The in-memory backend: focus moves and exit events, clicks, Tab order, window closing,
// the error box of failed handlers, filling images, the gauge and the dialog queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Error.h"
#include "platform/headless/HeadlessUi.h"

namespace platform::headless {
namespace {

// A main window and a panel with two fields, two buttons and a label; every handler writes
// what ran into `log`.
class HeadlessPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ui.SetApplicationTitle("Quorvane");
        view = ui.CreateWindow("view");
        panel = ui.CreateWindow("panel");
        view->Show();
        panel->Show();
        first = panel->AddEdit("first", {0, 0, 40, 21}, "-8");
        second = panel->AddEdit("second", {0, 30, 40, 21}, "8");
        start = panel->AddButton("start", {0, 60, 46, 20}, "Start");
        exit = panel->AddButton("exit", {50, 60, 46, 20}, "Exit");
        label = panel->AddLabel("label", {0, 90, 40, 20}, "x =");
        first->SetOnExit([this] { log.push_back("exit first"); });
        second->SetOnExit([this] { log.push_back("exit second"); });
        start->SetOnClick([this] { log.push_back("click start"); });
        exit->SetOnClick([this] { log.push_back("click exit"); });
    }

    HeadlessUi ui;
    Window* view = nullptr;
    Window* panel = nullptr;
    EditField* first = nullptr;
    EditField* second = nullptr;
    Button* start = nullptr;
    Button* exit = nullptr;
    Label* label = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(HeadlessPanel, ExitRunsBeforeTheClickEvenWhenTheTextIsUnchanged) {
    ui.SetFocus(first);
    ui.Click(start);
    EXPECT_EQ(log, (Log{"exit first", "click start"}));
    EXPECT_EQ(ui.FocusedControl(), start);

    // Field to field, and a second click on the focused button runs no exit.
    log.clear();
    ui.SetFocus(second);
    ui.SetFocus(first);
    ui.Click(start);
    ui.Click(start);
    EXPECT_EQ(log, (Log{"exit second", "exit first", "click start", "click start"}));
    EXPECT_EQ(first->Text(), "-8");
}

TEST_F(HeadlessPanel, SwitchingWindowsDoesNotLeaveTheField) {
    ui.SetFocus(first);
    ui.SetFocus(nullptr);  // another application
    EXPECT_EQ(ui.FocusedControl(), nullptr);
    auto* other = view->AddButton("other", {0, 0, 10, 10}, "Other");
    ui.Click(other);  // a control of another window
    EXPECT_TRUE(log.empty());

    // Back in the panel the field still holds its focus: leaving it now is an exit.
    ui.Click(exit);
    EXPECT_EQ(log, (Log{"exit first", "click exit"}));

    // Hiding the window takes the focus away without an exit.
    log.clear();
    ui.SetFocus(second);
    panel->Hide();
    EXPECT_EQ(ui.FocusedControl(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(HeadlessPanel, ControlsThatCannotTakeTheFocusIgnoreClicksAndFocus) {
    ui.SetFocus(first);
    start->SetEnabled(false);
    ui.Click(start);
    exit->SetVisible(false);
    ui.Click(exit);
    ui.SetFocus(label);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ui.FocusedControl(), first);

    // A button of a hidden window cannot be clicked either.
    start->SetEnabled(true);
    panel->Hide();
    ui.Click(start);
    EXPECT_TRUE(log.empty());
}

TEST_F(HeadlessPanel, TabFollowsTheGivenOrderAndSkipsUnfocusableControls) {
    auto* third = panel->AddEdit("third", {0, 120, 40, 21}, "");
    panel->SetTabOrder({start, second, label, third, first});
    third->SetEnabled(false);

    ui.SetFocus(start);
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        ui.PressTab();
        visited.push_back(ui.FocusedControl()->Name());
    }
    // The label and the disabled field are passed over, the order wraps round, and the
    // exit button, left out of the order, is never reached.
    EXPECT_EQ(visited, (Log{"second", "first", "start", "second"}));
    EXPECT_EQ(log, (Log{"exit second", "exit first"}));

    // From a control outside the order, Tab goes to the first one of it.
    ui.Click(exit);
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), start);
}

TEST_F(HeadlessPanel, TabWithoutAnOrderFollowsCreation) {
    ui.SetFocus(first);
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), second);
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), start);
    EXPECT_EQ(log, (Log{"exit first", "exit second"}));
}

TEST_F(HeadlessPanel, ClosingTheMainWindowEndsOtherWindowsOnlyHide) {
    ui.CloseWindow(panel);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(ui.Ended());
    ui.CloseWindow(view);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(ui.Ended());
    EXPECT_FALSE(ui.ExitRequested());
    ui.ExitProcess();
    EXPECT_TRUE(ui.ExitRequested());
}

TEST_F(HeadlessPanel, AFailingHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    struct Case {
        std::string raised;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {kOverflowText, "Floating point overflow."},
        {"Unknown picture file extension (.png)", "Unknown picture file extension (.png)"},
        {"Bitmap image is not valid.", "Bitmap image is not valid."},
    };
    for (const Case& c : cases) {
        ui.ClearErrorBoxes();
        start->SetOnClick([&] {
            log.push_back("before");
            throw Error(c.raised);
        });
        ui.Click(start);
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u) << c.raised;
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Quorvane");
        EXPECT_EQ(ui.ErrorBoxes()[0].text, c.shown);
    }
    EXPECT_EQ(log.size(), cases.size());
}

TEST_F(HeadlessPanel, AFailedExitKeepsTheFocusAndDropsTheClick) {
    first->SetOnExit([] { throw FloatError(kOverflowText); });
    ui.SetFocus(first);
    ui.Click(start);
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].text, "Floating point overflow.");
    EXPECT_EQ(ui.FocusedControl(), first);
    EXPECT_TRUE(log.empty());

    // Once the field is mended the click goes through.
    first->SetOnExit([this] { log.push_back("exit first"); });
    ui.Click(start);
    EXPECT_EQ(log, (Log{"exit first", "click start"}));
}

TEST_F(HeadlessPanel, ContextActionsRunThroughTheGuard) {
    int chosen = 0;
    view->AddContextAction("Save picture", [&] { ++chosen; });
    view->AddContextAction("Broken", [] { throw FloatError(kDivisionByZeroText); });
    EXPECT_TRUE(ui.ChooseContextAction(view, "Save picture"));
    EXPECT_FALSE(ui.ChooseContextAction(view, "Nothing"));
    EXPECT_FALSE(ui.ChooseContextAction(panel, "Save picture"));
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(ui.ChooseContextAction(view, "Broken"));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].text, "Floating point division by zero.");
}

TEST(HeadlessWindow, AFillingImageFollowsTheClientArea) {
    HeadlessUi ui;
    Window* texture = ui.CreateWindow("texture");
    texture->SetClientSize(461, 304);
    ImageControl* image = texture->AddFillingImage("image");
    auto* fixed = texture->AddImage("fixed", {1, 1, 100, 50});
    EXPECT_EQ(image->Geometry(), (Rect{0, 0, 461, 304}));
    ui.ResizeWindow(texture, 600, 300);
    EXPECT_EQ(image->Geometry(), (Rect{0, 0, 600, 300}));
    EXPECT_EQ(fixed->Geometry(), (Rect{1, 1, 100, 50}));
    EXPECT_EQ(texture->ClientWidth(), 600);
    EXPECT_EQ(texture->ClientHeight(), 300);

    // Repaints are counted per control, whole or in part, one for each part of a batch.
    image->Repaint();
    image->RepaintPart({0, 0, 10, 10});
    EXPECT_EQ(image->RepaintCount(), 2);
    image->RepaintParts({{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 0, 0}});
    EXPECT_EQ(image->RepaintCount(), 5);
    EXPECT_EQ(fixed->RepaintCount(), 0);
}

TEST(HeadlessWindow, TheFirstWindowIsMainAndWindowsStartHidden) {
    HeadlessUi ui;
    Window* view = ui.CreateWindow("view");
    Window* panel = ui.CreateWindow("panel");
    EXPECT_FALSE(view->IsVisible());
    EXPECT_FALSE(panel->IsVisible());
    panel->Move(162, 110);
    EXPECT_EQ(panel->Left(), 162);
    EXPECT_EQ(panel->Top(), 110);
    EXPECT_EQ(ui.FindWindow("panel"), panel);
    Button* button = panel->AddButton("b", {}, "B");
    EXPECT_EQ(ui.FindControl("b"), button);
    EXPECT_EQ(ui.FindControl("none"), nullptr);
    ui.CloseWindow(panel);
    EXPECT_FALSE(ui.Ended());
    ui.CloseWindow(view);
    EXPECT_TRUE(ui.Ended());
}

TEST(HeadlessGauge, ClampsAndCountsOnlyChangesOfTheShownPercentage) {
    HeadlessUi ui;
    Gauge* gauge = ui.CreateWindow("panel")->AddGauge("gauge", {234, 206, 137, 22});
    struct Step {
        int32_t set;
        int32_t shown;
        int64_t repaints;
    };
    const std::vector<Step> steps = {
        {0, 0, 0},     {-5, 0, 0},  {1, 1, 1},      {1, 1, 1},       {150, 100, 2},
        {100, 100, 2}, {99, 99, 3}, {INT32_MIN, 0, 4}, {INT32_MAX, 100, 5},
    };
    for (const Step& step : steps) {
        gauge->SetProgress(step.set);
        EXPECT_EQ(gauge->Progress(), step.shown) << step.set;
        EXPECT_EQ(ui.GaugeRepaints(), step.repaints) << step.set;
    }
}

TEST(HeadlessDialogs, AnswerFromTheirQueues) {
    HeadlessUi ui;
    ui.openDialogAnswers = {std::string("/tmp/a.bmp"), std::nullopt};
    std::string path = "unchanged";
    EXPECT_TRUE(ui.RunOpenDialog("bitmaps|*.bmp", "/folder/", path));
    EXPECT_EQ(path, "/tmp/a.bmp");
    EXPECT_EQ(ui.lastDialogFilter, "bitmaps|*.bmp");
    EXPECT_EQ(ui.lastDialogFolder, "/folder/");
    path = "unchanged";
    EXPECT_FALSE(ui.RunOpenDialog("", "", path));  // an explicit cancel
    EXPECT_FALSE(ui.RunOpenDialog("", "", path));  // an empty queue cancels
    EXPECT_EQ(path, "unchanged");

    ui.saveDialogAnswers = {std::string("/tmp/out.bmp")};
    EXPECT_TRUE(ui.RunSaveDialog("", "", path));
    EXPECT_EQ(path, "/tmp/out.bmp");

    ui.colourAnswers = {Rgb{1, 2, 3}, std::nullopt};
    Rgb colour{9, 9, 9};
    EXPECT_TRUE(ui.ChooseColour({}, colour));
    EXPECT_EQ(colour, (Rgb{1, 2, 3}));
    EXPECT_FALSE(ui.ChooseColour({}, colour));
    EXPECT_EQ(colour, (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace platform::headless
