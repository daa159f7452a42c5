#pragma once
// The command line of quorvane-render: the scene's fields as the user would type
// them, the texture, the texture window's size, the background, the output and the report.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/scene/SceneDocument.h"

namespace app {

// A change of the scene document that an option asks for, applied in the order of the
// command line over the starting document and the field texts: Apply(document, surface,
// Value), where surface is the index of the surface the option's group changes (the first
// before any --surface; the one its --surface added after one). Options that only set
// something in the scene need no field of their own in RenderOptions: their handler adds
// an edit.
struct SceneEdit {
    void (*Apply)(SceneDocument& document, std::size_t surface, const std::string& value) = nullptr;
    std::string Value;  // the option's value as typed; empty for a flag
    int Group = 0;      // the --surface groups started before the option (its own included)
    bool operator==(const SceneEdit&) const = default;
};

// A named parameter an animation sweeps from From on the first frame to To on the last.
struct ParameterSweep {
    std::string Name;
    double From = 0;
    double To = 0;
    bool operator==(const ParameterSweep&) const = default;
};

struct RenderOptions {
    // Texts for the scene's fields, by SceneField; unset keeps the panel's initial text.
    // (The first surface's fields before any --surface, the picture window, the view and
    // the light.)
    std::array<std::optional<std::string>, kSceneFieldCount> FieldTexts;
    // An example the scene starts from (its whole document); the other options change it.
    std::string Example;
    std::string ScenePath;      // --scene: a scene file to start from
    std::string SaveScenePath;  // --save-scene
    // The document's changes, in the order of the command line (DocumentOf applies them):
    // the textures, grids, colourings, mesh lines, surfaces, options and parameters.
    std::vector<SceneEdit> SceneEdits;
    // How many --surface groups were started: the surface options after one go to the
    // surface it added.
    int SurfaceGroups = 0;
    // How many options that write something (OptionRole::Output) were given.
    int Outputs = 0;
    bool ListExamples = false;
    std::optional<Colour> Background;
    std::string OutPath;  // empty: no picture is written; "-": PNG on standard output
    bool Stats = false;
    bool Help = false;
    bool Version = false;
    bool Quiet = false;           // no progress bar
    int Size = 500;               // the picture is Size by Size pixels
    int Antialias = 1;            // drawn at Antialias x Size, averaged down
    int Threads = 0;              // threads of the render; 0: every core
    int Frames = 0;               // 0: one picture; else an animation of this many frames
    std::optional<double> AngleStep;  // degrees per frame; default 360 / Frames, 0 with --t
    bool LightFollows = false;    // the light turns with the view
    std::optional<std::array<double, 2>> TRange;  // t from, to across the frames
    // The named parameters swept across the frames (--animate), in the order given.
    std::vector<ParameterSweep> Sweeps;
    // A colour bar with the colour map's value range over the pictures of --out.
    bool ColourBar = false;
    std::string ExportPath;       // the walked surface as OBJ, STL or PLY; empty: none
    // A solid for printing: .stl, .3mf or .obj; empty: none. Its thickness and print size
    // as typed (read by the solid's own length readers, checked when the option is read).
    std::string SolidPath;
    std::string Thickness;
    std::string PrintSize;
    std::string DomainMapPath;    // the (r, s) domain with the crossings, PNG or BMP
    bool ShowCrossings = false;   // crossing curves and pinch points over the picture

    bool operator==(const RenderOptions&) const = default;
};

// What --out names.
enum class OutKind { None, Picture, Stdout, FramePattern, Webp, Gif };
OutKind OutKindOf(const RenderOptions& options);

// The name of frame k (0-based) of a --out pattern: its one %d or %0Nd replaced by k, %%
// by %.
std::string FramePath(const std::string& pattern, int frame);

// The degrees the view turns between frames, and the t of frame k.
double AngleStepOf(const RenderOptions& options);
double TOfFrame(const RenderOptions& options, int frame);
// Whether the surface itself changes from frame to frame (t or a parameter is swept), so
// that each frame is walked afresh.
bool SurfaceChangesByFrame(const RenderOptions& options);
// The scene of frame k of an animation over scene: the view (and with --light-follows the
// light) turned by k angle steps, t and every swept parameter at their values for frame k.
Scene FrameScene(const RenderOptions& options, const Scene& scene, int frame);

// The one-expression mode: quorvane-render eval EXPR R S.
struct EvalOptions {
    std::string Expression;
    double R = 0;
    double S = 0;
};

// Reads the arguments after the program's name through the option table (OptionTable.h).
// False with a short reason in problem when they do not fit the usage.
bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& problem);
bool ParseEvalOptions(const std::vector<std::string>& args, EvalOptions& options,
                      std::string& problem);

// Why the run the options describe is refused before any work, or empty: it would write
// nothing (no option of the table's Output role, such as --out, --export, --save-scene or
// --stats), or it would write a picture's bytes on standard output while that is a
// terminal.
std::string OutputRefusal(const RenderOptions& options, bool outIsTerminal);

// The SceneField of the option with this name (without "--"), or -1.
int FieldOptionIndex(const char* name);

// The document the command line starts from: the scene file of --scene (raises
// SceneFileError when it cannot be read or a texture file it names does not exist), the
// example of --example, or the start-up document.
SceneDocument StartingDocument(const RenderOptions& options);

// The document the options describe: the starting document, the field texts given, the
// background, then the scene edits in the order of the command line. Without --y2 (and
// without a scene file or an example, whose windows are their own) the top of the picture
// window is recomputed from x1, x2 and y1 for a view window of clientSize by clientSize
// pixels, as the panel does when the user leaves those fields; a bad number there raises
// FieldError, one beyond the float range the overflow error. A surface without a texture
// gets the bundled one, which the command line draws it with. RenderSceneOf reads the
// result as Start reads the panel.
SceneDocument DocumentOf(const RenderOptions& options, int32_t clientSize);

// Limits of the picture options.
inline constexpr int kMinSize = 16;
inline constexpr int kMaxSize = 8000;
inline constexpr int kMaxFrames = 3600;
// More threads than this would only wait for blocks of work.
inline constexpr int kMaxThreads = 64;
// The drawn picture (size times antialias) is at most this wide: two rasters of it (the
// picture and the triangle fill's marker plane) stay under 400 MB.
inline constexpr int kMaxDrawnSize = 8000;

}  // namespace app
