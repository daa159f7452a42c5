#pragma once
// Classic surfaces, each with its limits, view, light, picture window and texture window
// chosen so that it looks right at once: the whole surface in the picture and its lit
// side toward the eye (open and one-sided surfaces are lit on both sides). Each is a scene
// document with the bundled texture and a white background.
#include <array>
#include <string>
#include <vector>

#include "core/render/Scene.h"
#include "core/scene/SceneDocument.h"

namespace app {

struct Example {
    const char* Name;   // a short name for the command line, e.g. "moebius"
    const char* Title;  // the name in the menu, e.g. "Möbius strip"
    // The whole scene: every surface with its colouring and mesh lines, the options (the
    // depth test for surfaces that cross themselves or each other) and the parameters.
    SceneDocument Document;
    // The document's first surface as the command line's starting scene reads it: the
    // sixteen fields, the grid and the one option an example sets.
    SceneTexts Texts;
    int32_t TextureWidth;
    int32_t TextureHeight;
    bool LightBothSides;
};

// Every example, in the menu's order.
const std::vector<Example>& Examples();

// The example of that name, or null.
const Example* FindExample(const std::string& name);

// The scene an example describes: its document's render input (RenderSceneOf).
Scene SceneOf(const Example& example);

}  // namespace app
