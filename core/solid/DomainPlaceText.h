#pragma once
// A place on the (r, s) domain as the solids' messages write it: "r = 1.57, s = 0.5".
#include <cmath>
#include <cstdio>
#include <string>

#include "core/solid/Crossings.h"
#include "core/solid/SurfaceGrid.h"

namespace app::solid {

// Three significant digits: enough to find the place, short enough to read.
inline std::string ShortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The place on domain's (r, s) rectangle. A coordinate within a billionth of its span of 0
// is written as 0: the ends of a crossing come from sums that leave such a remainder, and
// "s = 2e-14" on a seam at s = 0 is correct but hard to read.
inline std::string DomainPlaceText(const DomainPoint& place, const SurfaceGrid& domain) {
    const auto shown = [](double value, double low, double high) {
        return std::fabs(value) <= 1e-9 * std::fabs(high - low) ? 0.0 : value;
    };
    return "r = " + ShortNumber(shown(place[0], domain.RMin, domain.RMax)) +
           ", s = " + ShortNumber(shown(place[1], domain.SMin, domain.SMax));
}

}  // namespace app::solid
