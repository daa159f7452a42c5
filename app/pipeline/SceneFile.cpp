/*
 * Converts between scene files and SceneFile values. Parsing hands the text to the scene document
 * reader and takes the first surface's texts, its texture path when it comes from a file, and its
 * grid, along with the document's background and options. Writing builds an ordered JSON document
 * of format, version 1, the field texts keyed by option name, the stored texture path or null, the
 * grid, the background and the options. ReadSceneFile and WriteSceneFile take the folder from the
 * file's own path; reading also checks that a named texture exists and puts the path in front of
 * any SceneFileError.
 */
#include "app/pipeline/SceneFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/FileWrite.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// A bare name such as scene.json has an empty parent, so "." stands for the current folder.
std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

SceneFile ParseSceneFile(std::string_view text, const std::string& folder) {
    const SceneDocument document = ParseSceneDocument(text, folder);
    const SurfaceDocument& surface = document.Surfaces.front();
    SceneFile scene;
    scene.Texts = TextsOf(document);
    // Textures from any other source leave TexturePath empty, as SceneFile's default has it.
    if (surface.Texture.From == TextureReference::Source::File) scene.TexturePath = surface.Texture.Path;
    scene.TextureWidth = surface.GridWidth;
    scene.TextureHeight = surface.GridHeight;
    scene.Background = document.Background;
    scene.LightBothSides = document.Options.LightBothSides;
    scene.SkipUndefinedCells = document.Options.SkipUndefinedCells;
    return scene;
}

std::string SceneFileText(const SceneFile& scene, const std::string& folder) {
    // Written in the order a reader expects: what it is, then the scene.
    using ordered = nlohmann::ordered_json;
    ordered fields = ordered::object();
    for (int field = 0; field < kSceneFieldCount; ++field)
        fields[kSceneFields[field].Option] = scene.Texts[field];
    // Stays JSON null when no texture path is set.
    ordered texture = nullptr;
    if (!scene.TexturePath.empty()) texture = StoredTexturePath(scene.TexturePath, folder);
    // nlohmann reads each two-element pair with a string first as an object member, so this list
    // becomes an object, while the size and colour lists stay arrays.
    const ordered document = {
        {"format", "quorvane-scene"},
        {"version", 1},
        {"fields", fields},
        {"texture", texture},
        {"texture_window", {scene.TextureWidth, scene.TextureHeight}},
        {"background", {scene.Background.Red, scene.Background.Green, scene.Background.Blue}},
        {"options",
         {{"light_both_sides", scene.LightBothSides},
          {"skip_undefined_cells", scene.SkipUndefinedCells}}},
    };
    // Invalid UTF-8 in a field is written as the replacement character, never refused.
    return document.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

SceneFile ReadSceneFile(const std::string& path) {
    try {
        SceneFile scene = ParseSceneFile(ReadSceneText(path), FolderOf(path));
        // The check runs only when a path is named; a missing file is reported as a SceneFileError
        // and so gets the path prefix below.
        if (!scene.TexturePath.empty() && !fs::exists(fs::path(scene.TexturePath)))
            throw SceneFileError("its texture " + scene.TexturePath + " does not exist");
        return scene;
    } catch (const SceneFileError& e) {
        // The message becomes "PATH: its texture ... does not exist" for a missing texture.
        throw SceneFileError(path + ": " + e.what());
    }
}

void WriteSceneFile(const std::string& path, const SceneFile& scene) {
    // The folder is that of the destination, so the stored texture path is made relative to where
    // the file will lie.
    platform::WriteFileAtomically(path, SceneFileText(scene, FolderOf(path)));
}

}  // namespace app
