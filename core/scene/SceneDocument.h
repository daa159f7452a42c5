#pragma once
// The scene document: the one model of a scene that the desktop edits, the scene files
// keep and the examples are. Numbers are kept as the texts the user typed (the panel shows
// texts and a version-1 file stores texts); RenderSceneOf (SceneConversion.h) reads them
// into the render's Scene.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/scene/SceneLimits.h"

namespace app {

// Where a surface's texture picture comes from.
struct TextureReference {
    enum class Source {
        None,     // no picture chosen: nothing can be drawn before one is loaded
        Bundled,  // the picture the program brings (kBundledTextureName), wherever it lies
        File,     // a picture file of the user's: Path, absolute
    };
    Source From = Source::None;
    std::string Path;
    bool operator==(const TextureReference&) const = default;
};

// One surface: its three expressions in r and s, the limits of r and s, its grid (the
// texture window's size, one cell per pixel), its texture, and what colours it (the
// texture unless set otherwise) with the mesh lines drawn over it.
struct SurfaceDocument {
    std::string X = kSceneFields[kFieldX].InitialText;
    std::string Y = kSceneFields[kFieldY].InitialText;
    std::string Z = kSceneFields[kFieldZ].InitialText;
    std::string RMin = kSceneFields[kFieldRMin].InitialText;
    std::string RMax = kSceneFields[kFieldRMax].InitialText;
    std::string SMin = kSceneFields[kFieldSMin].InitialText;
    std::string SMax = kSceneFields[kFieldSMax].InitialText;
    int32_t GridWidth = kDefaultGridWidth;
    int32_t GridHeight = kDefaultGridHeight;
    TextureReference Texture;
    Colouring Colours;
    MeshLines Mesh;
    // Drawn; a hidden surface stays in the scene and is left out of the picture.
    bool Shown = true;
    bool operator==(const SurfaceDocument&) const = default;
};

// A named parameter the expressions may use, with the range a slider offers: the render's
// own SceneParameter, so that the document's parameters go to the render unchanged.
using NamedParameter = SceneParameter;

// The switches of a scene beyond its fields. A new option is added in two places: a
// member here, and a row of kSceneOptions below (which the scene file's reader and writer,
// the conversion to the render's Scene and the desktop's Options menu all go through).
struct SceneOptions {
    // Light the side facing away from the light as the side facing it.
    bool LightBothSides = false;
    // Leave out cells where x, y or z is undefined instead of ending the render there.
    bool SkipUndefinedCells = false;
    // Draw through a per-pixel depth buffer instead of the painter's sort.
    bool DepthTest = false;
    bool operator==(const SceneOptions&) const = default;
};

struct SceneOptionInfo {
    const char* Key;       // the member of the scene file's "options"
    const char* MenuText;  // the item of the Options menu
    bool SceneOptions::*Member;
    bool Scene::*RenderMember;  // the render's switch it sets
};
inline constexpr std::array<SceneOptionInfo, 3> kSceneOptions = {{
    {"light_both_sides", "Light Both Sides", &SceneOptions::LightBothSides,
     &Scene::LightBothSides},
    {"skip_undefined_cells", "Skip Undefined Cells", &SceneOptions::SkipUndefinedCells,
     &Scene::SkipUndefinedCells},
    {"depth_test", "Depth Test", &SceneOptions::DepthTest, &Scene::DepthTest},
}};

struct SceneDocument {
    // The surfaces, at least one; every surface is drawn with the view, light and window
    // below. The panel's sixteen fields show the first, or the one being edited.
    std::vector<SurfaceDocument> Surfaces = {SurfaceDocument{}};
    // The picture window: left, right, bottom, top.
    std::string X1 = kSceneFields[kFieldX1].InitialText;
    std::string X2 = kSceneFields[kFieldX2].InitialText;
    std::string Y1 = kSceneFields[kFieldY1].InitialText;
    std::string Y2 = kSceneFields[kFieldY2].InitialText;
    // The eye's horizontal and vertical angle (degrees) and distance; the light's angles.
    std::string AlfaView = kSceneFields[kFieldAlfaView].InitialText;
    std::string BetaView = kSceneFields[kFieldBetaView].InitialText;
    std::string Dist = kSceneFields[kFieldDist].InitialText;
    std::string AlfaLight = kSceneFields[kFieldAlfaLight].InitialText;
    std::string BetaLight = kSceneFields[kFieldBetaLight].InitialText;
    Colour Background;
    SceneOptions Options;
    std::vector<NamedParameter> Parameters;
    // Drawn over the finished picture: the axes with their ticks, and the colour bar of the
    // first surface coloured through a colour map.
    bool Axes = false;
    bool ColourBar = false;
    bool operator==(const SceneDocument&) const = default;
};

// The text of a panel field: the picture window, the view and the light of the scene, the
// others of the given surface.
const std::string& FieldText(const SceneDocument& document, SceneField field,
                             std::size_t surface = 0);
std::string& FieldText(SceneDocument& document, SceneField field, std::size_t surface = 0);

// The sixteen fields of a surface as the panel shows them, and back.
SceneTexts TextsOf(const SceneDocument& document, std::size_t surface = 0);
void SetTexts(SceneDocument& document, const SceneTexts& texts, std::size_t surface = 0);

}  // namespace app
