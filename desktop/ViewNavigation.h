#pragma once
// Turning the surface with the mouse and the keys: a left-button drag over the picture
// turns the view (across: the horizontal angle, up and down: the vertical one), with Shift
// it moves the light's two angles instead; the wheel changes the centre distance; the arrow
// keys turn the view by 5 degrees; Home brings back the view and the light of the last
// Start; Esc stops a running render.
//
// While the button is down a drag of the view asks for a preview (a lighter picture when the
// surface is large); the release asks for the exact picture.
//
// Every change is written into the panel's fields first, as the panel shows numbers, and
// the picture is drawn from the fields (ControlPanel::RenderView), which go into the
// session's document: Start afterwards reads the same texts and draws the same picture, and
// a whole drag is one step of Undo.
#include <cstdint>
#include <string>

#include "core/scene/RenderScheduler.h"
#include "platform/ui/Ui.h"

namespace app {

class ControlPanel;

class ViewNavigation {
public:
    explicit ViewNavigation(ControlPanel& panel) : panel_(panel) {}

    // The view's picture control reports here.
    void Pointer(const platform::PointerEvent& event);
    // The view window's and the panel's keys; true when the key was used.
    bool Key(platform::Key key);

    // Degrees of turn per pixel of a drag.
    static constexpr double kDegreesPerPixel = 0.5;
    // Degrees of turn per arrow key.
    static constexpr double kDegreesPerKey = 5;
    // The distance is multiplied by this for each notch of the wheel turned away from the
    // user (closer), divided by it for each notch towards the user.
    static constexpr double kWheelFactor = 0.9;
    // The wheel brings the eye no closer than this.
    static constexpr double kNearestDistance = 0.1;

private:
    // Writes the view or the light angles into the panel's fields and draws at detail.
    void TurnTo(bool light, double alfa, double beta, ViewDetail detail = ViewDetail::Exact);
    // Writes the angles' texts into the fields; draws when they changed, and, for the exact
    // picture, when the picture shown or coming is a preview.
    void SetAngleTexts(bool light, const std::string& alfa, const std::string& beta,
                       ViewDetail detail = ViewDetail::Exact);

    ControlPanel& panel_;
    bool dragging_ = false;
    bool draggingLight_ = false;
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
    double startAlfa_ = 0;
    double startBeta_ = 0;
    // The angle fields' texts at the press: the pointer back there (or a click that never
    // moved) leaves them as they were, so that a click changes nothing.
    std::string startAlfaText_;
    std::string startBetaText_;
};

}  // namespace app
