/*
 * Holds the option table that the command line is read through. Each entry names an option, its
 * alias and value word, its help group and text, the handler that reads its value, and its role. A
 * handler checks the value when it is read, then either sets a field of RenderOptions or appends a
 * SceneEdit whose function reads the same text again when the document is built, so a bad value is
 * refused before any work. Each edit records how many --surface groups had started, which decides
 * the surface it changes. FindOption and FindShortOption look options up by name, alias or letter.
 */
#include "cli/OptionTable.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cli/ColourNames.h"
#include "cli/CommandLine.h"
#include "cli/OptionValues.h"
#include "core/render/Examples.h"
#include "core/solid/SolidFiles.h"
#include "core/solid/SolidUnits.h"
#include "platform/base/Error.h"
#include "core/render/SceneParameters.h"
#include "core/scene/SceneDocument.h"
#include "platform/base/FileExtension.h"

namespace app {

std::string_view OptionGroupTitle(OptionGroup group) {
    switch (group) {
        case OptionGroup::Surface: return "Surface and view";
        case OptionGroup::Pictures: return "Pictures";
        case OptionGroup::Animations: return "Animations";
        case OptionGroup::Meshes: return "Meshes";
        case OptionGroup::Scenes: return "Examples, scenes and options";
        case OptionGroup::Reports: return "Reports";
    }
    // Reached only for a value outside the enumeration, which gets an empty title.
    return {};
}

namespace {

// The handlers, one per option (the scene fields share one by template).

// An edit of the document, for the surface of the option's --surface group.
using DocumentEdit = void (*)(SceneDocument& document, std::size_t surface, const std::string& value);
// The group stored is the count of --surface options read so far. An edit read after the second
// --surface is tagged 2 and goes to the surface that --surface added; before any --surface it is
// 0, the first surface.
void AddEdit(RenderOptions& options, DocumentEdit apply, const std::string& value) {
    options.SceneEdits.push_back({apply, value, options.SurfaceGroups});
}

// A field of the surface of the option's group: the expressions and the limits, as typed
// (RenderSceneOf reads them); the other fields are the scene's.
template <SceneField kField>
void SetSurfaceField(SceneDocument& document, std::size_t surface, const std::string& value) {
    FieldText(document, kField, surface) = value;
}

// Reads a scene field's option and never refuses its value; the text is read as the panel reads it
// once the document becomes a scene.
template <SceneField kField>
bool SetField(const std::string& value, RenderOptions& options, std::string&) {
    // Only the seven expression and limit fields belong to a surface. The window, view and light
    // fields always go to FieldTexts, even after --surface, since they are the scene's.
    constexpr bool kSurfaceField = kField == kFieldX || kField == kFieldY || kField == kFieldZ ||
                                   kField == kFieldRMin || kField == kFieldRMax ||
                                   kField == kFieldSMin || kField == kFieldSMax;
    // For example, --x a --surface --x b keeps a in FieldTexts and adds an edit giving the second
    // surface b. Because field texts are applied before the edits, the copy that --surface makes
    // also starts with x = a.
    if (kSurfaceField && options.SurfaceGroups > 0) {
        AddEdit(options, SetSurfaceField<kField>, value);
        return true;
    }
    // Given twice before any --surface, the later text replaces the earlier.
    options.FieldTexts[kField] = value;
    return true;
}

bool SetWindow(const std::string& value, RenderOptions& options, std::string& problem) {
    std::array<std::string, 4> bounds;
    size_t start = 0;
    for (size_t k = 0; k < 4; ++k) {
        const size_t comma = value.find(',', start);
        // The first three bounds must each end at a comma and the fourth must have none: "0,1,2"
        // fails at k = 2 with no comma left, and "0,1,2,3,4" fails at k = 3 on the comma before 4.
        if ((k < 3) == (comma == std::string::npos))
            return problem = "--window takes X1,X2,Y1,Y2, four numbers", false;
        // The fourth bound runs to the end of the text; the bounds stay texts here, so "0,,2,3"
        // gives an empty second bound.
        bounds[k] = value.substr(start, k < 3 ? comma - start : std::string::npos);
        start = comma + 1;
    }
    const SceneField fields[4] = {kFieldX1, kFieldX2, kFieldY1, kFieldY2};
    // All four texts are set, y2 included, replacing any --x1 to --y2 given before and replaced by
    // any given after.
    for (size_t k = 0; k < 4; ++k) options.FieldTexts[fields[k]] = bounds[k];
    return true;
}

bool SetTexture(const std::string& value, RenderOptions& options, std::string& problem) {
    if (value.empty()) return problem = "--texture needs a file", false;
    // Kept as typed: the file is opened from the working folder, and a saved scene stores
    // it relative to its own folder or absolute.
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& path) {
                // The lambda captures nothing, so it converts to the edit's plain function pointer
                // and gets the path back as its value; at() throws std::out_of_range for a surface
                // the document lacks.
                document.Surfaces.at(surface).Texture = {TextureReference::Source::File, path};
            },
            value);
    return true;
}

bool SetTextureWindow(const std::string& value, RenderOptions& options, std::string& problem) {
    int width = 0, height = 0;
    if (!ReadSize(value, width, height))
        return problem = "--texture-window takes WxH, two whole numbers up to 100000", false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& text) {
                int w = 0, h = 0;
                // The size is read again from the same text, which already passed ReadSize when
                // the option was read, so this result needs no check.
                ReadSize(text, w, h);
                document.Surfaces.at(surface).GridWidth = w;
                document.Surfaces.at(surface).GridHeight = h;
            },
            value);
    return true;
}

bool SetSurface(const std::string& value, RenderOptions& options, std::string& problem) {
    // The first surface plus the groups may not exceed kMaxSurfaces, so at most kMaxSurfaces - 1
    // groups are accepted; the message takes both numbers from the constant.
    if (options.SurfaceGroups + 1 >= static_cast<int>(kMaxSurfaces))
        return problem = "--surface may be given at most " + std::to_string(kMaxSurfaces - 1) +
                         " times: a scene holds at most " + std::to_string(kMaxSurfaces) + " surfaces",
               false;
    // Counted before the edit is added, so the --surface edit carries its own group, as does every
    // later surface option of that group.
    ++options.SurfaceGroups;
    // A copy of the first surface as the document has it by then (its expressions, limits,
    // grid and texture), which the options after --surface change; its colours and lines
    // are its own.
    AddEdit(options,
            [](SceneDocument& document, std::size_t, const std::string&) {
                // The copy is taken when the edits are applied. It includes the field texts and
                // every edit before this --surface, such as an earlier --texture or
                // --texture-window.
                SurfaceDocument surface = document.Surfaces.front();
                // Colours and mesh lines are reset to their defaults rather than copied.
                surface.Colours = {};
                surface.Mesh = {};
                document.Surfaces.push_back(std::move(surface));
            },
            value);
    return true;
}

bool SetDepthTest(const std::string& value, RenderOptions& options, std::string&) {
    // A flag kept as an edit and applied after the starting document, so it can switch depth
    // testing on over a scene file or an example but never off; the surface and the value are
    // ignored.
    AddEdit(options, [](SceneDocument& document, std::size_t, const std::string&) { document.Options.DepthTest = true; },
            value);
    return true;
}

bool SetColour(const std::string& value, RenderOptions& options, std::string& problem) {
    Colour colour;
    if (!ReadColourText(value, colour))
        return problem = "--colour takes R,G,B (0 to 255 each), #rrggbb or an SVG colour name, "
                         "not \"" + value + "\"",
               false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& text) {
                Colouring& colouring = document.Surfaces.at(surface).Colours;
                colouring.Source = ColourSource::Solid;
                // Its result can go unchecked: the same text passed ReadColourText when the option
                // was read.
                ReadColourText(text, colouring.Solid);
            },
            value);
    return true;
}

bool SetColourMap(const std::string& value, RenderOptions& options, std::string& problem) {
    ColourMapName map;
    if (!ColourMapFromText(value, map))
        return problem = "--colour-map takes viridis, plasma, magma, inferno, cividis, rdbu, "
                         "grey or twilight, not \"" + value + "\"",
               false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& text) {
                Colouring& colouring = document.Surfaces.at(surface).Colours;
                // Switches the surface to a map and leaves Colouring::By as it was, while
                // --colour-by sets By and leaves the map, so the two options combine in either
                // order.
                colouring.Source = ColourSource::Map;
                ColourMapFromText(text, colouring.Map);
            },
            value);
    return true;
}

bool SetColourBy(const std::string& value, RenderOptions& options, std::string& problem) {
    if (value.empty()) return problem = "--colour-by takes z, r, s or an expression", false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& text) {
                Colouring& colouring = document.Surfaces.at(surface).Colours;
                // Choosing a value also turns the map on, keeping whichever map is already set.
                colouring.Source = ColourSource::Map;
                // Only the single letters z, r and s, in either case, pick a coordinate; any other
                // text, such as zz or 2*r, becomes an expression, kept as typed and not checked
                // here.
                if (text == "z" || text == "Z") {
                    colouring.By = ColourValue::Z;
                } else if (text == "r" || text == "R") {
                    colouring.By = ColourValue::R;
                } else if (text == "s" || text == "S") {
                    colouring.By = ColourValue::S;
                } else {
                    colouring.By = ColourValue::Expression;
                    colouring.Expression = text;
                }
            },
            value);
    return true;
}

bool SetMeshLines(const std::string& value, RenderOptions& options, std::string& problem) {
    int every = 0;
    // ReadCount is given the upper bound kMaxMeshLineEvery; the lower bound of 1 is checked
    // separately.
    if (!ReadCount(value, kMaxMeshLineEvery, every) || every < 1)
        return problem = "--mesh-lines takes a whole number of cells from 1 to 100000", false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t surface, const std::string& text) {
                int k = 0;
                ReadCount(text, kMaxMeshLineEvery, k);
                document.Surfaces.at(surface).Mesh.Every = k;
            },
            value);
    return true;
}

// Gives the parameter name the value, declaring it where the document does not by then (an
// example, a scene file or an earlier option may), with a slider's range that holds the
// value. t is declared as any other name: the render then says that it cannot be one.
void SetOrDeclareParameter(SceneDocument& document, const std::string& name, double value) {
    SceneParameter* declared = FindParameter(document.Parameters, name);
    // A declared name other than t only has its value changed, keeping its range and step. t or T
    // is always appended as a new declaration, even when one exists, so the render meets it and
    // refuses it.
    if (declared != nullptr && name != "t" && name != "T") {
        declared->Value = value;
        return;
    }
    // The slider runs from min(value, 0) to max(value, 1) in steps of 0.1: 2.5 gives 0 to 2.5, -3
    // gives -3 to 1, and 0.4 gives 0 to 1.
    document.Parameters.push_back({name, value, std::min(value, 0.0), std::max(value, 1.0), 0.1});
}

bool SetParam(const std::string& value, RenderOptions& options, std::string& problem) {
    const size_t equals = value.find('=');
    double number = 0;
    // The first = splits the name from the value. A missing =, an empty name (= at 0) or a value
    // that is not a number is refused; "a=2" gives the name a and the value 2.
    if (equals == std::string::npos || equals == 0 || !ReadNumber(value.substr(equals + 1), number))
        return problem = "--param takes NAME=VALUE, a name and a number", false;
    AddEdit(options,
            [](SceneDocument& document, std::size_t, const std::string& text) {
                const size_t at = text.find('=');
                double v = 0;
                ReadNumber(text.substr(at + 1), v);
                // Given again, the later value counts.
                SetOrDeclareParameter(document, text.substr(0, at), v);
            },
            value);
    return true;
}

bool SetBackground(const std::string& value, RenderOptions& options, std::string& problem) {
    Colour colour;
    if (!ReadColourText(value, colour))
        return problem = "--background takes R,G,B (0 to 255 each), #rrggbb or an SVG colour "
                         "name, not \"" + value + "\"",
               false;
    // Stored on the options rather than as an edit, so the background is applied once, before all
    // edits, whatever its place; given twice, the later colour counts.
    options.Background = colour;
    return true;
}

bool SetSize(const std::string& value, RenderOptions& options, std::string& problem) {
    // ReadCount is given the upper bound kMaxSize, and the comparison supplies the lower bound
    // kMinSize.
    if (!ReadCount(value, kMaxSize, options.Size) || options.Size < kMinSize)
        return problem = "--size takes a whole number from 16 to 8000", false;
    return true;
}

bool SetAntialias(const std::string& value, RenderOptions& options, std::string& problem) {
    if (!ReadCount(value, 4, options.Antialias) || options.Antialias < 1)
        return problem = "--antialias takes a whole number from 1 to 4", false;
    return true;
}

bool SetThreads(const std::string& value, RenderOptions& options, std::string& problem) {
    // Zero, the default meaning every core, is refused when typed; it is reached only by leaving
    // the option out.
    if (!ReadCount(value, kMaxThreads, options.Threads) || options.Threads < 1)
        return problem = "--threads takes a whole number from 1 to 64", false;
    return true;
}

bool SetOut(const std::string& value, RenderOptions& options, std::string& problem) {
    if (value.empty()) return problem = "--out needs a file", false;
    // Any non-empty name is taken; OutKindOf decides from it whether it names a picture, standard
    // output (-), a frame pattern, a WebP or a GIF.
    options.OutPath = value;
    return true;
}

bool SetFrames(const std::string& value, RenderOptions& options, std::string& problem) {
    // With Frames left at 0, one picture is drawn; a typed 0 is refused, so an animation has 1 to
    // kMaxFrames frames.
    if (!ReadCount(value, kMaxFrames, options.Frames) || options.Frames < 1)
        return problem = "--frames takes a whole number from 1 to 3600", false;
    return true;
}

bool SetAngleStep(const std::string& value, RenderOptions& options, std::string& problem) {
    double step = 0;
    // Negative steps are accepted; only magnitudes above 360 are refused, so -360 and 360 pass.
    // Once set, AngleStep replaces the default of 360 / Frames.
    if (!ReadNumber(value, step) || std::fabs(step) > 360)
        return problem = "--angle-step takes a number of degrees from -360 to 360", false;
    options.AngleStep = step;
    return true;
}

bool SetLightFollows(const std::string&, RenderOptions& options, std::string&) {
    options.LightFollows = true;
    return true;
}

bool SetT(const std::string& value, RenderOptions& options, std::string& problem) {
    // The colon is looked for after the first character, so FROM may be negative.
    const size_t colon = value.find(':', 1);
    std::array<double, 2> range{};
    // "-1:2" finds the colon at 2 and reads -1 and 2, while ":5" has no colon after its first
    // character and is refused. A later --t or --animate t replaces the range.
    if (colon == std::string::npos || !ReadNumber(value.substr(0, colon), range[0]) ||
        !ReadNumber(value.substr(colon + 1), range[1]))
        return problem = "--t takes FROM:TO, two numbers", false;
    options.TRange = range;
    return true;
}

bool SetAnimate(const std::string& value, RenderOptions& options, std::string& problem) {
    const size_t equals = value.find('=');
    // The colon is looked for after the first character of FROM, which may be negative.
    const size_t colon = equals == std::string::npos ? equals : value.find(':', equals + 2);
    ParameterSweep sweep;
    // For "a=-1:3", equals is 1 and the colon search starts at 3 and finds 4; FROM is the 2
    // characters from position 2, "-1", and TO is "3".
    if (equals == std::string::npos || equals == 0 || colon == std::string::npos ||
        !ReadNumber(value.substr(equals + 1, colon - equals - 1), sweep.From) ||
        !ReadNumber(value.substr(colon + 1), sweep.To))
        return problem = "--animate takes NAME=FROM:TO, a name and two numbers", false;
    // The name is everything before the first =, checked only for being non-empty.
    sweep.Name = value.substr(0, equals);
    // t is the expressions' own variable: the same sweep as --t.
    if (sweep.Name == "t" || sweep.Name == "T") {
        options.TRange = std::array<double, 2>{sweep.From, sweep.To};
        return true;
    }
    // Each --animate for a name other than t adds a sweep, kept in command-line order.
    options.Sweeps.push_back(sweep);
    // The first frame's value is the parameter's in the scene, and in a saved scene.
    AddEdit(options,
            [](SceneDocument& document, std::size_t, const std::string& text) {
                const size_t at = text.find('=');
                double from = 0;
                // The same split as above, taking only FROM; TO stays in the sweep.
                ReadNumber(text.substr(at + 1, text.find(':', at + 2) - at - 1), from);
                SetOrDeclareParameter(document, text.substr(0, at), from);
            },
            value);
    return true;
}

bool SetColourBar(const std::string&, RenderOptions& options, std::string&) {
    options.ColourBar = true;
    return true;
}

bool SetExport(const std::string& value, RenderOptions& options, std::string& problem) {
    // The extension is compared in lower case, so FILE.OBJ is taken as an OBJ file.
    const std::string extension = platform::LowerCaseExtension(value);
    if (extension != "obj" && extension != "stl" && extension != "ply")
        return problem = "--export takes a file ending in .obj, .stl or .ply", false;
    options.ExportPath = value;
    return true;
}

bool SetExportSolid(const std::string& value, RenderOptions& options, std::string& problem) {
    // SolidFormatOf decides which endings are accepted; only whether it gives a format matters
    // here.
    if (!solid::SolidFormatOf(value))
        return problem = "--export-solid takes a file ending in .stl, .3mf or .obj", false;
    options.SolidPath = value;
    return true;
}

// The length readers' message names the quantity ("Thickness: ..."); here the option
// stands in its place, since that is what the user typed.
std::string AsOptionProblem(const char* option, const std::string& message) {
    // "Thickness: REASON" becomes "--thickness: REASON"; a message without ": " follows the
    // option's name whole.
    const size_t colon = message.find(": ");
    return std::string(option) + ": " + (colon == std::string::npos ? message : message.substr(colon + 2));
}

bool SetThickness(const std::string& value, RenderOptions& options, std::string& problem) {
    try {
        // The reader's result is discarded: it runs only to raise its platform::Error on a bad
        // value. The text is kept, since whether a bare number or a length was typed is read again
        // by the solid's own readers.
        solid::ReadThickness(value);
    } catch (const platform::Error& e) {
        return problem = AsOptionProblem("--thickness", e.what()), false;
    }
    options.Thickness = value;
    return true;
}

bool SetPrintSize(const std::string& value, RenderOptions& options, std::string& problem) {
    try {
        // The same check for the print size, whose units and range the reader decides.
        solid::ReadPrintSize(value);
    } catch (const platform::Error& e) {
        return problem = AsOptionProblem("--print-size", e.what()), false;
    }
    options.PrintSize = value;
    return true;
}

bool SetDomainMap(const std::string& value, RenderOptions& options, std::string& problem) {
    const std::string extension = platform::LowerCaseExtension(value);
    if (extension != "png" && extension != "bmp")
        return problem = "--domain-map takes a file ending in .png or .bmp", false;
    options.DomainMapPath = value;
    return true;
}

bool SetShowCrossings(const std::string&, RenderOptions& options, std::string&) {
    options.ShowCrossings = true;
    return true;
}

bool SetExample(const std::string& value, RenderOptions& options, std::string& problem) {
    // Only a name that FindExample knows is kept, so an unknown example is refused before any
    // document is built.
    if (FindExample(value) == nullptr)
        return problem = "no example is called \"" + value + "\" (--list-examples lists them)",
               false;
    options.Example = value;
    return true;
}

bool SetListExamples(const std::string&, RenderOptions& options, std::string&) {
    options.ListExamples = true;
    return true;
}

bool SetScene(const std::string& value, RenderOptions& options, std::string& problem) {
    // The file is not opened here: StartingDocument reads it and raises SceneFileError when it
    // cannot.
    if (value.empty()) return problem = "--scene needs a file", false;
    options.ScenePath = value;
    return true;
}

bool SetSaveScene(const std::string& value, RenderOptions& options, std::string& problem) {
    if (value.empty()) return problem = "--save-scene needs a file", false;
    options.SaveScenePath = value;
    return true;
}

bool SetTwoSided(const std::string& value, RenderOptions& options, std::string&) {
    // Like --depth-test, an edit that can only switch the option on.
    AddEdit(options,
            [](SceneDocument& document, std::size_t, const std::string&) { document.Options.LightBothSides = true; },
            value);
    return true;
}

bool SetSkipUndefined(const std::string& value, RenderOptions& options, std::string&) {
    AddEdit(options,
            [](SceneDocument& document, std::size_t, const std::string&) {
                document.Options.SkipUndefinedCells = true;
            },
            value);
    return true;
}

// --stats has the Output role in the table, so a run whose only output is the report is not
// refused for writing nothing.
bool SetStats(const std::string&, RenderOptions& options, std::string&) {
    options.Stats = true;
    return true;
}

bool SetQuiet(const std::string&, RenderOptions& options, std::string&) {
    options.Quiet = true;
    return true;
}

bool SetHelp(const std::string&, RenderOptions& options, std::string&) {
    options.Help = true;
    return true;
}

bool SetVersion(const std::string&, RenderOptions& options, std::string&) {
    options.Version = true;
    return true;
}

using enum OptionGroup;

// Each entry gives the name, alias, value word, group, help text and handler, then optionally a
// role and a short letter; entries that give neither use OptionSpec's defaults. The order within a
// group is the order of the help and the manual page, where {default} becomes the scene field's
// initial text. The six entries with OptionRole::Output (--out, --export, --export-solid,
// --domain-map, --save-scene and --stats) are the ones that count as writing something.
constexpr OptionSpec kOptions[] = {
    {"x", "", "EXPR", Surface,
     "x(r,s) ({default}). The expressions use r and s, and t, which is 0 unless --t sweeps "
     "it; the functions abs, sin, sqr, sqrt, cos, arctan, arcsin, arccos, exp, ln, tan and "
     "fa; the constant pi; the operators + - * / ^.",
     SetField<kFieldX>},
    {"y", "", "EXPR", Surface, "y(r,s) ({default})", SetField<kFieldY>},
    {"z", "", "EXPR", Surface, "z(r,s) ({default})", SetField<kFieldZ>},
    {"r-min", "", "N", Surface, "lower limit of r ({default})", SetField<kFieldRMin>},
    {"r-max", "", "N", Surface, "upper limit of r ({default})", SetField<kFieldRMax>},
    {"s-min", "", "N", Surface, "lower limit of s ({default})", SetField<kFieldSMin>},
    {"s-max", "", "N", Surface, "upper limit of s ({default})", SetField<kFieldSMax>},
    {"x1", "", "N", Surface, "picture window, left edge ({default})", SetField<kFieldX1>},
    {"x2", "", "N", Surface, "picture window, right edge ({default})", SetField<kFieldX2>},
    {"y1", "", "N", Surface, "picture window, bottom edge ({default})", SetField<kFieldY1>},
    {"y2", "", "N", Surface,
     "picture window, top edge. Without it the top is recomputed from x1, x2 and y1 as the "
     "panel does when the user leaves the left bound, so that the window's aspect matches "
     "the picture's; an example's or a scene file's window is its own.",
     SetField<kFieldY2>},
    {"window", "", "X1,X2,Y1,Y2", Surface,
     "the four bounds of the picture window at once (decimal points, not commas)", SetWindow},
    {"alfa-view", "view-angle", "N", Surface, "horizontal view angle in degrees ({default})",
     SetField<kFieldAlfaView>},
    {"beta-view", "view-elevation", "N", Surface, "vertical view angle in degrees ({default})",
     SetField<kFieldBetaView>},
    {"dist", "distance", "N", Surface, "the eye's distance from the origin ({default})",
     SetField<kFieldDist>},
    {"alfa-light", "light-angle", "N", Surface, "horizontal light angle in degrees ({default})",
     SetField<kFieldAlfaLight>},
    {"beta-light", "light-elevation", "N", Surface,
     "vertical light angle in degrees ({default})", SetField<kFieldBetaLight>},
    {"texture", "", "FILE", Surface,
     "picture wrapped onto the surface: bmp, ico, png, jpg, gif, wmf or emf; default "
     "TEXTURE.bmp beside this program (after --surface: that surface's picture)",
     SetTexture},
    {"surface", "", "", Surface,
     "starts another surface in the same picture, a copy of the first: the -x, -y, -z and "
     "limit options, --texture, --texture-window, --colour, --colour-map, --colour-by and "
     "--mesh-lines after it change that surface (the view and the light stay the scene's)",
     SetSurface},
    {"texture-window", "", "WxH", Surface,
     "size of the texture window's image, which sets the grid: W by H cells, give or take "
     "one (461x304)",
     SetTextureWindow},
    {"background", "", "COLOUR", Surface,
     "colour the picture is filled with first: R,G,B (0 to 255 each), #rrggbb or an SVG "
     "colour name such as navy (255,255,255)",
     SetBackground},

    {"size", "", "N", Pictures, "the picture is N by N pixels, 16 to 8000 (500)", SetSize},
    {"antialias", "", "K", Pictures,
     "smooth edges: drawn at K times the size and each K by K block averaged (as light, not "
     "as bytes), K from 1 to 4 (1); size times K at most 8000",
     SetAntialias},
    {"threads", "", "N", Pictures,
     "draws on N threads, 1 to 64 (every core the machine has); the picture is the same "
     "whatever the number",
     SetThreads},
    {"out", "", "FILE", Pictures,
     "writes the picture, PNG or BMP by the extension; - writes PNG to standard output "
     "(refused when that is a terminal). With "
     "--frames: a pattern such as frame_%03d.png (one file per frame, numbered from 0), or "
     "FILE.webp or FILE.gif (one animated file). Every file is written under a temporary "
     "name and renamed when complete; its folder is checked before the drawing starts.",
     SetOut, OptionRole::Output},
    {"show-crossings", "", "", Pictures,
     "draws the curves where the surface crosses itself in red and the points where its "
     "normal vanishes (pinch points) as blue dots over the picture of --out, in front of "
     "everything, so that a crossing behind the surface shows too",
     SetShowCrossings},
    {"colour-bar", "", "", Pictures,
     "draws a bar of the colour map at the right of the picture of --out, with the values "
     "at its ends and its middle: the range of the first surface coloured through a map; "
     "a scene saved with it keeps it, and a scene file that asks for it (or for the axes) "
     "draws it without the option",
     SetColourBar},

    {"frames", "", "F", Animations,
     "draws F frames, 1 to 3600: a turntable turning the view by 360/F degrees each (the "
     "walk is reused), or with --t a morph",
     SetFrames},
    {"angle-step", "", "DEG", Animations,
     "degrees the view turns between frames (360/F; 0 with --t)", SetAngleStep},
    {"light-follows", "", "", Animations,
     "the light turns with the view (each frame is walked afresh)", SetLightFollows},
    {"t", "", "FROM:TO", Animations,
     "the expressions' t runs from FROM on the first frame to TO on the last (each frame is "
     "walked afresh)",
     SetT},
    {"animate", "", "NAME=FROM:TO", Animations,
     "the named parameter NAME runs from FROM on the first frame to TO on the last (each "
     "frame is walked afresh); a parameter the scene does not declare is declared as --param "
     "does; t is the same as --t; may be given for several parameters",
     SetAnimate},

    {"export", "", "FILE", Meshes,
     "writes the walked surface as a mesh, one vertex per grid position and two triangles "
     "per cell: .obj with texture coordinates and normals (with an .mtl file and the "
     "texture as FILE_texture.png beside it), .stl (binary) or .ply (binary, with normals "
     "and shaded colours per vertex). A scene of several surfaces writes each as its own "
     "part: in .obj an object surfaceN with its own material and texture (FILE_textureN.png "
     "from the second on), in .ply a face property surface, in .stl the attribute word, 1 "
     "for the first surface",
     SetExport, OptionRole::Output},
    {"export-solid", "", "FILE", Meshes,
     "writes a solid for a 3-D printer: the surface, joined where it meets itself, offset "
     "along its normals to both sides by half of --thickness each, its open borders closed "
     "by walls; checked as a slicer reads it and written in millimetres as .stl (binary), "
     ".3mf or .obj. A surface that crosses itself, or whose normal vanishes somewhere, is "
     "refused with where (see --domain-map) and nothing is written; where the surface "
     "curves tighter than half the thickness a warning names the place (r, s). Each surface "
     "of a scene of several is a solid of its own (its own object in a 3MF or OBJ, its own "
     "shells in the STL), all scaled together; a refusal names the surface",
     SetExportSolid, OptionRole::Output},
    {"thickness", "", "T", Meshes,
     "the solid's thickness, needed by --export-solid: a number in the surface's units, or "
     "a length such as 2mm, 0.2cm or 0.05in in the printed solid",
     SetThickness},
    {"print-size", "", "S", Meshes,
     "the longest side of the printed solid, such as 80mm, 8cm or 3in (a bare number is "
     "millimetres), from 1 mm to 10 m; without it one surface unit is one millimetre",
     SetPrintSize},
    {"domain-map", "", "FILE", Meshes,
     "writes a picture of the surface's (r, s) domain, PNG or BMP by the extension: r "
     "across, s up, the curves where the surface crosses itself in red and its pinch points "
     "in blue",
     SetDomainMap, OptionRole::Output},

    {"example", "", "NAME", Scenes,
     "starts from one of the example scenes (its surfaces, view, light, colourings and "
     "parameters); the other options change it",
     SetExample},
    {"list-examples", "", "", Scenes, "lists the examples' names and titles", SetListExamples},
    {"scene", "", "FILE", Scenes,
     "starts from a scene file (its surfaces with their textures, grids, colourings and "
     "mesh lines, its view, light, background, options and parameters); the other options "
     "change it",
     SetScene},
    {"save-scene", "", "FILE", Scenes,
     "writes the scene the command line describes to FILE, a small JSON document that "
     "the desktop program opens with all of it",
     SetSaveScene, OptionRole::Output},
    {"depth-test", "", "", Scenes,
     "draws through a per-pixel depth buffer instead of painting the cells in the order of "
     "their depth: sheets and surfaces that cross are drawn right where they cross",
     SetDepthTest},
    {"colour", "", "COLOUR", Scenes,
     "colours the surface in one colour (R,G,B, #rrggbb or an SVG colour name) instead of "
     "the texture",
     SetColour},
    {"colour-map", "", "NAME", Scenes,
     "colours the surface through a colour map: viridis, plasma, magma, inferno, cividis, "
     "rdbu, grey or twilight (by z unless --colour-by says otherwise)",
     SetColourMap},
    {"colour-by", "", "z|r|s|EXPR", Scenes,
     "the value the colour map colours by: z, r, s or an expression c(r,s) (viridis unless "
     "--colour-map names another map)",
     SetColourBy},
    {"mesh-lines", "", "K", Scenes,
     "draws a line along every K-th grid line of r and of s over the surface, hidden where "
     "the surface hides it",
     SetMeshLines},
    {"param", "", "NAME=VALUE", Scenes,
     "declares a named constant the expressions use (letters only, not r, s, t, pi or a "
     "function's name); may be given several times",
     SetParam},
    {"two-sided", "", "", Scenes,
     "lights the side of the surface facing away from the light too", SetTwoSided},
    {"skip-undefined", "", "", Scenes,
     "leaves out the cells where x, y or z is undefined (or overflows) instead of stopping "
     "there",
     SetSkipUndefined},

    {"stats", "", "", Reports,
     "prints a JSON object on standard output (on standard error when the picture goes to "
     "standard output): records, triangles, repaints, error (text or null), walk_ms, "
     "sort_ms, paint_ms, size, antialias, frames, out, export (of the last frame), skipped "
     "(cells left out)",
     SetStats, OptionRole::Output},
    {"quiet", "", "", Reports,
     "no progress bar; the bar is drawn on standard error when it is a terminal", SetQuiet},
    {"help", "", "", Reports, "this list of options", SetHelp, OptionRole::Setting, 'h'},
    {"version", "", "", Reports, "the program's name and version", SetVersion},
};

}  // namespace

// A view of the whole static table, valid for the program's life.
std::span<const OptionSpec> RenderOptionTable() { return kOptions; }

const OptionSpec* FindOption(std::string_view name) {
    // Most entries have an empty alias, so without this test an empty name would match the first
    // of them, --x.
    if (name.empty()) return nullptr;
    for (const OptionSpec& option : kOptions)
        if (option.Name == name || option.Alias == name) return &option;
    return nullptr;
}

const OptionSpec* FindShortOption(char letter) {
    for (const OptionSpec& option : kOptions)
        if (letter != 0 && option.Short == letter) return &option;
    return nullptr;
}

}  // namespace app
