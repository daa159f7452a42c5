#pragma once
// Where the program puts its secondary windows: at the place it prefers, moved as little as
// needed to lie wholly within the part of the screen windows may take, so that none starts
// partly off a small screen.
#include <cstdint>

#include "platform/ui/Ui.h"

namespace app {

// What a window's frame adds to its client area: the borders across, and the caption and
// borders down (a common window manager's; the toolkit knows them only once it is shown).
inline constexpr int32_t kFrameAcross = 8;
inline constexpr int32_t kFrameDown = 32;

// The left and top of a frame of the given outer size placed at (left, top) and brought
// within area: moved left and up as far as needed, and never left of or above the area's
// own corner (a frame larger than the area keeps its left and top edges on the screen).
platform::Rect PlaceWithin(platform::Rect area, int32_t left, int32_t top, int32_t outerWidth,
                           int32_t outerHeight);

// Moves window to (left, top), or to the nearest place within the screen's available area
// for its present client size.
void PlaceOnScreen(const platform::Ui& ui, platform::Window& window, int32_t left, int32_t top);

}  // namespace app
