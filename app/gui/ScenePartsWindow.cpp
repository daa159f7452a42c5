/*
 * Builds the scene-parts window and stacks three views in it, each a fixed height: the surface
 * list, the colouring view and the parameter sliders, all sharing the session and the view
 * actions.
 */
#include "app/gui/ScenePartsWindow.h"

namespace app {

ScenePartsWindow::ScenePartsWindow(platform::Ui& ui, Session& session, SceneViewActions actions) {
    Window = ui.CreateWindow("Scene_Parts");
    Window->SetCaption(kMenuText);
    // Under the control panel, clear of the view window.
    Window->Move(162, 455);
    Window->SetClientSize(ParameterSliders::kWidth, 300);
    // The last argument is each view's top: 4 pixels down, then every view starts below the summed
    // heights of those above it.
    Surfaces = std::make_unique<SurfaceListView>(ui, *Window, session, actions, 4);
    Colours = std::make_unique<ColouringView>(ui, *Window, session, actions,
                                              4 + SurfaceListView::kHeight);
    Parameters = std::make_unique<ParameterSliders>(
        *Window, session, actions, 4 + SurfaceListView::kHeight + ColouringView::kHeight);
}

}  // namespace app
