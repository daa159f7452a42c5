#pragma once
// Solid files read back into a mesh, as a slicer reads them: a binary STL's corners joined
// where their floats are equal, an OBJ's "v" and "f" lines as they stand.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "core/solid/TriangleMesh.h"

namespace testsupport {

// An empty mesh when bytes are no binary STL of the length its count says.
inline app::solid::TriangleMesh ReadStl(const std::string& bytes) {
    app::solid::TriangleMesh mesh;
    if (bytes.size() < 84) return mesh;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() != 84 + 50 * static_cast<size_t>(count)) return mesh;
    std::map<std::array<float, 3>, int32_t> index;
    for (uint32_t t = 0; t < count; ++t) {
        std::array<int32_t, 3> triangle{};
        for (int k = 0; k < 3; ++k) {
            std::array<float, 3> p;
            std::memcpy(p.data(), bytes.data() + 84 + 50 * static_cast<size_t>(t) + 12 + 12 * k, 12);
            auto [place, added] = index.emplace(p, static_cast<int32_t>(mesh.Points.size()));
            if (added) mesh.Points.push_back({p[0], p[1], p[2]});
            triangle[static_cast<size_t>(k)] = place->second;
        }
        mesh.Triangles.push_back(triangle);
    }
    return mesh;
}

// Triangles only ("f a b c", 1-based); other lines are skipped.
inline app::solid::TriangleMesh ReadObj(const std::string& text) {
    app::solid::TriangleMesh mesh;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "v") {
            double x = 0, y = 0, z = 0;
            fields >> x >> y >> z;
            mesh.Points.push_back({x, y, z});
        } else if (kind == "f") {
            std::array<int32_t, 3> t{};
            fields >> t[0] >> t[1] >> t[2];
            for (int32_t& corner : t) --corner;
            mesh.Triangles.push_back(t);
        }
    }
    return mesh;
}

}  // namespace testsupport
