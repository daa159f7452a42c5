/*
 * Checks a triangle mesh for being a closed solid with consistent winding, after first rounding
 * each point to 32-bit floats. CheckSolidMesh fills a MeshCheck in passes: duplicate positions
 * through a sorted hash, edge use and direction through per-vertex edge lists, faces without area,
 * and shells joined through shared vertex indices, each with a signed volume. Problem then puts
 * the counts into words. Triangle indices must lie in [0, Vertices), and a mesh without triangles
 * returns only its two counts.
 */
#include "core/solid/BigVector.h"
#include "core/solid/MeshCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>

#include "core/solid/Geometry.h"

namespace app::solid {

namespace {

// Appends "count word", with ", " between parts; a zero count adds nothing, and a count of one
// takes the singular.
void Say(std::string& text, int64_t count, const char* one, const char* many) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + (count == 1 ? one : many);
}

// Finds a's root and halves the path on the way, pointing each visited entry at its grandparent.
int32_t Root(BigVector<int32_t>& parent, int32_t a) {
    while (parent[static_cast<size_t>(a)] != a) {
        parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
        a = parent[static_cast<size_t>(a)];
    }
    return a;
}

}  // namespace

std::string MeshCheck::Problem() const {
    std::string text;
    if (Triangles == 0) return "no faces";
    Say(text, OpenEdges, "open edge", "open edges");
    Say(text, OverusedEdges, "edge shared by more than two faces", "edges shared by more than two faces");
    Say(text, SameDirectionEdges, "edge between faces turned opposite ways",
        "edges between faces turned opposite ways");
    Say(text, DegenerateFaces, "face without area", "faces without area");
    Say(text, MergedVertices, "vertex on top of another", "vertices on top of others");
    // Written as !(Volume > 0) so that a NaN volume is reported too; the inward test is made only
    // when the volume is positive.
    if (!(Volume > 0)) text += std::string(text.empty() ? "" : ", ") + "no enclosed volume";
    else if (!Outward) text += std::string(text.empty() ? "" : ", ") + "faces turned inward";
    return text;
}

MeshCheck CheckSolidMesh(const TriangleMesh& mesh) {
    MeshCheck check;
    const size_t vertices = mesh.Points.size();
    const size_t triangles = mesh.Triangles.size();
    check.Vertices = static_cast<int64_t>(vertices);
    check.Triangles = static_cast<int64_t>(triangles);
    if (triangles == 0) return check;

    BigVector<Point3> points(vertices);
    // All later comparisons and volumes use these rounded points, so points that differ only below
    // float precision count as the same point.
    for (size_t v = 0; v < vertices; ++v) points[v] = AsFloat(mesh.Points[v]);

    // Vertices a 32-bit file would make one: sorted by a hash of their floats' bits, then
    // compared where the hashes agree.
    {
        BigVector<std::pair<uint64_t, uint32_t>> keys(vertices);
        for (size_t v = 0; v < vertices; ++v) {
            const Point3 p = points[v];
            uint64_t hash = 1469598103934665603ull;
            for (double c : {p.x, p.y, p.z}) {
                const float f = static_cast<float>(c);
                uint32_t bits = 0;
                std::memcpy(&bits, &f, 4);
                hash = (hash ^ bits) * 1099511628211ull;
            }
            keys[v] = {hash, static_cast<uint32_t>(v)};
        }
        // Sorting the (hash, index) pairs puts equal hashes together, with lower indices first
        // within each run.
        std::sort(keys.begin(), keys.end());
        for (size_t k = 1; k < vertices; ++k) {
            if (keys[k].first != keys[k - 1].first) continue;
            // Equal hashes: count each vertex whose point an earlier one of the run holds.
            for (size_t l = k; l-- > 0 && keys[l].first == keys[k].first;)
                if (points[keys[l].second] == points[keys[k].second]) {
                    ++check.MergedVertices;
                    break;
                }
        }
    }

    // Edges, each filed under its lower vertex: a vertex's list is short, so the faces of
    // each edge are matched by a small sort there.
    BigVector<uint32_t> start(vertices + 1, 0);
    for (const auto& t : mesh.Triangles)
        for (size_t k = 0; k < 3; ++k) ++start[static_cast<size_t>(std::min(t[k], t[(k + 1) % 3])) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    // Each entry: the higher vertex, shifted left, with the direction in the lowest bit.
    BigVector<uint64_t> entries(3 * triangles);
    BigVector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& t : mesh.Triangles)
        for (size_t k = 0; k < 3; ++k) {
            const int32_t a = t[k], b = t[(k + 1) % 3];
            const size_t lo = static_cast<size_t>(std::min(a, b));
            // Bit 0 is 1 when the face runs from the lower vertex to the higher. An edge 3→7
            // stores 7 << 1 | 1, and 7→3 stores 7 << 1.
            entries[fill[lo]++] = (static_cast<uint64_t>(std::max(a, b)) << 1) | (a < b ? 1u : 0u);
        }
    for (size_t v = 0; v < vertices; ++v) {
        uint64_t* first = entries.data() + start[v];
        uint64_t* last = entries.data() + start[v + 1];
        std::sort(first, last);
        for (uint64_t* run = first; run != last;) {
            uint64_t* end = run;
            int forward = 0;
            while (end != last && (*end >> 1) == (*run >> 1)) forward += static_cast<int>(*end++ & 1u);
            const long uses = end - run;
            if (uses == 1) ++check.OpenEdges;
            else if (uses > 2) ++check.OverusedEdges;
            else if (forward != 1) ++check.SameDirectionEdges;
            run = end;
        }
    }

    // Faces without area, shells and their volumes.
    BigVector<int32_t> parent(vertices);
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& t : mesh.Triangles) {
        const Point3 a = points[static_cast<size_t>(t[0])];
        const Point3 b = points[static_cast<size_t>(t[1])];
        const Point3 c = points[static_cast<size_t>(t[2])];
        if (a == b || b == c || a == c || LengthOf(CrossOf(Sub(b, a), Sub(c, a))) == 0) ++check.DegenerateFaces;
        for (size_t k = 1; k < 3; ++k) {
            const int32_t x = Root(parent, t[0]), y = Root(parent, t[k]);
            // Joining the larger root under the smaller keeps each shell's root at its lowest
            // vertex index. Faces join only through shared indices, not through shared positions.
            if (x != y) parent[static_cast<size_t>(std::max(x, y))] = std::min(x, y);
        }
    }
    const Box box = BoxOf(points);
    // Volumes are taken about the box's centre; for a closed shell the sum does not depend on this
    // point, and the nearby coordinates keep the products small.
    const Point3 centre = Scale(Add(box.Min, box.Max), 0.5);
    BigVector<double> shellVolume(vertices, 0);
    BigVector<int64_t> shellFaces(vertices, 0);
    for (const auto& t : mesh.Triangles) {
        const Point3 a = Sub(points[static_cast<size_t>(t[0])], centre);
        const Point3 b = Sub(points[static_cast<size_t>(t[1])], centre);
        const Point3 c = Sub(points[static_cast<size_t>(t[2])], centre);
        const size_t shell = static_cast<size_t>(Root(parent, t[0]));
        // This is the signed volume of the tetrahedron from the centre to the face, positive when
        // the face winds counterclockwise as seen from outside.
        shellVolume[shell] += DotOf(a, CrossOf(b, c)) / 6;
        ++shellFaces[shell];
    }
    size_t largest = 0;
    for (size_t v = 0; v < vertices; ++v) {
        if (shellFaces[v] == 0) continue;
        ++check.Shells;
        check.Volume += shellVolume[v];
        // largest starts at 0. If vertex 0 holds no shell, its volume is 0, so the first shell
        // with any volume replaces it.
        if (std::fabs(shellVolume[v]) > std::fabs(shellVolume[largest])) largest = v;
    }
    // Only the shell with the largest absolute volume decides Outward, so inner shells may face
    // in.
    check.Outward = shellVolume[largest] > 0;
    return check;
}

}  // namespace app::solid
