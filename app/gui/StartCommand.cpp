// The Start command and the other renders of the panel's scene: requested here, drawn on
// the render thread, reported back on the event loop's thread with the gauge following the
// walk and the picture repainted as it is painted.
#include <exception>
#include <utility>

#include "app/gui/ControlPanel.h"
#include "app/gui/UnitOfTexture.h"
#include "platform/base/Error.h"

namespace app {

namespace {

constexpr const char* kErrorCaption = "Error";

}  // namespace

void TControl_Panel::Plocha() {
    // A second click before the render has ended (a double click) does nothing.
    if (startRunning_) return;
    LastStart = RenderResult{};
    Scene scene;
    try {
        scene = ReadScene();
    } catch (const FieldError& e) {
        // A field that is not a number: Start does not run.
        LastStart.Error = RenderError::Message;
        LastStart.ErrorText = e.what();
        ui_.ShowErrorBox(kErrorCaption, LastStart.ErrorText);
        return;
    } catch (const std::exception& e) {
        // Recorded for the statistics; the Ui's handler shows it under the program's title.
        LastStart.Error = RenderError::Fault;
        LastStart.ErrorText = e.what();
        throw;
    }
    session_.NoteStart();
    draw3DWindow_.Show();
    Start_Button->SetEnabled(false);
    startRunning_ = true;
    pictureDrawn_ = true;
    // Start replaces whatever the view was drawing or about to draw.
    viewWaiting_.reset();
    viewInFlight_ = 0;
    RenderRequest request;
    request.Scene = std::move(scene);
    request.Texture = TextureForRender();
    request.ShowSteps = true;
    startId_ = renders_->Request(std::move(request), RenderThread::Abandon::Running);
}

void TControl_Panel::StopRender() {
    viewWaiting_.reset();
    renders_->Stop();
}

bool TControl_Panel::CanRenderView() const {
    return session_.HasTexture();
}

std::optional<Scene> TControl_Panel::CheckedScene() {
    try {
        return ReadScene();
    } catch (const FieldError& e) {
        ui_.ShowErrorBox(kErrorCaption, e.what());
        return std::nullopt;
    }
}

bool TControl_Panel::RenderView() {
    if (!CanRenderView()) return false;
    std::optional<Scene> scene = CheckedScene();
    if (!scene) return false;
    RequestView(std::move(*scene));
    return true;
}

void TControl_Panel::RequestView(Scene scene) {
    // A change of the view waits for the Start that runs (it would otherwise replace a
    // Start the render thread has not taken up yet) and for the change being drawn.
    if (viewInFlight_ != 0 || startRunning_) {
        viewWaiting_ = std::move(scene);
        return;
    }
    RenderRequest request;
    request.Scene = std::move(scene);
    request.Texture = TextureForRender();
    request.ShowSteps = false;
    viewInFlight_ = renders_->Request(std::move(request), RenderThread::Abandon::Nothing);
    pictureDrawn_ = true;
}

std::shared_ptr<const platform::Bitmap24> TControl_Panel::TextureForRender() {
    return session_.Texture();
}

void TControl_Panel::ShowProgress(bool visible) { Gauge1->SetVisible(visible); }

void TControl_Panel::Progress(int32_t percent) { Gauge1->SetProgress(percent); }

void TControl_Panel::Repaint(const std::vector<PictureRect>& parts) {
    if (pictureView_ == nullptr) return;
    repaintParts_.clear();
    for (const PictureRect& part : parts)
        repaintParts_.push_back(platform::Rect{part.Left, part.Top, part.Width, part.Height});
    pictureView_->RepaintParts(repaintParts_);
}

void TControl_Panel::Ended(uint64_t id, const RenderResult& result, bool pictureReplaced) {
    const bool newest = id == renders_->LastRequested();
    if (id == startId_) {
        startRunning_ = false;
        LastStart = result;
        // The texture may have gone meanwhile (Undo past its load).
        Start_Button->SetEnabled(session_.HasTexture());
        // A finished Start has repainted every part it drew; a stopped or failed one may
        // have filled the picture since its last repaint: the control learns that its
        // raster changed and paints it with the next paint of the window.
        if (pictureReplaced && !result.Finished && pictureView_ != nullptr)
            pictureView_->SetPicture(&picture_);
        // A render stopped because the texture went leaves what it drew: the view stays empty.
        if (pictureReplaced && !pictureDrawn_) FillEmptyView();
        if (viewWaiting_) {
            Scene next = std::move(*viewWaiting_);
            viewWaiting_.reset();
            RequestView(std::move(next));
        }
        if (newest && !renders_->Busy() && OnRendersDone) OnRendersDone(result);
        if (newest) ReportError(result);
        return;
    }
    if (id != viewInFlight_) return;  // a change of the view that Start replaced
    viewInFlight_ = 0;
    LastView = result;
    if (pictureReplaced && !pictureDrawn_) FillEmptyView();
    // Painted with the window's next paint: during a drag the toolkit paints once for
    // pictures that arrive faster than the screen shows them.
    if (pictureReplaced && pictureView_ != nullptr) pictureView_->SetPicture(&picture_);
    if (viewWaiting_) {
        Scene next = std::move(*viewWaiting_);
        viewWaiting_.reset();
        RequestView(std::move(next));
        return;
    }
    if (newest && !renders_->Busy() && OnRendersDone) OnRendersDone(result);
    if (newest) ReportError(result);
}

void TControl_Panel::ReportError(const RenderResult& result) {
    // An error an expression caused gets a second line in English saying which expression,
    // where and what.
    const std::string secondLine = result.Explanation.empty() ? "" : "\n" + result.Explanation;
    switch (result.Error) {
        case RenderError::None: break;
        case RenderError::Message:
            ui_.ShowErrorBox(kErrorCaption, result.ErrorText + secondLine);
            break;
        case RenderError::Fault:
            if (secondLine.empty()) throw platform::Error(result.ErrorText);
            ui_.ShowErrorBox(ui_.ApplicationTitle(),
                             platform::ErrorBoxText(result.ErrorText) + secondLine);
            break;
    }
}

}  // namespace app
