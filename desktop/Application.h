#pragma once
// The program on any Ui backend: start-up creates the three windows in their order, and
// the windows then live as long as the Application.
#include <memory>
#include <string>

#include "desktop/ControlPanel.h"
#include "desktop/CrossingsView.h"
#include "desktop/ExportForPrintingDialog.h"
#include "desktop/ScenePartsWindow.h"
#include "desktop/UnitOfTexture.h"
#include "core/render/Examples.h"
#include "desktop/ViewNavigation.h"
#include "core/render/Render.h"
#include "core/scene/RenderScheduler.h"
#include "core/scene/Session.h"
#include "platform/base/Bitmap24.h"
#include "platform/io/Download.h"
#include "platform/ui/Ui.h"

namespace app {

struct ApplicationOptions {
    // The executable's path, from which the program's folder and title come; empty for the
    // running program's own.
    std::string ExecutablePath;
    // Whether start-up fetches the default texture into the program's folder.
    bool DownloadDefaultTexture = true;
    // Where it is fetched from; empty for the address the build was configured with.
    std::string DefaultTextureUrl;
    platform::DownloadLimits DownloadLimits;
};

// The address of the default texture the build was configured with.
std::string BuiltInTextureUrl();

class Application {
public:
    // Runs start-up: the view window first (so it is the main window), the program's
    // folder, the blocking download of the default texture, the panel shown, the texture
    // window created hidden.
    explicit Application(platform::Ui& ui, const ApplicationOptions& options = {});
    // Ends the render threads first: nothing is reported to windows on their way out.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    platform::Ui& Ui;
    // The render pipeline's storage, reserved once for every Start; the render thread's
    // from start-up on.
    app::Renderer Renderer;
    // The view's 500 by 500 picture.
    platform::Bitmap24 Picture;
    platform::Window* Draw3DWindow = nullptr;
    // The control showing Picture.
    platform::ImageControl* Draw3DImage = nullptr;
    // The folder holding the default texture, where the dialogs open, ending in "/": the
    // executable's folder, or the user's data folder for an installed program or a
    // read-only program folder (platform::WorkFolder).
    std::string ProgramFolder;
    // The scene being edited: the panel, the menus, the swatch and the title follow it.
    std::unique_ptr<app::Session> SceneSession;
    // The session's renders beside it: Start, the changes of the view, Stop and the
    // pictures saved at a size of their own, drawn off the event loop's thread and reported
    // through it to the panel, its display (created after it, ended before it goes).
    std::unique_ptr<RenderScheduler> Renders;
    std::unique_ptr<ControlPanel> Control_Panel;
    // The view's line that says what to do, until the first Start.
    platform::Label* FirstStartHint = nullptr;
    static constexpr const char* kViewCaption = "Application of Quorvane";
    static constexpr const char* kFirstStartText =
        "Pick a surface from Examples, or load a texture and press Start.";
    std::unique_ptr<TextureWindow> TexturePane;
    // The mouse and the keys on the view.
    std::unique_ptr<ViewNavigation> Navigation;
    // The surfaces, their colours and the parameters with their sliders (hidden at start-up).
    std::unique_ptr<ScenePartsWindow> SceneParts;
    // Options > Show Crossings: the crossing curves over the finished picture.
    std::unique_ptr<CrossingsView> Crossings;

    // Filter of the view's "Save picture..." dialog.
    static constexpr const char* kSavePictureFilter = "PNG picture|*.png|BMP picture|*.bmp";

    // The view's context menu and File > Save Picture (SavePicture.cpp): asks the size in
    // the picture-size dialog, then the file in the save dialog. The shown size (500, no
    // antialiasing) writes the view's picture as it is; any other draws the panel's scene
    // at that size on a thread of its own and writes it when done.
    void SavePicture();
    // The view's context menu: brings back the panel after the user closed it.
    void ShowControlPanel();
    // The view's context menu and Esc: stops a running render.
    void StopRender();

    // ---- the view window's menu bar (MenuCommands.cpp) ----
    static constexpr const char* kSceneFilter = "Scene|*.json";
    static constexpr const char* kMeshFilter =
        "OBJ mesh with texture|*.obj|STL mesh|*.stl|PLY mesh with colours|*.ply";
    // Fills the panel from a scene file chosen in the open dialog (or the given one) and
    // loads its texture. A file that cannot be read, or whose texture cannot, changes
    // nothing and says why.
    void OpenScene(const std::string& path = "");
    // Writes the panel's scene to a file chosen in the save dialog.
    void SaveScene();
    // Writes the surface of the panel's scene as a mesh file chosen in the save dialog.
    void ExportMesh();
    // File > Export for Printing (ExportForPrinting.cpp): the panel's scene in the export
    // dialog, made when first asked for.
    void ExportForPrinting();
    std::unique_ptr<ExportForPrintingDialog> PrintExport;
    // Fills the panel with an example, loads the bundled texture when none is loaded yet,
    // and starts.
    void ApplyExample(const Example& example);
    void ShowTextureWindow();
    void ShowSceneParts();
    // View > Zoom to Fit (ViewCommands.cpp): the picture window that shows every surface
    // whole, with a margin and square pixels, then the picture of it.
    void ZoomToFit();
    // View > Axes and View > Colour Bar (OverlayCommands.cpp): what is drawn over the
    // picture, kept in the document; the marks follow it.
    static constexpr const char* kAxesMenuText = "Axes";
    static constexpr const char* kColourBarMenuText = "Colour Bar";
    void AddOverlayItems();
    void ShowOverlayMarks();
    // The hint line at the foot of the view: what a finished picture suggests (RenderHints),
    // hidden when there is nothing to say.
    void ShowRenderHints(const RenderResult& result);
    platform::Label* RenderHintLine = nullptr;
    static constexpr platform::Rgb kHintBacking{255, 253, 220};
    // The picture drawn again from the document after an edit outside the panel's fields
    // (an option, a slider, a colour), as after a change of the view. False when a field of
    // the panel is no number (its box has been shown).
    bool RedrawAfterEdit();
    // Edit > Undo and Redo: the fields typed so far count as an edit first; the picture is
    // drawn again for the document brought back.
    void Undo();
    void Redo();
    void ShowExpressionsHelp();
    void ShowAbout();

private:
    void CreateDraw3D();
    void CreateMenus();
    // Where the save dialogs open: the last folder used, else the program's folder.
    std::string LastFolder() const;
    void RememberFolder(const std::string& path);
    // The view's caption, the Options marks and the hint follow the session.
    void FollowSession(unsigned changes);
    // The view's caption: the scene's file name and the unsaved-changes mark from the
    // session, then what runs meanwhile (captionNote_), so that either may change first.
    void ShowCaption();
    // Runs job (a picture or mesh written to path) on the session's save thread, the caption
    // telling note until it ends; then a problem is shown as "failure: problem", and
    // success remembers path's folder.
    void WriteInBackground(const std::string& note, RenderScheduler::SaveJob job,
                           const std::string& failure, const std::string& path);
    // What the caption tells after the session's part while a picture is being saved.
    std::string captionNote_;
    int sessionListener_ = 0;
};

}  // namespace app
