#include "desktop/ScenePartsWindow.h"

#include "desktop/WindowPlacement.h"

namespace app {

ScenePartsWindow::ScenePartsWindow(platform::Ui& ui, Session& session, SceneViewActions actions) {
    Window = ui.CreateWindow("Scene_Parts");
    Window->SetCaption(kMenuText);
    Window->SetClientSize(ParameterSliders::kWidth, 300);
    Surfaces = std::make_unique<SurfaceListView>(ui, *Window, session, actions, 4);
    Colours = std::make_unique<ColouringView>(ui, *Window, session, actions,
                                              4 + SurfaceListView::kHeight);
    Parameters = std::make_unique<ParameterSliders>(
        *Window, session, actions, 4 + SurfaceListView::kHeight + ColouringView::kHeight);
    Place(ui);
    // Enter takes what was typed in the colour fields, as leaving a field does.
    Window->SetOnKey([this](platform::Key key) {
        if (key != platform::Key::Enter) return false;
        Colours->CommitFields();
        return true;
    });
}

void ScenePartsWindow::Place(const platform::Ui& ui) {
    // Right of the view window, clear of the panel and the texture window where the screen
    // is wide enough; within the screen where it is not.
    PlaceOnScreen(ui, *Window, kPreferredLeft, kPreferredTop);
}

void ScenePartsWindow::Show(const platform::Ui& ui) {
    // Shown again where it was, unless that is off the screen now (its rows have grown).
    if (!Window->IsVisible()) PlaceOnScreen(ui, *Window, Window->Left(), Window->Top());
    Window->Show();
}

}  // namespace app
