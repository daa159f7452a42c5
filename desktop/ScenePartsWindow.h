#pragma once
// The window of the scene's parts beyond the control panel's fields: the surfaces of the
// scene (which one the panel edits), the selected surface's colouring and mesh lines, and
// the named parameters with their sliders. Hidden at start-up; View > Surfaces, Colours and
// Parameters shows it.
#include <cstdint>
#include <memory>

#include "desktop/ColouringView.h"
#include "desktop/ParameterSliders.h"
#include "desktop/SceneViewActions.h"
#include "desktop/SurfaceListView.h"
#include "core/scene/Session.h"
#include "platform/ui/Ui.h"

namespace app {

class ScenePartsWindow {
public:
    ScenePartsWindow(platform::Ui& ui, Session& session, SceneViewActions actions);

    static constexpr const char* kMenuText = "Surfaces, Colours and Parameters";
    // Where the window goes on a screen wide enough: right of the view window.
    static constexpr int32_t kPreferredLeft = 940;
    static constexpr int32_t kPreferredTop = 40;

    // Moves the window to its preferred place, brought within the screen.
    void Place(const platform::Ui& ui);
    // Shows the window; one that was hidden is first brought within the screen.
    void Show(const platform::Ui& ui);

    platform::Window* Window = nullptr;
    std::unique_ptr<SurfaceListView> Surfaces;
    std::unique_ptr<ColouringView> Colours;
    std::unique_ptr<ParameterSliders> Parameters;
};

}  // namespace app
