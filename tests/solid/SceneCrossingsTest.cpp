// Where the surfaces of a scene cross each other: the curve found on both surfaces, each
// surface's side of it on its own panel of the map, errors naming the surface.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "core/solid/Geometry.h"
#include "core/solid/SceneCrossings.h"
#include "core/solid/SolidExport.h"
#include "solid/SolidFixtures.h"

using namespace app::solid;
using graph3d::Point3;

namespace {

// surface as the scene's further surface, over its own limits and grid.
app::SceneSurface Further(const app::Scene& surface) {
    app::SceneSurface further;
    further.X = surface.X;
    further.Y = surface.Y;
    further.Z = surface.Z;
    further.RMin = surface.RMin;
    further.RMax = surface.RMax;
    further.SMin = surface.SMin;
    further.SMax = surface.SMax;
    further.TextureWidth = surface.TextureWidth;
    further.TextureHeight = surface.TextureHeight;
    return further;
}

bool Red(const platform::Bitmap24& map, int32_t x, int32_t y) {
    const uint8_t* pixel = map.ScanLine(y) + 3 * x;
    return pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60;
}

TEST(SceneCrossings, TwoPlanesOfASceneCrossAlongTheirLineOnBothPanels) {
    // z = 0 and the upright plane y = 0.3 meet along y = 0.3, z = 0: on the first at
    // s = 0.3, on the second (z = s) at s = 0.
    app::Scene scene = solidtest::SurfaceScene("r", "s", "0", -1, 1, -1, 1, 40, 40);
    scene.MoreSurfaces.push_back(Further(solidtest::SurfaceScene("r", "0.3", "s", -1, 1, -1, 1, 31, 29)));
    // Two panels of 101 x 101 with 6 pixels between them.
    const CrossingMap map = MapCrossings(scene, 101, 208);
    ASSERT_EQ(map.OwnCrossings.size(), 2u);
    EXPECT_FALSE(map.OwnCrossings[0].Crosses());
    EXPECT_FALSE(map.OwnCrossings[1].Crosses());
    ASSERT_EQ(map.Between.size(), 1u);
    const SurfacePairCrossings& pair = map.Between[0];
    EXPECT_EQ(pair.First, 0);
    EXPECT_EQ(pair.Second, 1);
    EXPECT_EQ(map.Report.Segments.size(), pair.Report.Segments.size());
    double covered = 0;
    for (const CrossingSegment& segment : pair.Report.Segments) {
        for (const Point3& p : {segment.From, segment.To}) {
            EXPECT_NEAR(p.y, 0.3, 1e-9);
            EXPECT_NEAR(p.z, 0, 1e-9);
        }
        EXPECT_NEAR(segment.FirstFrom[1], 0.3, 1e-9);
        EXPECT_NEAR(segment.SecondFrom[1], 0, 1e-9);
        EXPECT_NEAR(segment.FirstFrom[0], segment.SecondFrom[0], 1e-9);  // x = r on both
        covered += std::fabs(segment.To.x - segment.From.x);
    }
    EXPECT_NEAR(covered, 2.0, 1e-6) << "the whole line, once";
    EXPECT_EQ(map.Summary.rfind("Surface 1 crosses surface 2 along " +
                                    std::to_string(pair.Report.Segments.size()) + " segments, first near r = ",
                                0),
              0u)
        << map.Summary;

    // Panel 1 (rows 0 to 100): s = 0.3 is row 35; panel 2 (rows 107 to 207): s = 0 is row 157.
    ASSERT_EQ(map.Map.Width(), 101);
    ASSERT_EQ(map.Map.Height(), 208);
    for (int32_t x = 2; x < 99; ++x) {
        EXPECT_TRUE(Red(map.Map, x, 35) || Red(map.Map, x, 36)) << x;
        EXPECT_TRUE(Red(map.Map, x, 157) || Red(map.Map, x, 158)) << x;
    }
    int32_t redElsewhere = 0;
    for (int32_t y = 0; y < map.Map.Height(); ++y)
        for (int32_t x = 0; x < 101; ++x)
            redElsewhere += (y < 34 || (y > 37 && y < 156) || y > 159) && Red(map.Map, x, y);
    EXPECT_EQ(redElsewhere, 0);
}

TEST(SceneCrossings, TheSphereThroughTheTorusCrossesItOnBothSurfaces) {
    app::Scene scene = solidtest::ExampleScene("sphere-torus");
    scene.TextureWidth = 120;
    scene.TextureHeight = 80;
    scene.MoreSurfaces[0].TextureWidth = 80;
    scene.MoreSurfaces[0].TextureHeight = 60;
    const CrossingMap map = MapCrossings(scene);
    ASSERT_EQ(map.Between.size(), 1u);
    const CrossingReport& report = map.Between[0].Report;
    EXPECT_GT(report.Segments.size(), 100u);
    // Each end lies on the torus (tube of radius 2 round the circle of radius 4 about z)
    // and on the sphere of radius 2.4 about (2, 3.46, 0.6), within the grids' flatness.
    const Point3 centre{2, 3.46, 0.6};
    for (const CrossingSegment& segment : report.Segments)
        for (const Point3& p : {segment.From, segment.To}) {
            const double ring = std::hypot(p.x, p.y) - 4;
            EXPECT_NEAR(std::hypot(ring, p.z), 2, 0.02);
            EXPECT_NEAR(Distance(p, centre), 2.4, 0.02);
        }
    // Neither crosses itself; the map has a panel for each, the first after its grid.
    EXPECT_FALSE(map.OwnCrossings[0].Crosses());
    EXPECT_FALSE(map.OwnCrossings[1].Crosses());
    EXPECT_TRUE(map.Report.Pinches.empty());
    EXPECT_EQ(map.Map.Width(), 600);
    EXPECT_EQ(map.Map.Height(), 400 + 6 + 450);
}

TEST(SceneCrossings, ErrorsNameTheSurfaceAndStopEndsTheSearch) {
    app::Scene scene = solidtest::SurfaceScene("r", "s", "0", -1, 1, -1, 1, 20, 20);
    app::SceneSurface bad = Further(solidtest::SurfaceScene("r+", "s", "0", -1, 1, -1, 1, 20, 20));
    scene.MoreSurfaces.push_back(bad);
    try {
        MapCrossings(scene);
        FAIL() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Surface 2: x(r, s)", 0), 0u) << error.what();
    }
    scene.MoreSurfaces[0] = Further(solidtest::SurfaceScene("r", "s", "ln(r)", -1, 1, -1, 1, 20, 20));
    try {
        MapCrossings(scene);
        FAIL() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Surface 2: z(r, s) has no value at r = -1", 0), 0u)
            << error.what();
    }

    std::atomic<bool> stop{true};
    EXPECT_THROW(MapCrossings(solidtest::ExampleScene("sphere-torus"), 0, 0, &stop), SolidStopped);
    // A scene of one surface is mapped as before: no per-surface reports.
    const CrossingMap one = MapCrossings(solidtest::SurfaceScene("r", "s", "0", -1, 1, -1, 1, 20, 20));
    EXPECT_TRUE(one.OwnCrossings.empty());
    EXPECT_TRUE(one.Between.empty());
    EXPECT_EQ(one.Summary, "The surface does not cross itself");
}

}  // namespace
