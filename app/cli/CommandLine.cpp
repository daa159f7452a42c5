/*
 * Turns the render program's argument list into RenderOptions and, from those, the scene to draw.
 * ParseRenderOptions walks the arguments and sorts each "--name" into a flag (IsFlagOption,
 * SetFlag) or an option with a value (IsValueOption, SetValue). CheckTogether then runs the checks
 * that need the whole line; it is skipped when help, the version or the example list was asked
 * for. StartingScene picks a scene file or an example as the base, SceneTextsOf lays the typed
 * field texts over it, and SceneOf reads them into a Scene. OutKindOf, FramePath, AngleStepOf and
 * TOfFrame tell the frame loop where each frame goes and how the view and t move, and
 * ParseEvalOptions serves the eval subcommand.
 */
#include "app/cli/CommandLine.h"

#include "app/pipeline/Examples.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>

#include "app/cli/ColourNames.h"
#include "platform/base/NumberText.h"

namespace app {

const char* const kRenderUsage =
    "usage: quorvane-render [--x EXPR] [--y EXPR] [--z EXPR] [--r-min N] ... [--texture FILE]\n"
    "                       [--size N] [--antialias K] [--background COLOUR] [--threads N]\n"
    "                       [--out FILE.png|.bmp|-] [--export FILE.obj|.stl|.ply]\n"
    "                       [--frames F --out PATTERN_%03d.png|FILE.webp|FILE.gif]\n"
    "                       [--stats] [--quiet]\n"
    "       quorvane-render eval EXPR R S\n"
    "       quorvane-render -h | --help | --version\n";

// The ranges quoted here (16 to 8000, 1 to 64, 1 to 4, 1 to 3600) are also written into SetValue's
// problem texts, while the checks read kMinSize, kMaxSize, kMaxThreads and kMaxFrames, so changing
// a limit means changing all three places.
const char* const kRenderHelp =
    "quorvane-render: draws the surface of the control panel without a display.\n"
    "\n"
    "The fields take their texts as typed into the panel and are read the way Start reads\n"
    "them; an option left out keeps the panel's initial text.\n"
    "  --x EXPR            x(r,s)                  (sin(r)*(4+2*cos(s)))\n"
    "  --y EXPR            y(r,s)                  (cos(r)*(4+2*cos(s)))\n"
    "  --z EXPR            z(r,s)                  (2*sin(s))\n"
    "                      The expressions may use t, which is 0 unless --t sweeps it.\n"
    "  --r-min N, --r-max N  limits of r           (-3.14, 3.14)\n"
    "  --s-min N, --s-max N  limits of s           (-3.14, 3.14)\n"
    "  --x1 N, --x2 N      picture window, left and right    (-8, 8)\n"
    "  --y1 N              picture window, bottom            (-10)\n"
    "  --y2 N              picture window, top. Without it the top is recomputed from\n"
    "                      x1, x2 and y1 as the panel does when the user leaves the left\n"
    "                      bound, so that the window's aspect matches the picture's.\n"
    "  --window X1,X2,Y1,Y2  the four bounds at once (decimal points, not commas)\n"
    "  --alfa-view N, --beta-view N  horizontal and vertical view angle, degrees (60, 30);\n"
    "                      also --view-angle N, --view-elevation N\n"
    "  --dist N            the eye's distance from the origin (10); also --distance N\n"
    "  --alfa-light N, --beta-light N  horizontal and vertical light angle, degrees (30, 30);\n"
    "                      also --light-angle N, --light-elevation N\n"
    "  --texture FILE      picture wrapped onto the surface: bmp, ico, png, jpg, gif, wmf or\n"
    "                      emf; default TEXTURE.bmp beside this program\n"
    "  --texture-window WxH  size of the texture window's image, which sets the grid:\n"
    "                      W by H cells, give or take one (461x304)\n"
    "  --background COLOUR colour the picture is filled with first: R,G,B (0..255 each),\n"
    "                      #rrggbb or an SVG colour name such as navy (255,255,255)\n"
    "  --size N            the picture is N by N pixels, 16 to 8000 (500)\n"
    "  --antialias K       smooth edges: drawn at K times the size and each K by K block\n"
    "                      averaged (as light, not as bytes), K from 1 to 4 (1); size\n"
    "                      times K at most 8000\n"
    "  --threads N         draws on N threads, 1 to 64 (every core the machine has)\n"
    "  --out FILE          writes the picture, PNG or BMP by the extension; - writes PNG to\n"
    "                      standard output. With --frames: a pattern such as\n"
    "                      frame_%03d.png (one file per frame), or FILE.webp or FILE.gif\n"
    "                      (one animated file)\n"
    "  --export FILE       writes the walked surface as a mesh: .obj (with an .mtl file and\n"
    "                      the texture as FILE_texture.png beside it), .stl (binary) or\n"
    "                      .ply (binary, shaded colours per vertex)\n"
    "  --frames F          draws F frames, 1 to 3600: a turntable turning the view by\n"
    "                      360/F degrees each (the walk is reused), or with --t a morph\n"
    "  --angle-step DEG    degrees the view turns between frames (360/F; 0 with --t)\n"
    "  --light-follows     the light turns with the view (each frame is walked afresh)\n"
    "  --t FROM:TO         the expressions' t runs from FROM on the first frame to TO on\n"
    "                      the last (each frame is walked afresh)\n"
    "  --example NAME      starts from one of the example surfaces (--list-examples); the\n"
    "                      other options change it\n"
    "  --list-examples     lists the examples' names and titles\n"
    "  --scene FILE        starts from a scene file (its fields, texture, texture window,\n"
    "                      background and options); the other options change it\n"
    "  --save-scene FILE   writes the scene the command line describes to FILE\n"
    "  --two-sided         lights the side of the surface facing away from the light too\n"
    "  --skip-undefined    leaves out the cells where x, y or z is undefined instead of\n"
    "                      stopping there\n"
    "  --stats             prints a JSON object on standard output: records, triangles,\n"
    "                      repaints, error (text or null), walk_ms, sort_ms, paint_ms, size,\n"
    "                      antialias, frames, out, export (of the last frame), skipped\n"
    "                      (cells left out)\n"
    "  --quiet             no progress bar\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n"
    "\n"
    "quorvane-render eval EXPR R S\n"
    "                      prints the value of one expression at r = R and s = S, or the\n"
    "                      error it gives there\n"
    "\n"
    "An option's value may follow as the next argument or after \"=\".\n"
    "Errors are one line on standard error: quorvane-render: WHAT: REASON.\n"
    "Exit status: 0 done; 1 the render or a file failed (nothing half-written is left);\n"
    "2 the command line does not fit this usage (also when it is empty).\n";

// Linear search of kSceneFields by exact, case-sensitive option name, returning -1 when none
// matches; FieldOfName calls it both for aliases and for plain names.
int FieldOptionIndex(const char* name) {
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (std::strcmp(kSceneFields[field].Option, name) == 0) return field;
    return -1;
}

namespace {

// A whole decimal number from 0 to max, digits only.
bool ReadCount(const std::string& text, int max, int& value) {
    // Nine digits at most keeps the number below 10^9, inside int range before it is compared with
    // max; leading zeros pass ("0042" gives 42), while a sign or a space fails.
    if (text.empty() || text.size() > 9) return false;
    long long number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + (c - '0');
    }
    // The bound is tested only after every digit is read, so "8001" against a max of 8000 fails,
    // and value is left untouched on any failure.
    if (number > max) return false;
    value = static_cast<int>(number);
    return true;
}

// Splits at the first x or X: "461x304" and "461X304" give 461 and 304, "461x" fails on the empty
// height, and "4x3x2" fails because "3x2" holds a letter.
bool ReadSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Larger windows cannot be walked anyway: the walk holds 432000 cells.
    constexpr int kLargest = 100000;
    return ReadCount(text.substr(0, x), kLargest, width) &&
           ReadCount(text.substr(x + 1), kLargest, height);
}

// Only '/' counts as a directory separator: "out/Frame.PNG" gives "png", "a.b/c" gives "" because
// the dot lies before the slash, and "file." gives "".
std::string LowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The number of frame-number conversions (%d, %0Nd) in a pattern, or -1 when it holds
// another conversion or a lone % at its end.
int FrameConversions(const std::string& pattern) {
    // "%%" is a literal percent and is skipped, and a conversion is an optional 0, at most one
    // digit from 1 to 9, then d: "f_%03d.png" gives 1, "%5d" gives 1, and "%10d" or "%s" gives -1.
    int count = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '0') ++j;
        if (j < pattern.size() && pattern[j] >= '1' && pattern[j] <= '9') ++j;
        if (j >= pattern.size() || pattern[j] != 'd') return -1;
        ++count;
        i = j;
    }
    return count;
}

// Aliases with readable names for the fields whose option names are awkward.
struct Alias {
    const char* Name;
    const char* Field;
};
// FieldOfName looks here first, so an alias resolves to the field its Field names, and any other
// name is tried as a field option directly.
constexpr Alias kAliases[] = {
    {"view-angle", "alfa-view"},   {"view-elevation", "beta-view"},
    {"distance", "dist"},          {"light-angle", "alfa-light"},
    {"light-elevation", "beta-light"},
};

int FieldOfName(const std::string& name) {
    for (const Alias& alias : kAliases)
        if (name == alias.Name) return FieldOptionIndex(alias.Field);
    return FieldOptionIndex(name.c_str());
}

// A number for eval, read as the panel reads its fields but refusing malformed text.
bool ReadParameter(const std::string& text, double& value) {
    // Any non-zero errorPos counts as malformed text; value may already hold a converted number
    // then, so callers use it only when this returns true.
    int errorPos = 0;
    try {
        value = platform::TextToNumber(text, errorPos);
    } catch (const std::exception&) {
        return false;  // beyond the range of a 64-bit float
    }
    return errorPos == 0;
}

}  // namespace

// This list must match SetFlag's branches exactly, because SetFlag's last else sets LightFollows
// for any name that reaches it.
bool IsFlagOption(const std::string& name) {
    for (const char* flag : {"help", "stats", "version", "quiet", "light-follows", "two-sided",
                             "skip-undefined", "list-examples"})
        if (name == flag) return true;
    return false;
}

namespace {

// Field names and their aliases take values; the list below must match SetValue's branches,
// because SetValue's last else treats every unmatched name as --window.
bool IsValueOption(const std::string& name) {
    if (FieldOfName(name) >= 0) return true;
    for (const char* option : {"texture", "texture-window", "background", "out", "size",
                               "antialias", "frames", "angle-step", "t", "export", "window",
                               "threads",
                               "example", "scene", "save-scene"})
        if (name == option) return true;
    return false;
}

bool SetFlag(const std::string& name, RenderOptions& options) {
    if (name == "help") options.Help = true;
    else if (name == "stats") options.Stats = true;
    else if (name == "version") options.Version = true;
    else if (name == "quiet") options.Quiet = true;
    else if (name == "two-sided") options.LightBothSides = true;
    else if (name == "skip-undefined") options.SkipUndefined = true;
    else if (name == "list-examples") options.ListExamples = true;
    else options.LightFollows = true;
    return true;
}

// One option with its value into options; false with the problem when the value is wrong.
bool SetValue(const std::string& name, const std::string& value, RenderOptions& options,
              std::string& problem) {
    // A field's text is stored as typed and is read only later, by ReadSceneTexts in SceneOf, so a
    // bad number in a field is not reported here.
    const int field = FieldOfName(name);
    if (field >= 0) {
        options.FieldTexts[static_cast<size_t>(field)] = value;
        return true;
    }
    if (name == "texture") {
        // The comma expression sets problem and then returns false; every failing branch below
        // uses the same form.
        if (value.empty()) return problem = "--texture needs a file", false;
        options.TexturePath = value;
    } else if (name == "texture-window") {
        if (!ReadSize(value, options.TextureWidth, options.TextureHeight))
            return problem = "--texture-window takes WxH, two whole numbers up to 100000", false;
        options.TextureWindowGiven = true;
    } else if (name == "scene" || name == "save-scene") {
        if (value.empty()) return problem = "--" + name + " needs a file", false;
        (name == "scene" ? options.ScenePath : options.SaveScenePath) = value;
    } else if (name == "example") {
        // The name is checked at once so that a misspelt example fails while parsing;
        // StartingScene looks it up again later.
        if (FindExample(value) == nullptr)
            return problem = "no example is called \"" + value + "\" (--list-examples lists them)",
                   false;
        options.Example = value;
    } else if (name == "background") {
        Colour colour;
        if (!ReadColourText(value, colour))
            return problem = "--background takes R,G,B (0 to 255 each), #rrggbb or an SVG "
                             "colour name, not \"" + value + "\"",
                   false;
        options.Background = colour;
    } else if (name == "out") {
        if (value.empty()) return problem = "--out needs a file", false;
        options.OutPath = value;
    } else if (name == "export") {
        const std::string extension = LowerExtension(value);
        // The extension is compared in lower case, so "Mesh.OBJ" is accepted and stored as typed.
        if (extension != "obj" && extension != "stl" && extension != "ply")
            return problem = "--export takes a file ending in .obj, .stl or .ply", false;
        options.ExportPath = value;
    } else if (name == "size") {
        // ReadCount enforces the upper bound and the second test the lower one, so a number below
        // kMinSize fails even though it reads.
        if (!ReadCount(value, kMaxSize, options.Size) || options.Size < kMinSize)
            return problem = "--size takes a whole number from 16 to 8000", false;
    } else if (name == "threads") {
        if (!ReadCount(value, kMaxThreads, options.Threads) || options.Threads < 1)
            return problem = "--threads takes a whole number from 1 to 64", false;
    } else if (name == "antialias") {
        if (!ReadCount(value, 4, options.Antialias) || options.Antialias < 1)
            return problem = "--antialias takes a whole number from 1 to 4", false;
    } else if (name == "frames") {
        if (!ReadCount(value, kMaxFrames, options.Frames) || options.Frames < 1)
            return problem = "--frames takes a whole number from 1 to 3600", false;
    } else if (name == "angle-step") {
        double step = 0;
        if (!ReadParameter(value, step) || std::fabs(step) > 360)
            return problem = "--angle-step takes a number of degrees from -360 to 360", false;
        options.AngleStep = step;
    } else if (name == "t") {
        // The colon is looked for after the first character, so FROM may be negative.
        const size_t colon = value.find(':', 1);
        std::array<double, 2> range{};
        if (colon == std::string::npos || !ReadParameter(value.substr(0, colon), range[0]) ||
            !ReadParameter(value.substr(colon + 1), range[1]))
            return problem = "--t takes FROM:TO, two numbers", false;
        options.TRange = range;
    } else {  // window
        // Each of the first three pieces must end at a comma and the last must not: "1,2,3" fails
        // at the third piece, "1,2,3,4,5" fails because the fourth piece finds a comma, and empty
        // pieces such as "1,,3,4" pass here as empty texts.
        std::array<std::string, 4> bounds;
        size_t start = 0;
        for (size_t k = 0; k < 4; ++k) {
            const size_t comma = value.find(',', start);
            if ((k < 3) == (comma == std::string::npos))
                return problem = "--window takes X1,X2,Y1,Y2, four numbers", false;
            bounds[k] = value.substr(start, k < 3 ? comma - start : std::string::npos);
            // After the fourth piece, comma is npos and start wraps to 0, but the loop ends before
            // start is read again.
            start = comma + 1;
        }
        const SceneField fields[4] = {kFieldX1, kFieldX2, kFieldY1, kFieldY2};
        for (size_t k = 0; k < 4; ++k) options.FieldTexts[fields[k]] = bounds[k];
    }
    return true;
}

// The checks that need the whole command line.
bool CheckTogether(const RenderOptions& options, std::string& problem) {
    // For example, a size of 3000 with an antialias factor of 3 draws 9000 pixels across and is
    // refused.
    if (options.Size * options.Antialias > kMaxDrawnSize)
        return problem = "--size times --antialias may be at most 8000", false;
    const OutKind out = OutKindOf(options);
    const std::string extension = LowerExtension(options.OutPath);
    const bool picture = extension == "png" || extension == "bmp";
    const bool animation = extension == "webp" || extension == "gif";
    // An empty path and "-" skip the extension test; "out.jpg" is refused here.
    if (!options.OutPath.empty() && options.OutPath != "-" && !picture && !animation)
        return problem = "--out takes a file ending in .png, .bmp, .webp or .gif, or -", false;
    // Without --frames, an animated output and every option that only changes frames are refused.
    if (options.Frames == 0) {
        if (animation) return problem = "--out ." + extension + " writes an animation: give --frames", false;
        if (options.AngleStep || options.TRange || options.LightFollows)
            return problem = "--angle-step, --t and --light-follows need --frames", false;
        return true;
    }
    if (out == OutKind::Stdout) return problem = "--out - writes one picture, not frames", false;
    if (picture) {
        const int conversions = FrameConversions(options.OutPath);
        // With frames, a PNG or BMP path needs exactly one conversion, except that one frame may
        // use a plain name: 10 frames with "a.png" fail, and so does "a_%03d_%d.png", which has 2.
        if (conversions != 1 && !(conversions == 0 && options.Frames == 1))
            return problem = "--out with --frames takes a pattern with one %d or %03d, such as "
                             "frame_%03d.png",
                   false;
    }
    return true;
}

}  // namespace

// webp and gif are tested before Frames, so they map to their kinds even without frames
// (CheckTogether refuses that case); a png or bmp path becomes FramePattern once Frames is
// positive.
OutKind OutKindOf(const RenderOptions& options) {
    if (options.OutPath.empty()) return OutKind::None;
    if (options.OutPath == "-") return OutKind::Stdout;
    const std::string extension = LowerExtension(options.OutPath);
    if (extension == "webp") return OutKind::Webp;
    if (extension == "gif") return OutKind::Gif;
    return options.Frames > 0 ? OutKind::FramePattern : OutKind::Picture;
}

// Follows the grammar FrameConversions accepts, on a pattern it has already passed:
// "frame_%03d.png" at frame 7 gives "frame_007.png", "%3d" pads with spaces, "%%" gives "%", and a
// number wider than the width is not cut (1234 stays 1234).
std::string FramePath(const std::string& pattern, int frame) {
    std::string path;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            path += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            path += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        const bool zeros = j < pattern.size() && pattern[j] == '0';
        if (zeros) ++j;
        int width = 0;
        if (j < pattern.size() && pattern[j] >= '1' && pattern[j] <= '9') width = pattern[j++] - '0';
        std::string number = std::to_string(frame);
        if (static_cast<int>(number.size()) < width)
            number.insert(0, static_cast<size_t>(width) - number.size(), zeros ? '0' : ' ');
        path += number;
        // The loop's ++i then steps past the 'd'.
        i = j;  // at the 'd'
    }
    return path;
}

// An explicit --angle-step wins even with --t; otherwise --t or no frames gives 0, and F frames
// give 360/F, so 8 frames turn 45 degrees each.
double AngleStepOf(const RenderOptions& options) {
    if (options.AngleStep) return *options.AngleStep;
    if (options.TRange || options.Frames == 0) return 0;
    return 360.0 / options.Frames;
}

// t runs linearly from FROM on frame 0 to TO on frame F - 1; for 0:1 over 5 frames, frame 2 gives
// 0.5, and a single frame returns FROM, which avoids dividing by zero.
double TOfFrame(const RenderOptions& options, int frame) {
    if (!options.TRange) return 0;
    const auto [from, to] = *options.TRange;
    if (options.Frames <= 1) return from;
    return from + (to - from) * frame / (options.Frames - 1);
}

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& problem) {
    // Only "-h" is accepted in short form; every other argument not starting with "--", a lone "-"
    // included, is refused, and an option's value is consumed through ++i so it is never seen as
    // an option.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            options.Help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            problem = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // "--size=500" splits into name and value; "--quiet=" still leaves an inline value,
        // although an empty one, and so is refused for a flag.
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        if (IsFlagOption(name)) {
            if (inlineValue) {
                problem = "--" + name + " takes no value";
                return false;
            }
            SetFlag(name, options);
            continue;
        }
        if (!IsValueOption(name)) {
            problem = "unknown option --" + name;
            return false;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];  // taken as it stands, even when it begins with "-"
        } else {
            problem = "--" + name + " needs a value";
            return false;
        }
        if (!SetValue(name, value, options, problem)) return false;
    }
    // Help, version and the example list skip the combined checks, so "--help --out x.jpg" still
    // succeeds.
    if (options.Help || options.Version || options.ListExamples) return true;
    return CheckTogether(options, problem);
}

SceneFile StartingScene(const RenderOptions& options) {
    // A scene file takes precedence over --example; an example supplies texts, texture window and
    // two-sided lighting, but not the background or the skipping of undefined cells.
    if (!options.ScenePath.empty()) return ReadSceneFile(options.ScenePath);
    SceneFile start;
    if (const Example* example = FindExample(options.Example)) {
        start.Texts = example->Texts;
        start.TextureWidth = example->TextureWidth;
        start.TextureHeight = example->TextureHeight;
        start.LightBothSides = example->LightBothSides;
    }
    return start;
}

SceneTexts SceneTextsOf(const RenderOptions& options, const SceneFile& start,
                        int32_t clientSize) {
    // Each field given on the command line replaces the base text one by one, and the others keep
    // the base text.
    SceneTexts texts = start.Texts;
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (options.FieldTexts[field]) texts[field] = *options.FieldTexts[field];
    // An example's or a scene file's window is its own; otherwise the top follows as on
    // the panel.
    const bool ownWindow = !options.Example.empty() || !options.ScenePath.empty();
    // The window top is recomputed only when --y2 was not given and neither an example nor a scene
    // file set the base; the client size serves as both width and height because the picture is
    // square.
    if (!options.FieldTexts[kFieldY2] && !ownWindow)
        texts[kFieldY2] = TopOfWindowText(texts, clientSize, clientSize);
    return texts;
}

Scene SceneOf(const RenderOptions& options, const SceneFile& start, const SceneTexts& texts) {
    Scene scene;
    ReadSceneTexts(texts, scene);
    // TextureWindowGiven decides, not the values themselves; the two lighting and skipping flags
    // are ORed, so the command line can switch them on but never off.
    scene.TextureWidth = options.TextureWindowGiven ? options.TextureWidth : start.TextureWidth;
    scene.TextureHeight = options.TextureWindowGiven ? options.TextureHeight : start.TextureHeight;
    scene.Background = options.Background ? *options.Background : start.Background;
    scene.LightBothSides = start.LightBothSides || options.LightBothSides;
    scene.SkipUndefinedCells = start.SkipUndefinedCells || options.SkipUndefined;
    return scene;
}

// Gathers a Scene and its field texts back into a SceneFile, the form StartingScene reads; the
// texts are kept as typed rather than rebuilt from the scene's numbers.
SceneFile SceneFileOf(const Scene& scene, const SceneTexts& texts, const std::string& texturePath) {
    SceneFile file;
    file.Texts = texts;
    file.TexturePath = texturePath;
    file.TextureWidth = scene.TextureWidth;
    file.TextureHeight = scene.TextureHeight;
    file.Background = scene.Background;
    file.LightBothSides = scene.LightBothSides;
    file.SkipUndefinedCells = scene.SkipUndefinedCells;
    return file;
}

bool ParseEvalOptions(const std::vector<std::string>& args, EvalOptions& options,
                      std::string& problem) {
    // Exactly three arguments, as in "eval sin(r) 1 2"; the expression itself is not checked here,
    // only R and S.
    if (args.size() != 3) {
        problem = "eval takes EXPR R S";
        return false;
    }
    options.Expression = args[0];
    if (!ReadParameter(args[1], options.R) || !ReadParameter(args[2], options.S)) {
        problem = "R and S must be numbers";
        return false;
    }
    return true;
}

}  // namespace app
