// --animate sweeps a named parameter over the frames as --param would set it frame by
// frame; --colour-bar draws the colour map's bar with the rendered range over the picture
// of --out and nowhere else; a scene file that asks for the bar or the axes, or hides a
// surface, draws so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/render/ColourBar.h"
#include "core/render/ColourMap.h"
#include "render/CommandInProcess.h"
#include "support/FileText.h"
#include "support/ReadBmp.h"
#include "support/ScratchFolder.h"

namespace rendertest {
namespace {

// A small scene, drawn quickly: the surface's height scales with the parameter a.
const std::vector<std::string> kSmall = {"--z", "a*sin(s)", "--texture-window", "60x40",
                                         "--size", "120", "--quiet"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

platform::Bitmap24 Drawn(const std::vector<std::string>& args, const std::string& out) {
    const CommandRun run = RunCommand(With(args, {"--out", out}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testsupport::ReadBmp24(out);
}

app::TexelColour PixelAt(const platform::Bitmap24& picture, int32_t x, int32_t y) {
    const uint8_t* p = picture.ScanLine(y) + 3 * x;
    return app::TexelColour{p[2], p[1], p[0]};
}

// Each frame is the picture of --param at the frame's value, from FROM to TO in equal
// steps, also where the scene (here --param) declares the parameter first; t goes as --t.
TEST(AnimateOption, EachFrameIsThePictureOfTheParameterAtItsValue) {
    testsupport::ScratchFolder scratch;
    const std::string pattern = scratch.File("frame_%d.bmp");
    for (const std::vector<std::string>& declared :
         {std::vector<std::string>{}, std::vector<std::string>{"--param", "a=7"}}) {
        SCOPED_TRACE(declared.empty() ? "undeclared" : "declared");
        const CommandRun run = RunCommand(
            With(With(kSmall, declared), {"--animate", "a=-1:2", "--frames", "4", "--out", pattern}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const char* values[] = {"-1", "0", "1", "2"};
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            const platform::Bitmap24 alone =
                Drawn(With(kSmall, {"--param", std::string("a=") + values[frame]}), scratch.File("alone.bmp"));
            EXPECT_TRUE(testsupport::ReadBmp24(app::FramePath(pattern, frame)) == alone);
        }
    }
    // The expressions' t: the same frames as --t.
    const std::vector<std::string> morph = {"--z", "t*sin(s)", "--texture-window", "60x40",
                                            "--size", "120", "--quiet", "--frames", "2"};
    ASSERT_EQ(RunCommand(With(morph, {"--t", "0:1", "--out", scratch.File("t_%d.bmp")})).exitCode, 0);
    ASSERT_EQ(RunCommand(With(morph, {"--animate", "t=0:1", "--out", scratch.File("u_%d.bmp")})).exitCode, 0);
    EXPECT_TRUE(testsupport::ReadBmp24(scratch.File("t_1.bmp")) ==
                testsupport::ReadBmp24(scratch.File("u_1.bmp")));
}

// A parameter's name that the expressions cannot use is refused by the render, naming it.
TEST(AnimateOption, BadValuesAndNamesAreRefused) {
    const struct {
        std::vector<std::string> Args;
        const char* Problem;
    } usage[] = {
        {{"--animate", "a=0:1", "--out", "x.png"}, "--animate needs --frames"},
        {{"--animate", "a", "--frames", "2"}, "--animate takes NAME=FROM:TO"},
        {{"--animate", "=0:1", "--frames", "2"}, "--animate takes NAME=FROM:TO"},
        {{"--animate", "a=0", "--frames", "2"}, "--animate takes NAME=FROM:TO"},
        {{"--animate", "a=x:1", "--frames", "2"}, "--animate takes NAME=FROM:TO"},
        {{"--animate", "a=0:1e999", "--frames", "2"}, "--animate takes NAME=FROM:TO"},
    };
    for (const auto& c : usage) {
        app::RenderOptions options;
        std::string problem;
        EXPECT_FALSE(app::ParseRenderOptions(c.Args, options, problem)) << c.Args[1];
        EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
    }
    // A negative start parses: the colon is sought after it.
    app::RenderOptions options;
    std::string problem;
    ASSERT_TRUE(app::ParseRenderOptions({"--animate", "ab=-2:-1", "--frames", "2", "--out", "a.gif"},
                                        options, problem))
        << problem;
    ASSERT_EQ(options.Sweeps.size(), 1u);
    EXPECT_EQ(options.Sweeps[0], (app::ParameterSweep{"ab", -2, -1}));

    testsupport::ScratchFolder scratch;
    const CommandRun run = RunCommand(
        With(kSmall, {"--animate", "sin=0:1", "--frames", "2", "--out", scratch.File("f_%d.bmp")}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("sin"), std::string::npos) << run.err;
}

// The bar holds the map from its first colour at the bottom to its last at the top; away
// from the bar and its labels the picture is the one drawn without it; on a dark
// background the frame is white.
TEST(ColourBarOption, DrawsTheMapBesideThePictureAndNothingElse) {
    testsupport::ScratchFolder scratch;
    const std::vector<std::string> mapped = {"--z", "sin(r)*cos(s)", "--colour-map", "plasma",
                                             "--texture-window", "60x40", "--size", "200", "--quiet"};
    const platform::Bitmap24 plain = Drawn(mapped, scratch.File("plain.bmp"));
    const platform::Bitmap24 barred = Drawn(With(mapped, {"--colour-bar"}), scratch.File("bar.bmp"));
    const app::ColourBarPlace bar = app::ColourBarPlaceIn(200, 200);
    const int32_t middle = bar.Left + bar.Width / 2;
    EXPECT_EQ(PixelAt(barred, middle, bar.Top + bar.Height - 1), app::ColourAt(app::ColourMapName::Plasma, 0));
    EXPECT_EQ(PixelAt(barred, middle, bar.Top), app::ColourAt(app::ColourMapName::Plasma, 1));
    EXPECT_EQ(PixelAt(barred, middle, bar.Top - 1), (app::TexelColour{0, 0, 0}));
    // The labels stand left of the bar within a few characters' width; the rest is as drawn.
    const int32_t labels = bar.Left - 40;
    int changed = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const bool same = PixelAt(barred, x, y) == PixelAt(plain, x, y);
            if (x < labels || y < bar.Top - 5 || y > bar.Top + bar.Height + 5) EXPECT_TRUE(same) << x << "," << y;
            changed += same ? 0 : 1;
        }
    EXPECT_GT(changed, bar.Width * bar.Height / 2);

    const platform::Bitmap24 dark =
        Drawn(With(mapped, {"--colour-bar", "--background", "navy"}), scratch.File("dark.bmp"));
    EXPECT_EQ(PixelAt(dark, middle, bar.Top - 1), (app::TexelColour{255, 255, 255}));
}

// Without a colour map there is no range to show: the picture is unchanged and a warning
// says why. Without --out there is no picture to draw it over.
TEST(ColourBarOption, WithoutAMapOrAPictureItIsSaid) {
    testsupport::ScratchFolder scratch;
    const std::vector<std::string> textured = {"--texture-window", "60x40", "--size", "120", "--quiet"};
    const platform::Bitmap24 plain = Drawn(textured, scratch.File("plain.bmp"));
    const CommandRun run = RunCommand(With(textured, {"--colour-bar", "--out", scratch.File("bar.bmp")}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: --colour-bar: no surface is coloured through a colour map"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(testsupport::ReadBmp24(scratch.File("bar.bmp")) == plain);

    app::RenderOptions options;
    std::string problem;
    EXPECT_FALSE(app::ParseRenderOptions({"--colour-bar", "--stats"}, options, problem));
    EXPECT_EQ(problem, "--colour-bar draws over the picture of --out: give --out");
}

// A scene saved with --colour-bar keeps it: opened again without the option it draws the
// bar. A scene file that asks for the axes draws them over the picture, and one that hides
// a surface draws without it.
TEST(SceneOverlays, TheSceneFileAsksForTheBarTheAxesAndHiddenSurfaces) {
    testsupport::ScratchFolder scratch;
    const std::vector<std::string> mapped = {"--z", "sin(r)*cos(s)", "--colour-map", "plasma",
                                             "--texture-window", "60x40", "--size", "160", "--quiet"};
    const std::string saved = scratch.File("barred.json");
    const platform::Bitmap24 barred =
        Drawn(With(mapped, {"--colour-bar", "--save-scene", saved}), scratch.File("bar.bmp"));
    const platform::Bitmap24 plain = Drawn(mapped, scratch.File("plain.bmp"));
    ASSERT_FALSE(barred == plain);
    EXPECT_TRUE(Drawn({"--scene", saved, "--size", "160", "--quiet"}, scratch.File("again.bmp")) == barred);

    // The same scene's text with the axes asked for as well, and with a second surface that
    // is hidden: the bar and the axes over the picture of the first surface alone.
    std::string text = testsupport::ReadFileText(saved);
    const std::size_t bar = text.find("\"colour_bar\": true");
    ASSERT_NE(bar, std::string::npos) << text;
    text.replace(bar, std::string("\"colour_bar\": true").size(), "\"colour_bar\": true, \"axes\": true");
    const std::string withAxes = scratch.File("axes.json");
    testsupport::WriteFileText(withAxes, text);
    const platform::Bitmap24 axes = Drawn({"--scene", withAxes, "--size", "160", "--quiet"}, scratch.File("axes.bmp"));
    EXPECT_FALSE(axes == barred) << "the axes are drawn";

    const std::size_t surfaces = text.find("\"surfaces\": [");
    ASSERT_NE(surfaces, std::string::npos);
    text.insert(surfaces + std::string("\"surfaces\": [").size(),
                R"({"x": "r", "y": "s", "z": "0", "grid": [20, 20], "shown": false}, )");
    const std::string hidden = scratch.File("hidden.json");
    testsupport::WriteFileText(hidden, text);
    EXPECT_TRUE(Drawn({"--scene", hidden, "--size", "160", "--quiet"}, scratch.File("hidden.bmp")) == axes);
}

}  // namespace
}  // namespace rendertest
