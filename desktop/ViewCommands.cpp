// The view window's View menu beyond showing windows (Zoom to Fit), and its hint line.
#include <algorithm>
#include <optional>

#include "desktop/Application.h"
#include "desktop/RenderHintLine.h"
#include "desktop/SliderSteps.h"
#include "desktop/ZoomToFitCommand.h"
#include "core/scene/SceneConversion.h"
#include "platform/base/Error.h"

namespace app {

void Application::ZoomToFit() {
    ControlPanel& panel = *Control_Panel;
    if (!panel.CanRenderView()) throw platform::Error("Load a texture first");
    const std::optional<Scene> scene = panel.CheckedScene();
    if (!scene) return;
    const std::optional<PictureWindow> window =
        FittedWindow(*scene, *SceneSession->Texture(), Picture.Width(), Picture.Height());
    if (!window)
        throw platform::Error(
            "Zoom to Fit: no part of the surface can be drawn in front of the eye");
    // Four significant digits rather than two decimals, so that a small surface fits too
    // and the panel's narrow fields show the whole number; the margin covers the rounding.
    SceneSession->Edit([&](SceneDocument& document) {
        document.X1 = ShortNumberText(window->X1, kFitDigits);
        document.X2 = ShortNumberText(window->X2, kFitDigits);
        document.Y1 = ShortNumberText(window->Y1, kFitDigits);
        document.Y2 = ShortNumberText(window->Y2, kFitDigits);
    });
    panel.RenderView();
}

void Application::ShowRenderHints(const RenderResult& result) {
    std::string text;
    try {
        // The document the picture was drawn from: nothing asked for a newer one.
        text = RenderHintText(RenderSceneOf(SceneSession->Document()), Renderer, result, Picture);
    } catch (const std::exception&) {
        // A field that stopped being a number since: no hints until the next picture.
    }
    if (RenderHintLine->Caption() != text) RenderHintLine->SetCaption(text);
    // At the foot of the picture, as tall as its lines.
    const int32_t lines = 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    const int32_t height = std::min<int32_t>(16 * lines + 4, Picture.Height());
    RenderHintLine->SetGeometry({6, Picture.Height() - height - 2, Picture.Width() - 12, height});
    RenderHintLine->SetVisible(!text.empty());
}

}  // namespace app
