#pragma once
// Where a surface crosses itself, or two surfaces cross each other: the segments along
// which their triangles intersect, found with a bounding-volume hierarchy over the cells
// of each grid, and the points where the normal vanishes (pinch points, such as the ends
// of the cross-cap's crossing). Triangles that share a vertex meet by construction and are
// not counted as crossing.
#include <array>
#include <vector>

#include "core/solid/Sheet.h"
#include "core/raster/Vec3.h"

namespace app::solid {

// (r, s) of a place on a surface.
using DomainPoint = std::array<double, 2>;

struct CrossingSegment {
    graph3d::Point3 From;
    graph3d::Point3 To;
    // The segment on each of the two crossing triangles, in their surfaces' (r, s); for a
    // surface crossing itself both lie in its own domain.
    DomainPoint FirstFrom, FirstTo;
    DomainPoint SecondFrom, SecondTo;
};

struct PinchPoint {
    DomainPoint Place;  // (r, s): the middle of the corners where the normal vanishes
    graph3d::Point3 Point;
    // The (r, s) box of those corners: a point for a pinch point, a stretch along a curve
    // for an edge where the surface folds back sharply (Dini's surface's cusp).
    DomainPoint Low, High;
};

struct CrossingReport {
    std::vector<CrossingSegment> Segments;
    std::vector<PinchPoint> Pinches;
    bool Crosses() const { return !Segments.empty(); }
};

// Where sheet crosses itself, and its pinch points.
CrossingReport FindCrossings(const Sheet& sheet);
// Where first crosses second (pinch points of first).
CrossingReport FindCrossings(const Sheet& first, const Sheet& second);
// The places where the normal of sheet vanishes: a corner of the grid round which the
// cells' normals turn more than a right angle, each cluster of such corners as one point.
std::vector<PinchPoint> FindPinchPoints(const Sheet& sheet);

// The intersection of triangles p and q, when they cross along a segment: its ends, and
// the barycentric weights of each end in p and in q. Triangles in one plane, or touching
// at a single point, do not cross.
struct TriangleCrossing {
    graph3d::Point3 From, To;
    std::array<double, 3> FromInP, ToInP, FromInQ, ToInQ;
};
bool CrossTriangles(const std::array<graph3d::Point3, 3>& p, const std::array<graph3d::Point3, 3>& q,
                    TriangleCrossing& crossing);

}  // namespace app::solid
