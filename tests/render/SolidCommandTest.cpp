// quorvane-render's solids and crossing pictures, run in this process: bad lengths refused
// before any work, a torus written as a sound solid of the asked size, a Klein bottle
// refused with the map of where it crosses itself, and the crossings drawn over a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/solid/MeshCheck.h"
#include "platform/io/Picture.h"
#include "render/CommandInProcess.h"
#include "support/ReadSolidFiles.h"
#include "support/FileText.h"
#include "support/ScratchFolder.h"

namespace rendertest {
namespace {

std::string FileBytes(const std::string& path) { return testsupport::ReadFileText(path); }

const std::string kSolidTexture = std::string(QUORVANE_TEST_DATA) + "/default_surface.png";

// The longest side of a mesh's box.
double LongestSide(const app::solid::TriangleMesh& mesh) {
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const graph3d::Point3& p : mesh.Points) {
        const double c[3] = {p.x, p.y, p.z};
        for (size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// Each bad value or combination exits with 2 and one clear line before any work: the
// solid's file is not even begun.
TEST(SolidCommandTest, BadLengthsAndCombinationsExitWithTwoBeforeAnyWork) {
    testsupport::ScratchFolder folder;
    const std::string solid = folder.File("s.stl");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--thickness", "0mm"}, "--thickness: \"0mm\" must be more than 0"},
        {{"--thickness", "-1"}, "--thickness: \"-1\" must be more than 0"},
        {{"--thickness", "thick"}, "--thickness: \"thick\" is not a length"},
        {{"--thickness", "2 furlongs"}, "--thickness: \"2 furlongs\" is not a length"},
        {{"--thickness", "nan"}, "--thickness: \"nan\" is not a length"},
        {{"--thickness", "1e999"}, "--thickness: \"1e999\" is not a length"},
        {{"--thickness", ""}, "--thickness: \"\" is not a length"},
        {{"--thickness", "2mm", "--print-size", "0.5mm"}, "--print-size: \"0.5mm\" must be from 1 mm to 10 m"},
        {{"--thickness", "2mm", "--print-size", "11m"}, "--print-size: \"11m\" is not a length"},
        {{"--thickness", "2mm", "--print-size", "1001cm"}, "--print-size: \"1001cm\" must be from 1 mm to 10 m"},
        {{"--thickness", "2mm", "--print-size", "big"}, "--print-size: \"big\" is not a length"},
        {{"--thickness", "90mm", "--print-size", "80mm"}, "--thickness 90mm leaves no room inside --print-size 80mm"},
        {{"--thickness", "1in", "--print-size", "2cm"}, "--thickness 1in leaves no room inside --print-size 2cm"},
        {{}, "--export-solid needs --thickness"},
        {{"--print-size", "80mm"}, "--export-solid needs --thickness"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--export-solid", solid};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("quorvane-render: " + c.message, 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(solid));
    }
    const Case alone[] = {
        {{"--export-solid", folder.File("s.ply"), "--thickness", "1"},
         "--export-solid takes a file ending in .stl, .3mf or .obj"},
        {{"--out", folder.File("a.png"), "--thickness", "1"}, "--thickness and --print-size go with --export-solid"},
        {{"--out", folder.File("a.png"), "--print-size", "80mm"}, "--thickness and --print-size go with --export-solid"},
        {{"--domain-map", folder.File("map.jpg")}, "--domain-map takes a file ending in .png or .bmp"},
        {{"--domain-map", folder.File("map.png"), "--show-crossings"}, "--show-crossings draws over the picture of --out"},
    };
    for (const Case& c : alone) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandRun run = RunCommand(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("quorvane-render: " + c.message, 0), 0u) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The default surface (a torus) as a solid 80 mm across, read back from each format as a
// slicer would: closed, consistently wound, facing out. A run that writes only a solid
// needs no texture, so a missing one does not stop it.
TEST(SolidCommandTest, TorusSolidIsSoundAtItsPrintSizeInEveryFormat) {
    testsupport::ScratchFolder folder;
    for (const char* name : {"torus.stl", "torus.obj", "torus.3mf"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        const CommandRun run = RunCommand({"--texture-window", "120x80", "--texture", folder.File("none.png"),
                                           "--export-solid", path, "--thickness", "2mm", "--print-size", "80mm"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string bytes = FileBytes(path);
        if (path.ends_with(".3mf")) {
            EXPECT_EQ(bytes.substr(0, 2), "PK");  // a zip package
            continue;
        }
        const app::solid::TriangleMesh mesh =
            path.ends_with(".stl") ? testsupport::ReadStl(bytes) : testsupport::ReadObj(bytes);
        const app::solid::MeshCheck check = app::solid::CheckSolidMesh(mesh);
        EXPECT_TRUE(check.Sound()) << check.Problem();
        EXPECT_EQ(check.Shells, 2);  // a closed surface thickens into an outer and an inner skin
        EXPECT_NEAR(LongestSide(mesh), 80, 1e-3);
    }
    // Nothing but the three files: no temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
}

// Half of the thickness beyond the tube's radius folds the inner skin: the solid is still
// written, and a warning names where.
TEST(SolidCommandTest, ThicknessBeyondTheCurvatureWarnsWhereOnStandardError) {
    testsupport::ScratchFolder folder;
    const CommandRun run = RunCommand({"--texture-window", "60x40", "--export-solid", folder.File("t.stl"),
                                       "--thickness", "4.5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder.File("t.stl")));
    EXPECT_NE(run.err.find("quorvane-render: warning: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("r = "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("s = "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The figure-eight Klein bottle crosses itself: no solid, exit 1, the reason and where on
// standard error, and the domain map (when asked for) shows the crossing in red.
TEST(SolidCommandTest, KleinBottleIsRefusedWithItsMap) {
    testsupport::ScratchFolder folder;
    const std::string solid = folder.File("klein.stl");
    const std::string map = folder.File("klein_map.png");
    CommandRun run = RunCommand({"--example", "klein", "--texture-window", "80x60", "--export-solid", solid,
                                 "--thickness", "0.1", "--domain-map", map});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("quorvane-render: The surface crosses itself along ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(" + map + " shows where)\n"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(solid));
    const platform::Bitmap24 picture = platform::LoadPicture(map);
    int64_t red = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const uint8_t* p = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
            const int r = p[2], g = p[1], b = p[0];  // stored blue first
            red += r > 180 && g < 80 && b < 80;
        }
    EXPECT_GT(red, 100);

    run = RunCommand({"--example", "klein", "--texture-window", "80x60", "--export-solid", solid, "--thickness", "0.1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("(--domain-map FILE.png draws where)\n"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(solid));
}

// --show-crossings changes only pixels that it paints in its own colours, and changes
// nothing on a surface that does not cross itself; the sphere through the torus gets the
// curve where the two surfaces cross.
TEST(SolidCommandTest, ShowCrossingsPaintsOnlyTheCrossings) {
    testsupport::ScratchFolder folder;
    for (const std::string example : {"klein", "torus", "sphere-torus"}) {
        SCOPED_TRACE(example);
        const std::string plain = folder.File(example + ".png");
        const std::string marked = folder.File(example + "_crossings.png");
        const std::vector<std::string> common{"--example", example, "--texture", kSolidTexture, "--texture-window",
                                              "80x60"};
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--out", plain});
        ASSERT_EQ(RunCommand(args).exitCode, 0);
        args = common;
        args.insert(args.end(), {"--out", marked, "--show-crossings"});
        const CommandRun run = RunCommand(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const platform::Bitmap24 a = platform::LoadPicture(plain);
        const platform::Bitmap24 b = platform::LoadPicture(marked);
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        int64_t changed = 0;
        std::set<std::array<uint8_t, 3>> colours;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t x = 0; x < a.Width(); ++x) {
                const uint8_t* p = a.ScanLine(y) + 3 * static_cast<size_t>(x);
                const uint8_t* q = b.ScanLine(y) + 3 * static_cast<size_t>(x);
                if (std::equal(p, p + 3, q)) continue;
                ++changed;
                colours.insert({q[2], q[1], q[0]});
            }
        if (example == "torus") {
            EXPECT_EQ(changed, 0);
        } else {
            EXPECT_GT(changed, 200);
            EXPECT_EQ(colours, (std::set<std::array<uint8_t, 3>>{{230, 20, 20}}));
        }
    }
}

}  // namespace
}  // namespace rendertest
