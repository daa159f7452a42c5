/*
 * Joins meshes into one while remembering where each piece ends: AppendPart shifts the part's
 * indices by the points already in whole and records the point and triangle counts after it in
 * Parts.
 */
#include "core/solid/TriangleMesh.h"

#include <limits>

#include "platform/base/Error.h"

namespace app::solid {

void AppendPart(TriangleMesh& whole, const TriangleMesh& part) {
    // Triangles added before any part was recorded become a first part.
    if (whole.Parts.empty() && !whole.Triangles.empty())
        whole.Parts.push_back({whole.Points.size(), whole.Triangles.size()});
    // The files index points with 32 bits.
    if (part.Points.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - whole.Points.size())
        throw platform::Error("The solid has more points than a file can index");
    const auto offset = static_cast<int32_t>(whole.Points.size());
    whole.Points.insert(whole.Points.end(), part.Points.begin(), part.Points.end());
    whole.Triangles.reserve(whole.Triangles.size() + part.Triangles.size());
    for (const auto& t : part.Triangles) whole.Triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    whole.Parts.push_back({whole.Points.size(), whole.Triangles.size()});
}

}  // namespace app::solid
