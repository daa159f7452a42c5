// The Start command: the scene of the panel rendered into the view's picture, with the
// gauge following the walk and the picture repainted as it is painted.
#include <exception>

#include "app/gui/ControlPanel.h"
#include "app/gui/UnitOfTexture.h"
#include "platform/base/Error.h"

namespace app {

namespace {

constexpr const char* kErrorCaption = "Error";

// The panel's gauge and the view's picture control as the render's observer.
class PanelObserver final : public RenderObserver {
public:
    PanelObserver(platform::Gauge& gauge, platform::ImageControl* view)
        : gauge_(gauge), view_(view) {}
    void ShowProgress(bool visible) override { gauge_.SetVisible(visible); }
    void Progress(int32_t percent) override { gauge_.SetProgress(percent); }
    void Repaint(PictureRect part) override {
        if (view_ != nullptr)
            view_->RepaintPart(platform::Rect{part.Left, part.Top, part.Width, part.Height});
    }

private:
    platform::Gauge& gauge_;
    platform::ImageControl* view_;
};

}  // namespace

void TControl_Panel::Plocha() {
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
    draw3DWindow_.Show();
    PanelObserver observer(*Gauge1, pictureView_);
    LastStart = renderer_.Render(scene, FormOfTexture->Picture, picture_, observer);
    // An error an expression caused gets a second line in English saying which expression,
    // where and what.
    const std::string secondLine = LastStart.Explanation.empty() ? "" : "\n" + LastStart.Explanation;
    switch (LastStart.Error) {
        case RenderError::None: break;
        case RenderError::Message:
            ui_.ShowErrorBox(kErrorCaption, LastStart.ErrorText + secondLine);
            break;
        case RenderError::Fault:
            if (secondLine.empty()) throw platform::Error(LastStart.ErrorText);
            ui_.ShowErrorBox(ui_.ApplicationTitle(),
                             platform::ErrorBoxText(LastStart.ErrorText) + secondLine);
            break;
    }
}

}  // namespace app
