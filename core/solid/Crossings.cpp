#include "core/solid/BigVector.h"
#include "core/solid/Crossings.h"

#include <algorithm>
#include <cmath>

#include "core/solid/Geometry.h"

namespace app::solid {

namespace {

using Weights = std::array<double, 3>;

// Where triangle t is cut by the plane through origin with normal n (d its corners'
// signed distances): up to two points, with their weights in t.
int CutByPlane(const std::array<Point3, 3>& t, const double d[3], Point3 points[2], Weights weights[2]) {
    int found = 0;
    for (int k = 0; k < 3 && found < 2; ++k) {
        const int next = (k + 1) % 3;
        if (d[k] == 0) {
            points[found] = t[static_cast<size_t>(k)];
            weights[found] = {0, 0, 0};
            weights[found][static_cast<size_t>(k)] = 1;
            ++found;
        } else if ((d[k] > 0 && d[next] < 0) || (d[k] < 0 && d[next] > 0)) {
            const double u = d[k] / (d[k] - d[next]);
            points[found] = Add(t[static_cast<size_t>(k)], Scale(Sub(t[static_cast<size_t>(next)], t[static_cast<size_t>(k)]), u));
            weights[found] = {0, 0, 0};
            weights[found][static_cast<size_t>(k)] = 1 - u;
            weights[found][static_cast<size_t>(next)] = u;
            ++found;
        }
    }
    return found;
}

// The angle between two unit vectors; a right angle and more where either is 0.
double AngleBetween(Point3 a, Point3 b) {
    if (DotOf(a, a) == 0 || DotOf(b, b) == 0) return 4;
    return std::acos(std::clamp(DotOf(a, b), -1.0, 1.0));
}

Weights Blend(const Weights& a, const Weights& b, double u) {
    return {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
}

// One triangle of a sheet as the search uses it, made when it is needed (kept for every
// triangle, they would take 60 bytes each).
struct Face {
    std::array<int32_t, 3> Vertices;
    Box Bounds;
};

Face FaceOf(const Sheet& sheet, int32_t t) {
    Face face{sheet.Triangle(static_cast<size_t>(t)), Box{}};
    for (int32_t v : face.Vertices) face.Bounds.Extend(sheet.Points[static_cast<size_t>(v)]);
    return face;
}

struct Node {
    Box Bounds;
    int32_t Left = -1, Right = -1;  // children; -1 in a leaf
    int32_t I0, I1, J0, J1;         // the cells [I0, I1) x [J0, J1)
    // The cone of the faces' normals: its axis and half its angle (radians; above a right
    // angle where the faces turn further, or a face has no normal).
    Point3 Axis;
    double Spread = 0;
};

// A patch of a surface whose normals all lie within less than a right angle of one axis
// cannot cross itself, as long as it is a disc: seen along the axis it is a single-valued
// sheet. A rectangle of cells is a disc unless it spans the grid from border to border
// where the sheet joins those two borders into a band. A margin under the right angle keeps
// the rounding of the normals on the safe side. The rule leaves out one case: a patch whose
// outline, seen along the axis, overlaps itself (a strip coiled more than once round, at a
// shallow slope). Only patches of a few hundred cells are taken as flat, which such a coil
// cannot fit into unless a turn takes fewer than about twenty cells.
constexpr double kFlatSpread = 1.48;  // about 85 degrees
constexpr int32_t kFlatCells = 1024;


// Leaves hold at most this many cells, two triangles each.
constexpr int32_t kLeafCells = 4;
constexpr int32_t kLeafFaces = 2 * kLeafCells;

// A bounding-volume hierarchy over a sheet's cells: each node a rectangle of cells, split
// across its longer side, so it is built without sorting anything.
class CellTree {
public:
    explicit CellTree(const Sheet& sheet) : sheet_(sheet) {
        const SurfaceGrid& grid = *sheet.Grid;
        rows_ = grid.Rows;
        columns_ = grid.Columns;
        // Whether the sheet joins its first and last column, or row, anywhere: only then
        // does a patch from one to the other close into a band.
        std::vector<char> onFirst(sheet.Points.size(), 0);
        for (int32_t j = 0; j <= rows_; ++j) onFirst[static_cast<size_t>(sheet.VertexOf[grid.Index(0, j)])] |= 1;
        for (int32_t i = 0; i <= columns_; ++i) onFirst[static_cast<size_t>(sheet.VertexOf[grid.Index(i, 0)])] |= 2;
        for (int32_t j = 0; j <= rows_; ++j) bandI_ = bandI_ || (onFirst[static_cast<size_t>(sheet.VertexOf[grid.Index(columns_, j)])] & 1);
        for (int32_t i = 0; i <= columns_; ++i) bandJ_ = bandJ_ || (onFirst[static_cast<size_t>(sheet.VertexOf[grid.Index(i, rows_)])] & 2);
        const size_t cells = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
        firstFace_.assign(cells + 1, 0);
        for (int32_t cell : sheet.CellOf) ++firstFace_[static_cast<size_t>(cell) + 1];
        for (size_t c = 0; c < cells; ++c) firstFace_[c + 1] += firstFace_[c];
        nodes_.reserve(cells / 2 + 16);
        Build(0, grid.Columns, 0, grid.Rows);
    }

    const Node& At(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }
    static int32_t Cells(const Node& node) { return (node.I1 - node.I0) * (node.J1 - node.J0); }
    // Whether two patches side by side (sharing a stretch of a side, so together a disc)
    // cannot cross each other: their normals together lie within the flat cone.
    bool FlatTogether(const Node& a, const Node& b) const {
        const bool acrossI = (a.I1 == b.I0 || b.I1 == a.I0) && std::min(a.J1, b.J1) > std::max(a.J0, b.J0);
        const bool acrossJ = (a.J1 == b.J0 || b.J1 == a.J0) && std::min(a.I1, b.I1) > std::max(a.I0, b.I0);
        if (!acrossI && !acrossJ) return false;
        if (Cells(a) + Cells(b) > kFlatCells) return false;
        if (bandI_ && std::min(a.I0, b.I0) == 0 && std::max(a.I1, b.I1) == columns_) return false;
        if (bandJ_ && std::min(a.J0, b.J0) == 0 && std::max(a.J1, b.J1) == rows_) return false;
        const Point3 axis = UnitOf(Add(a.Axis, b.Axis));
        return std::max(AngleBetween(axis, a.Axis) + a.Spread, AngleBetween(axis, b.Axis) + b.Spread) < kFlatSpread;
    }
    // Whether node's patch cannot cross itself (see kFlatSpread).
    bool Flat(const Node& node) const {
        const bool band = (bandI_ && node.I0 == 0 && node.I1 == columns_) || (bandJ_ && node.J0 == 0 && node.J1 == rows_);
        return !band && Cells(node) <= kFlatCells && node.Spread < kFlatSpread;
    }
    Face FaceAt(int32_t f) const { return FaceOf(sheet_, f); }
    const Sheet& Of() const { return sheet_; }

    // Calls visit(face) for every face in node's cells.
    template <class Visit>
    void Faces(const Node& node, Visit&& visit) const {
        for (int32_t i = node.I0; i < node.I1; ++i) {
            const size_t first = static_cast<size_t>(i) * static_cast<size_t>(rows_);
            for (size_t f = firstFace_[first + static_cast<size_t>(node.J0)];
                 f < firstFace_[first + static_cast<size_t>(node.J1)]; ++f)
                visit(static_cast<int32_t>(f));
        }
    }

private:

    int32_t Build(int32_t i0, int32_t i1, int32_t j0, int32_t j1) {
        const int32_t index = static_cast<int32_t>(nodes_.size());
        nodes_.push_back(Node{Box{}, -1, -1, i0, i1, j0, j1, Point3{}, 0.0});
        Box bounds;
        Point3 axis{};
        double spread = 0;
        if ((i1 - i0) * (j1 - j0) <= kLeafCells) {
            Point3 normals[kLeafFaces];
            int n = 0;
            Faces(nodes_.back(), [&](int32_t f) {
                const Face face = FaceOf(sheet_, f);
                bounds.Extend(face.Bounds);
                const Point3 a = sheet_.Points[static_cast<size_t>(face.Vertices[0])];
                normals[n] = UnitOf(CrossOf(Sub(sheet_.Points[static_cast<size_t>(face.Vertices[1])], a),
                                            Sub(sheet_.Points[static_cast<size_t>(face.Vertices[2])], a)));
                axis = Add(axis, normals[n++]);
            });
            axis = UnitOf(axis);
            // The widest face: the least cosine, turned into an angle once.
            double least = 1;
            for (int k = 0; k < n; ++k) least = DotOf(normals[k], normals[k]) == 0 ? -2 : std::min(least, DotOf(axis, normals[k]));
            spread = least < -1 || DotOf(axis, axis) == 0 ? 4 : std::acos(std::clamp(least, -1.0, 1.0));
        } else {
            int32_t left, right;
            if (i1 - i0 >= j1 - j0) {
                const int32_t mid = (i0 + i1) / 2;
                left = Build(i0, mid, j0, j1);
                right = Build(mid, i1, j0, j1);
            } else {
                const int32_t mid = (j0 + j1) / 2;
                left = Build(i0, i1, j0, mid);
                right = Build(i0, i1, mid, j1);
            }
            nodes_[static_cast<size_t>(index)].Left = left;
            nodes_[static_cast<size_t>(index)].Right = right;
            const Node& l = nodes_[static_cast<size_t>(left)];
            const Node& r = nodes_[static_cast<size_t>(right)];
            bounds = l.Bounds;
            bounds.Extend(r.Bounds);
            axis = UnitOf(Add(l.Axis, r.Axis));
            spread = std::max(AngleBetween(axis, l.Axis) + l.Spread, AngleBetween(axis, r.Axis) + r.Spread);
        }
        Node& node = nodes_[static_cast<size_t>(index)];
        node.Bounds = bounds;
        node.Axis = axis;
        node.Spread = spread;
        return index;
    }

    const Sheet& sheet_;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    bool bandI_ = false;  // the first and the last column are joined somewhere
    bool bandJ_ = false;  // the first and the last row are
    BigVector<size_t> firstFace_;  // per cell, its first face; faces are in cell order
    BigVector<Node> nodes_;
};

DomainPoint PlaceOf(const Sheet& sheet, int32_t face, const Weights& w) {
    const SurfaceGrid& grid = *sheet.Grid;
    double r = 0, s = 0;
    for (size_t k = 0; k < 3; ++k) {
        const int32_t corner = sheet.Corners[static_cast<size_t>(face)][k];
        r += w[k] * grid.R(corner / (grid.Rows + 1));
        s += w[k] * grid.S(corner % (grid.Rows + 1));
    }
    return {r, s};
}

class Search {
public:
    Search(const CellTree& a, const CellTree& b, bool same, CrossingReport& report)
        : a_(a), b_(b), same_(same), report_(report) {}

    void Self(int32_t n) {
        const Node& node = a_.At(n);
        if (a_.Flat(node)) return;
        if (node.Left < 0) {
            a_.Faces(node, [&](int32_t f) {
                a_.Faces(node, [&](int32_t g) {
                    if (f < g) TestFaces(a_.FaceAt(f), f, a_.FaceAt(g), g);
                });
            });
            return;
        }
        Self(node.Left);
        Self(node.Right);
        Pair(node.Left, node.Right);
    }

    // Node m of the first tree against node n of the second.
    void Pair(int32_t m, int32_t n) {
        const Node& x = a_.At(m);
        const Node& y = b_.At(n);
        if (!x.Bounds.Overlaps(y.Bounds)) return;
        if (same_ && a_.FlatTogether(x, y)) return;
        const bool xLeaf = x.Left < 0, yLeaf = y.Left < 0;
        if (xLeaf && yLeaf) {
            // The second leaf's faces, made once for all of the first's.
            Face second[kLeafFaces];
            int32_t secondIndex[kLeafFaces];
            int n = 0;
            b_.Faces(y, [&](int32_t g) {
                second[n] = b_.FaceAt(g);
                secondIndex[n++] = g;
            });
            a_.Faces(x, [&](int32_t f) {
                const Face p = a_.FaceAt(f);
                if (!p.Bounds.Overlaps(y.Bounds)) return;
                for (int k = 0; k < n; ++k) TestFaces(p, f, second[k], secondIndex[k]);
            });
            return;
        }
        const auto cells = [](const Node& node) { return (node.I1 - node.I0) * (node.J1 - node.J0); };
        if (yLeaf || (!xLeaf && cells(x) >= cells(y))) {
            Pair(x.Left, n);
            Pair(x.Right, n);
        } else {
            Pair(m, y.Left);
            Pair(m, y.Right);
        }
    }

private:
    void TestFaces(const Face& p, int32_t f, const Face& q, int32_t g) {
        if (!p.Bounds.Overlaps(q.Bounds)) return;
        if (same_)
            for (int32_t v : p.Vertices)
                if (v == q.Vertices[0] || v == q.Vertices[1] || v == q.Vertices[2]) return;
        const Sheet& sp = a_.Of();
        const Sheet& sq = b_.Of();
        const std::array<Point3, 3> tp{sp.Points[static_cast<size_t>(p.Vertices[0])], sp.Points[static_cast<size_t>(p.Vertices[1])],
                                       sp.Points[static_cast<size_t>(p.Vertices[2])]};
        const std::array<Point3, 3> tq{sq.Points[static_cast<size_t>(q.Vertices[0])], sq.Points[static_cast<size_t>(q.Vertices[1])],
                                       sq.Points[static_cast<size_t>(q.Vertices[2])]};
        TriangleCrossing crossing;
        if (!CrossTriangles(tp, tq, crossing)) return;
        report_.Segments.push_back({crossing.From, crossing.To, PlaceOf(sp, f, crossing.FromInP),
                                    PlaceOf(sp, f, crossing.ToInP), PlaceOf(sq, g, crossing.FromInQ),
                                    PlaceOf(sq, g, crossing.ToInQ)});
    }

    const CellTree& a_;
    const CellTree& b_;
    bool same_;
    CrossingReport& report_;
};

}  // namespace

bool CrossTriangles(const std::array<Point3, 3>& p, const std::array<Point3, 3>& q, TriangleCrossing& crossing) {
    const Point3 np = CrossOf(Sub(p[1], p[0]), Sub(p[2], p[0]));
    const Point3 nq = CrossOf(Sub(q[1], q[0]), Sub(q[2], q[0]));
    double dq[3], dp[3];
    for (size_t k = 0; k < 3; ++k) {
        dq[k] = DotOf(np, Sub(q[k], p[0]));
        dp[k] = DotOf(nq, Sub(p[k], q[0]));
    }
    auto oneSide = [](const double d[3]) {
        return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
    };
    if (oneSide(dq) || oneSide(dp)) return false;
    if (dq[0] == 0 && dq[1] == 0 && dq[2] == 0) return false;  // in one plane
    Point3 onP[2], onQ[2];
    Weights inP[2], inQ[2];
    if (CutByPlane(p, dp, onP, inP) < 2 || CutByPlane(q, dq, onQ, inQ) < 2) return false;
    // Both cuts lie on the line where the planes meet; their overlap is the crossing.
    const Point3 direction = CrossOf(np, nq);
    double tp[2] = {DotOf(direction, onP[0]), DotOf(direction, onP[1])};
    double tq[2] = {DotOf(direction, onQ[0]), DotOf(direction, onQ[1])};
    if (tp[0] > tp[1]) std::swap(onP[0], onP[1]), std::swap(inP[0], inP[1]), std::swap(tp[0], tp[1]);
    if (tq[0] > tq[1]) std::swap(onQ[0], onQ[1]), std::swap(inQ[0], inQ[1]), std::swap(tq[0], tq[1]);
    const double from = std::max(tp[0], tq[0]);
    const double to = std::min(tp[1], tq[1]);
    if (!(from < to)) return false;
    auto along = [](double t, const double range[2]) { return range[1] > range[0] ? (t - range[0]) / (range[1] - range[0]) : 0.0; };
    const double pFrom = along(from, tp), pTo = along(to, tp);
    const double qFrom = along(from, tq), qTo = along(to, tq);
    crossing.From = Add(onP[0], Scale(Sub(onP[1], onP[0]), pFrom));
    crossing.To = Add(onP[0], Scale(Sub(onP[1], onP[0]), pTo));
    crossing.FromInP = Blend(inP[0], inP[1], pFrom);
    crossing.ToInP = Blend(inP[0], inP[1], pTo);
    crossing.FromInQ = Blend(inQ[0], inQ[1], qFrom);
    crossing.ToInQ = Blend(inQ[0], inQ[1], qTo);
    return true;
}

std::vector<PinchPoint> FindPinchPoints(const Sheet& sheet) {
    const SurfaceGrid& grid = *sheet.Grid;
    const int32_t columns = grid.Columns, rows = grid.Rows;
    // Each cell's normal along dX/dr x dX/ds, from its diagonals; only the signs of their
    // dot products are wanted, so they keep their lengths.
    BigVector<Point3> cellNormal(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const Point3 p0 = grid.Points[grid.Index(i, j)], p1 = grid.Points[grid.Index(i, j + 1)];
            const Point3 p2 = grid.Points[grid.Index(i + 1, j + 1)], p3 = grid.Points[grid.Index(i + 1, j)];
            cellNormal[static_cast<size_t>(i) * static_cast<size_t>(rows) + static_cast<size_t>(j)] =
                CrossOf(Sub(p2, p0), Sub(p1, p3));
        }
    // Corners round which two of the (up to four) cells face opposite ways.
    std::vector<char> marked(grid.Points.size(), 0);
    for (int32_t i = 0; i <= columns; ++i)
        for (int32_t j = 0; j <= rows; ++j) {
            Point3 around[4];
            int n = 0;
            for (int32_t di = -1; di <= 0; ++di)
                for (int32_t dj = -1; dj <= 0; ++dj) {
                    const int32_t ci = i + di, cj = j + dj;
                    if (ci < 0 || cj < 0 || ci >= columns || cj >= rows) continue;
                    const Point3 normal = cellNormal[static_cast<size_t>(ci) * static_cast<size_t>(rows) + static_cast<size_t>(cj)];
                    if (DotOf(normal, normal) > 0) around[n++] = normal;
                }
            bool turns = false;
            for (int a = 0; a < n && !turns; ++a)
                for (int b = a + 1; b < n && !turns; ++b) turns = DotOf(around[a], around[b]) < 0;
            if (turns) marked[grid.Index(i, j)] = 1;
        }
    // Each cluster of marked corners (touching across a side or a corner) is one point.
    std::vector<PinchPoint> pinches;
    std::vector<size_t> stack;
    for (size_t start = 0; start < marked.size(); ++start) {
        if (marked[start] != 1) continue;
        double sumI = 0, sumJ = 0;
        int32_t lowI = columns, highI = 0, lowJ = rows, highJ = 0;
        int64_t members = 0;
        Point3 sum{};
        stack.push_back(start);
        marked[start] = 2;
        while (!stack.empty()) {
            const size_t c = stack.back();
            stack.pop_back();
            const int32_t i = static_cast<int32_t>(c / static_cast<size_t>(rows + 1));
            const int32_t j = static_cast<int32_t>(c % static_cast<size_t>(rows + 1));
            sumI += i, sumJ += j, ++members;
            lowI = std::min(lowI, i), highI = std::max(highI, i), lowJ = std::min(lowJ, j), highJ = std::max(highJ, j);
            sum = Add(sum, grid.Points[c]);
            for (int32_t di = -1; di <= 1; ++di)
                for (int32_t dj = -1; dj <= 1; ++dj) {
                    const int32_t ni = i + di, nj = j + dj;
                    if (ni < 0 || nj < 0 || ni > columns || nj > rows) continue;
                    const size_t n = grid.Index(ni, nj);
                    if (marked[n] == 1) marked[n] = 2, stack.push_back(n);
                }
        }
        pinches.push_back({{grid.R(sumI / members), grid.S(sumJ / members)},
                           Scale(sum, 1.0 / members),
                           {grid.R(lowI), grid.S(lowJ)},
                           {grid.R(highI), grid.S(highJ)}});
    }
    return pinches;
}

CrossingReport FindCrossings(const Sheet& sheet) {
    CrossingReport report;
    if (!sheet.Corners.empty()) {
        const CellTree tree(sheet);
        Search(tree, tree, true, report).Self(0);
    }
    report.Pinches = FindPinchPoints(sheet);
    return report;
}

CrossingReport FindCrossings(const Sheet& first, const Sheet& second) {
    CrossingReport report;
    if (!first.Corners.empty() && !second.Corners.empty()) {
        const CellTree a(first);
        const CellTree b(second);
        Search(a, b, false, report).Pair(0, 0);
    }
    report.Pinches = FindPinchPoints(first);
    return report;
}

}  // namespace app::solid
