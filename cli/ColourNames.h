#pragma once
// Colours as users write them: R,G,B (0 to 255 each), #rrggbb, or one of the SVG colour
// names (any case).
#include <string>

#include "core/render/Scene.h"

namespace app {

// False when text is none of the three forms.
bool ReadColourText(const std::string& text, Colour& colour);

}  // namespace app
