// The program on real Qt widgets (offscreen): a changed left bound followed by a mouse
// click on Start draws with the top that leaving the field recomputed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "desktop/Application.h"
#include "platform/io/Picture.h"
#include "platform/qt/QtUi.h"

namespace {

TEST(AppOnQt, StartAfterEditingTheLeftBoundUsesTheRecomputedTop) {
    platform::qt::QtUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath =
        (std::filesystem::temp_directory_path() / "quorvane_gui" / "quorvane").string();
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);
    app::ControlPanel& panel = *application.Control_Panel;

    // The texture as a load would leave it, in a small window for a quick Start.
    application.SceneSession->LoadTexture(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
    application.TexturePane->Window->SetClientSize(40, 30);

    QWidget* window = ui.WidgetOf(panel.Window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* left = window->findChild<QLineEdit*>("EditWindowX1");
    auto* start = window->findChild<QPushButton*>("StartButton");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(start, nullptr);

    left->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(left->hasFocus());
    left->selectAll();
    QTest::keyClicks(left, "-4");
    EXPECT_EQ(panel.EditWindowY2->Text(), "6");  // not yet left
    QTest::mouseClick(start, Qt::LeftButton);
    // Start renders on its own thread; the event loop runs until it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Rendering(); }, 60000));

    // -10 + 500 x (8 - -4) / 500
    EXPECT_EQ(panel.EditWindowY2->Text(), "2.00");
    const app::Scene scene = panel.ReadScene();
    EXPECT_EQ(scene.WinX1, -4.0);
    EXPECT_EQ(scene.WinY2, 2.0);
    EXPECT_TRUE(panel.LastStart.Finished);
    EXPECT_TRUE(panel.LastStart.ErrorText.empty());
    EXPECT_GT(panel.LastStart.Records, 0);
    EXPECT_FALSE(panel.ProgressGauge->IsVisible());
    EXPECT_GT(application.Draw3DImage->RepaintCount(), 0);
}

}  // namespace
