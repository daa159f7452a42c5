// quorvane-render against the core's Render called in this process: the same texts give
// the same records and the same picture; each error gives the panel's text and exit code 1;
// a command line that does not fit gives exit code 2. The texts alone (eval, usage, help)
// are checked through the command called in this process, the drawings by the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "cli/CommandLine.h"
#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "platform/io/Picture.h"
#include "render/CommandInProcess.h"
#include "render/RenderProcess.h"

namespace rendertest {
namespace {

// One drawing's inputs: the texts of the fields, the texture window and the background.
struct Drawing {
    // Keys are option names without the dashes: ArgsOf puts "--" before each, and DrawWithCore
    // finds them by kSceneFields[field].Option, so a key that names no scene field reaches the
    // program but not the core.
    std::map<std::string, std::string> fields;  // option name without "--" -> text
    // Width and height go out as one "--texture-window" value, 461 by 304 giving "461x304", and
    // the core gets them as TextureWidth and TextureHeight.
    int width = 461;
    int height = 304;
    // When empty, no --background is passed and the core keeps the scene's own background, so both
    // sides start from the same colour.
    std::optional<platform::Rgb> background;
};

// Runs the built quorvane-render program, or the same command in this process, inside the
// harness's scratch directory, and redraws the same scenes with the core for comparison.
class RenderCommandTest : public apptest::AppHarness {
protected:
    // The renderer's presence is asserted once here, so a missing build fails with a hint instead
    // of as exit-code mismatches in every test.
    void SetUp() override {
        AppHarness::SetUp();
        ASSERT_TRUE(std::filesystem::exists(RendererPath()))
            << RendererPath() << " is not built; build the quorvane-render target";
        // Every Run uses this directory as the program's working directory, so relative paths in
        // the arguments land under scratch.
        std::filesystem::create_directories(scratch.Path() / "run");
    }

    ProcessResult Run(const std::vector<std::string>& args) {
        return RunRenderer(args, scratch.Path() / "run");
    }

    // Arguments come out in the map's sorted order of option names, then texture and window, then
    // the background if any, and last --out and --stats; the order of the fields does not change
    // what the core draws.
    std::vector<std::string> ArgsOf(const Drawing& d, const std::string& texture,
                                    const std::string& out) {
        std::vector<std::string> args;
        for (const auto& [name, text] : d.fields) {
            args.push_back("--" + name);
            args.push_back(text);
        }
        args.insert(args.end(), {"--texture", texture, "--texture-window",
                                 std::to_string(d.width) + "x" + std::to_string(d.height)});
        // A colour {10, 200, 30} becomes the single value "10,200,30".
        if (d.background)
            args.insert(args.end(), {"--background", std::to_string(d.background->red) + "," +
                                                         std::to_string(d.background->green) +
                                                         "," + std::to_string(d.background->blue)});
        // --stats is always added so that StatOf can read the records, triangles and repaints the
        // program reports.
        args.insert(args.end(), {"--out", out, "--stats"});
        return args;
    }

    // The same drawing by the core in this process: the panel's first texts with the given
    // ones typed over them, the top of the picture window, when not given, as the panel
    // shows it for its 500 by 500 view, and a 500 by 500 picture.
    struct CoreDrawing {
        // What Render returned for the pass: the error, whether it finished, and the counts
        // compared with the program's statistics.
        app::RenderResult last;
        platform::Bitmap24 picture;
    };
    // Starts from the panel's first texts, types the given fields over them, reads the texts into
    // a scene, then sets the texture window and background before rendering with an observer that
    // reports nothing.
    static CoreDrawing DrawWithCore(const Drawing& d, const std::string& texture) {
        app::SceneTexts texts = app::InitialSceneTexts();
        for (int field = 0; field < app::kSceneFieldCount; ++field) {
            const auto text = d.fields.find(app::kSceneFields[field].Option);
            if (text != d.fields.end()) texts[field] = text->second;
        }
        // The top is recomputed only when y2 was not given, so an explicit y2 wins; with x1 = -4,
        // x2 = 5, y1 = -3 on the 500 by 500 view it becomes y1 + (x2 - x1) = 6.
        if (d.fields.count("y2") == 0) texts[app::kFieldY2] = app::TopOfWindowText(texts, 500, 500);
        app::Scene scene;
        app::ReadSceneTexts(texts, scene);
        scene.TextureWidth = d.width;
        scene.TextureHeight = d.height;
        if (d.background)
            scene.Background = app::Colour{d.background->red, d.background->green,
                                           d.background->blue};
        // The 500 by 500 picture must equal what the program writes, since the test compares the
        // two pictures with ==.
        CoreDrawing drawing{{}, platform::Bitmap24(500, 500)};
        app::RenderObserver silent;
        drawing.last = app::Render(scene, platform::LoadPicture(texture), drawing.picture, silent);
        return drawing;
    }
};

// A number from the --stats object.
double StatOf(const std::string& json, const std::string& key) {
    // The label is the quoted key, a colon and exactly one space, so "records" is found only in
    // the form "records": 140910.
    const std::string label = "\"" + key + "\": ";
    const size_t at = json.find(label);
    // A missing key fails the test but returns -1, so the caller's comparisons also fail instead
    // of reading past the end.
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in " << json;
        return -1;
    }
    // strtod reads from just after the label and stops at the first character that cannot be part
    // of a number, such as the comma or brace after it.
    return std::strtod(json.c_str() + at + label.size(), nullptr);
}

TEST_F(RenderCommandTest, OptionsDrawWhatTheCoreDraws) {
    const std::string texture = scratch.File("coords.bmp");
    // A 90 by 70 coordinate picture is larger than every texture window below (at most 70 by 50),
    // so no drawing runs out of texture.
    platform::SavePicture(apptest::CoordinatePicture(90, 70), texture);
    const Drawing drawings[] = {
        // The panel's first texts on a small texture window.
        {{}, 60, 40, std::nullopt},
        // Every field typed; the top of the window recomputed from x1, x2 and y1.
        {{{"x", "r*(1+0.3*cos(s))"},
          {"y", "s"},
          {"z", "sin(r*s)"},
          {"r-min", "-2"},
          {"r-max", "2.5"},
          {"s-min", "-1.5"},
          {"s-max", "2"},
          {"x1", "-4"},
          {"x2", "5"},
          {"y1", "-3"},
          {"alfa-view", "45"},
          {"beta-view", "20"},
          {"dist", "12"},
          {"alfa-light", "-30"},
          {"beta-light", "60"}},
         70,
         50,
         platform::Rgb{10, 200, 30}},
        // An explicit top that does not match the aspect wins over the recomputation.
        {{{"x1", "-6"}, {"x2", "6"}, {"y1", "-9"}, {"y2", "2"}}, 50, 45, std::nullopt},
    };
    // For each drawing the program runs first, then the core draws the same scene, and the counts
    // and the picture must match.
    for (size_t i = 0; i < std::size(drawings); ++i) {
        SCOPED_TRACE(testing::Message() << "drawing " << i);
        const Drawing& d = drawings[i];
        const std::string out = scratch.File("out" + std::to_string(i) + ".png");
        const ProcessResult run = Run(ArgsOf(d, texture, out));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // With --out naming a file, the report goes to standard output, so standard error must
        // stay empty on success.
        EXPECT_EQ(run.err, "");

        const CoreDrawing core = DrawWithCore(d, texture);
        // The core must finish without an error, or comparing its counts and picture would mean
        // nothing.
        ASSERT_EQ(core.last.Error, app::RenderError::None) << core.last.ErrorText;
        ASSERT_TRUE(core.last.Finished);
        EXPECT_EQ(StatOf(run.out, "records"), core.last.Records);
        EXPECT_EQ(StatOf(run.out, "triangles"), core.last.Triangles);
        EXPECT_EQ(StatOf(run.out, "repaints"), core.last.Repaints);
        // On success the statistics carry "error": null, not an error text.
        EXPECT_NE(run.out.find("\"error\": null"), std::string::npos) << run.out;
        EXPECT_TRUE(platform::LoadPicture(out) == core.picture);
    }
}

TEST_F(RenderCommandTest, RecomputedTopIsWhatTheUserWouldHaveTyped) {
    const std::string texture = scratch.File("coords.bmp");
    platform::SavePicture(apptest::CoordinatePicture(60, 50), texture);
    const std::string recomputed = scratch.File("recomputed.bmp");
    const std::string typed = scratch.File("typed.bmp");
    const std::string stale = scratch.File("stale.bmp");
    // x1, x2 and y1 are shared by all three runs, so only y2 differs between them.
    const std::vector<std::string> common{"--texture", texture, "--texture-window", "50x40",
                                          "--x1", "-4", "--x2", "5", "--y1", "-3"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    ASSERT_EQ(Run(with({"--out", recomputed})).exitCode, 0);
    ASSERT_EQ(Run(with({"--y2", "6", "--out", typed})).exitCode, 0);
    // A stale top of 4 must give a different picture, proving the recomputation does not keep an
    // old value.
    ASSERT_EQ(Run(with({"--y2", "4", "--out", stale})).exitCode, 0);  // the initial 6 - 2
    // The window is 500 by 500, so the top is y1 + (x2 - x1) = 6.
    EXPECT_TRUE(platform::LoadPicture(recomputed) == platform::LoadPicture(typed));
    EXPECT_FALSE(platform::LoadPicture(recomputed) == platform::LoadPicture(stale));
}

TEST_F(RenderCommandTest, DefaultRenderIsTheReferencePicture) {
    const std::string out = scratch.File("default.png");
    // With no texture or fields given, the program draws the panel's default surface.
    const ProcessResult run = Run({"--out", out, "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 140910 records is the walk's PatchCount of 140911 less the unused slot 0, and 281820
    // triangles is two per record.
    EXPECT_EQ(StatOf(run.out, "records"), 140910);
    EXPECT_EQ(StatOf(run.out, "triangles"), 281820);
    EXPECT_EQ(StatOf(run.out, "repaints"), 1410);
    // Timings vary from run to run, so only their being above zero is checked.
    EXPECT_GT(StatOf(run.out, "walk_ms"), 0);
    EXPECT_GT(StatOf(run.out, "paint_ms"), 0);
    // The picture must equal, pixel for pixel, the reference stored with the test data.
    EXPECT_TRUE(platform::LoadPicture(out) ==
                platform::LoadPicture(std::string(QUORVANE_TEST_DATA) + "/default_surface.png"));
}

TEST_F(RenderCommandTest, PanelErrorsGoToStandardErrorAfterTheProgramsNameWithExitCodeOne) {
    const std::string texture = scratch.File("coords.bmp");
    platform::SavePicture(apptest::CoordinatePicture(40, 40), texture);
    const std::string missing = scratch.File("missing.bmp");
    struct Case {
        std::vector<std::string> args;
        // Compared, with double quotes escaped, against the "error" string in the statistics.
        std::string text;     // the error's text, as in the statistics
        // Left empty when the line on standard error is just the program's name and the text.
        std::string printed = "";  // the line on standard error, when more than the text
    };
    const Case cases[] = {
        {{"--x", "sin("}, "Chybny vyraz",
         "quorvane-render: Chybny vyraz (x(r,s): the parentheses do not pair up)"},
        {{"--z", "sqrt(r-10)"}, "Záporný argument odmocniny",
         "quorvane-render: Záporný argument odmocniny (z(r,s): square root of a negative number "
         "at r = -3.14, s = -3.14)"},
        {{"--y", "1/(s-s)"}, "Dělení nulou",
         "quorvane-render: Dělení nulou (y(r,s): division by zero (or by a number closer to it "
         "than 1e-15) at r = -3.14, s = -3.14)"},
        // A platform error's English line says in which step it arose.
        {{"--x", "exp(r*1000)"}, "Floating point overflow.",
         "quorvane-render: Floating point overflow. (a number beyond the range of 64-bit numbers "
         "(about 1.8e308) while sampling the surface: the surface's values or the centre "
         "distance are too large (each cell's depth is its squared distance from the eye))"},
        {{"--r-min", "1", "--r-max", "1"}, "The lower and upper limits of r must differ"},
        {{"--texture-window", "1x30"}, "Floating point division by zero.",
         "quorvane-render: Floating point division by zero. (a division by zero while setting "
         "up: a texture window one pixel across or down, a picture window with equal edges, or "
         "a centre distance of 0)"},
        // A file that cannot be opened: its name and the system's reason.
        {{"--texture", missing}, missing + ": No such file or directory"},
        // Found before the walk, with the sizes.
        {{"--texture-window", "40x41"}, "Scan line index out of range.",
         "quorvane-render: Scan line index out of range. (the grid is 40 x 41 cells but the "
         "texture has 40 x 40 pixels: make the texture window smaller or load a larger "
         "texture)"},
        {{"--r-max", "abc"}, "Upper limit of r: \"abc\" is not a number"},
        {{"--dist", ""}, "Centre distance: \"\" is not a number"},
        {{"--x1", "-10x"}, "Left edge of the picture window: \"-10x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        // The texture and a 30 by 30 window are added unless the case sets them itself, so every
        // other case draws from the saved 40 by 40 picture; the "40x41" case overruns it by one
        // row.
        if (c.args[0] != "--texture") args.insert(args.end(), {"--texture", texture});
        if (c.args[0] != "--texture-window") args.insert(args.end(), {"--texture-window", "30x30"});
        const std::string out = scratch.File("never.png");
        args.insert(args.end(), {"--out", out, "--stats"});
        const ProcessResult run = Run(args);
        const std::string& expected = c.text;
        // Each of these is an error in the scene or its files, given exit code 1 rather than the
        // command line's 2.
        EXPECT_EQ(run.exitCode, 1);
        // One line: the program's name, then the panel's text, and for an expression's
        // error the explanation after it.
        EXPECT_EQ(run.err, (c.printed.empty() ? "quorvane-render: " + expected : c.printed) + "\n");
        std::string json;  // the text as a JSON string's content
        // Only double quotes are escaped: Upper limit of r: "abc" is ... is searched for as Upper
        // limit of r: \"abc\" is ....
        for (char ch : expected) json += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        EXPECT_NE(run.out.find("\"error\": \"" + json + "\""), std::string::npos) << run.out;
        // A failed run must not leave a picture file behind.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Textures and pictures in the formats Qt reads and writes come from the picture module
// beside the program; without it the program still draws from a plain bitmap to a PNG, and
// names the module it misses for the other formats.
TEST_F(RenderCommandTest, FormatsThatNeedQtComeFromThePictureModule) {
    const platform::Bitmap24 coords = apptest::CoordinatePicture(40, 30);
    const std::string bmp = scratch.File("coords.bmp");
    const std::string png = scratch.File("coords.png");
    platform::SavePicture(coords, bmp);
    platform::SavePicture(coords, png);
    const auto args = [](const std::string& texture, const std::string& out) {
        return std::vector<std::string>{"--texture", texture, "--texture-window", "40x30", "--out", out};
    };

    const std::string fromBmp = scratch.File("from-bmp.png");
    const std::string fromPng = scratch.File("from-png.bmp");
    // Reading a bitmap and writing a PNG needs no module; reading a PNG and writing a bitmap both
    // go through the picture module, and the two results must be the same picture.
    ASSERT_EQ(Run(args(bmp, fromBmp)).exitCode, 0);
    const ProcessResult withModule = Run(args(png, fromPng));
    ASSERT_EQ(withModule.exitCode, 0) << withModule.err;
    EXPECT_TRUE(platform::LoadPicture(fromBmp) == platform::LoadPicture(fromPng));

    // The program is copied alone into a bin folder with no module beside it, so only what it does
    // without the module is left to test.
    const std::filesystem::path alone = scratch.Path() / "alone" / "bin";
    std::filesystem::create_directories(alone);
    // The copy keeps the name quorvane-render, so the name the program gives in its messages is
    // unchanged.
    const std::string program = (alone / "quorvane-render").string();
    std::filesystem::copy_file(RendererPath(), program);
    const auto runAlone = [&](const std::vector<std::string>& arguments) {
        // Runs from the same working directory as Run, so only the program's own location differs.
        return RunProgram(program, arguments, scratch.Path() / "run");
    };
    const std::string aloneOut = scratch.File("alone.png");
    const ProcessResult plain = runAlone(args(bmp, aloneOut));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(platform::LoadPicture(aloneOut) == platform::LoadPicture(fromBmp));

    // The path the program is expected to look in: a lib/quorvane folder next to its bin folder.
    const std::string module = (scratch.Path() / "alone" / "lib" / "quorvane" / "quorvane-qtpictures.so").string();
    const ProcessResult pngTexture = runAlone(args(png, scratch.File("never.png")));
    EXPECT_EQ(pngTexture.exitCode, 1);
    // Loading a PNG texture fails with the texture's name, the module's path and the system
    // loader's own reason.
    EXPECT_EQ(pngTexture.err, "quorvane-render: " + png + ": Cannot load the picture module " +
                                  module + ": cannot open shared object file: No such file or directory\n");
    const ProcessResult bmpOut = runAlone(args(bmp, scratch.File("never.bmp")));
    EXPECT_EQ(bmpOut.exitCode, 1);
    // Writing a bitmap needs the module too; only the module part of the message is checked here.
    EXPECT_NE(bmpOut.err.find("Cannot load the picture module " + module + ": "), std::string::npos)
        << bmpOut.err;
    // Neither failed run may leave its output file.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("never.png")));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("never.bmp")));
}

TEST_F(RenderCommandTest, UnwritablePictureIsAnErrorToo) {
    const ProcessResult run =
        Run({"--texture-window", "20x20", "--out", scratch.File("no/such/folder/out.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.empty());
}

// eval runs through the command called in this process; values print with up to 17 significant
// digits, so 1/3 prints as 0.33333333333333331 and -3 as -3.
TEST_F(RenderCommandTest, EvalPrintsTheValueOrTheErrorThere) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"r*s", "1.5", "-2"}, 0, "-3\n", ""},
        {{"sqrt(r)", "2", "0"}, 0, "1.4142135623730951\n", ""},
        {{"r/s", "1", "3"}, 0, "0.33333333333333331\n", ""},
        {{"sin(r)*(4+2*cos(s))", "0", "7"}, 0, "0\n", ""},
        // The error's text as the desktop shows it, then a line in English.
        {{"ln(r)", "0", "0"}, 1, "",
         "Nepřípustný argument logaritmu\nlogarithm of a number that is not positive\n"},
        {{"1/(r-0.5)", "0.5", "0"}, 1, "",
         "Dělení nulou\ndivision by zero (or by a number closer to it than 1e-15)\n"},
        {{"sqrt(s-1)", "5", "0.5"}, 1, "",
         "Záporný argument odmocniny\nsquare root of a negative number\n"},
        {{"sin(", "0", "0"}, 1, "", "Chybny vyraz\nthe parentheses do not pair up\n"},
        {{"2*/r", "0", "0"}, 1, "", "Chybny vyraz\ncharacter 3: an operator must be followed by a number, a variable, a "
         "function or \"(\"\n"},
        {{"exp(r)", "1000", "0"}, 1, "",
         "Floating point overflow.\na value beyond the range of 64-bit numbers\n"},
        {{"r^0.5", "0", "0"}, 1, "",
         "Nepřípustný základ reálné mocniny\na power of 0 (or of a number below 1e-15, negative "
         "numbers included) to an exponent that is not whole, such as r^0.5 at r = 0, or of a "
         "number within 1e-15 of 0 to a negative exponent\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args{"eval"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Each case is run as "eval" followed by its expression and its r and s.
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(RenderCommandTest, CommandLinesThatDoNotFitExitWithTwo) {
    // Unknown options, missing or malformed values, a stray word, an output format not offered and
    // an eval with the wrong argument count all must exit with 2.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--x"},
        {"picture.png"},
        {"--texture-window", "10"},
        {"--texture-window", "10xa"},
        {"--texture-window", "-5x10"},
        {"--background", "1,2"},
        {"--background", "1,2,300"},
        {"--out", "picture.gif"},
        {"--stats=yes"},
        {"eval", "r", "1"},
        {"eval", "r", "one", "2"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 checks that standard error starts with the program's name.
        EXPECT_EQ(run.err.rfind("quorvane-render: ", 0), 0u) << run.err;
        // Every such error also prints the usage text.
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // An option's value may start with "-" or follow "=".
    EXPECT_EQ(RunCommand({"--r-min", "-1", "--r-max=1", "--texture-window=20x20", "--stats"}).exitCode, 0);
}

TEST_F(RenderCommandTest, HelpNamesEveryOption) {
    const CommandRun run = RunCommand({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Every scene field's option must appear followed by a space, so one option's name cannot
    // match as the start of another.
    for (const app::SceneFieldInfo& field : app::kSceneFields)
        EXPECT_NE(run.out.find(std::string("--") + field.Option + " "), std::string::npos)
            << field.Option;
    // The options outside the scene fields, and the eval form, must be named too.
    for (const char* option : {"--texture ", "--texture-window ", "--background ", "--out ",
                               "--stats ", "--help ", "eval EXPR R S"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderCommandTest, ASavedSceneDrawsTheSamePictureAgain) {
    const std::string scene = scratch.File("kept.json");
    const std::string first = scratch.File("first.png");
    const std::string again = scratch.File("again.png");
    // The first run both draws and saves its scene, so the saved file must hold everything that
    // went into that picture.
    ASSERT_EQ(Run({"--example", "sphere", "--texture-window", "60x40", "--background", "10,20,30",
                   "--two-sided", "--save-scene", scene, "--out", first})
                  .exitCode,
              0);
    ASSERT_EQ(Run({"--scene", scene, "--out", again}).exitCode, 0);
    // Drawing from the saved scene must give the same file byte for byte.
    EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(again));
    // Options after it change the scene.
    const std::string changed = scratch.File("changed.png");
    // Options after --scene override what the file holds, so a new background changes the picture.
    ASSERT_EQ(Run({"--scene", scene, "--background", "200,0,0", "--out", changed}).exitCode, 0);
    EXPECT_NE(ReadWholeFile(first), ReadWholeFile(changed));

    const std::string broken = scratch.File("broken.json");
    {
        // The temporary stream is closed at the end of the statement, so the broken file is
        // complete before the program reads it.
        std::ofstream(broken) << R"({"format": "quorvane-scene", "version": 1, "background": 5})";
    }
    const ProcessResult run = Run({"--scene", broken, "--out", scratch.File("never.png")});
    EXPECT_EQ(run.exitCode, 1);
    // A background of 5 instead of three whole numbers is a scene-file error with exit code 1,
    // naming the file and the field.
    EXPECT_EQ(run.err, "quorvane-render: cannot read the scene file " + broken +
                           ": \"background\" must be a list of 3 whole numbers\n");
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// The command called in this process writes what the program writes: the picture on
// standard output is the file the program writes, and the report goes to standard error.
TEST_F(RenderCommandTest, CommandInThisProcessWritesWhatTheProgramWrites) {
    const std::string file = scratch.File("program.png");
    // The program writes its picture to a file as the reference for the in-process run.
    ASSERT_EQ(Run({"--texture-window", "40x30", "--size", "90", "--out", file}).exitCode, 0);
    // With "--out -" the picture goes to standard output, which is why the statistics must go to
    // standard error.
    const CommandRun piped = RunCommand({"--texture-window", "40x30", "--size", "90", "--out", "-", "--stats"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // The bytes on standard output must be those of the program's file.
    EXPECT_EQ(piped.out, ReadWholeFile(file));
    // The report on standard error starts with the records count.
    EXPECT_EQ(piped.err.rfind("{\"records\": ", 0), 0u) << piped.err;

    // A failing expression stops the in-process command with exit code 1, the same one-line
    // message as the program, and no picture file.
    const CommandRun failed = RunCommand({"--texture-window", "40x30", "--z", "sqrt(r-10)", "--out", scratch.File("never.png")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "quorvane-render: Záporný argument odmocniny (z(r,s): square root of a "
                          "negative number at r = -3.14, s = -3.14)\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.File("never.png")));
}

}  // namespace
}  // namespace rendertest
