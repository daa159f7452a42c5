// File > Save Picture and the view's "Save picture...": the size, the file, and the picture
// written whole under that name. A picture at a size other than the one on screen is the
// panel's scene drawn again by a renderer of its own (the view's belongs to the render
// thread), averaged down when antialiased, encoded and written under a temporary name that
// is renamed when complete, all on the session's save thread.
#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "desktop/Application.h"
#include "desktop/PictureSize.h"
#include "desktop/StopObserver.h"
#include "core/render/ErrorDescription.h"
#include "core/render/RenderPicture.h"
#include "core/solid/CrossingOverlay.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

constexpr const char* kErrorCaption = "Error";

// Draws scene at size and writes it to path (PNG or BMP by its extension): exactly what
// quorvane-render --size and --antialias write for that scene, and with crossings, when
// given, what --show-crossings adds. Raises platform::Error with the render's message (and
// its explanation) when the scene cannot be drawn; writes nothing when stop became true
// first.
void WritePictureFile(const Scene& scene, const platform::Bitmap24& texture, PictureSize size,
                      const std::optional<solid::CrossingReport>& crossings, const std::string& path,
                      const std::atomic<bool>& stop) {
    // As quorvane-render draws: at Antialias times the size, then each block averaged.
    StopObserver observer(stop);
    RenderedPicture done = RenderPicture(scene, texture, {size.Size, size.Antialias}, observer);
    if (done.Result.Stopped || stop.load()) return;
    const ErrorDescription error = DescribeError(done.Result);
    if (!error.Empty()) throw platform::Error(error.Lines());
    // Over the finished picture, as the command line draws them.
    if (crossings) solid::DrawCrossingsOver(scene, *crossings, done.Picture);
    const std::string bytes = platform::EncodePicture(done.Picture, path);
    if (stop.load()) return;  // called off: nothing is written
    platform::WriteFileAtomically(path, bytes);
}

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
        if (Renders->SaveBusy())
            throw platform::Error("A picture is still being saved; try again when it is done");
        if (!Control_Panel->CanRenderView()) throw platform::Error("Load a texture first");
        scene = Control_Panel->CheckedScene();  // a field that is no number is said here
        if (!scene) return;
    }

    std::string path;
    if (!Ui.RunSaveDialog(kSavePictureFilter, LastFolder(), path)) return;
    if (size.IsShownPicture()) {
        // The picture on screen, byte for byte (with the crossing curves when the view shows
        // them). A failure raises the platform's error, which the handler shows.
        platform::SavePicture(Crossings->Showing() ? Crossings->Overlaid() : Picture, path);
        RememberFolder(path);
        return;
    }

    // A name the picture cannot be written under is said before the long render: the
    // extension (the encoder's own message, from a one-pixel picture) and the folder.
    platform::EncodePicture(platform::Bitmap24(1, 1), path);
    const std::string folderProblem = platform::FolderProblem(path);
    if (!folderProblem.empty()) throw platform::Error(path + ": " + folderProblem);

    WriteInBackground(
        " - saving a picture of " + std::to_string(size.Size) + " x " +
            std::to_string(size.Size) + " pixels...",
        [scene = std::move(*scene), texture = TexturePane->Picture, size,
         crossings = Crossings->CurvesFor(SceneSession->Document()), path](const std::atomic<bool>& stop) {
            WritePictureFile(scene, texture, size, crossings, path, stop);
            return std::string();
        },
        "The picture was not saved", path);
}

void Application::WriteInBackground(const std::string& note, RenderScheduler::SaveJob job,
                                    const std::string& failure, const std::string& path) {
    // The view's caption tells that the job runs until it has ended; the session's part of
    // it follows the edits and saves of the scene made meanwhile.
    captionNote_ = note;
    ShowCaption();
    Renders->Save(std::move(job), [this, failure, path](const std::string& problem) {
        captionNote_.clear();
        ShowCaption();
        if (!problem.empty()) {
            Ui.ShowErrorBox(Ui.ApplicationTitle(), platform::ErrorBoxText(failure + ": " + problem));
            return;
        }
        RememberFolder(path);
    });
}

}  // namespace app
