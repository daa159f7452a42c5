/*
 * Maps a parameter's Min..Max range onto whole slider positions and back. LastSliderPosition fixes
 * the count of positions, and StepOf the value between neighbours. SliderPositionOf and
 * SliderValueAt both use these two, so for the same parameter they agree.
 */
#include "desktop/SliderSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app {

int32_t LastSliderPosition(const SceneParameter& parameter) {
    const double span = parameter.Max - parameter.Min;
    // An inverted, empty or non-finite range has the single position 0.
    if (!std::isfinite(span) || span <= 0) return 0;
    if (!(parameter.Step > 0)) return kContinuousSliderPositions;
    // The small slack stops float error from adding a position; e.g. range 0..1 with step 0.3
    // gives ceil(3.33) = 4 positions past 0, the last one at Max.
    const double steps = std::ceil(span / parameter.Step - 1e-9);
    if (!std::isfinite(steps)) return kMostSliderPositions;
    return static_cast<int32_t>(std::clamp(steps, 1.0, double{kMostSliderPositions}));
}

namespace {

double StepOf(const SceneParameter& parameter, int32_t last) {
    // A step too small for the slider's positions, or none, divides the range evenly.
    const double even = (parameter.Max - parameter.Min) / last;
    // With the count clamped to kMostSliderPositions, a smaller step would never reach Max, so the
    // range is divided evenly; e.g. 0..1 with step 0 gives 1000 positions of 0.001.
    return parameter.Step > 0 && parameter.Step >= even * (1 - 1e-9) ? parameter.Step : even;
}

double Rounded(double value) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value,
                                       std::chars_format::general, 12);
    double rounded = value;
    // If parsing fails, rounded keeps the unrounded value.
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

}  // namespace

int32_t SliderPositionOf(const SceneParameter& parameter) {
    const int32_t last = LastSliderPosition(parameter);
    if (last == 0 || !std::isfinite(parameter.Value)) return 0;
    const double place = (parameter.Value - parameter.Min) / StepOf(parameter, last);
    return static_cast<int32_t>(std::clamp(std::round(place), 0.0, static_cast<double>(last)));
}

double SliderValueAt(const SceneParameter& parameter, int32_t position) {
    const int32_t last = LastSliderPosition(parameter);
    if (last == 0) return parameter.Min;
    if (position >= last) return parameter.Max;
    if (position <= 0) return parameter.Min;
    // min keeps a partial last step within Max; e.g. 0..1 with step 0.3 at position 3 gives 0.9.
    return Rounded(std::min(parameter.Max, parameter.Min + position * StepOf(parameter, last)));
}

std::string ShortNumberText(double value, int digits) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value,
                                       std::chars_format::general, digits);
    std::string shown(text, written.ptr);
    // A negative zero is shown as 0.
    return shown == "-0" ? "0" : shown;
}

}  // namespace app
