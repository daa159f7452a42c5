// A solid of a scene of several surfaces: each surface a solid of its own, scaled together,
// as parts of the STL, objects of the OBJ and the 3MF; a surface that cannot be a solid is
// refused with its number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/solid/MeshCheck.h"
#include "core/solid/SceneCrossings.h"
#include "core/solid/SolidExport.h"
#include "core/solid/SolidFiles.h"
#include "solid/SolidFixtures.h"
#include "support/ReadSolidFiles.h"
#include "support/FileText.h"
#include "support/ScratchFolder.h"

using namespace app::solid;

namespace {

// scene with other's surface added after its own.
app::Scene WithSurface(app::Scene scene, const app::Scene& other) {
    app::SceneSurface surface;
    surface.X = other.X;
    surface.Y = other.Y;
    surface.Z = other.Z;
    surface.RMin = other.RMin;
    surface.RMax = other.RMax;
    surface.SMin = other.SMin;
    surface.SMax = other.SMax;
    surface.TextureWidth = other.TextureWidth;
    surface.TextureHeight = other.TextureHeight;
    scene.MoreSurfaces.push_back(surface);
    return scene;
}

app::Scene SmallTorus() {
    app::Scene torus = solidtest::ExampleScene("torus");
    torus.TextureWidth = 48;
    torus.TextureHeight = 24;
    return torus;
}

// A torus round the z axis and a sphere of radius 1 above it, apart: two shells each.
app::Scene TorusAndSphere() {
    const app::Scene torus = SmallTorus();
    const app::Scene sphere = solidtest::SurfaceScene("cos(r)*cos(s)", "sin(r)*cos(s)", "sin(s)+5", -3.14159265358979,
                                                      3.14159265358979, -1.5707963267949, 1.5707963267949, 30, 16);
    return WithSurface(torus, sphere);
}

// The triangles of the mesh's part index as a mesh of their own.
TriangleMesh PartOf(const TriangleMesh& mesh, size_t index) {
    const MeshPartEnd from = index == 0 ? MeshPartEnd{} : mesh.Parts[index - 1];
    const MeshPartEnd to = mesh.Parts[index];
    TriangleMesh part;
    part.Points.assign(mesh.Points.begin() + static_cast<std::ptrdiff_t>(from.Points),
                       mesh.Points.begin() + static_cast<std::ptrdiff_t>(to.Points));
    for (size_t t = from.Triangles; t < to.Triangles; ++t) {
        std::array<int32_t, 3> triangle = mesh.Triangles[t];
        for (int32_t& corner : triangle) corner -= static_cast<int32_t>(from.Points);
        part.Triangles.push_back(triangle);
    }
    return part;
}

TEST(SeveralSurfacesSolid, EachSurfaceIsASoundSolidOfItsOwnScaledTogether) {
    const app::Scene scene = TorusAndSphere();
    const BuiltSolid built = BuildSolid(scene, {"1mm", "80mm"});
    ASSERT_EQ(built.Mesh.Parts.size(), 2u);
    EXPECT_EQ(built.Result.Surfaces, 2);
    // The longest side of both together is the print size; the sphere stands above the torus.
    EXPECT_NEAR(std::max({built.Result.Size[0], built.Result.Size[1], built.Result.Size[2]}), 80, 1e-6);

    int64_t shells = 0;
    for (size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        // Each part is the solid its surface makes alone: as many triangles and shells.
        const BuiltSolid alone = BuildSolid(SurfaceAsScene(scene, index), {"1mm", "80mm"});
        const TriangleMesh part = PartOf(built.Mesh, index);
        EXPECT_EQ(static_cast<int64_t>(part.Triangles.size()), alone.Result.Triangles);
        const MeshCheck check = CheckSolidMesh(part);
        EXPECT_TRUE(check.Sound()) << check.Problem();
        EXPECT_EQ(check.Shells, 2);
        shells += check.Shells;
    }
    EXPECT_EQ(built.Result.Shells, shells);
    // Apart: nothing to warn of.
    EXPECT_TRUE(built.Result.Warnings.empty());
    EXPECT_EQ(built.Result.Triangles, static_cast<int64_t>(built.Mesh.Triangles.size()));
    EXPECT_EQ(built.Result.Triangles,
              static_cast<int64_t>(built.Mesh.Parts[1].Triangles));
}

// A sphere through the torus: each is a solid of its own, and the warning says they overlap.
TEST(SeveralSurfacesSolid, SurfacesThatCrossEachOtherAreWrittenWithAWarning) {
    const app::Scene sphere = solidtest::SurfaceScene("3*cos(r)*cos(s)", "3*sin(r)*cos(s)", "3*sin(s)",
                                                      -3.14159265358979, 3.14159265358979, -1.5707963267949,
                                                      1.5707963267949, 30, 16);
    const BuiltSolid built = BuildSolid(WithSurface(SmallTorus(), sphere), {"0.5mm", "80mm"});
    ASSERT_EQ(built.Mesh.Parts.size(), 2u);
    ASSERT_EQ(built.Result.Warnings.size(), 1u);
    EXPECT_EQ(built.Result.Warnings[0].rfind("Surfaces 1 and 2 cross each other, first near r = ", 0), 0u)
        << built.Result.Warnings[0];
    EXPECT_NE(built.Result.Warnings[0].find("their solids overlap"), std::string::npos);
}

TEST(SeveralSurfacesSolid, TheFilesHoldEverySurfaceAsItsOwnPart) {
    testsupport::ScratchFolder folder;
    const app::Scene scene = TorusAndSphere();
    const BuiltSolid built = BuildSolid(scene, {"1mm", "80mm"});
    const size_t firstTriangles = built.Mesh.Parts[0].Triangles;

    // The STL: one file of all four shells, sound as a whole.
    const SolidResult result = ExportSolid(scene, folder.File("both.stl"), {"1mm", "80mm"});
    const MeshCheck stl = CheckSolidMesh(testsupport::ReadStl(testsupport::ReadFileText(folder.File("both.stl"))));
    EXPECT_TRUE(stl.Sound()) << stl.Problem();
    EXPECT_EQ(stl.Shells, 4);
    EXPECT_EQ(stl.Triangles, result.Triangles);

    // The OBJ: an object per surface, each with its own points and faces.
    ExportSolid(scene, folder.File("both.obj"), {"1mm", "80mm"});
    const std::string obj = testsupport::ReadFileText(folder.File("both.obj"));
    const size_t first = obj.find("o surface_1\n");
    const size_t second = obj.find("o surface_2\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_LT(first, second);
    EXPECT_EQ(obj.find("o surface_3"), std::string::npos);
    const TriangleMesh fromObj = testsupport::ReadObj(obj);
    EXPECT_EQ(testsupport::ReadObj(obj.substr(0, second)).Triangles.size(), firstTriangles);
    EXPECT_EQ(static_cast<int64_t>(fromObj.Triangles.size()), result.Triangles);
    const MeshCheck objCheck = CheckSolidMesh(fromObj);
    EXPECT_TRUE(objCheck.Sound()) << objCheck.Problem();
    EXPECT_EQ(objCheck.Shells, 4);

    // The 3MF is checked object by object in the admesh test (it is a zip archive); here it
    // is written whole.
    ExportSolid(scene, folder.File("both.3mf"), {"1mm", "80mm"});
    EXPECT_EQ(testsupport::ReadFileText(folder.File("both.3mf")).rfind("PK", 0), 0u);
}

TEST(SeveralSurfacesSolid, ASurfaceThatCannotBeASolidIsRefusedWithItsNumber) {
    testsupport::ScratchFolder folder;
    app::Scene klein = solidtest::ExampleScene("klein");
    klein.TextureWidth = 80;
    klein.TextureHeight = 80;
    const app::Scene torusAndKlein = WithSurface(TorusAndSphere(), klein);
    try {
        ExportSolid(torusAndKlein, folder.File("three.stl"), {"1mm", "80mm"});
        ADD_FAILURE() << "a scene with a Klein bottle was written";
    } catch (const SurfaceCrossesItself& refusal) {
        EXPECT_EQ(std::string(refusal.what()).rfind("Surface 3: The surface crosses itself along ", 0), 0u)
            << refusal.what();
        EXPECT_EQ(refusal.Surface(), 2u);
        EXPECT_FALSE(refusal.Crossings().Report.Segments.empty());
        EXPECT_FALSE(refusal.Map().Empty());
    }

    // Other faults of one surface are named the same way.
    struct Case {
        app::Scene second;
        const char* start;
    };
    const Case cases[] = {
        {solidtest::SurfaceScene("r", "s", "ln(r)", -1, 1, 0, 1, 8, 8), "Surface 2: "},
        {solidtest::SurfaceScene("r", "0", "0", 0, 1, 0, 1, 5, 5),
         "Surface 2: The surface has no area (it is a point or a curve)"},
    };
    for (const Case& c : cases) {
        const app::Scene scene = WithSurface(SmallTorus(), c.second);
        try {
            ExportSolid(scene, folder.File("two.stl"), {"1mm", "80mm"});
            ADD_FAILURE() << "written: " << c.start;
        } catch (const platform::Error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.start, 0), 0u) << error.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// A hidden surface is left out of the solid as it is left out of the picture: a hidden Klein
// bottle does not stop the others, and the warnings keep the shown surfaces' numbers. With
// every surface hidden there is nothing to make a solid of, and it is said.
TEST(SeveralSurfacesSolid, AHiddenSurfaceIsLeftOut) {
    app::Scene klein = solidtest::ExampleScene("klein");
    klein.TextureWidth = 80;
    klein.TextureHeight = 80;
    app::Scene scene = WithSurface(TorusAndSphere(), klein);
    scene.MoreSurfaces.back().Shown = false;
    const BuiltSolid built = BuildSolid(scene, {"1mm", "80mm"});
    const BuiltSolid shown = BuildSolid(TorusAndSphere(), {"1mm", "80mm"});
    ASSERT_EQ(built.Mesh.Parts.size(), 2u);
    EXPECT_EQ(built.Result.Surfaces, 2);
    EXPECT_EQ(built.Result.Triangles, shown.Result.Triangles);

    // The torus hidden: the sphere alone, as one solid.
    scene = TorusAndSphere();
    scene.Shown = false;
    const BuiltSolid sphere = BuildSolid(scene, {"1mm", "80mm"});
    EXPECT_EQ(sphere.Result.Surfaces, 1);
    EXPECT_EQ(sphere.Result.Triangles, static_cast<int64_t>(shown.Mesh.Parts[1].Triangles - shown.Mesh.Parts[0].Triangles));

    scene.MoreSurfaces.front().Shown = false;
    try {
        BuildSolid(scene, {"1mm", "80mm"});
        ADD_FAILURE() << "a solid was made of hidden surfaces";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Every surface is hidden: there is nothing to make a solid of");
    }
}

}  // namespace
