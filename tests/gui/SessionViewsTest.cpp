// The desktop's windows as views over the session (Qt, offscreen): an edit of the session
// shows in the panel's fields, the Options marks, the colour swatch and the view's title;
// a drag on the picture turns the view in the session as one step that Edit > Undo takes
// back; Redo brings it again.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "desktop/Application.h"
#include "platform/qt/QtUi.h"

namespace {

// Each test gets a fresh Application on a Qt UI whose executable path lies in a private temporary
// folder, so anything it writes beside the program goes there and is removed in TearDown.
class SessionViews : public testing::Test {
protected:
    void SetUp() override {
        app::ApplicationOptions options;
        // The process id in the name keeps test processes that run at once out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane_session_views_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        options.ExecutablePath = (folder / "quorvane").string();
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        viewWidget = ui.WidgetOf(application->Draw3DWindow);
        panelWidget = ui.WidgetOf(application->Control_Panel->Window);
        // Failing here ends the test before its body runs, so no test goes on without the picture
        // widget.
        picture = viewWidget->findChild<QWidget*>("Image");
        ASSERT_NE(picture, nullptr);
    }
    void TearDown() override {
        // The application is destroyed before its folder is removed, so nothing of it still refers
        // to that folder when the files go.
        application.reset();
        std::filesystem::remove_all(folder);
    }
    app::Session& Session() { return *application->SceneSession; }
    app::ControlPanel& Panel() { return *application->Control_Panel; }
    // Looks only through the view window's menu bar, matching the menu title and then the item
    // text exactly; nullptr means no such item.
    QAction* MenuAction(const QString& menu, const QString& item) {
        for (QAction* bar : viewWidget->findChild<QMenuBar*>()->actions())
            if (bar->text() == menu)
                for (QAction* action : bar->menu()->actions())
                    if (action->text() == item) return action;
        return nullptr;
    }
    QString FieldText(const char* name) {
        auto* field = panelWidget->findChild<QLineEdit*>(name);
        // A missing field gives a text no real field holds, so the comparison fails with a
        // readable value instead of dereferencing null.
        return field != nullptr ? field->text() : QString("(no field)");
    }
    bool WaitForRenders() {
        // qWaitFor keeps processing events until the panel stops rendering, giving up after 120
        // seconds and returning false.
        return QTest::qWaitFor([&] { return !Panel().Rendering(); }, 120000);
    }

    std::filesystem::path folder;
    platform::qt::QtUi ui;
    std::unique_ptr<app::Application> application;
    QWidget* viewWidget = nullptr;
    QWidget* panelWidget = nullptr;
    QWidget* picture = nullptr;
};

TEST_F(SessionViews, AnEditOfTheSessionShowsInThePanelTheMenusTheSwatchAndTheTitle) {
    QAction* both = MenuAction("Options", "Light Both Sides");
    QAction* skip = MenuAction("Options", "Skip Undefined Cells");
    ASSERT_TRUE(both && skip);
    EXPECT_EQ(viewWidget->windowTitle(), "Application of Quorvane");

    Session().SetField(app::kFieldZ, "r*s");
    Session().SetField(app::kFieldDist, "12.5");
    EXPECT_EQ(FieldText("EditExpressionZ"), "r*s");
    EXPECT_EQ(FieldText("EditDistance"), "12.5");
    // The leading asterisk marks the session as changed since it was last saved.
    EXPECT_EQ(viewWidget->windowTitle(), "*Application of Quorvane");

    // The first scene option is the one the Light Both Sides item shows; the other item stays
    // unchecked.
    Session().SetOption(app::kSceneOptions[0], true);
    EXPECT_TRUE(both->isChecked());
    EXPECT_FALSE(skip->isChecked());
    // The menu changes the session.
    skip->trigger();
    EXPECT_TRUE(Session().Document().Options.SkipUndefinedCells);

    Session().SetBackground(app::Colour{200, 10, 20});
    const platform::Bitmap24* swatch = Panel().BackgroundSwatch->Picture();
    ASSERT_NE(swatch, nullptr);
    // Row 5, pixel 5: the pixel's bytes start at offset 3*5, so offset +2 is its third byte.
    EXPECT_EQ(swatch->ScanLine(5)[3 * 5 + 2], 200) << "red, in blue-green-red order";

    // An example brings back its own options and white background: the marks and the
    // swatch follow it.
    app::SceneDocument plain;
    // A default-constructed document brings its own options, background and surfaces, and the
    // views must follow all of them.
    Session().Replace(plain);
    EXPECT_FALSE(both->isChecked());
    EXPECT_FALSE(skip->isChecked());
    EXPECT_EQ(swatch->ScanLine(5)[3 * 5 + 2], 255);
    EXPECT_EQ(FieldText("EditExpressionZ"), QString::fromStdString(plain.Surfaces[0].Z));

    // Saved: the file's name in the title, without the mark.
    const std::string path = (folder / "mine.json").string();
    Session().Save(path);
    // Saving clears the change mark and puts the file's name in front of the title.
    EXPECT_EQ(viewWidget->windowTitle(), "mine.json - Application of Quorvane");
    Session().SetField(app::kFieldZ, "s");
    EXPECT_EQ(viewWidget->windowTitle(), "*mine.json - Application of Quorvane");
}

TEST_F(SessionViews, ADragTurnsTheViewInTheSessionAsOneStepThatUndoTakesBack) {
    Session().LoadTexture(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
    Session().SetGrid(60, 40);  // quick renders
    ASSERT_TRUE(Panel().CanRenderView());
    viewWidget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewWidget));

    // The press, two moves and the release make one drag: the view goes from 60 and 30 to 40.00
    // and 40.00.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(picture, QPoint(110, 104));
    QTest::mouseMove(picture, QPoint(130, 112));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(140, 120));
    // The session holds the new angles as soon as the mouse is released, before the render ends.
    EXPECT_EQ(Session().Document().AlfaView, "40.00");
    EXPECT_EQ(Session().Document().BetaView, "40.00");
    // Each step waits for rendering to end before the next menu action or key.
    ASSERT_TRUE(WaitForRenders());
    EXPECT_TRUE(Panel().LastView.Finished);

    QAction* undo = MenuAction("Edit", "Undo");
    QAction* redo = MenuAction("Edit", "Redo");
    ASSERT_TRUE(undo && redo);
    // The shortcuts are compared in Qt's portable text form.
    EXPECT_EQ(undo->shortcut().toString(), "Ctrl+Z");
    EXPECT_EQ(redo->shortcut().toString(), "Ctrl+Shift+Z");
    undo->trigger();
    EXPECT_EQ(Session().Document().AlfaView, "60") << "the whole drag is one step";
    EXPECT_EQ(Session().Document().BetaView, "30");
    EXPECT_EQ(FieldText("EditViewAngle"), "60");
    ASSERT_TRUE(WaitForRenders());
    redo->trigger();
    // Redo brings back the drag's angle in the same two-decimal text.
    EXPECT_EQ(FieldText("EditViewAngle"), "40.00");
    ASSERT_TRUE(WaitForRenders());
    // The key of the view window reaches Undo too.
    QTest::keyClick(viewWidget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FieldText("EditViewAngle"), "60");
    ASSERT_TRUE(WaitForRenders());
}

}  // namespace
