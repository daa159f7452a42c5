#include "app/cli/CommandLine.h"

#include <utility>

#include "app/pipeline/Examples.h"

#include <cctype>
#include <cstring>
#include <exception>

#include "platform/base/NumberText.h"

namespace app {

const char* const kRenderUsage =
    "usage: quorvane-render [--x EXPR] [--y EXPR] [--z EXPR] [--r-min N] ... [--texture FILE]\n"
    "                       [--texture-window WxH] [--background R,G,B] [--out FILE.png|.bmp]\n"
    "                       [--stats]\n"
    "       quorvane-render eval EXPR R S\n"
    "       quorvane-render --help\n";

const char* const kRenderHelp =
    "quorvane-render: draws the surface of the control panel without a display.\n"
    "\n"
    "The fields take their texts as typed into the panel and are read the way Start reads\n"
    "them; an option left out keeps the panel's initial text.\n"
    "  --x EXPR            x(r,s)                  (sin(r)*(4+2*cos(s)))\n"
    "  --y EXPR            y(r,s)                  (cos(r)*(4+2*cos(s)))\n"
    "  --z EXPR            z(r,s)                  (2*sin(s))\n"
    "  --r-min N, --r-max N  limits of r           (-3.14, 3.14)\n"
    "  --s-min N, --s-max N  limits of s           (-3.14, 3.14)\n"
    "  --x1 N, --x2 N      picture window, left and right    (-8, 8)\n"
    "  --y1 N              picture window, bottom            (-10)\n"
    "  --y2 N              picture window, top. Without it the top is recomputed from\n"
    "                      x1, x2 and y1 as the panel does when the user leaves the left\n"
    "                      bound, so that the window's aspect matches the picture's.\n"
    "  --alfa-view N, --beta-view N  horizontal and vertical view angle, degrees (60, 30)\n"
    "  --dist N            the eye's distance from the origin (10)\n"
    "  --alfa-light N, --beta-light N  horizontal and vertical light angle, degrees (30, 30)\n"
    "  --texture FILE      picture wrapped onto the surface (bmp, ico or png);\n"
    "                      default TEXTURE.bmp beside this program\n"
    "  --texture-window WxH  size of the texture window's image, which sets the grid:\n"
    "                      W by H cells, give or take one (461x304)\n"
    "  --background R,G,B  colour the picture is filled with first, 0..255 each (255,255,255)\n"
    "  --out FILE          writes the 500 by 500 picture, PNG or BMP by the extension\n"
    "  --example NAME      starts from one of the example surfaces (--list-examples); the\n"
    "                      other options change it\n"
    "  --list-examples     lists the examples' names and titles\n"
    "  --two-sided         lights the side of the surface facing away from the light too\n"
    "  --skip-undefined    leaves out the cells where x, y or z is undefined instead of\n"
    "                      stopping there\n"
    "  --stats             prints a JSON object on standard output: records, triangles,\n"
    "                      repaints, error (text or null), walk_ms, sort_ms, paint_ms,\n"
    "                      skipped (cells left out)\n"
    "  --help              this text\n"
    "\n"
    "quorvane-render eval EXPR R S\n"
    "                      prints the value of one expression at r = R and s = S, or the\n"
    "                      error it gives there\n"
    "\n"
    "An option's value may follow as the next argument or after \"=\".\n"
    "Exit status: 0 done; 1 the panel showed an error (its text on standard error, no\n"
    "picture written); 2 the command line does not fit this usage.\n";

int FieldOptionIndex(const char* name) {
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (std::strcmp(kSceneFields[field].Option, name) == 0) return field;
    return -1;
}

namespace {

// A whole decimal number from 0 to max, digits only.
bool ReadCount(const std::string& text, int max, int& value) {
    if (text.empty() || text.size() > 9) return false;
    long long number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + (c - '0');
    }
    if (number > max) return false;
    value = static_cast<int>(number);
    return true;
}

bool ReadSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Larger windows cannot be walked anyway: the walk holds 432000 cells.
    constexpr int kLargest = 100000;
    return ReadCount(text.substr(0, x), kLargest, width) &&
           ReadCount(text.substr(x + 1), kLargest, height);
}

bool ReadColour(const std::string& text, Colour& colour) {
    const size_t first = text.find(',');
    if (first == std::string::npos) return false;
    const size_t second = text.find(',', first + 1);
    if (second == std::string::npos) return false;
    int red = 0, green = 0, blue = 0;
    if (!ReadCount(text.substr(0, first), 255, red) ||
        !ReadCount(text.substr(first + 1, second - first - 1), 255, green) ||
        !ReadCount(text.substr(second + 1), 255, blue))
        return false;
    colour = Colour{static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                    static_cast<uint8_t>(blue)};
    return true;
}

bool HasPictureExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "png" || extension == "bmp";
}

// A number for eval, read as the panel reads its fields but refusing malformed text.
bool ReadParameter(const std::string& text, double& value) {
    int errorPos = 0;
    try {
        value = platform::TextToNumber(text, errorPos);
    } catch (const std::exception&) {
        return false;  // beyond the range of a 64-bit float
    }
    return errorPos == 0;
}

}  // namespace

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            problem = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const std::pair<const char*, bool*> switches[] = {
            {"help", &options.Help},
            {"stats", &options.Stats},
            {"two-sided", &options.LightBothSides},
            {"skip-undefined", &options.SkipUndefined},
            {"list-examples", &options.ListExamples},
        };
        bool isSwitch = false;
        for (const auto& [switchName, flag] : switches) {
            if (name != switchName) continue;
            if (inlineValue) {
                problem = "--" + name + " takes no value";
                return false;
            }
            *flag = isSwitch = true;
        }
        if (isSwitch) continue;
        const int field = FieldOptionIndex(name.c_str());
        const bool known = field >= 0 || name == "texture" || name == "texture-window" ||
                           name == "background" || name == "out" || name == "example";
        if (!known) {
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
        if (field >= 0) {
            options.FieldTexts[static_cast<size_t>(field)] = value;
        } else if (name == "texture") {
            if (value.empty()) {
                problem = "--texture needs a file";
                return false;
            }
            options.TexturePath = value;
        } else if (name == "texture-window") {
            if (!ReadSize(value, options.TextureWidth, options.TextureHeight)) {
                problem = "--texture-window takes WxH, two whole numbers up to 100000";
                return false;
            }
            options.TextureWindowGiven = true;
        } else if (name == "example") {
            if (FindExample(value) == nullptr) {
                problem = "no example is called \"" + value + "\" (--list-examples lists them)";
                return false;
            }
            options.Example = value;
        } else if (name == "background") {
            Colour colour;
            if (!ReadColour(value, colour)) {
                problem = "--background takes R,G,B, three whole numbers from 0 to 255";
                return false;
            }
            options.Background = colour;
        } else {  // out
            if (!HasPictureExtension(value)) {
                problem = "--out takes a file ending in .png or .bmp";
                return false;
            }
            options.OutPath = value;
        }
    }
    return true;
}

SceneTexts SceneTextsOf(const RenderOptions& options, int32_t clientSize) {
    const Example* example = FindExample(options.Example);
    SceneTexts texts = example != nullptr ? example->Texts : InitialSceneTexts();
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (options.FieldTexts[field]) texts[field] = *options.FieldTexts[field];
    // An example's window is square and its own; otherwise the top follows as on the panel.
    if (!options.FieldTexts[kFieldY2] && example == nullptr)
        texts[kFieldY2] = TopOfWindowText(texts, clientSize, clientSize);
    return texts;
}

Scene SceneOf(const RenderOptions& options, const SceneTexts& texts) {
    Scene scene;
    ReadSceneTexts(texts, scene);
    scene.TextureWidth = options.TextureWidth;
    scene.TextureHeight = options.TextureHeight;
    if (const Example* example = FindExample(options.Example)) {
        if (!options.TextureWindowGiven) {
            scene.TextureWidth = example->TextureWidth;
            scene.TextureHeight = example->TextureHeight;
        }
        scene.LightBothSides = example->LightBothSides;
    }
    if (options.Background) scene.Background = *options.Background;
    scene.LightBothSides = scene.LightBothSides || options.LightBothSides;
    scene.SkipUndefinedCells = options.SkipUndefined;
    return scene;
}

bool ParseEvalOptions(const std::vector<std::string>& args, EvalOptions& options,
                      std::string& problem) {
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
