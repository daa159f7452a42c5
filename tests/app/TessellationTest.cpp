// The walk over the surface: how many cells it makes, which texels it reads, the shade
// factors, the depth keys and the gauge.
#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "AppHarness.h"
#include "core/render/EvaluationWorker.h"
#include "core/render/Walk.h"
#include "core/render/WalkCell.h"
#include "core/raster/Camera.h"
#include "platform/base/Error.h"

namespace apptest {
namespace {

using graph3d::Point3;

// The walk alone, set up as a render sets it up: steps from the grid, light from straight
// above, the eye at the origin unless a test moves it.
class WalkRig {
public:
    explicit WalkRig(const char* x = "sin(r)*(4+2*cos(s))", const char* y = "cos(r)*(4+2*cos(s))",
                     const char* z = "2*sin(s)") {
        graph3d::ErrorText error;
        graph3d::CompileExpression(x, programs.X, error);
        graph3d::CompileExpression(y, programs.Y, error);
        graph3d::CompileExpression(z, programs.Z, error);
        EXPECT_TRUE(error.Empty());
        lightDir = {0, 0, 1};
    }

    // The text of the error that ended the walk, "" when it ran to its end.
    std::string Walk(double rMin, double rMax, double sMin, double sMax, int width, int height,
                     const platform::Bitmap24& texture, app::RenderObserver* observer = nullptr) {
        return Run(rMin, rMax, sMin, sMax, width, height, texture, observer).ErrorText();
    }
    app::WalkOutcome Run(double rMin, double rMax, double sMin, double sMax, int width, int height,
                         const platform::Bitmap24& texture, app::RenderObserver* observer = nullptr) {
        mesh.PatchCount = 1;
        app::WalkInput input;
        input.Programs = &programs;
        input.Texture = &texture;
        input.Width = width;
        input.Height = height;
        input.CellTarget = width * height;
        input.R = app::ParamRange{rMin, rMax, app::GridStep(rMin, rMax, width)};
        input.S = app::ParamRange{sMin, sMax, app::GridStep(sMin, sMax, height)};
        input.Eye = eye;
        input.LightDir = lightDir;
        input.Observer = observer;
        return app::WalkSurface(input, mesh, *buffers, worker);
    }

    const app::SurfacePatch& Record(int32_t i) const { return mesh.PatchList[i]; }

    Point3 eye;
    Point3 lightDir;
    app::SurfacePrograms programs;
    app::SurfaceMesh mesh;
    std::unique_ptr<app::WalkBuffers, app::WalkBuffersDeleter> buffers = app::MakeWalkBuffers();
    app::EvaluationWorker worker;
};

TEST(Walk, CellCountsFollowTheRoundingOfTheSteps) {
    const platform::Bitmap24 texture = CoordinatePicture(720, 600);
    struct Case {
        double min, max;
        int width, height;
        int32_t records;
    };
    const Case cases[] = {
        {-3.14, 3.14, 461, 304, 462 * 305},
        {-3.14, 3.14, 720, 600, 432000},  // fills PatchList exactly
        {0, 1, 100, 100, 10000},          // rounding decides against the last column and cell
        {1, 0, 10, 10, 1},                // negative steps: one column of one cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        WalkRig rig;
        EXPECT_EQ(rig.Walk(c.min, c.max, c.min, c.max, c.width, c.height, texture), "");
        EXPECT_EQ(rig.mesh.Records(), c.records);
    }
}

TEST(Walk, TexelCountersWrapBeforeTheFarEdges) {
    // 10 by 10 over -3.14..3.14 walks 11 columns of 11 cells.
    WalkRig rig;
    ASSERT_EQ(rig.Walk(-3.14, 3.14, -3.14, 3.14, 10, 10, CoordinatePicture(10, 10)), "");
    ASSERT_EQ(rig.mesh.Records(), 121);
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
    for (int k = 0; k < 11; ++k) {
        for (int j = 0; j < 11; ++j) {
            const app::SurfacePatch& patch = rig.Record(1 + 11 * k + j);
            const uint8_t column = static_cast<uint8_t>(expected[k]);
            const uint8_t row = static_cast<uint8_t>(expected[j]);
            ASSERT_EQ(patch.Texel0, (app::TexelColour{column, row, 7})) << k << "," << j;
            ASSERT_EQ(patch.Texel1, (app::TexelColour{column, uint8_t(row + 1), 7}));
            ASSERT_EQ(patch.Texel2, (app::TexelColour{uint8_t(column + 1), uint8_t(row + 1), 7}));
            ASSERT_EQ(patch.Texel3, (app::TexelColour{uint8_t(column + 1), row, 7}));
        }
    }
}

TEST(Walk, CornersGoRoundTheCellAndKeysUseTheSumWithTheEye) {
    // x = r, y = s, z = 0: every corner shows its own parameters.
    WalkRig rig("r", "s", "0");
    rig.eye = {1, 2, 3};
    ASSERT_EQ(rig.Walk(0, 1, 0, 1, 3, 3, CoordinatePicture(3, 3)), "");
    const app::SurfacePatch& first = rig.Record(1);
    EXPECT_EQ(first.P0, (Point3{0, 0, 0}));
    EXPECT_EQ(first.P1, (Point3{0, 0.5, 0}));
    EXPECT_EQ(first.P2, (Point3{0.5, 0.5, 0}));
    EXPECT_EQ(first.P3, (Point3{0.5, 0, 0}));
    EXPECT_EQ(first.DepthKey, 14.0f);  // |(1,2,3) + (0,0,0)|^2
    // The normal dX/dr x dX/ds = (0, 0, 1) points along the light: no light falls on it.
    EXPECT_EQ(first.Shade0, 0.0f);
    EXPECT_EQ(first.Shade2, 0.0f);
    rig.lightDir = {0, 0, -1};
    ASSERT_EQ(rig.Walk(0, 1, 0, 1, 3, 3, CoordinatePicture(3, 3)), "");
    EXPECT_EQ(rig.Record(1).Shade0, 1.0f);
    EXPECT_EQ(rig.Record(1).Shade1, 1.0f);
    EXPECT_EQ(rig.Record(1).Shade2, 1.0f);
    EXPECT_EQ(rig.Record(1).Shade3, 1.0f);
}

TEST(Walk, DepthKeyIsTheSquaredLengthOfTheSum) {
    // The eye of the panel's first view values; the difference would give 46.
    graph3d::Camera camera;
    graph3d::SetView(camera, 60, 30, 10);
    EXPECT_NEAR(app::DepthKeyOf(camera.Eye, {0, 6, 0}), 226.0f, 1e-4f);
    EXPECT_EQ(app::DepthKeyOf({1, 2, 3}, {-1, -2, -3}), 0.0f);
    EXPECT_THROW(app::DepthKeyOf({1e300, 0, 0}, {0, 0, 0}), platform::FloatError);
}

TEST(Walk, ShadeFactorCases) {
    const Point3 a{-1, 0, 0}, b{0, 0, 0}, c{0, -1, 0};
    EXPECT_EQ(app::ShadeFactor(a, b, c, Point3{0, 0, 1}), 0.0f);
    EXPECT_EQ(app::ShadeFactor(a, b, c, Point3{0, 0, -1}), 1.0f);
    // Halfway between the normal's direction and the plane.
    EXPECT_NEAR(app::ShadeFactor(a, b, c, Point3{0, 1, -1}), 0.70710678f, 1e-7f);
    // Coinciding points: no normal, no light.
    EXPECT_EQ(app::ShadeFactor(b, b, b, Point3{0, 0, -1}), 0.0f);
}

// The walk shades with the light's length worked out once: the same value for every
// triangle and light, either side lit, and where the light's length faults (components near
// the largest double) each shade faults as before, while a normal too short still gives 0
// first.
TEST(Walk, ShadingWithTheLightsLengthWorkedOutOnceIsTheSame) {
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    const Point3 lights[] = {graph3d::LightDirection(30, 30), graph3d::LightDirection(-170, 85),
                             Point3{0, 1, -1}, Point3{3, -4, 12}, Point3{1e-30, 0, 0}};
    for (const Point3& light : lights) {
        for (bool bothSides : {false, true}) {
            const app::ShadeLight once = app::ShadeLightOf(light, bothSides);
            ASSERT_TRUE(once.LengthKnown);
            for (int i = 0; i < 2000; ++i) {
                const Point3 a{coordinate(random), coordinate(random), coordinate(random)};
                const Point3 b{coordinate(random), coordinate(random), coordinate(random)};
                const Point3 c = i % 50 == 0 ? b : Point3{coordinate(random), coordinate(random), coordinate(random)};
                const float expected = app::ShadeFactor(a, b, c, light, bothSides);
                const float shade = app::ShadeFactor(a, b, c, once);
                ASSERT_EQ(std::memcmp(&shade, &expected, sizeof shade), 0) << i;
            }
        }
    }
    const Point3 huge{1.7e308, 1.7e308, 0};
    const app::ShadeLight unknown = app::ShadeLightOf(huge, false);
    EXPECT_FALSE(unknown.LengthKnown);
    const Point3 a{-1, 0, 0}, b{0, 0, 0}, c{0, -1, 0};
    EXPECT_THROW(app::ShadeFactor(a, b, c, huge, false), platform::FloatError);
    EXPECT_THROW(app::ShadeFactor(a, b, c, unknown), platform::FloatError);
    EXPECT_EQ(app::ShadeFactor(b, b, b, unknown), 0.0f);
}

// The walk shades a cell's four corners at once, partly in 64-bit arithmetic where that gives
// the same float: each shade must be ShadeFactor's bit for bit, and the cell must raise
// exactly when one of the four would. Points of every scale (normals near the 1e-25 cut,
// products beyond the range), coinciding points, and cosines set right beside the points
// halfway between two floats, where the quick form must leave the shade to the careful one.
TEST(Walk, ShadingACellAtOnceGivesEveryCornersShadeOrRaises) {
    using app::walk::kPointsPerCell;
    std::mt19937_64 random(47);
    std::uniform_real_distribution<double> unit(-1, 1);
    const Point3 lights[] = {graph3d::LightDirection(30, 30), Point3{0, 0, -1},
                             Point3{3, -4, 12}, Point3{1e-30, 0, 0}, Point3{1e200, -1e200, 0}};
    const double scales[] = {1e-200, 1e-30, 1e-13, 1e-6, 1, 1e3, 1e150, 1e155, 1e300};
    // Cosines halfway between two floats, met by a normal (a, 0, -b) against the light
    // (0, 0, -1): its first shade's corners are placed to make that normal.
    const double halfways[] = {0.5 + 0x1p-25, 0.75 - 0x1p-25, 0.9 + 0x1p-25, 0x1p-20 + 0x1p-45};
    int compared = 0;
    int raised = 0;
    auto check = [&](const Point3 (&points)[kPointsPerCell], const Point3& lightDirection,
                     bool bothSides) {
        const app::ShadeLight light = app::ShadeLightOf(lightDirection, bothSides);
        if (!light.LengthKnown) return;
        constexpr int kShaded[4] = {app::walk::kAuxB, app::walk::kAuxA2, app::walk::kP3,
                                    app::walk::kAuxA3};
        float expected[4];
        bool expectRaise = false;
        for (int k = 0; k < 4; ++k) {
            const app::walk::PointRole& role = app::walk::kPointRoles[kShaded[k]];
            try {
                expected[k] = app::ShadeFactor(points[role.A], points[role.B], points[role.C],
                                               lightDirection, bothSides);
            } catch (const platform::FloatError&) {
                expectRaise = true;
            }
        }
        app::SurfacePatch patch;
        bool didRaise = false;
        try {
            app::walk::ShadeCell(points, light, patch);
        } catch (const platform::FloatError&) {
            didRaise = true;
        }
        ASSERT_EQ(didRaise, expectRaise);
        if (didRaise) {
            ++raised;
            return;
        }
        const float shades[4] = {patch.Shade0, patch.Shade1, patch.Shade2, patch.Shade3};
        ASSERT_EQ(std::memcmp(shades, expected, sizeof shades), 0)
            << shades[0] << " " << expected[0] << " " << shades[1] << " " << expected[1] << " "
            << shades[2] << " " << expected[2] << " " << shades[3] << " " << expected[3];
        ++compared;
    };
    for (double scale : scales) {
        for (int i = 0; i < 4000; ++i) {
            Point3 points[kPointsPerCell];
            for (Point3& point : points)
                point = Point3{scale * unit(random), scale * unit(random), scale * unit(random)};
            if (i % 40 == 0) points[app::walk::kP1] = points[app::walk::kP0];
            if (i % 97 == 0) points[app::walk::kP3] = points[app::walk::kP2] = points[app::walk::kP1];
            for (const Point3& light : lights) check(points, light, i % 2 == 0);
        }
    }
    for (double half : halfways) {
        for (int step = -300; step <= 300; ++step) {
            Point3 points[kPointsPerCell];
            for (Point3& point : points) point = Point3{unit(random), unit(random), unit(random)};
            // u = A - B = (0, 1, 0) and v = C - B = (b, 0, a) make the normal (a, 0, -b).
            const double a = std::nextafter(std::sqrt(1 - half * half), 0.0) + step * 0x1p-60;
            points[app::walk::kP0] = Point3{0, 0, 0};
            points[app::walk::kAuxA1] = Point3{0, 1, 0};
            points[app::walk::kAuxB] = Point3{half, 0, a};
            check(points, Point3{0, 0, -1}, step % 2 == 0);
        }
    }
    // Normals (c, 0, -b) of random directions and lengths a few places either side of the
    // cut, where the length's square root in 64 bits may round the other way.
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    for (int i = 0; i < 400; ++i) {
        const double theta = angle(random);
        for (int k = -12; k <= 12; ++k) {
            const double length = 1e-25 * (1 + k * 0x1p-52);
            Point3 points[kPointsPerCell];
            for (Point3& point : points) point = Point3{unit(random), unit(random), unit(random)};
            points[app::walk::kP0] = Point3{0, 0, 0};
            points[app::walk::kAuxA1] = Point3{0, 1, 0};
            points[app::walk::kAuxB] =
                Point3{length * std::sin(theta), 0, length * std::cos(theta)};
            check(points, Point3{0.6, 0, -0.8}, k % 2 == 0);
        }
    }
    // Every kind met: shades compared and cells that raise.
    EXPECT_GT(compared, 100000);
    EXPECT_GT(raised, 1000);
}

TEST(Walk, ProgressFollowsEveryRecordAndMayRunPastAHundred) {
    struct Case {
        double min, max;
        int size;
        size_t records;
        int32_t last;
    };
    const Case cases[] = {
        {-3.14, 3.14, 10, 121, 122},  // 121 cells for N = 100: the last record makes 122
        {0, 1, 10, 100, 101},         // 100 cells of N = 100: PatchCount ends at 101
        {0, 1, 100, 10000, 100},      // 10001 x 100 / 10000, truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testsupport::RecordingObserver observer;
        WalkRig rig;
        ASSERT_EQ(rig.Walk(c.min, c.max, c.min, c.max, c.size, c.size,
                           CoordinatePicture(c.size, c.size), &observer),
                  "");
        ASSERT_EQ(observer.progress.size(), c.records);
        EXPECT_EQ(observer.progress.back(), c.last);
        for (size_t i = 1; i < observer.progress.size(); ++i)
            ASSERT_LE(observer.progress[i - 1], observer.progress[i]) << i;
        // The walk only moves the gauge; showing and hiding it is the render's.
        EXPECT_TRUE(observer.shown.empty());
        EXPECT_TRUE(observer.repaints.empty());
    }
}

TEST(Walk, EveryEvaluationIsChecked) {
    // r and s from 0 over steps of 0.25, all exact. Each expression divides by zero at one
    // point only, which the first cell meets in one of the evaluations that are not the
    // cell's own corner or its two lower neighbours. The walk ends in that first cell; a
    // walk that looked only at those three would meet the point again in a later cell.
    struct Case {
        const char* x;
        const char* point;
    };
    const Case cases[] = {
        {"1/(sqr(r)+sqr(s-0.25))", "P1 (0, 0.25)"},
        {"1/(sqr(r+0.25)+sqr(s-0.25))", "second neighbour (-0.25, 0.25)"},
        {"1/(sqr(r-0.25)+sqr(s-0.25))", "P2 (0.25, 0.25)"},
        {"1/(sqr(r-0.25)+sqr(s))", "P3 (0.25, 0)"},
        {"1/(sqr(r-0.25)+sqr(s+0.25))", "third neighbour (0.25, -0.25)"},
        {"1/(sqr(r+0.25)+sqr(s))", "first neighbour (-0.25, 0)"},
        {"1/(sqr(r)+sqr(s+0.25))", "lower neighbour (0, -0.25)"},
    };
    const platform::Bitmap24 texture = CoordinatePicture(5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        WalkRig rig(c.x, "0", "0");
        EXPECT_EQ(rig.Walk(0, 1, 0, 1, 5, 5, texture), graph3d::ErrorTextOf(graph3d::kDivisionByZero));
        EXPECT_EQ(rig.mesh.PatchCount, 1);
    }
    // y and z are checked as well.
    WalkRig onY("0", "1/(sqr(r-0.25)+sqr(s))", "0");
    EXPECT_EQ(onY.Walk(0, 1, 0, 1, 5, 5, texture), graph3d::ErrorTextOf(graph3d::kDivisionByZero));
    WalkRig onZ("0", "0", "ln(r+0.5)");
    EXPECT_EQ(onZ.Walk(-0.25, 1, 0, 1, 6, 5, texture), graph3d::ErrorTextOf(graph3d::kLogArgument));
    EXPECT_EQ(onZ.mesh.PatchCount, 1);
}

TEST(Walk, TwoWalksFillTheSameRecords) {
    const platform::Bitmap24 texture = CoordinatePicture(50, 40);
    WalkRig rig;
    ASSERT_EQ(rig.Walk(-3.14, 3.14, -3.14, 3.14, 50, 40, texture), "");
    const int32_t count = rig.mesh.Records();
    std::vector<app::SurfacePatch> first(rig.mesh.PatchList + 1,
                                         rig.mesh.PatchList + rig.mesh.PatchCount);
    ASSERT_EQ(rig.Walk(-3.14, 3.14, -3.14, 3.14, 50, 40, texture), "");
    ASSERT_EQ(rig.mesh.Records(), count);
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(std::memcmp(&first[i], &rig.mesh.PatchList[i + 1], sizeof(app::SurfacePatch)), 0)
            << i;
}

TEST(Walk, StopsBeforeWritingPastTheList) {
    // A 720 by 601 image needs at least 720 columns of 601 cells, 432,720 records.
    WalkRig rig("0", "0", "0");
    EXPECT_EQ(rig.Walk(-3.14, 3.14, -3.14, 3.14, 720, 601, CoordinatePicture(720, 601)),
                 app::kTextTooManyCells);
    EXPECT_EQ(rig.mesh.PatchCount, app::MaxPatches + 1);
    // A walk whose positions cannot move, its steps lost in the rounding, ends the same way.
    EXPECT_EQ(rig.Walk(1e20, 1e20 + 1e4, 0, 1, 100, 100, CoordinatePicture(100, 100)),
                 app::kTextTooManyCells);
    EXPECT_EQ(rig.mesh.PatchCount, app::MaxPatches + 1);
}

TEST(Walk, TexelOutsideThePictureRaisesTheScanLineError) {
    WalkRig rig;
    struct Case {
        int width, height;
    };
    // A picture narrower, then one lower than the texture window.
    for (const Case& c : {Case{9, 10}, Case{10, 9}}) {
        const app::WalkOutcome outcome =
            rig.Run(-3.14, 3.14, -3.14, 3.14, 10, 10, CoordinatePicture(c.width, c.height));
        EXPECT_EQ(outcome.End, app::WalkEnd::Faulted) << c.width << " by " << c.height;
        EXPECT_EQ(outcome.FaultText, platform::kScanLineText);
        EXPECT_FALSE(outcome.FloatFault);
    }
    EXPECT_THROW(app::GetTexel(CoordinatePicture(3, 3), -1, 0), platform::Error);
    EXPECT_EQ(app::GetTexel(CoordinatePicture(3, 3), 2, 1), (app::TexelColour{2, 1, 7}));
}

TEST(Walk, GridStepDividesByCellsLessOne) {
    EXPECT_EQ(app::GridStep(0, 1, 5), 0.25);
    EXPECT_EQ(app::GridStep(1, 0, 5), -0.25);
    try {
        app::GridStep(0, 1, 1);
        ADD_FAILURE();
    } catch (const platform::FloatError& e) {
        EXPECT_STREQ(e.what(), platform::kDivisionByZeroText);
    }
    try {
        app::GridStep(2, 2, 1);
        ADD_FAILURE();
    } catch (const platform::FloatError& e) {
        EXPECT_STREQ(e.what(), platform::kInvalidOperationText);
    }
}

}  // namespace
}  // namespace apptest
