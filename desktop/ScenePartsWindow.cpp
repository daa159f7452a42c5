#include "desktop/ScenePartsWindow.h"

namespace app {

ScenePartsWindow::ScenePartsWindow(platform::Ui& ui, Session& session, SceneViewActions actions) {
    Window = ui.CreateWindow("Scene_Parts");
    Window->SetCaption(kMenuText);
    // Right of the view window, clear of the panel and the texture window.
    Window->Move(940, 40);
    Window->SetClientSize(ParameterSliders::kWidth, 300);
    Surfaces = std::make_unique<SurfaceListView>(ui, *Window, session, actions, 4);
    Colours = std::make_unique<ColouringView>(ui, *Window, session, actions,
                                              4 + SurfaceListView::kHeight);
    Parameters = std::make_unique<ParameterSliders>(
        *Window, session, actions, 4 + SurfaceListView::kHeight + ColouringView::kHeight);
    // Enter takes what was typed in the colour fields, as leaving a field does.
    Window->SetOnKey([this](platform::Key key) {
        if (key != platform::Key::Enter) return false;
        Colours->CommitFields();
        return true;
    });
}

}  // namespace app
