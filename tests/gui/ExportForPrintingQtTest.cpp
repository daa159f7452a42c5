// File > Export for Printing on real Qt widgets (offscreen): the menu item opens the
// dialog, the preview control shows the solid's picture, the status wraps within its
// place, and the Export button writes the file while the windows keep taking events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "desktop/Application.h"
#include "platform/qt/QtUi.h"
#include "gui/MenuAction.h"
#include "support/ScratchFolder.h"

namespace {

using testsupport::MenuAction;

TEST(ExportForPrintingOnQt, TheMenuOpensTheDialogWithThePreviewAndExportWritesTheFile) {
    testsupport::ScratchFolder scratch;
    platform::qt::QtUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath = scratch.File("quorvane");
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);
    // A small grid: the dialog's work is the same at any size.
    application.Control_Panel->Session().SetGrid(120, 80);

    QAction* item = MenuAction(ui.WidgetOf(application.Draw3DWindow), "File", "Export for Printing...");
    ASSERT_NE(item, nullptr);
    item->trigger();
    app::ExportForPrintingDialog* dialog = application.PrintExport.get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 120000));
    QApplication::processEvents();

    QWidget* window = ui.WidgetOf(dialog->Window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Export for Printing");
    EXPECT_EQ(dialog->PreviewShows(), app::ExportForPrintingDialog::Shows::Solid);
    // The control shows the preview's pixels.
    QWidget* preview = window->findChild<QWidget*>("Preview");
    ASSERT_NE(preview, nullptr);
    const platform::Bitmap24& picture = *dialog->PreviewImage->Picture();
    const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shown.width(), picture.Width());
    int differing = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* p = picture.ScanLine(y) + 3 * x;
            if (shown.pixel(x, y) != qRgb(p[2], p[1], p[0])) ++differing;
        }
    EXPECT_EQ(differing, 0);
    // The status line is wrapped inside its place rather than cut off.
    auto* status = window->findChild<QLabel*>("Status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->wordWrap());
    EXPECT_TRUE(status->text().startsWith("The solid: 80 x "));
    EXPECT_LE(status->heightForWidth(status->width()), status->height());

    const std::string path = scratch.File("torus.3mf");
    dialog->FilePath->SetText(path);
    auto* exportButton = window->findChild<QPushButton*>("Export");
    ASSERT_NE(exportButton, nullptr);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_FALSE(exportButton->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 120000));
    QApplication::processEvents();
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_TRUE(status->text().startsWith(QString::fromStdString("Written " + path))) << status->text().toStdString();
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
