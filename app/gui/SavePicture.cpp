// File > Save Picture and the view's "Save picture...": the size, the file, and the picture
// written whole under that name.
#include <optional>
#include <string>

#include "app/gui/Application.h"
#include "app/gui/PictureSize.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

constexpr const char* kErrorCaption = "Error";

}  // namespace

void Application::SavePicture() {
    // The size first: a size that cannot be drawn is said at once, and the dialog comes
    // back with the text as it was typed, until the user gives a good one or cancels.
    platform::PictureSizeChoice choice = DefaultPictureSizeChoice();
    PictureSize size;
    for (;;) {
        if (!Ui.ChoosePictureSize(choice)) return;
        std::string problem;
        if (ReadPictureSize(choice, size, problem)) break;
        Ui.ShowErrorBox(kErrorCaption, problem);
    }

    std::optional<Scene> scene;
    if (!size.IsShownPicture()) {
        // What a render of its own needs, checked before the user picks a file.
        if (PictureSaves->Busy())
            throw platform::Error("A picture is still being saved; try again when it is done");
        if (!Control_Panel->CanRenderView()) throw platform::Error("Load a texture first");
        scene = Control_Panel->CheckedScene();  // a field that is no number is said here
        if (!scene) return;
    }

    std::string path;
    if (!Ui.RunSaveDialog(kSavePictureFilter, LastFolder(), path)) return;
    if (size.IsShownPicture()) {
        // The picture on screen, byte for byte. A failure raises the platform's error,
        // which the handler shows.
        platform::SavePicture(Picture, path);
        RememberFolder(path);
        return;
    }

    // A name the picture cannot be written under is said before the long render: the
    // extension (the encoder's own message, from a one-pixel picture) and the folder.
    platform::EncodePicture(platform::Bitmap24(1, 1), path);
    const std::string folderProblem = platform::FolderProblem(path);
    if (!folderProblem.empty()) throw platform::Error(path + ": " + folderProblem);

    PictureSaves->Start(*scene, FormOfTexture->Picture, size, path,
                        [this, path](const std::string& problem) {
                            captionNote_.clear();
                            ShowCaption();
                            if (!problem.empty()) {
                                Ui.ShowErrorBox(Ui.ApplicationTitle(),
                                                platform::ErrorBoxText(
                                                    "The picture was not saved: " + problem));
                                return;
                            }
                            RememberFolder(path);
                        });
    // The view's caption tells that the save runs until it has ended (the end is reported
    // through the event loop, after this); the session's part of it follows the edits and
    // saves of the scene made meanwhile.
    captionNote_ = " - saving a picture of " + std::to_string(size.Size) + " x " +
                   std::to_string(size.Size) + " pixels...";
    ShowCaption();
}

}  // namespace app
