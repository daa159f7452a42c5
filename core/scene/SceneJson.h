#pragma once
// Scene files: a scene document kept as a small JSON file, so that a user can keep, share
// and reopen it. The format, version 3:
//
//   {
//     "format": "quorvane-scene", "version": 3,
//     "surfaces": [                        // 1 to kMaxSurfaces
//       {"x": "sin(r)*(4+2*cos(s))", "y": ..., "z": ...,
//        "r-min": "-3.14", "r-max": "3.14", "s-min": "-3.14", "s-max": "3.14",
//        "grid": [461, 304],               // the texture window, 1 to 100000 each
//        "texture": {"bundled": "TEXTURE.bmp"},   // or {"file": "stone.png"}, or null
//        "colouring": {                    // what colours the surface before the light
//          "source": "texture",            // or "solid" or "map"
//          "solid": [255, 255, 255],       // the solid colour, 0 to 255 each
//          "map": "viridis",               // plasma, magma, inferno, cividis, rdbu, grey,
//                                          // twilight
//          "by": "z",                      // the value mapped: "z", "r", "s" or "expression"
//          "expression": "",               // c(r,s), with "by": "expression"
//          "range": null},                 // [low, high], or null for the grid's own
//        "mesh": {"every": 0,              // a line every k cells, 0 (none) to 100000
//                 "colour": [0, 0, 0]},
//        "shown": false}                   // only for a hidden surface (shown when left out)
//     ],
//     "fields": {"x1": "-8", "x2": "8", "y1": "-10", "y2": "6", "alfa-view": "60",
//                "beta-view": "30", "dist": "10", "alfa-light": "30", "beta-light": "30"},
//     "background": [255, 255, 255],       // 0 to 255 each
//     "options": {"light_both_sides": false, "skip_undefined_cells": false,
//                 "depth_test": false},
//     "parameters": [{"name": "a", "value": 1, "min": 0, "max": 2, "step": 0.1}],
//                                          // 0 to kMaxParameters
//     "axes": true,                        // only when the axes are drawn over the picture
//     "colour_bar": true                   // only when the colour bar is
//   }
//
// The texts are kept as typed; names are the command line's options. A texture file is
// written relative to the scene file's folder where it lies inside it, absolute otherwise;
// the bundled texture by its name, so that a scene moves freely. Version 2 (the same
// without "colouring" and "mesh", which it had not: there they are unknown members) and
// version 1 (the sixteen texts under "fields", "texture" as a path or null,
// "texture_window") are read as well and draw as they always did. Every member but
// "format" and "version" may be left out and then keeps the start-up value (a colouring
// member the texture colouring's); unknown members are ignored, so that later versions can
// add some. A member of the wrong kind or out of its range is refused, the message naming
// it (and the surface, for a colouring or mesh member).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene/SceneDocument.h"

namespace app {

// A scene file that cannot be read: what() says which file and what is wrong with it.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kSceneFormatVersion = 3;

// Reads text (version 1, 2 or 3) as a scene file found in folder, for relative texture paths.
// Raises SceneFileError for anything but a valid scene.
SceneDocument ParseSceneDocument(std::string_view text, const std::string& folder);
// The version-3 text of document, written to go into folder.
std::string SceneDocumentText(const SceneDocument& document, const std::string& folder);

// The file at path, at most kMaxSceneFileBytes; raises SceneFileError with the reason.
std::string ReadSceneText(const std::string& path);
// Reads the scene file at path; SceneFileError names the file. Its textures need not exist
// (ReplaceMissingTextures says which do not).
SceneDocument ReadSceneDocument(const std::string& path);
// Writes the file under a temporary name beside it and renames it when complete; raises
// platform::Error with the reason.
void WriteSceneDocument(const std::string& path, const SceneDocument& document);

// Each surface whose texture file does not exist gets the bundled texture instead; returns
// a note for each, naming the file, for the user to read.
std::vector<std::string> ReplaceMissingTextures(SceneDocument& document);

// A texture path as a scene file in folder stores it: relative where it lies in the folder
// or below it (the two then move together), absolute otherwise.
std::string StoredTexturePath(const std::string& path, const std::string& folder);
// A stored texture path read back: absolute, from the scene file's folder.
std::string ReadTexturePath(const std::string& stored, const std::string& folder);

}  // namespace app
