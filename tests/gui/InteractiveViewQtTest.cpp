// The view on real Qt widgets (offscreen): the window takes input while Start renders,
// Exit stops the render, Esc in the view window stops it too, the view window keeps its
// size, and the mouse and the keys on the picture reach the panel's fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <string>

#include "desktop/Application.h"
#include "platform/io/Picture.h"
#include "platform/qt/QtUi.h"

namespace {

class InteractiveViewQt : public testing::Test {
protected:
    void SetUp() override {
        app::ApplicationOptions options;
        options.ExecutablePath =
            (std::filesystem::temp_directory_path() / "quorvane_gui" / "quorvane").string();
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        application->SceneSession->LoadTexture(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
        panelWidget = ui.WidgetOf(Panel().Window);
        viewWidget = ui.WidgetOf(application->Draw3DWindow);
        picture = viewWidget->findChild<QWidget*>("Image");
        ASSERT_NE(picture, nullptr);
    }
    app::ControlPanel& Panel() { return *application->Control_Panel; }
    bool WaitForRenders() { return QTest::qWaitFor([&] { return !Panel().Rendering(); }, 120000); }

    platform::qt::QtUi ui;
    std::unique_ptr<app::Application> application;
    QWidget* panelWidget = nullptr;
    QWidget* viewWidget = nullptr;
    QWidget* picture = nullptr;
};

TEST_F(InteractiveViewQt, TheWindowTakesInputDuringStartAndExitStopsTheRender) {
    application->TexturePane->Window->SetClientSize(720, 600);  // the largest grid
    panelWidget->show();
    panelWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panelWidget));
    auto* start = panelWidget->findChild<QPushButton*>("StartButton");
    auto* exit = panelWidget->findChild<QPushButton*>("ExitButton");
    auto* field = panelWidget->findChild<QLineEdit*>("EditLightAngle");
    ASSERT_TRUE(start && exit && field);

    // Counts the timer's turns of the event loop while the render runs.
    int turnsWhileRendering = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (Panel().Rendering()) ++turnsWhileRendering;
    });
    timer.start(1);

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(Panel().Rendering());
    EXPECT_FALSE(start->isEnabled());

    // In the program's own event loop: once the gauge has moved, typing lands in a field
    // while the render still runs, then Exit ends the loop.
    bool typedWhileRendering = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (Panel().ProgressGauge->Progress() == 0) return;
        user.stop();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, "45");
        typedWhileRendering = Panel().EditLightAngle->Text() == "45" && Panel().Rendering();
        QTest::mouseClick(exit, Qt::LeftButton);
    });
    user.start(1);
    EXPECT_EQ(ui.Run(), 0);
    EXPECT_TRUE(ui.Ended());
    EXPECT_TRUE(typedWhileRendering);
    EXPECT_GT(turnsWhileRendering, 0);

    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastStart.Stopped) << "Exit let the render run to its end";
    EXPECT_FALSE(Panel().LastStart.Finished);
}

// Start pressed in the panel, then the view window brought forward with a click on the
// picture: Esc goes through the window system's key path (to the window's focus widget)
// and stops the render, as it does in the panel.
TEST_F(InteractiveViewQt, EscInTheViewWindowStopsARunningStart) {
    application->TexturePane->Window->SetClientSize(720, 600);  // the largest grid
    panelWidget->show();
    panelWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panelWidget));
    auto* start = panelWidget->findChild<QPushButton*>("StartButton");
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().ProgressGauge->Progress() > 0; }, 60000));

    viewWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewWidget));
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(250, 250));
    ASSERT_TRUE(Panel().StartRunning()) << "the render ended before Esc could stop it";
    QTest::keyClick(viewWidget->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastStart.Stopped);
    EXPECT_FALSE(Panel().LastStart.Finished);
    EXPECT_TRUE(start->isEnabled());
}

TEST_F(InteractiveViewQt, TheViewKeepsItsSizeAndTheMouseAndKeysTurnIt) {
    application->TexturePane->Window->SetClientSize(60, 40);  // quick renders
    // The client area is 500 by 500 below the menu bar.
    EXPECT_EQ(application->Draw3DWindow->ClientWidth(), 500);
    EXPECT_EQ(application->Draw3DWindow->ClientHeight(), 500);
    const QSize whole = viewWidget->size();
    EXPECT_EQ(viewWidget->minimumSize(), whole);
    EXPECT_EQ(viewWidget->maximumSize(), whole);
    viewWidget->resize(700, 300);
    EXPECT_EQ(viewWidget->size(), whole);

    viewWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewWidget));
    // The right button keeps the context menu and turns nothing.
    QTest::mousePress(picture, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(Panel().EditViewAngle->Text(), "60");

    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(picture, QPoint(120, 110));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(140, 120));
    EXPECT_EQ(Panel().EditViewAngle->Text(), "40.00");
    EXPECT_EQ(Panel().EditViewElevation->Text(), "40.00");

    QTest::keyClick(viewWidget, Qt::Key_Left);
    EXPECT_EQ(Panel().EditViewAngle->Text(), "45.00");

    QWheelEvent wheel(QPointF(50, 50), picture->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &wheel);
    EXPECT_EQ(Panel().EditDistance->Text(), "9.00");
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastView.Finished);
    EXPECT_FALSE(Panel().Session().LastStart().has_value());
}

}  // namespace

namespace {

TEST_F(InteractiveViewQt, EnterInAFieldPressesStart) {
    application->TexturePane->Window->SetClientSize(60, 40);  // a quick render
    auto* field = panelWidget->findChild<QLineEdit*>("EditExpressionZ");
    ASSERT_NE(field, nullptr);
    panelWidget->activateWindow();
    field->setFocus();
    field->setText("r*s/4");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastStart.Finished);
    EXPECT_EQ(Panel().LastStart.Records, Panel().LastStart.Triangles / 2);
    EXPECT_GT(Panel().LastStart.Records, 0);
    EXPECT_EQ(field->text(), "r*s/4");  // the field keeps its text

    // With Start disabled Enter does nothing.
    Panel().StartButton->SetEnabled(false);
    Panel().LastStart = app::RenderResult{};
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WaitForRenders());
    EXPECT_FALSE(Panel().LastStart.Finished);
}

}  // namespace
