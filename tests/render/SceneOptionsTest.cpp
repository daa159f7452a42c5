// The command line's options for the depth test, several surfaces, colourings, mesh lines
// and parameters: each sets its part of the scene (of the surface its group belongs to),
// bad values are refused with the option named, an example brings all of its scene, and
// the command run in this process draws with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/scene/SceneConversion.h"
#include "core/render/Examples.h"
#include "core/render/Scene.h"
#include "render/CommandInProcess.h"
#include "support/ScratchFolder.h"

namespace rendertest {
namespace {

// Parses the arguments into fresh options. A refusal is recorded as a non-fatal failure showing
// the parser's problem text, and the scene is still built from whatever the options then hold, so
// later checks in the same test still run.
app::Scene SceneOfArgs(const std::vector<std::string>& args) {
    app::RenderOptions options;
    std::string problem;
    EXPECT_TRUE(app::ParseRenderOptions(args, options, problem)) << problem;
    return app::RenderSceneOf(app::DocumentOf(options, 500));
}

// The empty argument list gives the baseline: no depth test, one surface, and colouring and mesh
// lines equal to their value-initialised defaults. Later checks compare the changed scene against
// this baseline.
TEST(SceneOptions, SetTheFirstSurfaceOrTheSurfaceOfTheirGroup) {
    const app::Scene plain = SceneOfArgs({});
    EXPECT_FALSE(plain.DepthTest);
    EXPECT_TRUE(plain.MoreSurfaces.empty());
    EXPECT_EQ(plain.Colouring, app::Colouring{});
    EXPECT_EQ(plain.Mesh, app::MeshLines{});

    // Options before the first --surface set the scene and its first surface. Each --surface
    // starts a new surface, and the options after it go to that surface. --param appears twice
    // (h=1.5 before the second surface, h=2 after it), yet it still lands in the scene's single
    // parameter list.
    const app::Scene scene = SceneOfArgs(
        {"--depth-test", "--colour", "255,0,0", "--mesh-lines", "8", "--param", "h=1.5",
         "--surface", "--z", "h", "--r-min", "-1", "--r-max", "2*pi", "--texture-window",
         "40x30", "--colour-map", "plasma", "--colour-by", "r+s", "--surface", "--x", "r",
         "--colour-by", "s", "--param", "h=2"});
    EXPECT_TRUE(scene.DepthTest);
    EXPECT_EQ(scene.Colouring.Source, app::ColourSource::Solid);
    EXPECT_EQ(scene.Colouring.Solid, (app::Colour{255, 0, 0}));
    EXPECT_EQ(scene.Mesh.Every, 8);
    ASSERT_EQ(scene.Parameters.size(), 1u);
    EXPECT_EQ(scene.Parameters[0].Name, "h");
    EXPECT_EQ(scene.Parameters[0].Value, 2);  // given again: the later value
    ASSERT_EQ(scene.MoreSurfaces.size(), 2u);
    const app::SceneSurface& second = scene.MoreSurfaces[0];
    EXPECT_EQ(second.X, scene.X);  // a copy of the first, then changed
    EXPECT_EQ(second.Z, "h");
    EXPECT_EQ(second.RMin, -1);
    // "2*pi" is evaluated as an expression, giving about 6.2832. The result is computed, so it is
    // compared with a tolerance rather than for exact equality.
    EXPECT_DOUBLE_EQ(second.RMax, 2 * 3.14159265358979323846);
    EXPECT_EQ(second.SMin, scene.SMin);
    EXPECT_EQ(second.TextureWidth, 40);
    EXPECT_EQ(second.TextureHeight, 30);
    EXPECT_EQ(second.Colouring.Source, app::ColourSource::Map);
    EXPECT_EQ(second.Colouring.Map, app::ColourMapName::Plasma);
    EXPECT_EQ(second.Colouring.By, app::ColourValue::Expression);
    EXPECT_EQ(second.Colouring.Expression, "r+s");
    EXPECT_EQ(second.Mesh.Every, 0);
    const app::SceneSurface& third = scene.MoreSurfaces[1];
    EXPECT_EQ(third.X, "r");
    EXPECT_EQ(third.Colouring.By, app::ColourValue::S);
    // The third surface got only --colour-by s. It does not inherit the second surface's plasma
    // map, and a map colouring with no --colour-map ends up as Viridis.
    EXPECT_EQ(third.Colouring.Map, app::ColourMapName::Viridis);
    // The first surface keeps its own fields and the scene its window.
    EXPECT_EQ(scene.Z, plain.Z);
    // The --texture-window 40x30 went to the second surface, so the first keeps the baseline
    // window.
    EXPECT_EQ(scene.TextureWidth, plain.TextureWidth);
}

// Each case must be refused, and the problem text must contain the option's name. The cases cover
// an unknown colour name and map name, an empty colour expression, zero or non-numeric mesh lines,
// and a --param with no '=', an empty name or a non-numeric value.
TEST(SceneOptions, BadValuesAreRefusedWithTheOptionNamed) {
    const struct {
        std::vector<std::string> Args;
        const char* Named;
    } cases[] = {
        {{"--colour", "nocolour"}, "--colour"},
        {{"--colour-map", "rainbow"}, "--colour-map"},
        {{"--colour-by", ""}, "--colour-by"},
        {{"--mesh-lines", "0"}, "--mesh-lines"},
        {{"--mesh-lines", "many"}, "--mesh-lines"},
        {{"--param", "h"}, "--param"},
        {{"--param", "=2"}, "--param"},
        {{"--param", "h=x"}, "--param"},
    };
    for (const auto& c : cases) {
        app::RenderOptions options;
        std::string problem;
        // Streaming the option name identifies which case failed.
        EXPECT_FALSE(app::ParseRenderOptions(c.Args, options, problem)) << c.Args[0];
        EXPECT_NE(problem.find(c.Named), std::string::npos) << problem;
    }
}

// --example brings the example's depth test, surfaces, colouring, lines and parameters;
// options after it change them.
TEST(SceneOptions, AnExampleBringsItsWholeScene) {
    // For each example, parsing just --example must give the same depth test, colouring, mesh
    // lines and parameters as converting the example directly. For each extra surface, only X,
    // RMax and TextureWidth are compared.
    for (const char* name : {"sphere-torus", "helicoid-twist"}) {
        SCOPED_TRACE(name);
        const app::Example* example = app::FindExample(name);
        ASSERT_NE(example, nullptr);
        const app::Scene scene = SceneOfArgs({"--example", name});
        const app::Scene whole = app::SceneOf(*example);
        EXPECT_EQ(scene.DepthTest, whole.DepthTest);
        ASSERT_EQ(scene.MoreSurfaces.size(), whole.MoreSurfaces.size());
        for (std::size_t k = 0; k < whole.MoreSurfaces.size(); ++k) {
            EXPECT_EQ(scene.MoreSurfaces[k].X, whole.MoreSurfaces[k].X);
            EXPECT_EQ(scene.MoreSurfaces[k].RMax, whole.MoreSurfaces[k].RMax);
            EXPECT_EQ(scene.MoreSurfaces[k].TextureWidth, whole.MoreSurfaces[k].TextureWidth);
        }
        EXPECT_EQ(scene.Colouring, whole.Colouring);
        EXPECT_EQ(scene.Mesh, whole.Mesh);
        EXPECT_EQ(scene.Parameters, whole.Parameters);
    }
    // The parameter count staying at one shows that a --param after --example replaces the
    // example's value rather than adding a second parameter.
    const app::Scene changed = SceneOfArgs({"--example", "helicoid-twist", "--param", "twist=2"});
    ASSERT_EQ(changed.Parameters.size(), 1u);
    EXPECT_EQ(changed.Parameters[0].Value, 2);
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, which is
// why the plain drawing is checked for emptiness.
std::string FileBytesAt(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The command draws with the options: each changes the picture, a parameter no expression
// declares is named in the message, and the same options draw the same bytes.
TEST(SceneOptions, TheCommandDrawsWithThem) {
    testsupport::ScratchFolder scratch;
    const std::vector<std::string> base = {"--texture-window", "60x40", "--size", "200",
                                           "--quiet"};
    // Each drawing uses the small base options plus the extra ones and writes a PNG named for the
    // variant. It returns that PNG's bytes. A nonzero exit is recorded with standard error, but
    // the bytes are still returned.
    auto draw = [&](std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string out = (scratch.Path() / (name + ".png")).string();
        args.insert(args.end(), {"--out", out});
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return FileBytesAt(out);
    };
    const std::string plain = draw({}, "plain");
    ASSERT_FALSE(plain.empty());
    const std::vector<std::pair<std::vector<std::string>, std::string>> variants = {
        {{"--depth-test"}, "depth"},
        {{"--colour", "orange"}, "colour"},
        {{"--colour-map", "magma"}, "map"},
        {{"--colour-by", "s"}, "by"},
        {{"--mesh-lines", "5"}, "lines"},
        {{"--param", "w=3", "--z", "w*sin(s)"}, "param"},
        {{"--surface", "--x", "r", "--y", "s", "--z", "0"}, "surface"},
    };
    // Every variant must change at least one byte of the picture relative to the plain drawing.
    for (const auto& [extra, name] : variants) EXPECT_NE(draw(extra, name), plain) << name;
    // Drawing the same options twice must produce identical bytes. The second call reuses the name
    // "surface", so it overwrites the earlier variant's file.
    EXPECT_EQ(draw({"--surface", "--x", "r", "--y", "s", "--z", "0"}, "again"),
              draw({"--surface", "--x", "r", "--y", "s", "--z", "0"}, "surface"));

    const std::string out = (scratch.Path() / "bad.png").string();
    std::vector<std::string> args = base;
    // A malformed colour expression on an added surface must fail with exit 1. The message must
    // name the surface as number 2 (the default surface being 1) and the expression as c(r,s).
    args.insert(args.end(), {"--surface", "--colour-by", "r+(", "--out", out});
    const CommandRun run = RunCommand(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("surface 2, c(r,s)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace rendertest
