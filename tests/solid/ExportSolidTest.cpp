// A solid written for a printer: the options as typed, the files, the refusal of a surface
// that crosses itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "core/solid/MeshCheck.h"
#include "core/solid/SolidExport.h"
#include "core/solid/SolidFiles.h"
#include "core/solid/SolidUnits.h"
#include "solid/SolidFixtures.h"
#include "support/ReadSolidFiles.h"
#include "support/ScratchFolder.h"

using namespace app::solid;

namespace {

// Reads the whole file in binary mode, so STL and 3MF bytes come back unchanged for comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using testsupport::ReadStl;

// A thickness with no unit stays in the surface's units; with mm, cm or in it is turned into
// millimetres, case aside and with a comma accepted as the decimal mark. For example 0.2cm gives 2
// and 0.1IN gives 2.54.
TEST(ReadLengths, NumbersWithUnitsAndClearRefusals) {
    struct Good {
        const char* text;
        double value;
        bool millimetres;
    };
    for (const Good& g : {Good{"0.3", 0.3, false}, Good{"2mm", 2, true}, Good{" 1,5 mm ", 1.5, true},
                          Good{"0.2cm", 2, true}, Good{"0.1IN", 2.54, true}}) {
        const Thickness t = ReadThickness(g.text);
        EXPECT_DOUBLE_EQ(t.Value, g.value) << g.text;
        EXPECT_EQ(t.Millimetres, g.millimetres) << g.text;
    }
    // A print size with no unit is taken as millimetres; 2in gives 2 × 25.4 = 50.8.
    EXPECT_DOUBLE_EQ(ReadPrintSize("80mm"), 80);
    EXPECT_DOUBLE_EQ(ReadPrintSize("80"), 80);
    EXPECT_DOUBLE_EQ(ReadPrintSize("8 cm"), 80);
    EXPECT_DOUBLE_EQ(ReadPrintSize("2in"), 50.8);

    struct Bad {
        const char* text;
        bool thickness;
        const char* message;
    };
    // Unreadable text, non-positive values and out-of-range sizes each have their own exact
    // message; "nan" is unreadable, and "m" is not an accepted unit.
    const Bad bad[] = {
        {"", true, "Thickness: \"\" is not a length: a number in the surface's units, or with mm, cm or in"},
        {"thick", true, "Thickness: \"thick\" is not a length: a number in the surface's units, or with mm, cm or in"},
        {"2 furlongs", true, "Thickness: \"2 furlongs\" is not a length: a number in the surface's units, or with mm, cm or in"},
        {"0mm", true, "Thickness: \"0mm\" must be more than 0"},
        {"-1", true, "Thickness: \"-1\" must be more than 0"},
        {"nan", true, "Thickness: \"nan\" is not a length: a number in the surface's units, or with mm, cm or in"},
        {"80 m", false, "Print size: \"80 m\" is not a length: a number of millimetres, or with mm, cm or in"},
        {"0.5mm", false, "Print size: \"0.5mm\" must be from 1 mm to 10 m"},
        {"1e9", false, "Print size: \"1e9\" must be from 1 mm to 10 m"},
    };
    // Each text must throw platform::Error; returning normally is a failure, and the message must
    // match exactly.
    for (const Bad& b : bad) {
        try {
            if (b.thickness) ReadThickness(b.text);
            else ReadPrintSize(b.text);
            ADD_FAILURE() << "accepted " << b.text;
        } catch (const platform::Error& error) {
            EXPECT_STREQ(error.what(), b.message);
        }
    }
}

TEST(ExportSolid, EachFormatHoldsTheSameSoundSolidAtThePrintSize) {
    testsupport::ScratchFolder folder;
    app::Scene torus = solidtest::ExampleScene("torus");
    torus.TextureWidth = 120;
    torus.TextureHeight = 80;
    // A thickness of 2 mm and a print size of 80 mm.
    const SolidOptions options{"2mm", "80mm"};
    const SolidResult result = ExportSolid(torus, folder.File("torus.stl"), options);
    EXPECT_TRUE(result.Warnings.empty());
    EXPECT_EQ(result.Shells, 2);
    // The largest of the three extents is scaled to the print size of 80 mm.
    EXPECT_NEAR(std::max({result.Size[0], result.Size[1], result.Size[2]}), 80, 1e-6);
    EXPECT_NEAR(result.ThicknessMillimetres, 2, 1e-9);

    // The STL is read back, and its triangle count, soundness and volume must match what the
    // export reported, the volume to a relative 1e-5.
    const TriangleMesh stl = ReadStl(ReadAll(folder.File("torus.stl")));
    EXPECT_EQ(static_cast<int64_t>(stl.Triangles.size()), result.Triangles);
    const MeshCheck check = CheckSolidMesh(stl);
    EXPECT_TRUE(check.Sound()) << check.Problem();
    EXPECT_NEAR(check.Volume, result.VolumeCubicMillimetres, result.VolumeCubicMillimetres * 1e-5);

    ExportSolid(torus, folder.File("torus.obj"), options);
    const std::string obj = ReadAll(folder.File("torus.obj"));
    // Counting every 'f' character works only because the OBJ text holds one 'f' per face line and
    // none anywhere else.
    EXPECT_EQ(std::count(obj.begin(), obj.end(), 'f'), result.Triangles);
    ExportSolid(torus, folder.File("torus.3mf"), options);
    const std::string threeMf = ReadAll(folder.File("torus.3mf"));
    // A zip archive starts with the bytes "PK".
    EXPECT_EQ(threeMf.rfind("PK", 0), 0u) << "a 3MF file is a zip archive";
    // Nothing but the three files: every temporary name was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
}

// Every bad option is refused with its exact message, and no file is written, not even a temporary
// one.
TEST(ExportSolid, RefusesBadOptionsBeforeAnyWork) {
    testsupport::ScratchFolder folder;
    const app::Scene torus = solidtest::ExampleScene("torus");
    struct Case {
        std::string path;
        SolidOptions options;
        std::string message;
    };
    // In order: no thickness, a negative thickness, an unreadable print size, a file ending that
    // is not accepted, a missing folder, and a thickness larger than the print size.
    const Case cases[] = {
        {folder.File("a.stl"), {"", ""}, "Thickness: give the solid's thickness, e.g. 2mm or 0.1 (in the surface's units)"},
        {folder.File("a.stl"), {"-2mm", ""}, "Thickness: \"-2mm\" must be more than 0"},
        {folder.File("a.stl"), {"2mm", "huge"}, "Print size: \"huge\" is not a length: a number of millimetres, or with mm, cm or in"},
        {folder.File("a.ply"), {"2mm", "80mm"}, folder.File("a.ply") + ": a solid's file ends in .stl, .3mf or .obj"},
        {folder.File("none/a.stl"), {"2mm", "80mm"}, folder.File("none/a.stl") + ": No such file or directory"},
        {folder.File("a.stl"), {"90mm", "80mm"}, "Print size: 80 mm leaves no room inside a thickness of 90 mm"},
    };
    for (const Case& c : cases) {
        try {
            ExportSolid(torus, c.path, c.options);
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// A thickness larger than twice the surface's smallest radius of curvature is reported as a
// warning that gives that radius and where it occurs.
TEST(ExportSolid, WarnsWhereTheThicknessIsTighterThanTheSurface) {
    testsupport::ScratchFolder folder;
    app::Scene torus = solidtest::ExampleScene("torus");
    torus.TextureWidth = 90;
    torus.TextureHeight = 60;
    // The tube's radius is 2 units: a thickness of 5 folds its inner offset.
    const SolidResult result = ExportSolid(torus, folder.File("fat.stl"), {"5", ""});
    ASSERT_EQ(result.Warnings.size(), 1u);
    const std::string& warning = result.Warnings[0];
    EXPECT_EQ(warning.rfind("The solid crosses itself where the surface curves tighter than half the thickness: radius ", 0), 0u)
        << warning;
    // The tube's radius, and where: the inside of the ring, s = pi or -pi.
    double radius = 0, r = 0, s = 0;
    // The radius and its r and s place are read from the text, so the three numbers must appear in
    // this format.
    ASSERT_EQ(std::sscanf(warning.c_str() + warning.find("radius "), "radius %lf mm near r = %lf, s = %lf", &radius, &r, &s), 3)
        << warning;
    EXPECT_NEAR(radius, 2, 0.1);
    // The tightest curve is on the inside of the ring, at s = pi or -pi.
    EXPECT_NEAR(std::fabs(s), 3.14, 0.1);
    EXPECT_NE(warning.find("; a thickness below "), std::string::npos);
}

// A surface that crosses itself is refused with SurfaceCrossesItself, which carries the crossings
// and a map of them, and nothing is written.
TEST(ExportSolid, RefusesASurfaceThatCrossesItselfWithItsMap) {
    testsupport::ScratchFolder folder;
    app::Scene klein = solidtest::ExampleScene("klein");
    klein.TextureWidth = 100;
    klein.TextureHeight = 100;
    try {
        ExportSolid(klein, folder.File("klein.stl"), {"1mm", "80mm"});
        ADD_FAILURE() << "a Klein bottle was written";
    } catch (const SurfaceCrossesItself& refusal) {
        EXPECT_EQ(std::string(refusal.what()).rfind("The surface crosses itself along ", 0), 0u) << refusal.what();
        EXPECT_NE(std::string(refusal.what()).find("a solid made of it would not be sound"), std::string::npos);
        // The refusal carries the crossing segments and a non-empty map for showing where they
        // are.
        EXPECT_FALSE(refusal.Crossings().Report.Segments.empty());
        EXPECT_FALSE(refusal.Map().Empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace

namespace {

// Surfaces that give no solid, or a strange one: each is written sound or refused with a
// message, never crashes or leaves a file behind.
TEST(ExportSolid, DegenerateSurfacesAreRefusedOrWrittenSound) {
    // Each case either writes a sound STL or throws platform::Error with a message and leaves no
    // file behind.
    testsupport::ScratchFolder folder;
    struct Case {
        const char* what;
        app::Scene scene;
    };
    const Case cases[] = {
        {"one cell", solidtest::SurfaceScene("r", "s", "0", 0, 1, 0, 1, 1, 1)},
        {"one row", solidtest::SurfaceScene("r", "s", "r*s", 0, 1, 0, 1, 7, 1)},
        {"a point", solidtest::SurfaceScene("1", "2", "3", 0, 1, 0, 1, 5, 5)},
        {"a line", solidtest::SurfaceScene("r", "0", "0", 0, 1, 0, 1, 5, 5)},
        {"folded flat", solidtest::SurfaceScene("abs(r)", "s", "0", -1, 1, 0, 1, 8, 8)},
        {"vast", solidtest::SurfaceScene("r*10^300", "s*10^300", "r*s*10^300", 0, 1, 0, 1, 6, 6)},
        {"tiny", solidtest::SurfaceScene("r/10^300", "s/10^300", "0", 0, 1, 0, 1, 6, 6)},
        {"a cone's tip inside", solidtest::SurfaceScene("r*cos(s)", "r*sin(s)", "r", -1, 1, 0, 6.2832, 10, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("solid.stl");
        try {
            // Thickness 0.1 in surface units, scaled to a 50 mm print.
            ExportSolid(c.scene, path, {"0.1", "50mm"});
            const MeshCheck check = CheckSolidMesh(ReadStl(ReadAll(path)));
            EXPECT_TRUE(check.Sound()) << check.Problem();
            // Every case writes to the same path, so the file is removed to keep the next case's
            // checks about its own output.
            std::filesystem::remove(path);
        } catch (const platform::Error& error) {
            // Longer than 10 characters, so the message is more than a blank or a code.
            EXPECT_GT(std::strlen(error.what()), 10u);
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace

namespace {

// Stop: a flag already set ends the export at its first look, and one set while lib3mf
// writes ends the writing through lib3mf's progress callback; the file stays as it was.
// A flag that stays clear changes nothing: the same solid, the same bytes.
TEST(ExportSolid, StopEndsItBetweenStepsAndWhileLib3mfWritesLeavingTheFileAsItWas) {
    // A stop flag that is set ends the export, crossing mapping and lib3mf's writing with
    // SolidStopped and leaves the file as it was; a clear flag gives the same solid and the same
    // bytes.
    testsupport::ScratchFolder folder;
    app::Scene torus = solidtest::ExampleScene("torus");
    torus.TextureWidth = 60;
    torus.TextureHeight = 40;
    // The flag is already set, so each export must stop at its first check.
    std::atomic<bool> stop{true};
    for (const char* name : {"kept.stl", "kept.3mf", "kept.obj"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        { std::ofstream(path) << "what was there"; }
        EXPECT_THROW(ExportSolid(torus, path, {"2mm", "80mm", &stop}), SolidStopped);
        EXPECT_THROW(MapCrossings(torus, 0, 0, &stop), SolidStopped);
        EXPECT_EQ(ReadAll(path), "what was there");
    }
    // lib3mf's own writing asks the flag as it goes.
    const BuiltSolid built = BuildSolid(torus, {"2mm", "80mm"});
    EXPECT_THROW(ThreeMfBytes(built.Mesh, &stop), SolidStopped);
    // Stopping while the 3MF is written must also leave the existing file's content unchanged.
    EXPECT_THROW(WriteSolid(folder.File("kept.3mf"), built.Mesh, &stop), SolidStopped);
    EXPECT_EQ(ReadAll(folder.File("kept.3mf")), "what was there");

    stop = false;
    // With the flag clear, the export must give the same triangle count as the build without a
    // flag, and the same STL bytes as StlBytes of that mesh.
    const SolidResult result = ExportSolid(torus, folder.File("written.stl"), {"2mm", "80mm", &stop});
    EXPECT_EQ(result.Triangles, built.Result.Triangles);
    EXPECT_EQ(ReadAll(folder.File("written.stl")), StlBytes(built.Mesh));
    // (lib3mf gives each file new UUIDs, so the bytes differ from write to write.)
    EXPECT_EQ(ThreeMfBytes(built.Mesh, &stop).rfind("PK", 0), 0u);
}

}  // namespace
