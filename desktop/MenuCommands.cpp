// The view window's menu bar: scenes, the picture and the mesh out, the windows, the
// options, the examples and help.
#include <filesystem>

#include "desktop/Application.h"
#include "desktop/HelpPages.h"
#include "core/render/MeshExport.h"
#include "core/scene/SceneJson.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"
#include "quorvane/Version.h"

namespace app {

namespace {

constexpr const char* kLastFolderKey = "folders/last";
constexpr const char* kLastSceneKey = "scenes/last";

}  // namespace

void Application::CreateMenus() {
    platform::Window& view = *Draw3DWindow;
    view.AddMenuItem("File", "Open Scene...", "Ctrl+O", [this] { OpenScene(); });
    // The last scene is offered, never opened by itself: start-up stays as it is.
    view.AddMenuItem("File", "Open Last Scene", "", [this] {
        const std::string last = Ui.Setting(kLastSceneKey);
        if (last.empty()) throw platform::Error("No scene has been opened or saved yet");
        OpenScene(last);
    });
    view.AddMenuItem("File", "Save Scene...", "Ctrl+S", [this] { SaveScene(); });
    view.AddMenuItem("File", "Save Picture...", "Ctrl+Shift+S", [this] { SavePicture(); });
    view.AddMenuItem("File", "Export Mesh...", "", [this] { ExportMesh(); });
    view.AddMenuItem("File", "Export for Printing...", "", [this] { ExportForPrinting(); });
    view.AddMenuItem("File", "Quit", "Ctrl+Q", [this] { Control_Panel->Exit(); });

    view.AddMenuItem("Edit", "Undo", "Ctrl+Z", [this] { Undo(); });
    view.AddMenuItem("Edit", "Redo", "Ctrl+Shift+Z", [this] { Redo(); });

    view.AddMenuItem("View", "Control Panel", "", [this] { ShowControlPanel(); });
    view.AddMenuItem("View", "Texture Window", "", [this] { ShowTextureWindow(); });
    view.AddMenuItem("View", ScenePartsWindow::kMenuText, "", [this] { ShowSceneParts(); });
    view.AddMenuItem("View", "Zoom to Fit", "Ctrl+F", [this] { ZoomToFit(); });
    AddOverlayItems();

    // One item per option of the scene; the marks follow the document (FollowSession). The
    // picture shown is drawn again with the option, as after a change of the view.
    for (const SceneOptionInfo& option : kSceneOptions)
        view.AddMenuCheckItem("Options", option.MenuText, SceneSession->Document().Options.*option.Member,
                              [this, &option](bool on) {
                                  SceneSession->SetOption(option, on);
                                  RedrawAfterEdit();
                              });
    Crossings->AddMenuItem(view);

    for (const Example& example : Examples())
        view.AddMenuItem("Examples", example.Title, "", [this, &example] { ApplyExample(example); });

    view.AddMenuItem("Help", "Expressions", "F1", [this] { ShowExpressionsHelp(); });
    view.AddMenuItem("Help", "About", "", [this] { ShowAbout(); });
}

std::string Application::LastFolder() const {
    const std::string last = Ui.Setting(kLastFolderKey);
    return last.empty() ? ProgramFolder : last;
}

void Application::RememberFolder(const std::string& path) {
    // Ending in "/", as the program's folder does.
    Ui.SetSetting(kLastFolderKey, std::filesystem::path(path).parent_path().string() + "/");
}

void Application::OpenScene(const std::string& given) {
    std::string path = given;
    if (path.empty() && !Ui.RunOpenDialog(kSceneFilter, LastFolder(), path)) return;
    ControlPanel& panel = *Control_Panel;
    // What was typed counts as an edit first, so that Undo brings it back.
    panel.CommitFields();
    const bool hadTexture = SceneSession->HasTexture();
    std::vector<std::string> notes;
    try {
        // A texture that cannot be loaded raises here with everything as it was.
        notes = SceneSession->Open(path);
    } catch (const SceneFileError& e) {
        Ui.ShowErrorBox("Error", std::string("Cannot open the scene: ") + e.what());
        return;
    }
    Ui.SetSetting(kLastSceneKey, path);
    RememberFolder(path);
    if (!hadTexture && SceneSession->HasTexture()) TexturePane->Window->Show();
    if (!notes.empty()) {
        std::string text;
        for (const std::string& note : notes) text += (text.empty() ? "" : "\n") + note;
        Ui.ShowErrorBox("Note", text);
    }
    // Drawn at once, as an example is.
    if (panel.CanRenderView()) panel.Start();
}

void Application::SaveScene() {
    std::string path;
    if (!Ui.RunSaveDialog(kSceneFilter, LastFolder(), path)) return;
    Control_Panel->CommitFields();
    SceneSession->Save(path);  // a failure raises the platform's error with the reason
    Ui.SetSetting(kLastSceneKey, path);
    RememberFolder(path);
}

void Application::ApplyExample(const Example& example) {
    ControlPanel& panel = *Control_Panel;
    // The example brings its texture (the bundled one) and its background; a texture that
    // cannot be loaded raises before anything has changed.
    panel.CommitFields();
    const bool hadTexture = SceneSession->HasTexture();
    SceneSession->Replace(example.Document);
    if (!hadTexture) TexturePane->Window->Show();
    panel.Start();
}

void Application::Undo() {
    Control_Panel->CommitFields();
    if (SceneSession->Undo() && Control_Panel->CanRenderView()) Control_Panel->RenderView();
}

void Application::Redo() {
    Control_Panel->CommitFields();
    if (SceneSession->Redo() && Control_Panel->CanRenderView()) Control_Panel->RenderView();
}

void Application::ShowTextureWindow() { TexturePane->Window->Show(); }

void Application::ShowSceneParts() { SceneParts->Show(Ui); }

bool Application::RedrawAfterEdit() {
    return !Control_Panel->PictureDrawn() || Control_Panel->RenderView();
}

void Application::ShowExpressionsHelp() { Ui.ShowPage("Expressions", ExpressionsHelpPage()); }

void Application::ShowAbout() { Ui.ShowPage("About Quorvane", AboutPage(quorvane::kVersion)); }

}  // namespace app
