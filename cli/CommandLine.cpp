/*
 * Turns the render command's arguments into RenderOptions and refuses combinations that only the
 * whole command line can reveal. It then derives what each frame of an animation needs: the output
 * kind, the file name, the view and light angles, t, and swept parameters. It builds the
 * SceneDocument to draw in layers: a scene file, an example or the default, then field texts, the
 * derived window top, the background, the colour bar, bundled textures, and last the scene edits.
 * It also parses the eval command's three arguments. ParseRenderOptions fills the options that
 * every other function here reads.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/OptionTable.h"
#include "cli/OptionValues.h"
#include "core/render/Examples.h"
#include "core/render/SceneParameters.h"
#include "core/scene/SceneJson.h"
#include "core/solid/SolidUnits.h"
#include "platform/base/FileExtension.h"

namespace app {

// A linear, case-sensitive search of kSceneFields by option name. It returns -1 when no field has
// that option.
int FieldOptionIndex(const char* name) {
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (std::strcmp(kSceneFields[field].Option, name) == 0) return field;
    return -1;
}

namespace {

// The number of frame-number conversions (%d, %0Nd) in a pattern, or -1 when it holds
// another conversion or a lone % at its end.
int FrameConversions(const std::string& pattern) {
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

}  // namespace

namespace {

// A solid's thickness and size go with --export-solid, which needs a thickness; a
// thickness in millimetres must leave room inside the print size.
bool CheckSolidOptions(const RenderOptions& options, std::string& problem) {
    if (options.SolidPath.empty()) {
        if (!options.Thickness.empty() || !options.PrintSize.empty())
            return problem = "--thickness and --print-size go with --export-solid", false;
    } else if (options.Thickness.empty()) {
        return problem = "--export-solid needs --thickness, such as 2mm or 0.1 (in the surface's units)", false;
    } else if (!options.PrintSize.empty()) {
        // Only a thickness in millimetres is compared with the print size; a thickness in the
        // surface's units is not checked against it.
        const solid::Thickness thickness = solid::ReadThickness(options.Thickness);
        if (thickness.Millimetres && thickness.Value >= solid::ReadPrintSize(options.PrintSize))
            return problem = "--thickness " + options.Thickness + " leaves no room inside --print-size " +
                             options.PrintSize,
                   false;
    }
    // These two overlays are checked here as well, because they only make sense with a written
    // picture.
    if (options.ShowCrossings && options.OutPath.empty())
        return problem = "--show-crossings draws over the picture of --out: give --out", false;
    if (options.ColourBar && options.OutPath.empty())
        return problem = "--colour-bar draws over the picture of --out: give --out", false;
    return true;
}

// The checks that need the whole command line.
bool CheckTogether(const RenderOptions& options, std::string& problem) {
    // For example, --size 3000 with --antialias 3 draws 9000 across and is refused.
    if (options.Size * options.Antialias > kMaxDrawnSize)
        return problem = "--size times --antialias may be at most 8000", false;
    if (!CheckSolidOptions(options, problem)) return false;
    const OutKind out = OutKindOf(options);
    const std::string extension = platform::LowerCaseExtension(options.OutPath);
    const bool picture = extension == "png" || extension == "bmp";
    const bool animation = extension == "webp" || extension == "gif";
    // "-" means standard output and is accepted along with the four extensions.
    if (!options.OutPath.empty() && options.OutPath != "-" && !picture && !animation)
        return problem = "--out takes a file ending in .png, .bmp, .webp or .gif, or -", false;
    // A single picture: options that only vary across frames are refused.
    if (options.Frames == 0) {
        if (animation) return problem = "--out ." + extension + " writes an animation: give --frames", false;
        if (options.AngleStep || options.TRange || options.LightFollows)
            return problem = "--angle-step, --t and --light-follows need --frames", false;
        if (!options.Sweeps.empty()) return problem = "--animate needs --frames", false;
        return true;
    }
    if (out == OutKind::Stdout) return problem = "--out - writes one picture, not frames", false;
    if (picture) {
        // A png or bmp with frames needs exactly one conversion, so every frame gets its own name.
        // A plain name is allowed only with --frames 1: "frame.png" passes with 1 frame but not
        // with 2. Animation files skip this check.
        const int conversions = FrameConversions(options.OutPath);
        if (conversions != 1 && !(conversions == 0 && options.Frames == 1))
            return problem = "--out with --frames takes a pattern with one %d or %03d, such as "
                             "frame_%03d.png",
                   false;
    }
    return true;
}

}  // namespace

OutKind OutKindOf(const RenderOptions& options) {
    // "-" is tested before the extension, and webp and gif win whatever --frames says. Any other
    // file is a pattern when there are frames and a single picture otherwise.
    if (options.OutPath.empty()) return OutKind::None;
    if (options.OutPath == "-") return OutKind::Stdout;
    const std::string extension = platform::LowerCaseExtension(options.OutPath);
    if (extension == "webp") return OutKind::Webp;
    if (extension == "gif") return OutKind::Gif;
    return options.Frames > 0 ? OutKind::FramePattern : OutKind::Picture;
}

// Uses the same grammar as FrameConversions, and "%%" gives a literal %. "frame_%03d.png" with
// frame 7 gives "frame_007.png", and "%3d" gives "  7". Numbers wider than the width are not cut:
// "%02d" with 123 gives "123".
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
        // i is left on the 'd', so the loop's ++i steps past it.
        i = j;  // at the 'd'
    }
    return path;
}

double AngleStepOf(const RenderOptions& options) {
    // An explicit --angle-step wins. When t or a sweep changes the surface, the view stays still
    // unless a step is given. Otherwise the frames make one full turn: 36 frames give 10 degrees
    // each, and 0 frames give 0, which avoids a division by zero.
    if (options.AngleStep) return *options.AngleStep;
    if (SurfaceChangesByFrame(options) || options.Frames == 0) return 0;
    return 360.0 / options.Frames;
}

bool SurfaceChangesByFrame(const RenderOptions& options) {
    return options.TRange.has_value() || !options.Sweeps.empty();
}

Scene FrameScene(const RenderOptions& options, const Scene& scene, int frame) {
    const double step = AngleStepOf(options);
    Scene frameScene = scene;
    // With a start of 60, a step of 10 and frame 3, the angle is 90. The light turns by the same
    // amount only with --light-follows.
    frameScene.AlfaView = scene.AlfaView + frame * step;
    if (options.LightFollows) frameScene.AlfaLight = scene.AlfaLight + frame * step;
    frameScene.T = TOfFrame(options, frame);
    // Every swept parameter is declared by the scene edit of its option.
    const int frames = std::max(options.Frames, 1);
    for (const ParameterSweep& sweep : options.Sweeps)
        SetSceneValue(frameScene, sweep.Name, SweepValue(sweep.From, sweep.To, frame, frames));
    return frameScene;
}

double TOfFrame(const RenderOptions& options, int frame) {
    if (!options.TRange) return 0;
    const auto [from, to] = *options.TRange;
    if (options.Frames <= 1) return from;
    // Runs linearly from `from` at frame 0 to `to` at the last frame: from 0 to 1 over 5 frames
    // gives 0.5 at frame 2. A single frame gets from.
    return from + (to - from) * frame / (options.Frames - 1);
}

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The short form is exactly "-x" and works only for flags. A short value option or an
        // unknown letter falls through and is refused as an unexpected argument.
        if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
            const OptionSpec* option = FindShortOption(arg[1]);
            if (option != nullptr && option->IsFlag()) {
                if (!option->Apply({}, options, problem)) return false;
                if (option->Role == OptionRole::Output) ++options.Outputs;
                continue;
            }
        }
        if (arg.rfind("--", 0) != 0) {
            problem = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // "--name=value" is split at the first '=', so the value itself may contain '='.
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) {
            problem = "unknown option --" + name;
            return false;
        }
        std::string value;
        if (option->IsFlag()) {
            if (inlineValue) {
                problem = "--" + name + " takes no value";
                return false;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];  // taken as it stands, even when it begins with "-"
        } else {
            problem = "--" + name + " needs a value";
            return false;
        }
        if (!option->Apply(value, options, problem)) return false;
        // The count of output options given is what OutputRefusal later checks for zero.
        if (option->Role == OptionRole::Output) ++options.Outputs;
    }
    // Help, version and the example list answer without the cross checks, so they work even on a
    // line that would otherwise be refused.
    if (options.Help || options.Version || options.ListExamples) return true;
    return CheckTogether(options, problem);
}

// An empty result means writing may go ahead.
std::string OutputRefusal(const RenderOptions& options, bool outIsTerminal) {
    if (options.Outputs == 0)
        return "nothing to write: give --out, --export or --save-scene (or --stats for the "
               "counts alone)";
    if (OutKindOf(options) == OutKind::Stdout && outIsTerminal)
        return "--out - would write a PNG picture to the terminal: redirect standard output to "
               "a file or a pipe";
    return {};
}

SceneDocument StartingDocument(const RenderOptions& options) {
    // A scene file wins over an example. Each file texture it names must exist: the error_code
    // form of exists returns false rather than throwing, so an unreadable path is reported as
    // missing.
    if (!options.ScenePath.empty()) {
        SceneDocument document = ReadSceneDocument(options.ScenePath);
        for (const SurfaceDocument& surface : document.Surfaces) {
            const TextureReference& texture = surface.Texture;
            std::error_code error;
            if (texture.From == TextureReference::Source::File &&
                !std::filesystem::exists(std::filesystem::path(texture.Path), error))
                throw SceneFileError(options.ScenePath + ": its texture " + texture.Path +
                                     " does not exist");
        }
        return document;
    }
    // Otherwise the named example is used when FindExample finds it, and a default document when
    // it does not.
    if (const Example* example = FindExample(options.Example)) return example->Document;
    return SceneDocument{};
}

SceneDocument DocumentOf(const RenderOptions& options, int32_t clientSize) {
    SceneDocument document = StartingDocument(options);
    for (int field = 0; field < kSceneFieldCount; ++field)
        if (options.FieldTexts[field])
            FieldText(document, static_cast<SceneField>(field)) = *options.FieldTexts[field];
    // An example's or a scene file's window is its own; otherwise the top follows as on
    // the panel.
    const bool ownWindow = !options.Example.empty() || !options.ScenePath.empty();
    // The top is derived only when --y2 was not given and the window does not come from an example
    // or a scene file. The client size is passed for both dimensions.
    if (!options.FieldTexts[kFieldY2] && !ownWindow)
        FieldText(document, kFieldY2) = TopOfWindowText(TextsOf(document), clientSize, clientSize);
    if (options.Background) document.Background = *options.Background;
    // Asked for here or by the scene file.
    if (options.ColourBar) document.ColourBar = true;
    for (SurfaceDocument& surface : document.Surfaces)
        if (surface.Texture.From == TextureReference::Source::None)
            surface.Texture = {TextureReference::Source::Bundled, {}};
    // The surfaces the --surface groups add follow those of the starting document.
    const std::size_t started = document.Surfaces.size();
    for (const SceneEdit& edit : options.SceneEdits)
        edit.Apply(document, edit.Group == 0 ? 0 : started + static_cast<std::size_t>(edit.Group) - 1,
                   edit.Value);
    return document;
}

bool ParseEvalOptions(const std::vector<std::string>& args, EvalOptions& options,
                      std::string& problem) {
    // Exactly three arguments: the expression, then R and S, which must both read as numbers.
    if (args.size() != 3) {
        problem = "eval takes EXPR R S";
        return false;
    }
    options.Expression = args[0];
    if (!ReadNumber(args[1], options.R) || !ReadNumber(args[2], options.S)) {
        problem = "R and S must be numbers";
        return false;
    }
    return true;
}

}  // namespace app
