#include "desktop/ViewNavigation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "desktop/ControlPanel.h"
#include "platform/base/NumberText.h"

namespace app {

namespace {

// A horizontal angle brought into [0, 360), so that turning round and round keeps the
// field short.
double Wrapped(double degrees) {
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0) angle += 360.0;
    return angle;
}

// A vertical angle stops at straight down and straight up instead of turning over.
double Clamped(double degrees) { return std::clamp(degrees, -90.0, 90.0); }

// Sets a field's text; true when the text changed.
bool SetField(platform::EditField& field, const std::string& text) {
    if (field.Text() == text) return false;
    field.SetText(text);
    return true;
}

}  // namespace

void ViewNavigation::Pointer(const platform::PointerEvent& event) {
    using Kind = platform::PointerEvent::Kind;
    switch (event.kind) {
        case Kind::Press: {
            dragging_ = false;
            if (!panel_.CanRenderView()) return;
            const std::optional<Scene> scene = panel_.CheckedScene();
            if (!scene) return;
            dragging_ = true;
            // The whole drag is one step of Undo.
            panel_.Session().BeginGesture();
            draggingLight_ = event.shift;
            pressX_ = event.x;
            pressY_ = event.y;
            startAlfa_ = draggingLight_ ? scene->AlfaLight : scene->AlfaView;
            startBeta_ = draggingLight_ ? scene->BetaLight : scene->BetaView;
            startAlfaText_ = (draggingLight_ ? panel_.EditLightAngle : panel_.EditViewAngle)->Text();
            startBetaText_ = (draggingLight_ ? panel_.EditLightElevation : panel_.EditViewElevation)->Text();
            return;
        }
        case Kind::Move:
        case Kind::Release: {
            if (!dragging_) return;
            if (event.kind == Kind::Release) dragging_ = false;
            struct EndsGesture {
                ViewNavigation& navigation;
                ~EndsGesture() {
                    if (!navigation.dragging_) navigation.panel_.Session().EndGesture();
                }
            } endsGesture{*this};
            // The moves of a view drag draw previews, the release the exact picture. The
            // light changes the walk itself, which a preview does not spare.
            const ViewDetail detail = event.kind == Kind::Move && !draggingLight_
                                          ? ViewDetail::Preview
                                          : ViewDetail::Exact;
            if (event.x == pressX_ && event.y == pressY_) {
                SetAngleTexts(draggingLight_, startAlfaText_, startBetaText_, detail);
                return;
            }
            // Measured from the press, not summed move by move, so that the angles do not
            // drift with the rounding of the fields.
            const double across = static_cast<double>(event.x) - pressX_;
            const double down = static_cast<double>(event.y) - pressY_;
            // The surface follows the pointer: a drag to the right moves the eye to the
            // left (smaller horizontal angle), a drag down raises it.
            TurnTo(draggingLight_, startAlfa_ - across * kDegreesPerPixel,
                   startBeta_ + down * kDegreesPerPixel, detail);
            return;
        }
        case Kind::Wheel: {
            if (event.wheel == 0 || !panel_.CanRenderView()) return;
            const std::optional<Scene> scene = panel_.CheckedScene();
            if (!scene) return;
            const double notches = static_cast<double>(event.wheel) / 120.0;
            double distance = scene->Dist * std::pow(kWheelFactor, notches);
            if (distance < kNearestDistance) distance = std::min(scene->Dist, kNearestDistance);
            if (SetField(*panel_.EditDistance, platform::NumberToText(distance))) panel_.RenderView();
            return;
        }
    }
}

bool ViewNavigation::Key(platform::Key key) {
    using platform::Key;
    if (key == Key::Escape) {
        panel_.StopRender();
        return true;
    }
    if (!panel_.CanRenderView()) return false;
    if (key == Key::Home) {
        if (!panel_.Session().LastStart()) return false;
        const SceneTexts start = TextsOf(*panel_.Session().LastStart());
        bool changed = SetField(*panel_.EditViewAngle, start[kFieldAlfaView]);
        changed |= SetField(*panel_.EditViewElevation, start[kFieldBetaView]);
        changed |= SetField(*panel_.EditDistance, start[kFieldDist]);
        changed |= SetField(*panel_.EditLightAngle, start[kFieldAlfaLight]);
        changed |= SetField(*panel_.EditLightElevation, start[kFieldBetaLight]);
        if (changed) panel_.RenderView();
        return true;
    }
    const std::optional<Scene> scene = panel_.CheckedScene();
    if (!scene) return true;
    double alfa = scene->AlfaView;
    double beta = scene->BetaView;
    // As a drag: Left as a drag to the left, Up as a drag upwards.
    switch (key) {
        case Key::Left: alfa += kDegreesPerKey; break;
        case Key::Right: alfa -= kDegreesPerKey; break;
        case Key::Up: beta -= kDegreesPerKey; break;
        case Key::Down: beta += kDegreesPerKey; break;
        default: return false;
    }
    TurnTo(false, alfa, beta);
    return true;
}

void ViewNavigation::TurnTo(bool light, double alfa, double beta, ViewDetail detail) {
    SetAngleTexts(light, platform::NumberToText(Wrapped(alfa)),
                  platform::NumberToText(Clamped(beta)), detail);
}

void ViewNavigation::SetAngleTexts(bool light, const std::string& alfa, const std::string& beta,
                                   ViewDetail detail) {
    platform::EditField& alfaField = light ? *panel_.EditLightAngle : *panel_.EditViewAngle;
    platform::EditField& betaField = light ? *panel_.EditLightElevation : *panel_.EditViewElevation;
    bool changed = SetField(alfaField, alfa);
    changed |= SetField(betaField, beta);
    // The exact picture replaces a preview even where the angles stayed.
    const bool draw =
        changed || (detail == ViewDetail::Exact && panel_.Renders().ShowsPreview());
    // A field that stopped being a number ends the drag; its box has been shown.
    if (draw && !panel_.RenderView(detail)) dragging_ = false;
}

}  // namespace app
