/*
 * Brings a window's preferred position within the screen's available area, adding the frame
 * allowance to its client size, so the window moves only as far as needed.
 */
#include "desktop/WindowPlacement.h"

#include <algorithm>

namespace app {

platform::Rect PlaceWithin(platform::Rect area, int32_t left, int32_t top, int32_t outerWidth,
                           int32_t outerHeight) {
    // In 64 bits: a typed-in size never wraps the sums.
    const int64_t right = static_cast<int64_t>(area.left) + area.width;
    const int64_t bottom = static_cast<int64_t>(area.top) + area.height;
    int64_t x = std::min<int64_t>(left, right - outerWidth);
    int64_t y = std::min<int64_t>(top, bottom - outerHeight);
    // Applied after the min, so a frame wider than the area wins on its left edge: width 1100 in
    // an area from 0 to 1024 gives x = max(-76, 0) = 0.
    x = std::max<int64_t>(x, area.left);
    y = std::max<int64_t>(y, area.top);
    return platform::Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), outerWidth, outerHeight};
}

void PlaceOnScreen(const platform::Ui& ui, platform::Window& window, int32_t left, int32_t top) {
    const platform::Rect place =
        PlaceWithin(ui.AvailableScreenArea(), left, top, window.ClientWidth() + kFrameAcross,
                    window.ClientHeight() + kFrameDown);
    window.Move(place.left, place.top);
}

}  // namespace app
