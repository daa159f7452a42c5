// The Start command and the other renders of the panel's scene: requested here from the
// session's render scheduler, drawn off the event loop's thread, reported back on it with
// the gauge following the walk and the picture repainted as it is painted.
#include <exception>
#include <utility>

#include "desktop/ControlPanel.h"
#include "desktop/UnitOfTexture.h"
#include "platform/base/Error.h"

namespace app {

namespace {

constexpr const char* kStartErrorCaption = "Error";

}  // namespace

void ControlPanel::Start() {
    // A second click before the render has ended (a double click) does nothing.
    if (renders_->StartRunning()) return;
    LastStart = RenderResult{};
    Scene scene;
    try {
        scene = ReadScene();
    } catch (const FieldError& e) {
        // A field that is not a number: Start does not run.
        LastStart.Error = RenderError::Message;
        LastStart.ErrorText = e.what();
        ui_.ShowErrorBox(kStartErrorCaption, LastStart.ErrorText);
        return;
    } catch (const std::exception& e) {
        // Recorded for the statistics; the Ui's handler shows it under the program's title.
        LastStart.Error = RenderError::Fault;
        LastStart.ErrorText = e.what();
        throw;
    }
    session_.NoteStart();
    draw3DWindow_.Show();
    StartButton->SetEnabled(false);
    pictureDrawn_ = true;
    // Start replaces whatever the view was drawing or about to draw.
    renders_->Start(std::move(scene), TextureForRender());
}

void ControlPanel::StopRender() {
    renders_->Stop();
    if (OnStop) OnStop();
}

bool ControlPanel::CanRenderView() const {
    return session_.HasTexture();
}

std::optional<Scene> ControlPanel::CheckedScene() {
    try {
        return ReadScene();
    } catch (const FieldError& e) {
        ui_.ShowErrorBox(kStartErrorCaption, e.what());
        return std::nullopt;
    }
}

bool ControlPanel::RenderView(ViewDetail detail) {
    if (!CanRenderView()) return false;
    std::optional<Scene> scene = CheckedScene();
    if (!scene) return false;
    // Waits for a Start that runs and for the change being drawn; the newest waiting wins.
    renders_->View(std::move(*scene), TextureForRender(), detail);
    pictureDrawn_ = true;
    return true;
}

std::shared_ptr<const platform::Bitmap24> ControlPanel::TextureForRender() {
    return session_.Texture();
}

void ControlPanel::ShowProgress(bool visible) { ProgressGauge->SetVisible(visible); }

void ControlPanel::Progress(int32_t percent) { ProgressGauge->SetProgress(percent); }

void ControlPanel::Repaint(const std::vector<PictureRect>& parts) {
    if (pictureView_ == nullptr) return;
    // The view may show a copy with something drawn over it (the crossings): the parts
    // repainted are those of the picture the renders draw.
    if (pictureView_->Picture() != &picture_) pictureView_->SetPicture(&picture_);
    repaintParts_.clear();
    for (const PictureRect& part : parts)
        repaintParts_.push_back(platform::Rect{part.Left, part.Top, part.Width, part.Height});
    pictureView_->RepaintParts(repaintParts_);
}

void ControlPanel::Ended(bool start, const RenderResult& result, bool pictureReplaced,
                           bool report) {
    // The scheduler has already sent the change of the view that waited on its way, so an
    // error raised here loses nothing.
    if (start) {
        LastStart = result;
        // The texture may have gone meanwhile (Undo past its load).
        StartButton->SetEnabled(session_.HasTexture());
        // A finished Start has repainted every part it drew; a stopped or failed one may
        // have filled the picture since its last repaint: the control learns that its
        // raster changed and paints it with the next paint of the window.
        if (pictureReplaced && !result.Finished && pictureView_ != nullptr)
            pictureView_->SetPicture(&picture_);
        // A render stopped because the texture went leaves what it drew: the view stays empty.
        if (pictureReplaced && !pictureDrawn_) FillEmptyView();
    } else {
        LastView = result;
        if (pictureReplaced && !pictureDrawn_) FillEmptyView();
        // Painted with the window's next paint: during a drag the toolkit paints once for
        // pictures that arrive faster than the screen shows them.
        if (pictureReplaced && pictureView_ != nullptr) pictureView_->SetPicture(&picture_);
    }
    // The hints belong to the last picture: told only when nothing else is being drawn.
    if (report && !renders_->Busy() && OnRendersDone) OnRendersDone(result);
    if (report) ReportError(result);
}

void ControlPanel::ReportError(const RenderResult& result) {
    // An error an expression caused gets a second line in English saying which expression,
    // where and what.
    const std::string secondLine = result.Explanation.empty() ? "" : "\n" + result.Explanation;
    switch (result.Error) {
        case RenderError::None: break;
        case RenderError::Message:
            ui_.ShowErrorBox(kStartErrorCaption, result.ErrorText + secondLine);
            break;
        case RenderError::Fault:
            if (secondLine.empty()) throw platform::Error(result.ErrorText);
            ui_.ShowErrorBox(ui_.ApplicationTitle(),
                             platform::ErrorBoxText(result.ErrorText) + secondLine);
            break;
    }
}

}  // namespace app
