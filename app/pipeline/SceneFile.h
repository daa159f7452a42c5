#pragma once
// Scene files: a scene kept as a small JSON document, so that a user can keep, share and
// reopen it. The format, version 1:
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
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/pipeline/Scene.h"

namespace app {

struct SceneFile {
    SceneTexts Texts = InitialSceneTexts();
    std::string TexturePath;  // absolute or as written; empty for none
    int32_t TextureWidth = 461;
    int32_t TextureHeight = 304;
    Colour Background;
    bool LightBothSides = false;
    bool SkipUndefinedCells = false;
};

// A scene file that cannot be read: what() says which file and what is wrong with it.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest scene file read; a scene is a few hundred bytes.
inline constexpr std::size_t kMaxSceneFileBytes = 1 << 20;

// Reads text as a scene file found in folder (for relative texture paths). Raises
// SceneFileError for anything but a valid scene.
SceneFile ParseSceneFile(std::string_view text, const std::string& folder);
// The document of a scene whose file goes into folder.
std::string SceneFileText(const SceneFile& scene, const std::string& folder);

// Reads the file at path; its texture, when it names one, must exist.
SceneFile ReadSceneFile(const std::string& path);
// Writes the file under a temporary name beside it and renames it when complete.
void WriteSceneFile(const std::string& path, const SceneFile& scene);

}  // namespace app
