// Any bytes as a scene file: the reader either gives a scene or refuses with
// SceneFileError; nothing else may escape, crash or read outside a buffer. A scene it
// gives must write out and read back as the same scene.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/pipeline/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::SceneFile scene;
    try {
        scene = app::ParseSceneFile(text, "/scenes");
    } catch (const app::SceneFileError&) {
        return 0;
    }
    // Texts with invalid UTF-8 are written with replacement characters, so only the rest
    // must come back exactly.
    const app::SceneFile back = app::ParseSceneFile(app::SceneFileText(scene, "/scenes"), "/scenes");
    if (back.TextureWidth != scene.TextureWidth || back.TextureHeight != scene.TextureHeight ||
        !(back.Background == scene.Background) || back.LightBothSides != scene.LightBothSides ||
        back.SkipUndefinedCells != scene.SkipUndefinedCells ||
        back.TexturePath != scene.TexturePath) {
        std::fprintf(stderr, "a scene did not read back the same\n");
        std::abort();
    }
    return 0;
}
