#pragma once
// Classic surfaces, each with its limits, view, light, picture window and texture window
// chosen so that it looks right at once: the whole surface in the picture and its lit
// side toward the eye (open and one-sided surfaces are lit on both sides).
#include <array>
#include <string>
#include <vector>

#include "app/pipeline/Scene.h"

namespace app {

struct Example {
    const char* Name;   // a short name for the command line, e.g. "moebius"
    const char* Title;  // the name in the menu, e.g. "Möbius strip"
    SceneTexts Texts;   // the sixteen fields as the panel shows them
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

// The example of that name, or null.
const Example* FindExample(const std::string& name);

// The scene an example describes: its texts read as Start reads them, its texture window,
// its options, its colouring, mesh lines and parameters.
Scene SceneOf(const Example& example);

}  // namespace app
