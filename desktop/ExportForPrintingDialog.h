#pragma once
// File > Export for Printing: the panel's surface made into a solid for a 3-D printer. The
// dialog takes the thickness ("2mm", or in the surface's units), the print size (the
// longest side, "80mm") and the file, whose extension chooses the format (.stl, .3mf,
// .obj); it shows a picture of the solid before anything is written, and the map of the
// (r, s) domain instead when the surface crosses itself, which is refused. The preview and
// the export run on a thread of their own; Stop ends either, writing nothing.
#include <optional>
#include <string>

#include "desktop/BackgroundJob.h"
#include "core/render/Scene.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

class ExportForPrintingDialog {
public:
    // Creates the dialog's window, hidden; the save dialog opens in initialFolder.
    ExportForPrintingDialog(platform::Ui& ui, std::string initialFolder);
    ExportForPrintingDialog(const ExportForPrintingDialog&) = delete;
    ExportForPrintingDialog& operator=(const ExportForPrintingDialog&) = delete;

    // Shows the dialog for scene and draws its preview.
    void Open(Scene scene);
    // The buttons' commands.
    void Browse();
    void Preview();
    void Export();
    void Stop() { job_.Stop(); }
    // A preview or an export is running.
    bool Busy() const { return job_.Busy(); }
    // What the preview shows.
    enum class Shows { Nothing, Solid, CrossingMap };
    Shows PreviewShows() const { return shows_; }

    static constexpr const char* kSolidFilter = "STL solid|*.stl|3MF solid|*.3mf|OBJ solid|*.obj";
    static constexpr int32_t kPreviewWidth = 320;
    static constexpr int32_t kPreviewHeight = 240;

    platform::Window* Window = nullptr;
    platform::EditField* Thickness = nullptr;
    platform::EditField* PrintSize = nullptr;
    platform::EditField* FilePath = nullptr;
    platform::Button* BrowseButton = nullptr;
    platform::Button* PreviewButton = nullptr;
    platform::Button* ExportButton = nullptr;
    platform::Button* StopButton = nullptr;
    platform::ImageControl* PreviewImage = nullptr;
    // What the last preview or export found, in words.
    platform::Label* Status = nullptr;

private:
    void CreateControls();
    // The buttons while a job runs and after.
    void ShowBusy(bool busy);
    void SetStatus(const std::string& text);

    platform::Ui& ui_;
    std::string folder_;
    std::optional<Scene> scene_;
    platform::Bitmap24 preview_;
    Shows shows_ = Shows::Nothing;
    // Last: it goes first, so no end arrives while the rest is torn down.
    BackgroundJob job_;
};

}  // namespace app
