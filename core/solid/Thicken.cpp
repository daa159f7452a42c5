#include "core/solid/Thicken.h"

#include <algorithm>
#include <cmath>

#include "core/solid/Geometry.h"

namespace app::solid {

namespace {

// An undirected edge between two vertices, as one key.
uint64_t EdgeKey(int32_t a, int32_t b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

TriangleMesh ThickenSheet(const Sheet& sheet, double thickness) {
    const double half = thickness / 2;
    TriangleMesh mesh;
    const size_t vertices = sheet.Points.size();
    // Vertex v has its offset along its normal at 2v and against it at 2v + 1.
    mesh.Points.resize(2 * vertices);
    for (size_t v = 0; v < vertices; ++v) {
        mesh.Points[2 * v] = Add(sheet.Points[v], Scale(sheet.Normals[v], half));
        mesh.Points[2 * v + 1] = Sub(sheet.Points[v], Scale(sheet.Normals[v], half));
    }
    auto along = [&](int32_t corner) {  // the offset on the side the corner's normal points to
        const size_t c = static_cast<size_t>(corner);
        return 2 * sheet.VertexOf[c] + (sheet.Side[c] > 0 ? 0 : 1);
    };
    auto against = [&](int32_t corner) {
        const size_t c = static_cast<size_t>(corner);
        return 2 * sheet.VertexOf[c] + (sheet.Side[c] > 0 ? 1 : 0);
    };

    // Sheet edges used by one triangle are open borders. Only edges between corners on the
    // grid's borders can be: an edge with a corner inside the grid has a triangle on each
    // side. Those are found by sorting them by their vertices.
    const SurfaceGrid& grid = *sheet.Grid;
    auto onBorder = [&](int32_t corner) {
        const int32_t i = corner / (grid.Rows + 1);
        const int32_t j = corner % (grid.Rows + 1);
        return i == 0 || j == 0 || i == grid.Columns || j == grid.Rows;
    };
    const size_t triangles = sheet.Corners.size();
    std::vector<uint64_t> sorted;
    for (size_t t = 0; t < triangles; ++t) {
        const std::array<int32_t, 3>& c = sheet.Corners[t];
        for (size_t k = 0; k < 3; ++k)
            if (onBorder(c[k]) && onBorder(c[(k + 1) % 3]))
                sorted.push_back(EdgeKey(sheet.VertexOf[static_cast<size_t>(c[k])],
                                         sheet.VertexOf[static_cast<size_t>(c[(k + 1) % 3])]));
    }
    std::sort(sorted.begin(), sorted.end());
    auto open = [&](int32_t from, int32_t to) {
        if (!onBorder(from) || !onBorder(to)) return false;
        const uint64_t key = EdgeKey(sheet.VertexOf[static_cast<size_t>(from)], sheet.VertexOf[static_cast<size_t>(to)]);
        const auto range = std::equal_range(sorted.begin(), sorted.end(), key);
        return range.second - range.first == 1;
    };

    mesh.Triangles.reserve(2 * triangles + 64);
    for (size_t t = 0; t < triangles; ++t) {
        const std::array<int32_t, 3>& c = sheet.Corners[t];
        mesh.Triangles.push_back({along(c[0]), along(c[1]), along(c[2])});
        mesh.Triangles.push_back({against(c[0]), against(c[2]), against(c[1])});
    }
    for (size_t t = 0; t < triangles; ++t) {
        const std::array<int32_t, 3>& c = sheet.Corners[t];
        for (int k = 0; k < 3; ++k) {
            const int32_t from = c[static_cast<size_t>(k)];
            const int32_t to = c[static_cast<size_t>((k + 1) % 3)];
            if (!open(from, to)) continue;
            // The outer face runs from -> to, the inner one to -> from; the wall runs back
            // along both.
            mesh.Triangles.push_back({along(to), along(from), against(from)});
            mesh.Triangles.push_back({along(to), against(from), against(to)});
        }
    }
    return mesh;
}

TightPlace TightestPlace(const Sheet& sheet, double radius) {
    TightPlace place;
    place.Radius = INFINITY;
    const SurfaceGrid& grid = *sheet.Grid;
    auto normalOf = [&](size_t c) {
        return Scale(sheet.Normals[static_cast<size_t>(sheet.VertexOf[c])], sheet.Side[c]);
    };
    auto consider = [&](int32_t i, int32_t j, int32_t ni, int32_t nj) {
        const size_t a = grid.Index(i, j);
        const size_t b = grid.Index(ni, nj);
        const int32_t va = sheet.VertexOf[a];
        const int32_t vb = sheet.VertexOf[b];
        if (va == vb) return;
        const Point3 na = normalOf(a);
        const Point3 nb = normalOf(b);
        if (DotOf(na, na) == 0 || DotOf(nb, nb) == 0) return;
        // The chord between the normals' tips over the edge's length: the curvature.
        const double turn = Distance(na, nb);
        const double length = Distance(sheet.Points[static_cast<size_t>(va)], sheet.Points[static_cast<size_t>(vb)]);
        if (!(turn > 0)) return;
        const double r = length / turn;
        if (r < radius || radius == 0) ++place.Count;
        if (r < place.Radius) {
            place.Radius = r;
            place.R = grid.R(i + (ni - i) * 0.5);
            place.S = grid.S(j + (nj - j) * 0.5);
        }
    };
    for (int32_t i = 0; i <= grid.Columns; ++i)
        for (int32_t j = 0; j <= grid.Rows; ++j) {
            if (i < grid.Columns) consider(i, j, i + 1, j);
            if (j < grid.Rows) consider(i, j, i, j + 1);
        }
    return place;
}

Box SolidBox(const Sheet& sheet, double thickness) {
    Box box;
    for (size_t v = 0; v < sheet.Points.size(); ++v) {
        const Point3 offset = Scale(sheet.Normals[v], thickness / 2);
        box.Extend(Add(sheet.Points[v], offset));
        box.Extend(Sub(sheet.Points[v], offset));
    }
    return box;
}

double SolidExtent(const Sheet& sheet, double thickness) { return SolidBox(sheet, thickness).LongestSide(); }

}  // namespace app::solid
