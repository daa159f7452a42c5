#pragma once
// Classic surfaces, each with its limits, view, light, picture window and texture window
// chosen so that it looks right at once: the whole surface in the picture and its lit
// side toward the eye (open and one-sided surfaces are lit on both sides). Each is a scene
// document with the bundled texture and a white background.
#include <array>
#include <string>
#include <vector>

#include "app/pipeline/Scene.h"
#include "app/scene/SceneDocument.h"

namespace app {

struct Example {
    const char* Name;   // a short name for the command line, e.g. "moebius"
    const char* Title;  // the name in the menu, e.g. "Möbius strip"
    SceneDocument Document;
    // The document's first surface as the command line's starting scene reads it: the
    // sixteen fields, the grid and the one option an example sets.
    SceneTexts Texts;
    int32_t TextureWidth;
    int32_t TextureHeight;
    bool LightBothSides;
    // Drawn with the depth test: surfaces that cross themselves or each other.
    bool DepthTest = false;
    // The surfaces drawn beside the first, with the bundled texture.
    std::vector<SceneSurface> MoreSurfaces = {};
    // Beyond the panel's fields: the colouring (the texture unless set), mesh lines and the
    // parameters the expressions name.
    app::Colouring Colours = {};
    MeshLines Mesh = {};
    std::vector<SceneParameter> Parameters = {};
};

// Every example, in the menu's order.
const std::vector<Example>& Examples();

// Whether the example's scene document holds all of it: no further surfaces, no colouring besides the texture, no mesh lines and no parameters, which the
// document cannot keep yet. The desktop offers only these, since it draws from the document.
bool HeldByDocument(const Example& example);

// The example of that name, or null.
const Example* FindExample(const std::string& name);

// The scene an example describes: its document's render input (RenderSceneOf), with the
// example's depth test, further surfaces, colouring, mesh lines and parameters, which the
// document does not hold yet.
Scene SceneOf(const Example& example);

}  // namespace app
