#pragma once
// A scene: everything a render draws from besides the texture picture. The panel and the
// command line both describe it by the texts of the sixteen fields, read here in one way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/render/ColourMap.h"
#include "platform/base/Bitmap24.h"

#include "core/scene/SceneLimits.h"

namespace app {

struct Colour {
    uint8_t Red = 255;
    uint8_t Green = 255;
    uint8_t Blue = 255;
    bool operator==(const Colour&) const = default;
};

// What gives the surface its colours before the light shades them.
enum class ColourSource : uint8_t {
    Texture,  // the texture picture, one texel per corner
    Solid,    // one colour everywhere
    Map,      // a value at each corner through a colour map
};
// The value a colour map colours by.
enum class ColourValue : uint8_t { Z, R, S, Expression };

struct Colouring {
    ColourSource Source = ColourSource::Texture;
    Colour Solid;                              // with ColourSource::Solid
    ColourMapName Map = ColourMapName::Viridis;  // with ColourSource::Map
    ColourValue By = ColourValue::Z;
    std::string Expression;  // c(r, s) in the expressions' language, with ColourValue::Expression
    // The values mapped to the map's two ends: the least and greatest value at the grid's
    // corners unless a range is given.
    bool RangeGiven = false;
    double RangeMin = 0;
    double RangeMax = 1;
    bool operator==(const Colouring&) const = default;
};

// Lines along the grid drawn over the surface: every Every-th line of constant r and of
// constant s (0: none), in one colour, hidden where the surface hides them.
struct MeshLines {
    int32_t Every = 0;
    Colour LineColour{0, 0, 0};
    bool operator==(const MeshLines&) const = default;
};

// A named constant the expressions use: the name (letters only), its value, and the range
// and step a slider offers for it.
struct SceneParameter {
    std::string Name;
    double Value = 0;
    double Min = 0;
    double Max = 1;
    double Step = 0.1;
    bool operator==(const SceneParameter&) const = default;
};

// A surface drawn beside the scene's first one: its expressions, the limits of its
// parameters, its grid (one cell per pixel of its texture window) and its texture.
struct SceneSurface {
    std::string X;
    std::string Y;
    std::string Z;
    double RMin = -3.14;
    double RMax = 3.14;
    double SMin = -3.14;
    double SMax = 3.14;
    int32_t TextureWidth = 461;
    int32_t TextureHeight = 304;
    // Its own texture picture; none takes the picture the render is given.
    std::shared_ptr<const platform::Bitmap24> Texture;
    // Its own colours and mesh lines, as the first surface's are the scene's fields.
    app::Colouring Colouring = {};
    app::MeshLines Mesh = {};
    // Drawn; a hidden surface is neither checked nor walked nor drawn.
    bool Shown = true;
};

struct Scene {
    std::string X = "sin(r)*(4+2*cos(s))";  // the three expressions in r and s
    std::string Y = "cos(r)*(4+2*cos(s))";
    std::string Z = "2*sin(s)";
    double RMin = -3.14;  // the limits of the parameters
    double RMax = 3.14;
    double SMin = -3.14;
    double SMax = 3.14;
    double WinX1 = -8;  // the picture window: left, right, bottom, top
    double WinX2 = 8;
    double WinY1 = -10;
    double WinY2 = 6;
    double AlfaView = 60;  // the eye: horizontal and vertical angle (degrees), distance
    double BetaView = 30;
    double Dist = 10;
    double AlfaLight = 30;  // the light's horizontal and vertical angle (degrees)
    double BetaLight = 30;
    // The texture window's image area: the grid has one cell per pixel of it.
    int32_t TextureWidth = kDefaultGridWidth;
    int32_t TextureHeight = kDefaultGridHeight;
    // The colour the picture is filled with before the surface is drawn.
    Colour Background;
    // Options beyond the panel's fields, off by default: light the side facing away from
    // the light as the side facing it, and leave out cells where x, y or z is undefined
    // instead of ending the render there.
    bool LightBothSides = false;
    bool SkipUndefinedCells = false;
    // The expressions' variable t: 0 unless an animation sweeps it.
    double T = 0;
    // Draw through a per-pixel depth buffer instead of painting the cells in the order of
    // their depth keys: sheets that cross are then drawn right where they cross.
    bool DepthTest = false;
    // The surfaces after the first (whose fields are the ones above), drawn into the same
    // picture with the same view and light: surface 2, 3, ...
    std::vector<SceneSurface> MoreSurfaces;
    // The first surface's colours: the texture unless set otherwise.
    app::Colouring Colouring;
    app::MeshLines Mesh;
    // Named constants of the expressions (SceneParameters.h checks and applies them).
    std::vector<SceneParameter> Parameters;
    // Whether the first surface is drawn (SceneSurface::Shown for the others).
    bool Shown = true;
    // Drawn over the finished picture by the front ends (PictureOverlays.h), never by the
    // render: the axes with their ticks, and the colour bar of the first surface coloured
    // through a map.
    bool Axes = false;
    bool ColourBar = false;
};

// The fields of a scene as the panel shows them, in the order the command line lists them.
enum SceneField : int {
    kFieldX, kFieldY, kFieldZ,
    kFieldRMin, kFieldRMax, kFieldSMin, kFieldSMax,
    kFieldX1, kFieldX2, kFieldY1, kFieldY2,
    kFieldAlfaView, kFieldBetaView, kFieldDist, kFieldAlfaLight, kFieldBetaLight,
    kSceneFieldCount
};

struct SceneFieldInfo {
    const char* Option;       // the command line's option, without "--"
    const char* InitialText;  // the panel's text at start-up
    const char* Title;        // the field in words, for messages
};
extern const std::array<SceneFieldInfo, kSceneFieldCount> kSceneFields;

using SceneTexts = std::array<std::string, kSceneFieldCount>;

// The panel's texts at start-up.
SceneTexts InitialSceneTexts();

// A numeric field whose text is not a number. what() names the field and quotes the text:
// Upper limit of r: "abc" is not a number
class FieldError : public std::runtime_error {
public:
    FieldError(SceneField field, const std::string& text);
    // Another reason, after the quoted text: Lower limit of r: "2*r" uses r or s ...
    FieldError(SceneField field, const std::string& text, const std::string& reason);
    // The same fault in a further surface of a scene of several (surface: 1 for the
    // second): "Surface 2: " goes before the message.
    FieldError(const FieldError& fault, std::size_t surface);
    SceneField Field;
    // Which surface's field: 0 for the first (and in a scene of one).
    std::size_t Surface = 0;
};

// A numeric field as Start reads it: blanks and tabs at both ends are trimmed and a decimal
// comma counts as a point; any other text that is not wholly a number (an empty one too)
// raises FieldError. A number beyond the float range raises platform::FloatError
// (overflow). The limits of r and s and the picture window's edges also take an expression
// of constants in the expression language ("2*pi", "-pi/2", "1+1/3"): a text that reads as
// a number is read as one, bit for bit as before; an expression that uses r or s, or that
// has no value, raises FieldError saying so.
double ReadFieldNumber(SceneField field, const std::string& text);

// Every field into scene (the texture window and the background stay as they are), the
// numbers read in the panel's reading order: the picture window, the limits of r and s,
// the view, then the light. Raises as ReadFieldNumber does, at the first bad field.
void ReadSceneTexts(const SceneTexts& texts, Scene& scene);

// The top of the picture window that gives it the aspect of a view window of the given
// client size: y1 + height x (x2 - x1) / width, formed in extended precision and rounded
// once. A client width of 0 raises the division error.
double TopOfWindow(double x1, double x2, double y1, int32_t clientWidth, int32_t clientHeight);

// The same top as the panel shows it, from the texts of x1, x2 and y1: two decimals.
std::string TopOfWindowText(const SceneTexts& texts, int32_t clientWidth, int32_t clientHeight);

}  // namespace app
