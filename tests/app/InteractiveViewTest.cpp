// The view through the session's render scheduler: Start, Stop and Exit while it runs, the
// drag, the wheel and the keys, and the newest request winning.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "desktop/ViewNavigation.h"
#include "core/render/Render.h"
#include "core/scene/RenderScheduler.h"

namespace apptest {
namespace {

using platform::Key;
using platform::PointerEvent;
using Kind = platform::PointerEvent::Kind;

// Asks to stop after a number of repaints.
struct StopAfterRepaints final : app::RenderObserver {
    explicit StopAfterRepaints(int64_t count) : count_(count) {}
    void Repaint(app::PictureRect) override { ++seen_; }
    bool StopRequested() override { return seen_ >= count_; }

private:
    int64_t count_;
    int64_t seen_ = 0;
};

class InteractiveViewTest : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        LoadTexture(BundledTexturePath());
        ASSERT_TRUE(Panel().StartButton->IsEnabled());
        ResizeTexture(120, 80);  // quick renders
    }

    // The picture the core draws from the panel's fields, and from the fields until
    // `repaints` repaints when that is not negative.
    platform::Bitmap24 Reference(int64_t repaints = -1) {
        platform::Bitmap24 picture(500, 500);
        StopAfterRepaints observer(repaints < 0 ? INT64_MAX : repaints);
        app::Render(Panel().ReadScene(), Texture().Picture, picture, observer);
        return picture;
    }

    void Press(int x, int y, bool shift = false) { Mouse(Kind::Press, x, y, shift); }
    void MoveTo(int x, int y) { Mouse(Kind::Move, x, y, false); }
    void Release(int x, int y) { Mouse(Kind::Release, x, y, false); }
    void Wheel(int turn) {
        PointerEvent event;
        event.kind = Kind::Wheel;
        event.wheel = turn;
        ui.Pointer(application->Draw3DImage, event);
    }
    void Mouse(Kind kind, int x, int y, bool shift) {
        PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.shift = shift;
        ui.Pointer(application->Draw3DImage, event);
    }
    std::string Field(platform::EditField* field) { return field->Text(); }
    app::RenderScheduler& Renders() { return Panel().Renders(); }
};

TEST_F(InteractiveViewTest, DragTurnsTheViewAndStartAfterwardsDrawsTheSamePicture) {
    Start();
    const platform::Bitmap24 before = Picture();
    Press(250, 250);
    MoveTo(240, 255);
    MoveTo(215, 270);
    Release(190, 280);
    FinishRenders();
    // 60 - (190 - 250) x 0.5 and 30 + (280 - 250) x 0.5.
    EXPECT_EQ(Field(Panel().EditViewAngle), "90.00");
    EXPECT_EQ(Field(Panel().EditViewElevation), "45.00");
    EXPECT_EQ(Field(Panel().EditLightAngle), "30");
    const platform::Bitmap24 dragged = Picture();
    EXPECT_FALSE(dragged == before);
    EXPECT_TRUE(dragged == Reference());
    EXPECT_TRUE(Panel().LastView.Finished);

    Start();
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_TRUE(Picture() == dragged) << "Start after the drag drew another picture";
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

// On a large grid the moves of a view drag draw previews, and the release the exact picture,
// the one Start draws, even where the pointer did not move after the last preview. A light
// drag changes the walk, so it draws exact pictures all along.
TEST_F(InteractiveViewTest, ADragOfALargeSurfaceShowsPreviewsUntilTheRelease) {
    ResizeTexture(461, 304);
    Start();
    ASSERT_TRUE(Panel().LastStart.Finished);
    Press(250, 250);
    MoveTo(230, 260);
    FinishRenders();
    // Untimed yet, the stride follows the grid's size: two for 140,144 records.
    EXPECT_EQ(Panel().LastView.Stride, 2);
    EXPECT_TRUE(Panel().LastView.Finished);
    EXPECT_TRUE(Renders().ShowsPreview());
    const platform::Bitmap24 preview = Picture();
    EXPECT_FALSE(preview == Reference());
    for (int step = 1; step <= 5; ++step) {
        MoveTo(230 - 4 * step, 260 + step);
        FinishRenders();
    }
    // Released where the last move was: the angles stay, the picture becomes exact.
    Release(210, 265);
    FinishRenders();
    EXPECT_EQ(Panel().LastView.Stride, 1);
    EXPECT_FALSE(Renders().ShowsPreview());
    const platform::Bitmap24 released = Picture();
    EXPECT_TRUE(released == Reference()) << "the release did not draw the exact picture";
    Start();
    EXPECT_TRUE(Picture() == released);

    Press(250, 250, true);
    MoveTo(230, 260);
    FinishRenders();
    EXPECT_EQ(Panel().LastView.Stride, 1);
    EXPECT_TRUE(Picture() == Reference());
    Release(230, 260);
    FinishRenders();
    EXPECT_TRUE(Picture() == Reference());
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

// A click on the picture, with or without Shift, and a drag that comes back to where it
// was pressed leave the fields' texts as they were: no rewritten "60", no step of Undo.
TEST_F(InteractiveViewTest, AClickWithoutMotionChangesNothing) {
    Start();
    const platform::Bitmap24 started = Picture();
    const bool modifiedBefore = Panel().Session().Modified();
    // Every change the session announces while the pointer is used, in order.
    std::vector<unsigned> changes;
    const int listener = Panel().Session().Listen([&](unsigned c) { changes.push_back(c); });
    for (const bool shift : {false, true}) {
        Press(250, 250, shift);
        Release(250, 250);
        FinishRenders();
        Press(100, 100, shift);
        MoveTo(140, 90);
        MoveTo(100, 100);
        Release(100, 100);
        FinishRenders();
    }
    EXPECT_EQ(Field(Panel().EditViewAngle), "60");
    EXPECT_EQ(Field(Panel().EditViewElevation), "30");
    EXPECT_EQ(Field(Panel().EditLightAngle), "30");
    EXPECT_EQ(Field(Panel().EditLightElevation), "30");
    Panel().Session().Unlisten(listener);
    // The drags away and back changed the document on the way; at the end no step of Undo
    // was added, and the clicks changed nothing at all.
    for (const unsigned c : changes) EXPECT_EQ(c & app::kHistoryChanged, 0u);
    EXPECT_EQ(Panel().Session().Modified(), modifiedBefore);
    EXPECT_TRUE(Picture() == started);
}

TEST_F(InteractiveViewTest, ShiftDragMovesTheLightAndAngleFieldsStayInRange) {
    Press(100, 100, true);
    Release(160, 60);
    FinishRenders();
    EXPECT_EQ(Field(Panel().EditLightAngle), "0.00");    // 30 - 60 x 0.5
    EXPECT_EQ(Field(Panel().EditLightElevation), "10.00");   // 30 - 40 x 0.5
    EXPECT_EQ(Field(Panel().EditViewAngle), "60");
    EXPECT_TRUE(Picture() == Reference());

    // Round the horizontal angle past 0 and the vertical one past straight up.
    Press(0, 0);
    Release(200, -400);
    FinishRenders();
    EXPECT_EQ(Field(Panel().EditViewAngle), "320.00");  // 60 - 100, brought into [0, 360)
    EXPECT_EQ(Field(Panel().EditViewElevation), "-90.00");  // 30 - 200, stopped at -90
    EXPECT_TRUE(Picture() == Reference());
}

TEST_F(InteractiveViewTest, KeysAndWheelChangeTheFieldsAndHomeBringsBackTheLastStart) {
    Start();
    const platform::Bitmap24 started = Picture();
    struct Case {
        Key key;
        const char* alfa;
        const char* beta;
    };
    const Case cases[] = {
        {Key::Left, "65.00", "30.00"},
        {Key::Up, "65.00", "25.00"},
        {Key::Right, "60.00", "25.00"},
        {Key::Down, "60.00", "30.00"},
        {Key::Down, "60.00", "35.00"},
    };
    for (const Case& c : cases) {
        ui.PressKey(application->Draw3DWindow, c.key);
        EXPECT_EQ(Field(Panel().EditViewAngle), c.alfa);
        EXPECT_EQ(Field(Panel().EditViewElevation), c.beta);
    }
    Wheel(120);  // one notch away from the user: closer
    EXPECT_EQ(Field(Panel().EditDistance), "9.00");
    Wheel(-240);
    EXPECT_EQ(Field(Panel().EditDistance), "11.11");  // 9 / 0.81
    FinishRenders();
    EXPECT_TRUE(Picture() == Reference());

    // In the panel the arrows belong to the field that has the focus.
    ui.SetFocus(Panel().EditExpressionX);
    ui.PressKey(Panel().Window, Key::Left);
    EXPECT_EQ(Field(Panel().EditViewAngle), "60.00");

    ui.PressKey(application->Draw3DWindow, Key::Home);
    FinishRenders();
    EXPECT_EQ(Field(Panel().EditViewAngle), "60");
    EXPECT_EQ(Field(Panel().EditViewElevation), "30");
    EXPECT_EQ(Field(Panel().EditDistance), "10");
    EXPECT_TRUE(Picture() == started);
}

TEST_F(InteractiveViewTest, ABurstOfFiftyMovesEndsWithThePictureOfTheLast) {
    Start();
    const int64_t finishedBefore = Renders().RendersFinished();
    Press(250, 250);
    for (int step = 1; step <= 50; ++step) MoveTo(250 + 3 * step, 250 - step);
    Release(400, 200);
    FinishRenders();
    EXPECT_EQ(Field(Panel().EditViewAngle), "345.00");  // 60 - 150 x 0.5 + 360
    EXPECT_EQ(Field(Panel().EditViewElevation), "5.00");
    EXPECT_TRUE(Picture() == Reference());
    // The first move's picture and the last one's; those between waited and were replaced.
    EXPECT_LE(Renders().RendersFinished() - finishedBefore, 3);
}

// Fifty changes of the view through the panel, then Start: the changes between the first and
// the last wait and are replaced, and Start abandons the change that runs.
TEST_F(InteractiveViewTest, NewestRequestAbandonsTheRunningRender) {
    ResizeTexture(461, 304);
    const int64_t finishedBefore = Renders().RendersFinished();
    const int64_t stoppedBefore = Renders().RendersStopped();
    const uint64_t requestsBefore = Renders().LastRequested();
    for (int k = 0; k < 50; ++k) {
        Type(Panel().EditViewAngle, std::to_string(7 * k));
        ASSERT_TRUE(Panel().RenderView());
    }
    ui.Click(Panel().StartButton);
    FinishRenders();
    const int64_t finished = Renders().RendersFinished() - finishedBefore;
    EXPECT_GE(finished, 1);
    EXPECT_LE(finished, 3);
    EXPECT_LE(Renders().RendersStopped() - stoppedBefore, 3);
    // The first change and the Start; the changes between waited and were replaced.
    EXPECT_EQ(Renders().LastRequested(), requestsBefore + 2);
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_TRUE(Picture() == Reference()) << "the last request's picture is not shown";
}

TEST_F(InteractiveViewTest, StartIsDisabledWhileItRunsAndReadsTheFieldsWhenItBegins) {
    const platform::Bitmap24 expected = Reference();
    const int64_t finishedBefore = Renders().RendersFinished();
    const uint64_t requestsBefore = Renders().LastRequested();
    ui.Click(Panel().StartButton);
    EXPECT_FALSE(Panel().StartButton->IsEnabled());
    ui.Click(Panel().StartButton);  // the second click of a double click
    Type(Panel().EditViewAngle, "100");
    FinishRenders();
    EXPECT_TRUE(Panel().StartButton->IsEnabled());
    EXPECT_EQ(Renders().LastRequested(), requestsBefore + 1);
    EXPECT_EQ(Renders().RendersFinished(), finishedBefore + 1);
    EXPECT_TRUE(Picture() == expected) << "an edit during Start changed its picture";

    Start();
    EXPECT_TRUE(Picture() == Reference());
    EXPECT_FALSE(Picture() == expected);
}

TEST_F(InteractiveViewTest, ATurnDuringStartWaitsForIt) {
    ui.Click(Panel().StartButton);
    ui.PressKey(application->Draw3DWindow, Key::Left);  // before the render has begun
    EXPECT_EQ(Field(Panel().EditViewAngle), "65.00");
    FinishRenders();
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_TRUE(Panel().StartButton->IsEnabled());
    EXPECT_TRUE(Panel().LastView.Finished);
    EXPECT_TRUE(Picture() == Reference());
}

// The three ways to stop: the view's context menu, Esc in the view, Esc in the panel.
TEST_F(InteractiveViewTest, StopLeavesThePictureDrawnSoFarAndTheNextStartDrawsNormally) {
    const std::function<void()> stops[] = {
        [&] { ASSERT_TRUE(ui.ChooseContextAction(application->Draw3DWindow, "Stop")); },
        [&] { ui.PressKey(application->Draw3DWindow, Key::Escape); },
        [&] { ui.PressKey(Panel().Window, Key::Escape); },
    };
    for (const auto& stop : stops) {
        ResizeTexture(720, 600);  // the largest grid: the render takes long enough
        const int64_t repaintsBefore = application->Draw3DImage->RepaintCount();
        ui.Click(Panel().StartButton);
        ASSERT_TRUE(ui.RunEventsUntil(
            [&] { return application->Draw3DImage->RepaintCount() >= repaintsBefore + 5; },
            std::chrono::minutes(1)));
        stop();
        FinishRenders();
        const app::RenderResult& stopped = Panel().LastStart;
        ASSERT_TRUE(stopped.Stopped);
        EXPECT_FALSE(stopped.Finished);
        EXPECT_EQ(stopped.Error, app::RenderError::None);
        EXPECT_GE(stopped.Repaints, 5);
        EXPECT_EQ(application->Draw3DImage->RepaintCount(), repaintsBefore + stopped.Repaints);
        EXPECT_TRUE(Panel().StartButton->IsEnabled());
        EXPECT_TRUE(ui.ErrorBoxes().empty());
        EXPECT_TRUE(Picture() == Reference(stopped.Repaints))
            << "the shown picture is not the one the render left";

        ResizeTexture(120, 80);
        Start();
        EXPECT_TRUE(Panel().LastStart.Finished);
        EXPECT_TRUE(Picture() == Reference());
    }
}

TEST_F(InteractiveViewTest, ExitDuringStartStopsTheRender) {
    ResizeTexture(720, 600);
    ui.Click(Panel().StartButton);
    ui.Click(Panel().ExitButton);
    EXPECT_TRUE(ui.ExitRequested());
    EXPECT_FALSE(application->Draw3DWindow->IsVisible());
    FinishRenders();
    EXPECT_TRUE(Panel().LastStart.Stopped);
    // The program ends with the render thread stopped, whatever it was doing.
    ui.Click(Panel().StartButton);
    application.reset();
}

TEST_F(InteractiveViewTest, NothingTurnsBeforeATextureIsLoadedOrWithABadField) {
    // A fresh program without a texture.
    application.reset();
    application = std::make_unique<app::Application>(ui, options);
    Press(10, 10);
    Release(100, 100);
    Wheel(120);
    ui.PressKey(application->Draw3DWindow, Key::Left);
    EXPECT_EQ(Field(Panel().EditViewAngle), "60");
    EXPECT_EQ(Field(Panel().EditDistance), "10");
    EXPECT_FALSE(Panel().Rendering());

    LoadTexture(BundledTexturePath());
    ResizeTexture(120, 80);
    Type(Panel().EditDistance, "ten");
    Press(10, 10);
    Release(100, 100);
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
    EXPECT_EQ(Field(Panel().EditViewAngle), "60");
    EXPECT_FALSE(Panel().Rendering());
}

}  // namespace
}  // namespace apptest
