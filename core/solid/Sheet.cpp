#include "core/solid/BigVector.h"
#include "core/solid/Sheet.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numeric>

#include "core/solid/Geometry.h"

namespace app::solid {

using graph3d::Point3;

namespace {

// How close two border corners must be to join: this share of the shorter of their edges
// into the grid. A seam whose limits fall short of a whole period by a part of a cell
// still closes.
constexpr double kJoinShare = 0.75;
// A border whose corners all lie within this share of its mean edge into the grid of their
// centre is a pole. (A sphere's pole ring, its limits 0.0008 short of the pole, lies within
// a fifth of an edge at the finest grid; a border of a single cell's side spans a whole
// edge and is no pole.)
constexpr double kPoleShare = 0.25;

struct UnionFind {
    BigVector<int32_t> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int32_t Find(int32_t a) {
        while (parent[static_cast<size_t>(a)] != a) {
            parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
            a = parent[static_cast<size_t>(a)];
        }
        return a;
    }
    void Join(int32_t a, int32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
};

// One border of the grid: its corners in order, and the corner one step inside for each.
struct Border {
    std::vector<size_t> Corners;
    std::vector<size_t> Inside;
};

std::array<Border, 4> BordersOf(const SurfaceGrid& g) {
    std::array<Border, 4> borders;
    for (int32_t j = 0; j <= g.Rows; ++j) {
        borders[0].Corners.push_back(g.Index(0, j));
        borders[0].Inside.push_back(g.Index(1, j));
        borders[1].Corners.push_back(g.Index(g.Columns, j));
        borders[1].Inside.push_back(g.Index(g.Columns - 1, j));
    }
    for (int32_t i = 0; i <= g.Columns; ++i) {
        borders[2].Corners.push_back(g.Index(i, 0));
        borders[2].Inside.push_back(g.Index(i, 1));
        borders[3].Corners.push_back(g.Index(i, g.Rows));
        borders[3].Inside.push_back(g.Index(i, g.Rows - 1));
    }
    return borders;
}

}  // namespace

double Sheet::Extent() const { return BoxOf(Points).LongestSide(); }

double Sheet::RelativeArea() const {
    // The sides are divided by the extent before they are multiplied, so that a surface
    // near the ends of the number range neither overflows nor underflows here.
    const double extent = Extent();
    if (!(extent > 0) || !std::isfinite(extent)) return 0;
    double area = 0;
    for (size_t t = 0; t < Corners.size(); ++t) {
        const std::array<int32_t, 3> v = Triangle(t);
        const Point3 a = Points[static_cast<size_t>(v[0])];
        area += LengthOf(CrossOf(Scale(Sub(Points[static_cast<size_t>(v[1])], a), 1 / extent),
                                 Scale(Sub(Points[static_cast<size_t>(v[2])], a), 1 / extent))) / 2;
    }
    return area;
}

TriangleMesh SheetMesh(const Sheet& sheet) {
    TriangleMesh mesh;
    mesh.Points = sheet.Points;
    mesh.Triangles.reserve(sheet.Corners.size());
    for (size_t t = 0; t < sheet.Corners.size(); ++t) mesh.Triangles.push_back(sheet.Triangle(t));
    // The volume the faces enclose, about the box's centre: negative when they face in.
    const Box box = BoxOf(mesh.Points);
    const Point3 centre = Scale(Add(box.Min, box.Max), 0.5);
    double volume = 0;
    for (const auto& t : mesh.Triangles)
        volume += DotOf(Sub(mesh.Points[static_cast<size_t>(t[0])], centre),
                        CrossOf(Sub(mesh.Points[static_cast<size_t>(t[1])], centre),
                                Sub(mesh.Points[static_cast<size_t>(t[2])], centre)));
    if (volume < 0)
        for (auto& t : mesh.Triangles) std::swap(t[1], t[2]);
    return mesh;
}

Sheet WeldSheet(SurfaceGrid sampled) {
    auto kept = std::make_shared<const SurfaceGrid>(std::move(sampled));
    const SurfaceGrid& grid = *kept;
    const size_t count = grid.Points.size();
    const BigVector<Point3>& p = grid.Points;
    UnionFind joins(count);
    const int32_t columns = grid.Columns;
    const int32_t rows = grid.Rows;

    // Poles: a border whose corners gather round their centre.
    const std::array<Border, 4> borders = BordersOf(grid);
    std::array<bool, 4> pole{};
    for (size_t which = 0; which < borders.size(); ++which) {
        const Border& border = borders[which];
        Point3 centre{};
        double inward = 0;
        for (size_t k = 0; k < border.Corners.size(); ++k) {
            centre = Add(centre, p[border.Corners[k]]);
            inward += Distance(p[border.Corners[k]], p[border.Inside[k]]);
        }
        const double n = static_cast<double>(border.Corners.size());
        centre = Scale(centre, 1.0 / n);
        inward /= n;
        bool gathered = inward > 0;
        for (size_t corner : border.Corners)
            gathered = gathered && Distance(p[corner], centre) <= kPoleShare * inward;
        if (!gathered) continue;
        pole[which] = true;
        for (size_t corner : border.Corners)
            joins.Join(static_cast<int32_t>(border.Corners[0]), static_cast<int32_t>(corner));
    }

    // Seams: two borders (of as many corners, not poles) that lie on each other corner by
    // corner, in the same order or in the opposite one, are joined corner by corner. Each
    // pair of corners must lie within a share of the shorter of their edges into the grid.
    // Matched whole, a border never joins a corner a cell further along, however long and
    // thin the cells are.
    for (size_t a = 0; a < borders.size(); ++a)
        for (size_t b = a + 1; b < borders.size(); ++b) {
            const Border& first = borders[a];
            const Border& second = borders[b];
            const size_t n = first.Corners.size();
            if (pole[a] || pole[b] || second.Corners.size() != n) continue;
            for (bool reversed : {false, true}) {
                bool lies = true;
                for (size_t k = 0; k < n && lies; ++k) {
                    const size_t other = reversed ? n - 1 - k : k;
                    const size_t c = first.Corners[k], d = second.Corners[other];
                    const double reach = kJoinShare * std::min(Distance(p[c], p[first.Inside[k]]),
                                                               Distance(p[d], p[second.Inside[other]]));
                    lies = Distance(p[c], p[d]) <= reach;
                }
                if (!lies) continue;
                for (size_t k = 0; k < n; ++k)
                    joins.Join(static_cast<int32_t>(first.Corners[k]),
                               static_cast<int32_t>(second.Corners[reversed ? n - 1 - k : k]));
                break;
            }
        }

    Sheet sheet;
    sheet.Grid = std::move(kept);
    sheet.VertexOf.assign(count, -1);
    BigVector<int32_t> members;  // per vertex, how many corners it joins
    for (size_t c = 0; c < count; ++c) {
        const size_t root = static_cast<size_t>(joins.Find(static_cast<int32_t>(c)));
        if (sheet.VertexOf[root] < 0) {
            sheet.VertexOf[root] = static_cast<int32_t>(sheet.Points.size());
            sheet.Points.push_back({});
            members.push_back(0);
        }
        const int32_t v = sheet.VertexOf[root];
        sheet.VertexOf[c] = v;
        sheet.Points[static_cast<size_t>(v)] = Add(sheet.Points[static_cast<size_t>(v)], p[c]);
        ++members[static_cast<size_t>(v)];
    }
    for (size_t v = 0; v < sheet.Points.size(); ++v)
        sheet.Points[v] = Scale(sheet.Points[v], 1.0 / members[v]);

    // Triangles, and each corner's normal from the triangles it is a corner of, weighted
    // by their areas.
    BigVector<Point3> cornerNormal(count);
    sheet.Corners.reserve(2 * static_cast<size_t>(columns) * static_cast<size_t>(rows));
    sheet.CellOf.reserve(sheet.Corners.capacity());
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const int32_t c[4] = {static_cast<int32_t>(grid.Index(i, j)), static_cast<int32_t>(grid.Index(i, j + 1)),
                                  static_cast<int32_t>(grid.Index(i + 1, j + 1)),
                                  static_cast<int32_t>(grid.Index(i + 1, j))};
            static constexpr int kHalves[2][3] = {{0, 3, 2}, {0, 2, 1}};
            for (const auto& half : kHalves) {
                const std::array<int32_t, 3> t{c[half[0]], c[half[1]], c[half[2]]};
                const int32_t a = sheet.VertexOf[static_cast<size_t>(t[0])];
                const int32_t b = sheet.VertexOf[static_cast<size_t>(t[1])];
                const int32_t d = sheet.VertexOf[static_cast<size_t>(t[2])];
                if (a == b || b == d || a == d) continue;
                sheet.Corners.push_back(t);
                sheet.CellOf.push_back(i * rows + j);
                const Point3 pa = sheet.Points[static_cast<size_t>(a)];
                const Point3 n = CrossOf(Sub(sheet.Points[static_cast<size_t>(b)], pa),
                                       Sub(sheet.Points[static_cast<size_t>(d)], pa));
                for (int32_t corner : t)
                    cornerNormal[static_cast<size_t>(corner)] = Add(cornerNormal[static_cast<size_t>(corner)], n);
            }
        }

    // A vertex's normal: its corners' normals summed, each turned to agree with the
    // strongest one's, which decides the vertex's side.
    BigVector<int32_t> strongest(sheet.Points.size(), -1);
    for (size_t c = 0; c < count; ++c) {
        int32_t& s = strongest[static_cast<size_t>(sheet.VertexOf[c])];
        if (s < 0 || LengthOf(cornerNormal[c]) > LengthOf(cornerNormal[static_cast<size_t>(s)]))
            s = static_cast<int32_t>(c);
    }
    sheet.Side.assign(count, 1);
    sheet.Normals.assign(sheet.Points.size(), {});
    for (size_t c = 0; c < count; ++c) {
        const size_t v = static_cast<size_t>(sheet.VertexOf[c]);
        const Point3 reference = cornerNormal[static_cast<size_t>(strongest[v])];
        if (DotOf(cornerNormal[c], reference) < 0) sheet.Side[c] = -1;
        sheet.Normals[v] = Add(sheet.Normals[v], Scale(cornerNormal[c], sheet.Side[c]));
    }
    for (Point3& n : sheet.Normals) n = UnitOf(n);
    return sheet;
}

}  // namespace app::solid
