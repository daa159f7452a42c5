// Sheets made into solids: closed, turned out, one piece where the sheet is one-sided.
#include <gtest/gtest.h>

#include "core/solid/MeshCheck.h"
#include "core/solid/Thicken.h"
#include "solid/SolidFixtures.h"

using namespace app::solid;

namespace {

struct Expected {
    const char* name;
    app::Scene scene;
    double thickness;
    int64_t shells;
};

TEST(ThickenSheet, EverySheetBecomesASoundSolid) {
    const Expected cases[] = {
        // One-sided: the two offsets are one surface, so one closed piece.
        {"moebius", solidtest::ExampleScene("moebius"), 0.2, 1},
        // Closed: an outside and an inside (a hollow shell).
        {"torus", solidtest::ExampleScene("torus"), 0.3, 2},
        {"sphere", solidtest::ExampleScene("sphere"), 0.3, 2},
        // Open and two-sided: one slab with walls round its border.
        {"saddle", solidtest::SurfaceScene("s", "r", "(s*s-r*r)/4", -3, 3, -3, 3), 0.2, 1},
        // Closed round s, open along r: a tube with walls at both ends.
        {"tube", solidtest::SurfaceScene("cos(s)", "sin(s)", "r", 0, 2, 0, 6.2832), 0.1, 1},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceGrid grid = SampleSurface(c.scene);
        const Sheet sheet = WeldSheet(grid);
        const TriangleMesh solid = ThickenSheet(sheet, c.thickness);
        const MeshCheck check = CheckSolidMesh(solid);
        EXPECT_TRUE(check.Sound()) << check.Problem();
        EXPECT_EQ(check.Shells, c.shells);
    }
}

TEST(ThickenSheet, VolumeIsAreaTimesThickness) {
    // A unit square sheet, 0.1 thick.
    const Sheet sheet = WeldSheet(SampleSurface(solidtest::SurfaceScene("r", "s", "0", 0, 1, 0, 1, 10, 10)));
    const MeshCheck check = CheckSolidMesh(ThickenSheet(sheet, 0.1));
    EXPECT_TRUE(check.Sound()) << check.Problem();
    EXPECT_NEAR(check.Volume, 0.1, 1e-6) << "read in 32-bit floats";
    // The torus shell: area 4 pi^2 R a times the thickness.
    const Sheet torus = WeldSheet(SampleSurface(solidtest::ExampleScene("torus")));
    const MeshCheck shell = CheckSolidMesh(ThickenSheet(torus, 0.2));
    const double expected = 4 * 3.14159265358979 * 3.14159265358979 * 4 * 2 * 0.2;
    EXPECT_NEAR(shell.Volume, expected, expected * 0.01);
}

TEST(TightestPlace, FindsWhereTheSurfaceCurvesTighterThanTheOffset) {
    // The torus's tube has radius 2: tightest on its inside, where the ring's radius 2
    // bends the other way too; nowhere tighter than 2 * 2 / 3 or so, and not below 1.
    const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene("torus"), 200, 120);
    const Sheet sheet = WeldSheet(grid);
    const TightPlace loose = TightestPlace(sheet, 1.0);
    EXPECT_EQ(loose.Count, 0);
    EXPECT_NEAR(loose.Radius, 2.0, 0.1);
    const TightPlace tight = TightestPlace(sheet, 2.5);
    EXPECT_GT(tight.Count, 0);
    // The tube's circles lie along s: every place is as tight.
    EXPECT_GE(tight.S, -3.14);
    EXPECT_LE(tight.S, 3.14);
}

}  // namespace
