#include "desktop/Application.h"

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/io/Picture.h"
#include "platform/io/ProgramPath.h"
#include "core/scene/SceneLimits.h"

namespace app {

std::string BuiltInTextureUrl() { return QUORVANE_DEFAULT_TEXTURE_URL; }

Application::Application(platform::Ui& ui, const ApplicationOptions& options) : Ui(ui) {
    const std::string executablePath =
        options.ExecutablePath.empty() ? platform::ExecutablePath() : options.ExecutablePath;
    ui.SetApplicationTitle(platform::ApplicationTitle(executablePath));

    CreateDraw3D();

    // An installed program keeps its texture in the user's data folder, not in bin/.
    const std::string executableFolder = platform::FolderOf(executablePath);
    ProgramFolder = platform::WorkFolder(executableFolder, platform::UserDataFolder());
    platform::ProvideDefaultTexture(executableFolder, ProgramFolder);
    if (options.DownloadDefaultTexture) {
        const std::string url =
            options.DefaultTextureUrl.empty() ? BuiltInTextureUrl() : options.DefaultTextureUrl;
        // Silent: without the file the user simply picks another picture.
        platform::DownloadToFile(url, ProgramFolder + "TEXTURE.bmp", options.DownloadLimits);
    }

    SceneSession = std::make_unique<app::Session>(
        [](const std::string& path) { return platform::LoadPicture(path); },
        ProgramFolder + kBundledTextureName);
    Control_Panel = std::make_unique<ControlPanel>(ui, *SceneSession, Picture, Draw3DImage,
                                                     *Draw3DWindow, ProgramFolder);
    // Its reports run as handlers of the event loop, on the windows' thread.
    Renders = std::make_unique<RenderScheduler>(
        [&ui](std::function<void()> handler) { ui.Post(std::move(handler)); }, Renderer, Picture,
        *Control_Panel);
    Control_Panel->UseRenders(*Renders);
    Control_Panel->Window->Show();

    TexturePane = std::make_unique<TextureWindow>(ui);
    Control_Panel->TexturePane = TexturePane.get();

    Draw3DWindow->AddContextAction("Save picture...", [this] { SavePicture(); });
    Draw3DWindow->AddContextAction("Show control panel", [this] { ShowControlPanel(); });
    Draw3DWindow->AddContextAction("Stop", [this] { StopRender(); });

    RenderHintLine = Draw3DWindow->AddLabel("RenderHintLine", platform::Rect{6, 456, 488, 40}, "");
    // Drawn over the picture: a pale backing of its own keeps it readable over a dark surface.
    RenderHintLine->SetBacking(kHintBacking);
    RenderHintLine->SetVisible(false);
    Crossings = std::make_unique<CrossingsView>(ui, *SceneSession, *Control_Panel, Picture, *Draw3DImage);
    Control_Panel->OnRendersDone = [this](const RenderResult& result) {
        ShowRenderHints(result);
        Crossings->PictureEnded(result);
    };
    Control_Panel->OnStop = [this] { Crossings->Stop(); };
    SceneParts = std::make_unique<ScenePartsWindow>(
        ui, *SceneSession,
        SceneViewActions{[this] { Control_Panel->CommitFields(); },
                         [this] { return RedrawAfterEdit(); }, [this] { return LastFolder(); }});

    Navigation = std::make_unique<ViewNavigation>(*Control_Panel);
    Draw3DImage->SetOnPointer(
        [this](const platform::PointerEvent& event) { Navigation->Pointer(event); });
    Draw3DWindow->SetOnKey([this](platform::Key key) { return Navigation->Key(key); });
    // In the panel the arrows and Home belong to the fields; Esc reaches the view, and
    // Enter presses Start when Start may be pressed.
    Control_Panel->Window->SetOnKey([this](platform::Key key) {
        if (key == platform::Key::Enter) {
            if (!Control_Panel->StartButton->IsEnabled()) return false;
            Control_Panel->Start();
            return true;
        }
        return key == platform::Key::Escape && Navigation->Key(key);
    });
    CreateMenus();
    sessionListener_ = SceneSession->Listen([this](unsigned changes) { FollowSession(changes); });
}

Application::~Application() {
    // The crossings' view goes before the panel that calls it.
    if (Control_Panel) Control_Panel->OnStop = nullptr;
    if (Renders) Renders->Shutdown();
}

void Application::FollowSession(unsigned changes) {
    if (changes & (kFileChanged | kDocumentChanged)) ShowCaption();
    if (changes & kDocumentChanged)
        for (const SceneOptionInfo& option : kSceneOptions)
            Draw3DWindow->SetMenuChecked("Options", option.MenuText,
                                         SceneSession->Document().Options.*option.Member);
    if (changes & kDocumentChanged) ShowOverlayMarks();
    if ((changes & kStartChanged) && FirstStartHint != nullptr) FirstStartHint->SetVisible(false);
    // Without a texture (Undo past its load) the view is empty again and says what to do.
    if ((changes & kTextureChanged) && !SceneSession->HasTexture() && FirstStartHint != nullptr)
        FirstStartHint->SetVisible(true);
}

void Application::ShowCaption() {
    // The scene's file name, and a mark while the document has changes not saved.
    const std::string& file = SceneSession->FilePath();
    std::string caption = kViewCaption;
    if (!file.empty()) caption = std::filesystem::path(file).filename().string() + " - " + caption;
    if (SceneSession->Modified()) caption = "*" + caption;
    Draw3DWindow->SetCaption(caption + captionNote_);
}

void Application::StopRender() { Control_Panel->StopRender(); }

void Application::ShowControlPanel() { Control_Panel->Window->Show(); }

void Application::CreateDraw3D() {
    Draw3DWindow = Ui.CreateWindow("Draw3D");
    Draw3DWindow->SetBackground(platform::Rgb{255, 255, 255});
    Draw3DWindow->SetClientSize(500, 500);
    // The window keeps its size: the picture is 500 by 500 pixels and the top of the
    // picture window follows the client area's aspect, so a resized window would show the
    // picture in a corner and stretch the next one.
    Draw3DWindow->SetResizable(false);
    Picture.SetSize(500, 500);
    Picture.Fill(kEmptyViewColour[0], kEmptyViewColour[1], kEmptyViewColour[2]);
    // The picture sits one pixel in from the client area's corner, inside the border of
    // the panel that holds it, so its last column and row are not seen.
    Draw3DImage = Draw3DWindow->AddImage("Image", platform::Rect{1, 1, 500, 500});
    Draw3DImage->SetPicture(&Picture);
    Draw3DWindow->Move(430, 40);
    Draw3DWindow->SetCaption(kViewCaption);
    // Over the picture's top until the first Start: what a first start does.
    FirstStartHint = Draw3DWindow->AddLabel("FirstStartHint", platform::Rect{8, 6, 484, 18},
                                            kFirstStartText);
    Draw3DWindow->Show();
}

}  // namespace app
