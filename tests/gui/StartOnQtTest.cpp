// The default Start on real Qt widgets (offscreen): while it runs the view shows the picture
// drawn so far, and at the end exactly the picture of the headless render, after the same
// 1,410 repaints, with the gauge hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "desktop/Application.h"
#include "platform/io/Picture.h"
#include "platform/qt/QtUi.h"

namespace {

// How many pixels of picture the control's image shows otherwise.
int DifferingWidgetPixels(QWidget* image, const platform::Bitmap24& picture) {
    const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.width() < picture.Width() || shown.height() < picture.Height())
        return picture.Width() * picture.Height();
    int differing = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* pixel = picture.ScanLine(y) + x * 3;
            if (shown.pixel(x, y) != qRgb(pixel[2], pixel[1], pixel[0])) ++differing;
        }
    return differing;
}

TEST(StartOnQt, TheViewShowsThePictureSoFarAndAtTheEndThatOfTheHeadlessRender) {
    platform::qt::QtUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath =
        (std::filesystem::temp_directory_path() / "quorvane_gui" / "quorvane").string();
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);
    app::ControlPanel& panel = *application.Control_Panel;
    application.SceneSession->LoadTexture(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp");
    QWidget* view = ui.WidgetOf(application.Draw3DWindow);
    QWidget* image = view->findChild<QWidget*>("Image");
    ASSERT_NE(image, nullptr);

    // From the event loop while Start runs: the gauge moves, and whenever the control is
    // painted it shows the picture drawn so far (the repaints that have arrived).
    int gaugeSeenMoving = 0;
    int looks = 0;
    int looksDiffering = 0;
    int64_t repaintsSeen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (panel.ProgressGauge->IsVisible() && panel.ProgressGauge->Progress() > 0) ++gaugeSeenMoving;
        const int64_t repaints = application.Draw3DImage->RepaintCount();
        if (repaints > repaintsSeen && looks < 25) {
            repaintsSeen = repaints;
            ++looks;
            if (DifferingWidgetPixels(image, application.Picture) != 0) ++looksDiffering;
        }
    });
    watch.start(1);
    ui.RunHandler([&] { panel.Start(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Rendering(); }, 120000));
    watch.stop();
    QApplication::processEvents();
    EXPECT_GT(looks, 1);
    EXPECT_EQ(looksDiffering, 0);

    const app::RenderResult& last = panel.LastStart;
    EXPECT_TRUE(last.Finished);
    EXPECT_TRUE(last.ErrorText.empty());
    EXPECT_EQ(last.Repaints, 1410);
    EXPECT_EQ(application.Draw3DImage->RepaintCount(), 1410);
    EXPECT_FALSE(panel.ProgressGauge->IsVisible());
    EXPECT_EQ(panel.ProgressGauge->Progress(), 100);
    EXPECT_GT(gaugeSeenMoving, 0);

    // The picture drawn is the reference picture of the headless render, and the control
    // shows it pixel for pixel: every pixel the Start changed reached the screen through
    // the repaints (a finished Start does not tell the control of its picture otherwise).
    const platform::Bitmap24 reference =
        platform::LoadPicture(std::string(QUORVANE_TEST_DATA) + "/default_surface.png");
    EXPECT_TRUE(application.Picture == reference);
    EXPECT_EQ(DifferingWidgetPixels(image, reference), 0);
}

}  // namespace
