// The Start command in the desktop program on real Qt widgets: the windows come up, a
// second later the given texture is put into the texture window, Start runs once with the
// panel's first values, its figures go to standard output and the program ends. Run it on a
// display (or under a virtual one, or with QT_QPA_PLATFORM=offscreen) to measure what the
// gauge and the repaints of the view cost on top of the headless figures.
//
//   bench_desktop_start TEXTURE [--repaint=part|whole]
//
// --repaint=whole makes the painter pass repaint the whole picture every time instead of
// the part drawn since the last repaint, to measure what the latter saves.
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "desktop/Application.h"
#include "desktop/UnitOfTexture.h"
#include "platform/io/Picture.h"
#include "platform/qt/QtUi.h"

namespace {

constexpr const char* kUsage = "usage: bench_desktop_start TEXTURE [--repaint=part|whole]\n";

void MeasureStart(platform::qt::QtUi& ui, app::Application& application,
                  const std::string& texture) {
    app::ControlPanel& panel = *application.Control_Panel;
    // The whole Start as the user waits for it: from the click to the last repaint shown.
    const auto start = std::chrono::steady_clock::now();
    ui.RunHandler([&] {
        application.TexturePane->SetPicture(platform::LoadPicture(texture));
        application.TexturePane->Window->Show();
        panel.Start();
    });
    // The render runs on its own thread; the event loop shows its steps until it ends,
    // sleeping between events as the program's own loop does. (processEvents with a time
    // limit would not sleep: it drops WaitForMoreEvents and turns the loop into a busy wait
    // that takes a processor from the walk and the painter.)
    while (panel.Rendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last repaints are painted with the windows' next paint, which is part of the wait.
    QCoreApplication::processEvents();
    const double wholeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const app::RenderResult& last = panel.LastStart;
    std::printf("records %d repaints %lld walk_ms %.1f sort_ms %.1f paint_ms %.1f whole_ms %.1f error \"%s\"\n",
                static_cast<int>(last.Records), static_cast<long long>(last.Repaints),
                last.WalkMs, last.SortMs, last.PaintMs, wholeMs, last.ErrorText.c_str());
    std::fflush(stdout);
    ui.ExitProcess();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);  // takes the toolkit's own options out of argv
    std::string texture;
    app::RepaintMode repaints = app::RepaintMode::ChangedPart;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repaint=whole") == 0) {
            repaints = app::RepaintMode::WholePicture;
        } else if (std::strcmp(argv[i], "--repaint=part") == 0) {
            repaints = app::RepaintMode::ChangedPart;
        } else if (argv[i][0] != '-' && texture.empty()) {
            texture = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (texture.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    platform::qt::QtUi ui;
    app::ApplicationOptions options;
    // Start alone is measured: no fetch of the default texture at start-up.
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);
    application.Renderer.Repaints = repaints;
    // A second after start-up the windows are on the screen.
    QTimer::singleShot(1000, [&] { MeasureStart(ui, application, texture); });
    return ui.Run();
}
