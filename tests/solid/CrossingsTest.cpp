// Where surfaces cross: triangle pairs, two planes, the Klein bottle's circle, and pinch
// points.
#include <gtest/gtest.h>

#include <cmath>

#include "core/solid/CrossingOverlay.h"
#include "core/solid/Crossings.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/solid/DomainMap.h"
#include "core/solid/DomainPlaceText.h"
#include "core/solid/Geometry.h"
#include "solid/SolidFixtures.h"

using namespace app::solid;
using graph3d::Point3;

namespace {

constexpr double kPi = 3.14159265358979;

TEST(CrossTriangles, CrossingTouchingAndApart) {
    const std::array<Point3, 3> flat{Point3{0, 0, 0}, Point3{4, 0, 0}, Point3{0, 4, 0}};
    struct Case {
        const char* what;
        std::array<Point3, 3> other;
        bool crosses;
    };
    const Case cases[] = {
        {"through", {Point3{1, 1, -1}, Point3{1, 1, 1}, Point3{1, 2, 1}}, true},
        {"above", {Point3{1, 1, 1}, Point3{1, 2, 1}, Point3{2, 1, 3}}, false},
        {"beside, through the plane", {Point3{5, 5, -1}, Point3{5, 5, 1}, Point3{6, 5, 0}}, false},
        {"in the same plane", {Point3{1, 1, 0}, Point3{2, 1, 0}, Point3{1, 2, 0}}, false},
        {"touching at a corner", {Point3{1, 1, 0}, Point3{1, 1, 2}, Point3{1, 2, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriangleCrossing crossing;
        EXPECT_EQ(CrossTriangles(flat, c.other, crossing), c.crosses);
    }
    // The segment of the first case: x = 1, z = 0, y from 1 to 1.5, with matching weights.
    TriangleCrossing crossing;
    ASSERT_TRUE(CrossTriangles(flat, cases[0].other, crossing));
    const double y0 = std::min(crossing.From.y, crossing.To.y), y1 = std::max(crossing.From.y, crossing.To.y);
    EXPECT_NEAR(y0, 1, 1e-12);
    EXPECT_NEAR(y1, 1.5, 1e-12);
    for (const Point3& p : {crossing.From, crossing.To}) {
        EXPECT_NEAR(p.x, 1, 1e-12);
        EXPECT_NEAR(p.z, 0, 1e-12);
    }
    const Point3 fromQ = Add(Add(Scale(cases[0].other[0], crossing.FromInQ[0]), Scale(cases[0].other[1], crossing.FromInQ[1])),
                             Scale(cases[0].other[2], crossing.FromInQ[2]));
    EXPECT_NEAR(Distance(fromQ, crossing.From), 0, 1e-12);
}

TEST(FindCrossings, TwoPlanesCrossAlongTheirLine) {
    // z = 0 and z = y - 0.3: they meet along y = 0.3, z = 0, which on the first is s = 0.3.
    const SurfaceGrid a = SampleSurface(solidtest::SurfaceScene("r", "s", "0", -1, 1, -1, 1, 50, 50));
    const SurfaceGrid b = SampleSurface(solidtest::SurfaceScene("r", "s", "s-0.3", -1, 1, -1, 1, 37, 41));
    const Sheet first = WeldSheet(a), second = WeldSheet(b);
    const CrossingReport report = FindCrossings(first, second);
    ASSERT_FALSE(report.Segments.empty());
    double covered = 0;
    for (const CrossingSegment& segment : report.Segments) {
        for (const Point3& p : {segment.From, segment.To}) {
            EXPECT_NEAR(p.y, 0.3, 1e-9);
            EXPECT_NEAR(p.z, 0, 1e-9);
        }
        EXPECT_NEAR(segment.FirstFrom[1], 0.3, 1e-9);
        EXPECT_NEAR(segment.SecondTo[1], 0.3, 1e-9);
        covered += std::fabs(segment.To.x - segment.From.x);
    }
    EXPECT_NEAR(covered, 2.0, 1e-6) << "the whole line across both, once";
    EXPECT_TRUE(report.Pinches.empty());
    // Each plane alone crosses nothing.
    EXPECT_FALSE(FindCrossings(first).Crosses());
}

TEST(FindCrossings, KleinBottleCrossesAlongItsCircle) {
    // The figure-eight Klein bottle crosses itself where its figure eight does, at r = 0
    // (= 2 pi) and r = pi: on the circle of radius 1.3 x 3 in the plane z = 0.
    const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene("klein"), 160, 160);
    const Sheet sheet = WeldSheet(grid);
    const CrossingReport report = FindCrossings(sheet);
    ASSERT_FALSE(report.Segments.empty());
    const double cell = 6.28 / 160;
    std::vector<bool> angles(90, false);  // every 4 degrees round the circle
    for (const CrossingSegment& segment : report.Segments) {
        for (const Point3& p : {segment.From, segment.To}) {
            EXPECT_NEAR(std::hypot(p.x, p.y), 3.9, 0.02);
            EXPECT_NEAR(p.z, 0, 0.02);
            const double angle = std::atan2(p.y, p.x) + kPi;
            angles[std::min<size_t>(89, static_cast<size_t>(angle / (2 * kPi) * 90))] = true;
        }
        // One side near r = pi, the other near r = 0 or 2 pi.
        auto nearR = [&](const DomainPoint& place, double r) { return std::fabs(place[0] - r) < 2 * cell; };
        const bool firstAtPi = nearR(segment.FirstFrom, kPi);
        const DomainPoint& other = firstAtPi ? segment.SecondFrom : segment.FirstFrom;
        EXPECT_TRUE(nearR(firstAtPi ? segment.FirstFrom : segment.SecondFrom, kPi));
        EXPECT_TRUE(nearR(other, 0) || nearR(other, 6.28)) << other[0];
    }
    for (size_t k = 0; k < angles.size(); ++k) EXPECT_TRUE(angles[k]) << "no crossing at " << 4 * k << " degrees";
}

TEST(FindCrossings, ShallowCoilCrossesWhereItsTurnsMeet) {
    // A strip coiled 2.5 turns round, nearly level everywhere, each turn at another slope
    // across the strip: the turns that lie over each other cross along its middle, r = 0.
    // Its normals stay within a narrow cone, so a search that took any patch with such
    // normals as unable to cross itself would miss the crossings inside each half of the
    // grid (each half holds 1.25 turns).
    const SurfaceGrid grid = SampleSurface(
        solidtest::SurfaceScene("(4+r)*cos(s)", "(4+r)*sin(s)", "0.1*r*(s-2.5*pi)", -1, 1, 0, 5 * kPi, 40, 200));
    const CrossingReport report = FindCrossings(WeldSheet(grid));
    ASSERT_TRUE(report.Crosses());
    bool withinFirstHalf = false;
    for (const CrossingSegment& segment : report.Segments) {
        for (const DomainPoint& place : {segment.FirstFrom, segment.FirstTo, segment.SecondFrom, segment.SecondTo})
            EXPECT_NEAR(place[0], 0, 1e-9);
        // The two sides of a crossing lie whole turns apart.
        const double turns = std::fabs(segment.FirstFrom[1] - segment.SecondFrom[1]) / (2 * kPi);
        EXPECT_GE(std::round(turns), 1);
        EXPECT_NEAR(turns, std::round(turns), 0.03);
        withinFirstHalf = withinFirstHalf || std::max(segment.FirstFrom[1], segment.SecondFrom[1]) < 2.5 * kPi;
    }
    EXPECT_TRUE(withinFirstHalf);
}

TEST(FindCrossings, SmoothClosedSurfacesDoNotCross) {
    for (const char* name : {"torus", "sphere", "ellipsoid", "moebius"}) {
        SCOPED_TRACE(name);
        const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene(name));
        const CrossingReport report = FindCrossings(WeldSheet(grid));
        EXPECT_FALSE(report.Crosses());
        EXPECT_TRUE(report.Pinches.empty());
    }
}

TEST(FindPinchPoints, WhitneyUmbrellaAndCrossCap) {
    // x = r s, y = r, z = s^2: the normal vanishes at (0, 0) alone; the grid's corners miss
    // it by a fraction of a cell.
    const SurfaceGrid umbrella = SampleSurface(solidtest::SurfaceScene("r*s", "r", "s*s", -1, 1.1, -1, 1.2, 41, 43));
    const std::vector<PinchPoint> pinches = FindPinchPoints(WeldSheet(umbrella));
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_NEAR(pinches[0].Place[0], 0, 0.06);
    EXPECT_NEAR(pinches[0].Place[1], 0, 0.06);
    // The cross-cap: two, at the ends of its crossing segment on the border s = pi/2 (the
    // z axis from -5 to 0), where the border is joined to itself.
    const SurfaceGrid crossCap = SampleSurface(solidtest::ExampleScene("crosscap"), 160, 80);
    const CrossingReport report = FindCrossings(WeldSheet(crossCap));
    EXPECT_GE(report.Pinches.size(), 2u);
    for (const PinchPoint& pinch : report.Pinches) {
        EXPECT_NEAR(pinch.Point.x, 0, 0.2);
        EXPECT_NEAR(pinch.Point.y, 0, 0.2);
    }
}

TEST(DrawDomainMap, CrossingsInRedWhereTheyAre) {
    // The two planes' line s = 0.3 on a 101 x 101 map of [-1, 1] x [-1, 1]: row 35.
    const SurfaceGrid a = SampleSurface(solidtest::SurfaceScene("r", "s", "0", -1, 1, -1, 1, 20, 20));
    const SurfaceGrid b = SampleSurface(solidtest::SurfaceScene("r", "s", "s-0.3", -1, 1, -1, 1, 20, 20));
    const CrossingReport report = FindCrossings(WeldSheet(a), WeldSheet(b));
    platform::Bitmap24 map(101, 101);
    DrawDomainMap(report, a, false, map);
    auto red = [&](int32_t x, int32_t y) {
        const uint8_t* pixel = map.ScanLine(y) + 3 * x;
        return pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60;
    };
    for (int32_t x = 2; x < 99; ++x) EXPECT_TRUE(red(x, 35) || red(x, 36)) << x;
    int32_t redElsewhere = 0;
    for (int32_t y = 0; y < 101; ++y)
        for (int32_t x = 0; x < 101; ++x) redElsewhere += (y < 34 || y > 37) && red(x, y);
    EXPECT_EQ(redElsewhere, 0);
}

}  // namespace

namespace {

TEST(DrawCrossingsOver, RedWhereTheCircleProjects) {
    const app::Scene scene = solidtest::ExampleScene("klein");
    const SurfaceGrid grid = SampleSurface(scene, 120, 120);
    const CrossingReport report = FindCrossings(WeldSheet(grid));
    platform::Bitmap24 picture(300, 300);
    DrawCrossingsOver(scene, report, picture);
    // The circle of crossing, projected with the same camera: its pixels, widened by two.
    graph3d::Camera camera;
    graph3d::PixelMap map;
    graph3d::SetWindow(map, 300, 300, scene.WinX1, scene.WinX2, scene.WinY1, scene.WinY2);
    graph3d::SetView(camera, scene.AlfaView, scene.BetaView, scene.Dist);
    std::vector<char> nearCircle(300 * 300, 0);
    for (int k = 0; k < 3600; ++k) {
        const double angle = 2 * kPi * k / 3600;
        Point3 onPlane;
        graph3d::CentralProjection(camera, Point3{3.9 * std::cos(angle), 3.9 * std::sin(angle), 0}, onPlane);
        double across = 0, up = 0;
        graph3d::ProjectPlane(camera, onPlane, across, up);
        const int32_t x = graph3d::PixelX(map, across), y = graph3d::PixelY(map, up);
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < 300 && y + dy < 300) nearCircle[(y + dy) * 300 + x + dx] = 1;
    }
    int32_t red = 0, astray = 0;
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            if (!(pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60)) continue;
            ++red;
            astray += !nearCircle[y * 300 + x];
        }
    EXPECT_GT(red, 300) << "the circle is drawn round";
    EXPECT_EQ(astray, 0);
}

}  // namespace

namespace {

TEST(FindPinchPoints, DinisCuspIsOneStretchAcrossTheDomain) {
    // Dini's surface folds back sharply along s = pi/2, for every r: one stretch.
    const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene("dini"), 100, 60);
    const std::vector<PinchPoint> pinches = FindPinchPoints(WeldSheet(grid));
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_NEAR(pinches[0].Low[0], grid.RMin, 0.2);
    EXPECT_NEAR(pinches[0].High[0], grid.RMax, 0.2);
    EXPECT_NEAR(pinches[0].Place[1], kPi / 2, 0.05);
}

// A place in a message: a remainder next to 0 of the sums that found it is written as 0,
// measured against the domain's span, so a small domain keeps its small values.
TEST(DomainPlaceText, ARemainderNextToZeroReadsZeroWithinItsDomain) {
    SurfaceGrid seam;
    seam.RMin = 0, seam.RMax = 6.2832, seam.SMin = 0, seam.SMax = 6.2832;
    EXPECT_EQ(DomainPlaceText({6.2832, 2e-14}, seam), "r = 6.28, s = 0");
    EXPECT_EQ(DomainPlaceText({-3e-12, 1.5}, seam), "r = 0, s = 1.5");
    EXPECT_EQ(DomainPlaceText({1e-6, 0.001}, seam), "r = 1e-06, s = 0.001");
    SurfaceGrid small;
    small.RMin = 0, small.RMax = 1e-11, small.SMin = -1e-11, small.SMax = 1e-11;
    EXPECT_EQ(DomainPlaceText({2e-12, -5e-12}, small), "r = 2e-12, s = -5e-12");
}

}  // namespace
