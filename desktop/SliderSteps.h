#pragma once
// A named parameter's range on a slider: whole positions 0..N stand for the values Min,
// Min + Step, ... up to Max; a step of 0 (any value) gets a fine even division.
#include <cstdint>
#include <string>

#include "core/scene/SceneDocument.h"

namespace app {

// The positions of a step of 0, and the most a slider offers for a very small step.
inline constexpr int32_t kContinuousSliderPositions = 1000;
inline constexpr int32_t kMostSliderPositions = 100000;

// The last position: 0 for an empty range.
int32_t LastSliderPosition(const SceneParameter& parameter);
// The position nearest to the parameter's value, within the slider.
int32_t SliderPositionOf(const SceneParameter& parameter);
// The value a position stands for: Min + position x Step (Max at the last position),
// rounded to 12 significant digits so that a step of 0.1 gives 0.3 rather than
// 0.30000000000000004.
double SliderValueAt(const SceneParameter& parameter, int32_t position);

// A number as the parameters and the fitted picture window show it: the shortest text of
// up to digits significant digits, with a point whatever the locale ("0.3", "-2", "1e-07").
std::string ShortNumberText(double value, int digits = 10);

}  // namespace app
