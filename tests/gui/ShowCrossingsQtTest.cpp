// Options > Show Crossings on real Qt widgets (offscreen): the item's mark follows the
// session both ways, the view then shows the picture with the crossing curves exactly as
// quorvane-render --show-crossings writes it, a change of the view draws them again over
// the new picture, Stop ends a search, and turning the item off shows the plain picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "core/render/Examples.h"
#include "desktop/Application.h"
#include "platform/io/Picture.h"
#include "platform/qt/QtUi.h"
#include "render/RenderProcess.h"
#include "gui/MenuAction.h"
#include "support/ScratchFolder.h"

namespace {

using testsupport::MenuAction;

// Counts the pixels of picture that differ between two pictures of one size.
int Differing(const platform::Bitmap24& a, const platform::Bitmap24& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (a.ScanLine(y)[3 * x + c] != b.ScanLine(y)[3 * x + c]) {
                    ++differing;
                    break;
                }
    return differing;
}

class ShowCrossingsOnQt : public ::testing::Test {
protected:
    ShowCrossingsOnQt() {
        options.ExecutablePath = scratch.File("quorvane");
        options.DownloadDefaultTexture = false;
        application = std::make_unique<app::Application>(ui, options);
        std::filesystem::copy_file(Texture(), application->ProgramFolder + "TEXTURE.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        view = ui.WidgetOf(application->Draw3DWindow);
        item = MenuAction(view, "Options", app::CrossingsView::kMenuText);
    }
    ~ShowCrossingsOnQt() override { application.reset(); }

    static std::string Texture() { return std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp"; }

    void Choose(const char* name) {
        QAction* example = MenuAction(view, "Examples", app::FindExample(name)->Title);
        ASSERT_NE(example, nullptr);
        example->trigger();
        WaitForRenders();
    }
    void WaitForRenders() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !application->Control_Panel->Rendering(); }, 120000));
        QApplication::processEvents();
    }
    // The picture quorvane-render writes with the arguments.
    platform::Bitmap24 CommandLinePicture(std::vector<std::string> args) {
        const std::string out = scratch.File("command-line.bmp");
        args.insert(args.end(), {"--texture", Texture(), "--out", out});
        const rendertest::ProcessResult run = rendertest::RunProgram(rendertest::RendererPath(), args, scratch.Path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return platform::LoadPicture(out);
    }

    testsupport::ScratchFolder scratch;
    platform::qt::QtUi ui;
    app::ApplicationOptions options;
    std::unique_ptr<app::Application> application;
    QWidget* view = nullptr;
    QAction* item = nullptr;
};

TEST_F(ShowCrossingsOnQt, TheMarkFollowsTheSessionAndItIsOffAtFirst) {
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(application->SceneSession->ShowCrossings());
    item->trigger();
    EXPECT_TRUE(application->SceneSession->ShowCrossings());
    EXPECT_TRUE(item->isChecked());
    application->SceneSession->SetShowCrossings(false);
    EXPECT_FALSE(item->isChecked());
    application->SceneSession->SetShowCrossings(true);
    EXPECT_TRUE(item->isChecked());
    // A view setting: no step of Undo, no unsaved change.
    EXPECT_FALSE(application->SceneSession->CanUndo());
    EXPECT_FALSE(application->SceneSession->Modified());
}

TEST_F(ShowCrossingsOnQt, TheViewShowsTheCommandLinesCrossingPictureAndDrawsItAgainAfterATurn) {
    ASSERT_NE(item, nullptr);
    // Off: the view shows the plain picture, the command line's without crossings.
    Choose("sphere-torus");
    EXPECT_FALSE(application->Crossings->Showing());
    EXPECT_FALSE(application->Crossings->Searching());
    EXPECT_EQ(Differing(application->Picture, CommandLinePicture({"--example", "sphere-torus"})), 0);

    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return application->Crossings->Showing(); }, 120000));
    const platform::Bitmap24 expected =
        CommandLinePicture({"--example", "sphere-torus", "--show-crossings"});
    EXPECT_EQ(Differing(application->Crossings->Overlaid(), expected), 0);
    // The curves are drawn: the picture with them is not the plain one.
    EXPECT_GT(Differing(application->Crossings->Overlaid(), application->Picture), 100);
    // What the widget shows is that picture (its last row and column lie under the frame).
    QWidget* image = view->findChild<QWidget*>("Image");
    ASSERT_NE(image, nullptr);
    const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < std::min(shown.height(), expected.Height()); ++y)
        for (int x = 0; x < std::min(shown.width(), expected.Width()); ++x) {
            const uint8_t* p = expected.ScanLine(y) + 3 * x;
            if (shown.pixel(x, y) != qRgb(p[2], p[1], p[0])) ++differing;
        }
    EXPECT_EQ(differing, 0);

    // A turn of the view: the curves found are drawn over the new picture without a search.
    application->SceneSession->SetField(app::kFieldAlfaView, "60");
    ASSERT_TRUE(application->Control_Panel->RenderView());
    WaitForRenders();
    EXPECT_FALSE(application->Crossings->Searching());
    ASSERT_TRUE(application->Crossings->Showing());
    EXPECT_EQ(Differing(application->Crossings->Overlaid(),
                        CommandLinePicture({"--example", "sphere-torus", "--alfa-view", "60", "--show-crossings"})),
              0);

    // Off again: the plain picture.
    item->trigger();
    EXPECT_FALSE(application->Crossings->Showing());
    EXPECT_EQ(application->Draw3DImage->Picture(), &application->Picture);
}

TEST_F(ShowCrossingsOnQt, NewSurfacesAreSearchedAgainAndStopEndsTheSearch) {
    ASSERT_NE(item, nullptr);
    item->trigger();
    Choose("sphere-torus");
    ASSERT_TRUE(QTest::qWaitFor([&] { return application->Crossings->Showing(); }, 120000));

    // Another example: its picture, then the curves of its own surface.
    Choose("klein");
    ASSERT_TRUE(QTest::qWaitFor([&] { return application->Crossings->Showing(); }, 120000));
    EXPECT_EQ(Differing(application->Crossings->Overlaid(),
                        CommandLinePicture({"--example", "klein", "--show-crossings"})),
              0);

    // Surfaces changed while the item is off; turned on, it searches at once, and Stop
    // (as Esc) ends the search with the plain picture shown.
    item->trigger();
    application->SceneSession->SetField(app::kFieldRMax, "4");
    ASSERT_TRUE(application->Control_Panel->RenderView());
    WaitForRenders();
    item->trigger();
    ASSERT_TRUE(application->Crossings->Searching());
    application->StopRender();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !application->Crossings->Searching(); }, 120000));
    QApplication::processEvents();
    EXPECT_FALSE(application->Crossings->Showing());

    // The next picture searches again.
    application->Control_Panel->Start();
    WaitForRenders();
    ASSERT_TRUE(QTest::qWaitFor([&] { return application->Crossings->Showing(); }, 120000));
    EXPECT_EQ(Differing(application->Crossings->Overlaid(),
                        CommandLinePicture({"--example", "klein", "--r-max", "4", "--show-crossings"})),
              0);
}

}  // namespace
