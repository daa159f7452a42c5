// quorvane-render with a scene of several surfaces, run in this process: a mesh export
// writes every surface as its own part in each format (a hidden one as an empty part), and
// a solid holds every surface as its own part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/CommandInProcess.h"
#include "support/FileText.h"
#include "support/ScratchFolder.h"

namespace rendertest {
namespace {

std::string Bytes(const std::string& path) { return testsupport::ReadFileText(path); }

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

const std::string kTexture = std::string(QUORVANE_TEST_DATA) + "/default_surface.png";

// The sphere through a torus, its first surface (the torus) on a small grid; the sphere
// keeps the example's 200 x 150.
std::vector<std::string> SphereTorus(const std::vector<std::string>& more) {
    std::vector<std::string> args{"--example", "sphere-torus", "--texture", kTexture, "--texture-window", "60x40"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// How far a point lies from each of the example's surfaces: the torus of radii 4 and 2
// about the z axis, the sphere of radius 2.4 about (2, 3.46, 0.6).
double OffTorus(const float* p) {
    const double around = std::hypot(p[0], p[1]) - 4;
    return std::fabs(std::hypot(around, p[2]) - 2);
}
double OffSphere(const float* p) {
    return std::fabs(std::sqrt((p[0] - 2.0) * (p[0] - 2.0) + (p[1] - 3.46) * (p[1] - 3.46) +
                               (p[2] - 0.6) * (p[2] - 0.6)) -
                     2.4);
}

// Binary STL: each triangle's attribute word is its surface's number, and its corners lie
// on that surface. OBJ: an object, a material and a texture file per surface. PLY: the
// faces carry the surface's number.
TEST(SeveralSurfacesCommandTest, MeshExportWritesEverySurface) {
    testsupport::ScratchFolder folder;

    const std::string stlPath = folder.File("both.stl");
    CommandRun run = RunCommand(SphereTorus({"--export", stlPath}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string stl = Bytes(stlPath);
    ASSERT_GE(stl.size(), 84u);
    uint32_t triangles = 0;
    std::memcpy(&triangles, stl.data() + 80, 4);
    ASSERT_EQ(stl.size(), 84 + 50 * static_cast<std::size_t>(triangles));
    std::size_t ofSurface[3] = {0, 0, 0};
    double worst[3] = {0, 0, 0};
    for (std::size_t t = 0; t < triangles; ++t) {
        const char* record = stl.data() + 84 + 50 * t;
        uint16_t surface = 0;
        std::memcpy(&surface, record + 48, 2);
        ASSERT_TRUE(surface == 1 || surface == 2) << "triangle " << t << ": " << surface;
        // Surface 1's triangles all come before surface 2's.
        if (surface == 1) {
            ASSERT_EQ(ofSurface[2], 0u) << "triangle " << t;
        }
        ++ofSurface[surface];
        for (int corner = 0; corner < 3; ++corner) {
            float point[3];
            std::memcpy(point, record + 12 + 12 * corner, sizeof point);
            worst[surface] = std::max(worst[surface], surface == 1 ? OffTorus(point) : OffSphere(point));
        }
    }
    // About two triangles per cell of each grid.
    EXPECT_GT(ofSurface[1], 2u * 50 * 30);
    EXPECT_GT(ofSurface[2], 2u * 190 * 140);
    EXPECT_LT(worst[1], 1e-4);
    EXPECT_LT(worst[2], 1e-4);

    const std::string objPath = folder.File("both.obj");
    run = RunCommand(SphereTorus({"--export", objPath}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string obj = Bytes(objPath);
    EXPECT_EQ(Count(obj, "\no surface"), 2u);
    EXPECT_NE(obj.find("\no surface1\n"), std::string::npos);
    EXPECT_NE(obj.find("\no surface2\n"), std::string::npos);
    EXPECT_EQ(Count(obj, "\nf "), static_cast<std::size_t>(triangles));
    const std::string mtl = Bytes(folder.File("both.mtl"));
    EXPECT_NE(mtl.find("map_Kd both_texture.png\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("map_Kd both_texture2.png"), std::string::npos) << mtl;
    for (const char* texture : {"both_texture.png", "both_texture2.png"})
        EXPECT_EQ(Bytes(folder.File(texture)).compare(1, 3, "PNG"), 0) << texture;

    const std::string plyPath = folder.File("both.ply");
    run = RunCommand(SphereTorus({"--export", plyPath}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string ply = Bytes(plyPath);
    EXPECT_NE(ply.find("element face " + std::to_string(triangles) + "\n"), std::string::npos);
    EXPECT_NE(ply.find("property uchar surface\n"), std::string::npos);

    // The files and their companions only: no temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 6);
}

// A scene file that hides the torus exports the sphere alone, still as surface 2; with
// every surface hidden there is nothing to export, and it is said.
TEST(SeveralSurfacesCommandTest, AHiddenSurfaceIsAnEmptyPartOfTheExport) {
    testsupport::ScratchFolder folder;
    const std::string scene = folder.File("scene.json");
    ASSERT_EQ(RunCommand(SphereTorus({"--save-scene", scene})).exitCode, 0);
    const std::string saved = Bytes(scene);
    std::string text = saved;
    const std::size_t first = text.find('{', text.find("\"surfaces\": ["));
    ASSERT_NE(first, std::string::npos);
    text.insert(first + 1, "\"shown\": false, ");
    testsupport::WriteFileText(scene, text);

    const std::string stlPath = folder.File("sphere.stl");
    CommandRun run = RunCommand({"--scene", scene, "--export", stlPath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string stl = Bytes(stlPath);
    uint32_t triangles = 0;
    std::memcpy(&triangles, stl.data() + 80, 4);
    ASSERT_GT(triangles, 2u * 190 * 140);
    for (std::size_t t = 0; t < triangles; ++t) {
        uint16_t surface = 0;
        std::memcpy(&surface, stl.data() + 84 + 50 * t + 48, 2);
        ASSERT_EQ(surface, 2) << "triangle " << t;
    }

    // Only the surfaces have a member "x".
    text = saved;
    for (std::size_t at = text.find("\"x\": "); at != std::string::npos; at = text.find("\"x\": ", at + 20))
        text.insert(at, "\"shown\": false, ");
    testsupport::WriteFileText(scene, text);
    run = RunCommand({"--scene", scene, "--export", folder.File("none.stl")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Every surface is hidden"), std::string::npos) << run.err;
}

// The solid of a scene of several surfaces holds each surface's solid, with a warning that
// the sphere and the torus overlap; a third surface that crosses itself is refused with its
// number.
TEST(SeveralSurfacesCommandTest, SolidOfSeveralSurfacesHoldsEverySurface) {
    testsupport::ScratchFolder folder;
    const std::string solid = folder.File("both.obj");
    CommandRun run = RunCommand(SphereTorus({"--export-solid", solid, "--thickness", "0.5"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.rfind("quorvane-render: warning: Surfaces 1 and 2 cross each other, first near r = ", 0), 0u)
        << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    const std::string obj = Bytes(solid);
    EXPECT_EQ(Count(obj, "\no surface_"), 2u);
    EXPECT_NE(obj.find("\no surface_2\n"), std::string::npos);

    // A Klein bottle as the third surface.
    run = RunCommand(SphereTorus({"--surface", "--x", "(2+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*cos(s)", "--y",
                                  "(2+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*sin(s)", "--z",
                                  "sin(s/2)*sin(r)+cos(s/2)*sin(2*r)", "--r-min", "0", "--r-max", "2*pi", "--s-min",
                                  "0", "--s-max", "2*pi", "--texture-window", "60x60", "--export-solid",
                                  folder.File("three.stl"), "--thickness", "0.5"}));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("quorvane-render: Surface 3: The surface crosses itself along "), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("three.stl")));
}

}  // namespace
}  // namespace rendertest
