// quorvane-render's conventions and outputs, run as a user runs it: the usage and version
// texts, one-line errors with the system's reason, files checked before the render and
// written whole, the picture size, frames, animations and mesh files.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "platform/io/Picture.h"
#include "render/RenderProcess.h"

namespace rendertest {
namespace {

// Whether text matches pattern whole, where "[^]*" stands for any text. The pieces between
// them are matched as regular expressions one after another, so that the library's
// recursive matcher never runs over the long usage text (under AddressSanitizer's larger
// frames a "[^]*" over it overflowed the stack).
bool MatchesPattern(const std::string& text, const std::string& pattern) {
    const std::string any = "[^]*";
    std::vector<std::string> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t at = pattern.find(any, from);
        pieces.push_back(pattern.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + any.size();
    }
    if (pieces.size() == 1) return std::regex_match(text, std::regex(pattern));
    std::size_t position = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty()) continue;
        const bool first = i == 0, last = i + 1 == pieces.size();
        std::smatch found;
        const std::regex piece(pieces[i]);
        auto begin = text.cbegin() + static_cast<std::ptrdiff_t>(position);
        if (last) {
            // The last piece ends the text: try it at the end's candidates only.
            bool matched = false;
            for (std::size_t at = text.size() + 1; at-- > position && !matched;)
                matched = std::regex_match(text.cbegin() + static_cast<std::ptrdiff_t>(at), text.cend(), piece) &&
                          (!first || at == 0);
            return matched;
        }
        const auto flags = first ? std::regex_constants::match_continuous
                                 : std::regex_constants::match_default;
        if (!std::regex_search(begin, text.cend(), found, piece, flags)) return false;
        position += static_cast<std::size_t>(found.position(0) + found.length(0));
    }
    return true;
}


class OutputCommandTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(RendererPath())) << RendererPath() << " is not built";
        std::filesystem::create_directories(scratch.Path() / "run");
    }
    ProcessResult Run(std::vector<std::string> args, bool small = true) {
        // A small grid keeps each run short; the default texture is the bundled one.
        if (small) args.insert(args.end(), {"--texture-window", "40x30"});
        return RunRenderer(args, scratch.Path() / "run");
    }
    std::string File(const std::string& name) const { return scratch.File(name); }
    apptest::ScratchFolder scratch;
};

std::string Contents(const std::string& path) { return ReadWholeFile(path); }

TEST_F(OutputCommandTest, ConventionsTable) {
    const std::string broken = File("broken.png");
    std::ofstream(broken) << "this is no picture";
    const std::string missing = File("missing.bmp");
    const std::string noFolder = File("no/such/folder/out.png");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errRegex;  // the whole of standard error
        std::string outRegex;  // the whole of standard output
    };
    const Case cases[] = {
        // No arguments: a short usage, exit 2, nothing drawn.
        {{}, 2, "usage: quorvane-render [^]*", ""},
        {{"--version"}, 0, "", "quorvane-render [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        {{"-h"}, 0, "", "quorvane-render: draws [^]*--size N[^]*--version[^]*"},
        {{"--help"}, 0, "", "quorvane-render: draws [^]*"},
        // Runtime errors: one line, the program's name, what, and the system's reason.
        {{"--texture", missing, "--out", File("x.png")}, 1,
         "quorvane-render: " + missing + ": No such file or directory\n", ""},
        {{"--texture", broken, "--out", File("x.png")}, 1,
         "quorvane-render: " + broken + ": PNG image is not valid\n", ""},
        {{"--out", noFolder}, 1, "quorvane-render: " + noFolder + ": No such file or directory\n", ""},
        {{"--export", File("no/m.obj")}, 1,
         "quorvane-render: " + File("no/m.obj") + ": No such file or directory\n", ""},
        {{"--frames", "2", "--out", File("none/f_%d.png")}, 1,
         "quorvane-render: " + File("none/f_0.png") + ": No such file or directory\n", ""},
        {{"--r-max", "abc", "--out", File("x.png")}, 1,
         "quorvane-render: Upper limit of r: \"abc\" is not a number\n", ""},
        {{"--r-max", "-3.14", "--out", File("x.png")}, 1,
         "quorvane-render: The lower and upper limits of r must differ\n", ""},
        // Nothing to write: refused before any work (the texture is not even opened).
        {{"--example", "torus"}, 2,
         "quorvane-render: nothing to write: give --out, --export or --save-scene \\(or --stats "
         "for the counts alone\\)\n[^]*usage:[^]*",
         ""},
        {{"--texture", missing, "--quiet"}, 2, "quorvane-render: nothing to write: [^]*", ""},
        // Command lines that do not fit: exit 2 with the reason and the usage.
        {{"--size", "15"}, 2, "quorvane-render: --size takes [^]*usage:[^]*", ""},
        {{"--size", "8001"}, 2, "quorvane-render: --size takes [^]*", ""},
        {{"--antialias", "5"}, 2, "quorvane-render: --antialias takes [^]*", ""},
        {{"--threads", "0"}, 2, "quorvane-render: --threads takes a whole number from 1 to 64[^]*", ""},
        {{"--threads", "65"}, 2, "quorvane-render: --threads takes [^]*", ""},
        {{"--size", "4000", "--antialias", "3"}, 2, "quorvane-render: --size times --antialias [^]*", ""},
        {{"--frames", "0"}, 2, "quorvane-render: --frames takes [^]*", ""},
        {{"--frames", "3", "--out", "f.png"}, 2, "quorvane-render: --out with --frames takes a pattern[^]*", ""},
        {{"--frames", "3", "--out", "f_%s.png"}, 2, "quorvane-render: --out with --frames [^]*", ""},
        {{"--frames", "3", "--out", "-"}, 2, "quorvane-render: --out - writes one picture[^]*", ""},
        {{"--out", "a.webp"}, 2, "quorvane-render: --out .webp writes an animation: give --frames\n[^]*", ""},
        {{"--out", "a.tiff"}, 2, "quorvane-render: --out takes [^]*", ""},
        {{"--t", "0"}, 2, "quorvane-render: --t takes FROM:TO[^]*", ""},
        {{"--angle-step", "10"}, 2, "quorvane-render: --angle-step, --t and --light-follows need --frames\n[^]*", ""},
        {{"--export", "m.dae"}, 2, "quorvane-render: --export takes [^]*", ""},
        {{"--background", "notacolour"}, 2, "quorvane-render: --background takes [^]*", ""},
        {{"--background", "#12345g"}, 2, "quorvane-render: --background takes [^]*", ""},
        {{"--window", "1,2,3"}, 2, "quorvane-render: --window takes [^]*", ""},
        {{"--quiet=yes"}, 2, "quorvane-render: --quiet takes no value\n[^]*", ""},
        // --quiet and a good run: nothing on the terminal.
        {{"--quiet", "--out", File("quiet.png")}, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ProcessResult run = Run(c.args, !c.args.empty());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(MatchesPattern(run.err, c.errRegex)) << run.err;
        EXPECT_TRUE(MatchesPattern(run.out, c.outRegex)) << run.out;
        EXPECT_EQ(run.err.find("libpng"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(File("x.png")));
}

// A picture is never written to a terminal: the command is refused before any work.
TEST_F(OutputCommandTest, PictureIsNotWrittenToATerminal) {
    const ProcessResult run = RunRendererOnTerminal({"--size", "16", "--texture-window", "20x20", "--out", "-"},
                                                    scratch.Path() / "run");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("quorvane-render: --out - would write a PNG picture to the terminal: "
                            "redirect standard output to a file or a pipe\n",
                            0),
              0u)
        << run.err;
    // The help and the version still go there.
    const ProcessResult version = RunRendererOnTerminal({"--version"}, scratch.Path() / "run");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("quorvane-render ", 0), 0u) << version.out;
}

TEST_F(OutputCommandTest, OutputFolderIsCheckedBeforeTheRender) {
    const ProcessResult run = Run({"--out", File("nodir/x.png"), "--stats"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("\"records\": 0,"), std::string::npos) << run.out;
}

// The number of threads changes nothing in the picture: one thread, and more threads than
// the machine has cores, write the default picture's very bytes.
TEST_F(OutputCommandTest, EveryNumberOfThreadsDrawsTheSamePicture) {
    ASSERT_EQ(Run({"--out", File("default.bmp")}).exitCode, 0);
    for (const char* threads : {"1", "3"}) {
        const std::string out = File(std::string("threads") + threads + ".bmp");
        ASSERT_EQ(Run({"--threads", threads, "--out", out}).exitCode, 0);
        EXPECT_TRUE(ReadWholeFile(out) == ReadWholeFile(File("default.bmp"))) << threads;
    }
}

TEST_F(OutputCommandTest, StandardOutputColoursAliasesAndStatsAgree) {
    // The same picture written to a file and to standard output.
    ASSERT_EQ(Run({"--out", File("file.png")}).exitCode, 0);
    const ProcessResult piped = Run({"--out", "-", "--stats"});
    ASSERT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, Contents(File("file.png")));
    // With the picture on standard output, the report goes to standard error.
    EXPECT_NE(piped.err.find("\"out\": \"-\""), std::string::npos) << piped.err;

    // Three ways to say navy, and readable aliases for the view's and the window's fields.
    const std::vector<std::vector<std::string>> same = {
        {"--background", "0,0,128", "--alfa-view", "100", "--beta-view", "10", "--dist", "12",
         "--x1", "-9", "--x2", "9", "--y1", "-11", "--y2", "7"},
        {"--background", "#000080", "--view-angle", "100", "--view-elevation", "10",
         "--distance", "12", "--window", "-9,9,-11,7"},
        {"--background", "Navy", "--view-angle=100", "--beta-view", "10", "--dist", "12",
         "--window=-9,9,-11,7"},
    };
    std::string first;
    for (size_t i = 0; i < same.size(); ++i) {
        std::vector<std::string> args = same[i];
        const std::string out = File("same" + std::to_string(i) + ".png");
        args.insert(args.end(), {"--out", out});
        ASSERT_EQ(Run(args).exitCode, 0) << i;
        if (i == 0) first = Contents(out);
        else EXPECT_EQ(Contents(out), first) << i;
    }

    const ProcessResult stats = Run({"--size", "64", "--out", File("s.png"), "--stats"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_NE(stats.out.find("\"size\": 64"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("\"out\": \"" + File("s.png") + "\""), std::string::npos);
}

TEST_F(OutputCommandTest, TurntableFramesAreTheSinglePicturesAtTheirAngles) {
    const ProcessResult run = Run({"--frames", "3", "--size", "120", "--antialias", "2", "--out",
                                   File("turn_%03d.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::string single = File("single" + std::to_string(k) + ".png");
        ASSERT_EQ(Run({"--alfa-view", std::to_string(60 + 120 * k), "--size", "120", "--antialias",
                       "2", "--out", single})
                      .exitCode,
                  0);
        EXPECT_EQ(Contents(File("turn_00" + std::to_string(k) + ".png")), Contents(single));
    }
    EXPECT_FALSE(std::filesystem::exists(File("turn_003.png")));

    // A morph: t from 0 to 2 moves the surface up; the view stays unless a step is given.
    ASSERT_EQ(Run({"--z", "2*sin(s)+t", "--frames", "2", "--t", "0:2", "--size", "100", "--out",
                   File("m%d.png")})
                  .exitCode,
              0);
    ASSERT_EQ(Run({"--z", "2*sin(s)+2", "--size", "100", "--out", File("m_end.png")}).exitCode, 0);
    ASSERT_EQ(Run({"--size", "100", "--out", File("m_start.png")}).exitCode, 0);
    EXPECT_EQ(Contents(File("m1.png")), Contents(File("m_end.png")));
    EXPECT_EQ(Contents(File("m0.png")), Contents(File("m_start.png")));
}

// The number of frames giflib finds in a file, -1 when it cannot read it.
int GifFrames(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return -1;
    const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return frames;
}

// The animation frames of a WebP file: its ANMF chunks, walked by their sizes.
int WebpFrames(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0)
        return -1;
    int frames = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8 |
                              static_cast<uint8_t>(bytes[at + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
        if (bytes.compare(at, 4, "ANMF") == 0) ++frames;
        at += 8 + size + (size & 1);
    }
    return frames;
}

TEST_F(OutputCommandTest, AnimationsHoldEveryFrame) {
    ASSERT_EQ(Run({"--frames", "5", "--size", "80", "--out", File("spin.gif")}).exitCode, 0);
    EXPECT_EQ(GifFrames(File("spin.gif")), 5);
    ASSERT_EQ(Run({"--frames", "4", "--size", "80", "--out", File("spin.webp")}).exitCode, 0);
    EXPECT_EQ(WebpFrames(Contents(File("spin.webp"))), 4);
    // Nothing is left under a temporary name.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".gif."), std::string::npos);
}

// The first frame of a GIF file as a raster (blue, green, red), or an empty one.
platform::Bitmap24 FirstGifFrame(const std::string& path) {
    platform::Bitmap24 frame;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return frame;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        frame.SetSize(image.ImageDesc.Width, image.ImageDesc.Height);
        for (int y = 0; y < frame.Height() && map != nullptr; ++y) {
            uint8_t* row = frame.ScanLine(y);
            for (int x = 0; x < frame.Width(); ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * frame.Width() + x] % map->ColorCount];
                row[3 * x] = c.Blue;
                row[3 * x + 1] = c.Green;
                row[3 * x + 2] = c.Red;
            }
        }
    }
    DGifCloseFile(gif, &error);
    return frame;
}

// A GIF frame against the picture it stands for: the background stays exactly its colour,
// and the palette of 256 colours, dithered, keeps the light of every 4 by 4 block near the
// picture's, also over a smooth gradient of many thousand colours.
TEST_F(OutputCommandTest, GifFramesKeepTheBackgroundAndDitherTheirPalette) {
    // A texture whose colours all differ, shading smoothly across it.
    platform::Bitmap24 gradient(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = gradient.ScanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(40 + y / 2);
            p[1] = static_cast<uint8_t>(60 + y * 2 / 3);
            p[2] = static_cast<uint8_t>(x * 255 / 199);
        }
    platform::SavePicture(gradient, File("gradient.bmp"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::array<uint8_t, 3>> background;  // blue, green, red
    };
    const Case cases[] = {
        {"white ground", {"--texture-window", "120x90"}, std::array<uint8_t, 3>{255, 255, 255}},
        {"dark ground", {"--texture-window", "120x90", "--background", "10,20,30"},
         std::array<uint8_t, 3>{30, 20, 10}},
        // A plane seen from above that fills the picture with the gradient.
        {"gradient",
         {"--texture", File("gradient.bmp"), "--texture-window", "200x200", "--x", "r", "--y", "s",
          "--z", "0", "--r-min", "-8", "--r-max", "8", "--s-min", "-8", "--s-max", "8", "--window",
          "-8,8,-8,8", "--beta-view", "90", "--two-sided"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--size", "160"});
        std::vector<std::string> gifArgs = args;
        gifArgs.insert(gifArgs.end(), {"--frames", "2", "--angle-step", "0", "--out", File("anim.gif")});
        args.insert(args.end(), {"--out", File("still.png")});
        ASSERT_EQ(Run(gifArgs, false).exitCode, 0);
        ASSERT_EQ(Run(args, false).exitCode, 0);
        const platform::Bitmap24 frame = FirstGifFrame(File("anim.gif"));
        const platform::Bitmap24 still = platform::LoadPicture(File("still.png"));
        ASSERT_EQ(frame.Width(), 160);
        ASSERT_EQ(still.Width(), 160);

        if (c.background) {
            const std::array<uint8_t, 3> ground = *c.background;
            int background = 0;
            int kept = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 160; ++x) {
                    const uint8_t* p = still.ScanLine(y) + 3 * x;
                    const uint8_t* q = frame.ScanLine(y) + 3 * x;
                    if (!std::equal(p, p + 3, ground.begin())) continue;
                    ++background;
                    kept += std::equal(q, q + 3, ground.begin());
                }
            ASSERT_GT(background, 1000);
            EXPECT_GE(kept, background * 99 / 100) << kept << " of " << background;
        }

        // The differences of the 4 by 4 blocks' means, channel by channel: their average.
        double total = 0;
        int blocks = 0;
        for (int by = 0; by < 160; by += 4)
            for (int bx = 0; bx < 160; bx += 4)
                for (int channel = 0; channel < 3; ++channel) {
                    double sum = 0;
                    for (int y = by; y < by + 4; ++y)
                        for (int x = bx; x < bx + 4; ++x)
                            sum += frame.ScanLine(y)[3 * x + channel] - still.ScanLine(y)[3 * x + channel];
                    total += std::fabs(sum / 16);
                    ++blocks;
                }
        // Dithered, the blocks differ by about 0.2 to 0.35 on average; the same palette
        // undithered leaves 0.6 over the gradient, a palette of 5 bits per channel 5 and more.
        EXPECT_LT(total / blocks, 0.45);
    }
}

TEST_F(OutputCommandTest, MeshFilesAreWrittenWithTheirCompanions) {
    const ProcessResult run = Run({"--export", File("mesh.obj"), "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"export\": \"" + File("mesh.obj") + "\""), std::string::npos);
    const std::string obj = Contents(File("mesh.obj"));
    EXPECT_EQ(obj.find("mtllib mesh.mtl\n"), obj.find("mtllib"));
    EXPECT_NE(Contents(File("mesh.mtl")).find("map_Kd mesh_texture.png\n"), std::string::npos);
    EXPECT_EQ(Contents(File("mesh_texture.png")).compare(1, 3, "PNG"), 0);
    EXPECT_EQ(obj.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace rendertest
