// File > Export for Printing: the dialog made on first use and given the panel's scene.
#include "desktop/Application.h"

namespace app {

void Application::ExportForPrinting() {
    // A field that is no number is shown in a box titled "Error", as Start shows it.
    std::optional<Scene> scene = Control_Panel->CheckedScene();
    if (!scene) return;
    if (!PrintExport) PrintExport = std::make_unique<ExportForPrintingDialog>(Ui, LastFolder());
    PrintExport->Open(std::move(*scene));
}

}  // namespace app
