// The program entry: the Qt backend of the Ui and the application on it.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Application.h"
#include "platform/Picture.h"
#include "platform/qt/QtUi.h"

namespace {

// For measuring the Start command on a real display only, never set in normal use:
// QUORVANE_MEASURE_START names a texture; a second after start-up, when the windows are
// on the screen, it is put into the texture window, Start runs once, its figures go to
// standard output and the program ends.
// QUORVANE_REPAINT=whole makes the painter pass repaint the whole picture each time, to
// compare with the repaint of the changed part alone.
void MeasureStart(platform::qt::QtUi& ui, app::Application& application, const char* texture) {
    app::TControl_Panel& panel = *application.Control_Panel;
    const char* repaint = std::getenv("QUORVANE_REPAINT");
    if (repaint != nullptr && std::strcmp(repaint, "whole") == 0)
        panel.PaintRepaints = app::RepaintMode::WholePicture;
    ui.RunHandler([&] {
        application.FormOfTexture->SetPicture(platform::LoadPicture(texture));
        application.FormOfTexture->Window->Show();
        panel.Plocha();
    });
    const app::StartStatistics& last = panel.LastStart;
    std::printf("records %d repaints %lld walk_ms %.1f sort_ms %.1f paint_ms %.1f error \"%s\"\n",
                static_cast<int>(last.Records), static_cast<long long>(last.Repaints),
                last.WalkMs, last.SortMs, last.PaintMs, last.ErrorText.c_str());
    std::fflush(stdout);
    ui.ExitProcess();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    platform::qt::QtUi ui;
    app::Application application(ui);
    if (const char* texture = std::getenv("QUORVANE_MEASURE_START"))
        QTimer::singleShot(1000, [&] { MeasureStart(ui, application, texture); });
    return ui.Run();
}
