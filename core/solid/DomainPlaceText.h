#pragma once
// A place on the (r, s) domain as the solids' messages write it: "r = 1.57, s = 0.5".
#include <cstdio>
#include <string>

#include "core/solid/Crossings.h"

namespace app::solid {

// Three significant digits: enough to find the place, short enough to read.
inline std::string ShortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

inline std::string DomainPlaceText(const DomainPoint& place) {
    return "r = " + ShortNumber(place[0]) + ", s = " + ShortNumber(place[1]);
}

}  // namespace app::solid
