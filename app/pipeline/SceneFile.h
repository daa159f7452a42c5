#pragma once
// Scene files as the command line reads and writes them: the texts of one surface, its
// texture path and grid, the background and the options. Reading goes through the scene
// document's reader (app/scene/SceneJson.h), so every version opens; writing writes
// version 1:
//
//   {
//     "format": "quorvane-scene", "version": 1,
//     "fields": {"x": "sin(r)*(4+2*cos(s))", ..., "beta-light": "30"},  // the 16 field
//                                         // texts, named as the command line's options
//     "texture": "TEXTURE.bmp",           // relative to the scene file's folder where it
//                                         // lies inside it; absolute otherwise; or null
//     "texture_window": [461, 304],       // 1 to 100000 each
//     "background": [255, 255, 255],      // 0 to 255 each
//     "options": {"light_both_sides": false, "skip_undefined_cells": false}
//   }
//
// Every member but "format" and "version" may be left out and then keeps the panel's
// start-up value; unknown members are ignored, so that later versions can add some.
#include <string>
#include <string_view>

#include "app/pipeline/Scene.h"
#include "app/scene/SceneJson.h"

namespace app {

struct SceneFile {
    SceneTexts Texts = InitialSceneTexts();
    std::string TexturePath;  // absolute or as written; empty for none
    int32_t TextureWidth = kDefaultGridWidth;
    int32_t TextureHeight = kDefaultGridHeight;
    Colour Background;
    bool LightBothSides = false;
    bool SkipUndefinedCells = false;
};

// Reads text as a scene file found in folder (for relative texture paths). Raises
// SceneFileError for anything but a valid scene. The first surface is taken; the bundled
// texture, and none, leave TexturePath empty.
SceneFile ParseSceneFile(std::string_view text, const std::string& folder);
// The document of a scene whose file goes into folder.
std::string SceneFileText(const SceneFile& scene, const std::string& folder);

// Reads the file at path; its texture, when it names one, must exist.
SceneFile ReadSceneFile(const std::string& path);
// Writes the file under a temporary name beside it and renames it when complete.
void WriteSceneFile(const std::string& path, const SceneFile& scene);

}  // namespace app
