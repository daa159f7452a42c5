// Joining a sampled grid where the surface meets itself, and the slicer's check of a mesh.
#include <gtest/gtest.h>

#include "core/solid/Geometry.h"
#include "core/solid/MeshCheck.h"
#include "core/solid/Sheet.h"
#include "core/solid/SurfaceGrid.h"
#include "solid/SolidFixtures.h"

using namespace app::solid;

namespace {

// Closed surfaces, at the examples' own limits (which fall short of a whole period by
// 0.0032) and grids: the seams and poles must close.
TEST(WeldSheet, ClosedExamplesBecomeClosedOutwardMeshes) {
    for (const char* name : {"torus", "sphere", "ellipsoid"}) {
        SCOPED_TRACE(name);
        const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene(name));
        const Sheet sheet = WeldSheet(grid);
        const MeshCheck check = CheckSolidMesh(SheetMesh(sheet));
        EXPECT_TRUE(check.Sound()) << check.Problem();
        EXPECT_EQ(check.Shells, 1);
        EXPECT_EQ(check.OpenEdges, 0);
        EXPECT_EQ(check.DegenerateFaces, 0);
        EXPECT_GT(check.Volume, 0);
    }
}

TEST(WeldSheet, SphereVolumeAndPoleFans) {
    const SurfaceGrid grid = SampleSurface(solidtest::ExampleScene("sphere"), 120, 90);
    const Sheet sheet = WeldSheet(grid);
    // Every corner of the first and the last column (the poles) is one vertex each.
    for (int32_t j = 1; j <= grid.Rows; ++j) {
        EXPECT_EQ(sheet.VertexOf[grid.Index(0, j)], sheet.VertexOf[grid.Index(0, 0)]);
        EXPECT_EQ(sheet.VertexOf[grid.Index(grid.Columns, j)], sheet.VertexOf[grid.Index(grid.Columns, 0)]);
    }
    // A fan: one triangle per cell next to each pole, two elsewhere.
    EXPECT_EQ(sheet.Corners.size(), static_cast<size_t>(2 * grid.Columns * grid.Rows - 2 * grid.Rows));
    const MeshCheck check = CheckSolidMesh(SheetMesh(sheet));
    EXPECT_TRUE(check.Sound()) << check.Problem();
    const double ball = 4.0 / 3.0 * 3.14159265358979 * 125;
    EXPECT_NEAR(check.Volume, ball, ball * 0.01);
    // The normals all point to one side, along the grid's dX/dr x dX/ds, which for this
    // example is into the ball; the poles' too.
    for (size_t v = 0; v < sheet.Points.size(); ++v)
        EXPECT_LT(app::solid::DotOf(sheet.Normals[v], sheet.Points[v]), 0) << v;
}

TEST(WeldSheet, OpenSheetsStayOpenAndNeighboursStayApart) {
    // The Möbius strip's seam turns it over; its one border stays open.
    const Sheet moebius = WeldSheet(SampleSurface(solidtest::ExampleScene("moebius"), 40, 120));
    const MeshCheck strip = CheckSolidMesh(SheetMesh(moebius));
    EXPECT_EQ(strip.OpenEdges, 2 * 120);
    EXPECT_EQ(strip.OverusedEdges, 0);
    EXPECT_EQ(strip.SameDirectionEdges, 40) << "the seam joins the two ends turned over";
    EXPECT_EQ(strip.Shells, 1);
    // A saddle meets itself nowhere: nothing is joined, though its cells are long and thin.
    const SurfaceGrid saddleGrid = SampleSurface(solidtest::SurfaceScene("s", "r", "(s*s-r*r)/4", -3, 3, -0.5, 0.5, 30, 200));
    const Sheet saddle = WeldSheet(saddleGrid);
    EXPECT_EQ(saddle.Points.size(), saddleGrid.Points.size());
}

// The check on a tetrahedron, sound and with one fault at a time.
TEST(CheckSolidMesh, FindsEachFaultOfATetrahedron) {
    TriangleMesh sound;
    sound.Points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    sound.Triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    const MeshCheck good = CheckSolidMesh(sound);
    EXPECT_TRUE(good.Sound()) << good.Problem();
    EXPECT_NEAR(good.Volume, 1.0 / 6, 1e-9);

    struct Case {
        const char* what;
        void (*change)(TriangleMesh&);
        const char* problem;
    };
    const Case cases[] = {
        {"a face missing", [](TriangleMesh& m) { m.Triangles.pop_back(); }, "3 open edges"},
        {"a face turned", [](TriangleMesh& m) { std::swap(m.Triangles[3][1], m.Triangles[3][2]); },
         "3 edges between faces turned opposite ways"},
        {"all turned inward",
         [](TriangleMesh& m) {
             for (auto& t : m.Triangles) std::swap(t[1], t[2]);
         },
         "no enclosed volume"},
        {"a flat face", [](TriangleMesh& m) { m.Points[3] = {0.5, 0.5, 0}; }, "face without area"},
        {"a face twice", [](TriangleMesh& m) { m.Triangles.push_back(m.Triangles[0]); },
         "edges shared by more than two faces"},
        {"points one in floats", [](TriangleMesh& m) { m.Points.push_back({1 + 1e-12, 0, 0}); },
         "1 vertex on top of another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriangleMesh mesh = sound;
        c.change(mesh);
        const MeshCheck check = CheckSolidMesh(mesh);
        EXPECT_FALSE(check.Sound());
        EXPECT_NE(check.Problem().find(c.problem), std::string::npos) << check.Problem();
    }
}

TEST(SampleSurface, SaysWhichExpressionFailsAndWhere) {
    struct Case {
        app::Scene scene;
        const char* message;
    };
    const Case cases[] = {
        {solidtest::SurfaceScene("r", "s", "sqrt(r)", -1, 1, 0, 1), "z(r, s) has no value at r = -1, s = 0: "},
        {solidtest::SurfaceScene("sin(r", "s", "0", 0, 1, 0, 1), "x(r, s): "},
        {solidtest::SurfaceScene("r", "s", "0", 1, 1, 0, 1), "The limits of r are equal"},
    };
    for (const Case& c : cases) {
        try {
            SampleSurface(c.scene);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const platform::Error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
