// Any bytes as a scene file: the reader either gives a scene document or refuses with
// SceneFileError; nothing else may escape, crash or read outside a buffer. A document it
// gives must write out and read back as the same document: exactly in every member but the
// texts (texts with invalid UTF-8 are written with replacement characters, and texture
// paths are normalised), and wholly from the first written text on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/scene/SceneJson.h"

namespace {

// The document with every text member emptied, for comparing the rest.
app::SceneDocument WithoutTexts(app::SceneDocument document) {
    for (app::SurfaceDocument& surface : document.Surfaces) {
        surface.X = surface.Y = surface.Z = {};
        surface.RMin = surface.RMax = surface.SMin = surface.SMax = {};
        surface.Texture.Path.clear();
        surface.Colours.Expression.clear();
    }
    document.X1 = document.X2 = document.Y1 = document.Y2 = {};
    document.AlfaView = document.BetaView = document.Dist = document.AlfaLight = document.BetaLight = {};
    for (app::SceneParameter& parameter : document.Parameters) parameter.Name.clear();
    return document;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::SceneDocument document;
    try {
        document = app::ParseSceneDocument(text, "/scenes");
    } catch (const app::SceneFileError&) {
        return 0;
    }
    if (document.Surfaces.empty()) Fail("a scene was read without a surface");
    const std::string written = app::SceneDocumentText(document, "/scenes");
    app::SceneDocument back;
    try {
        back = app::ParseSceneDocument(written, "/scenes");
    } catch (const app::SceneFileError&) {
        Fail("a written scene could not be read back");
    }
    if (!(WithoutTexts(back) == WithoutTexts(document))) Fail("a scene did not read back the same");
    if (!(app::ParseSceneDocument(app::SceneDocumentText(back, "/scenes"), "/scenes") == back))
        Fail("a written scene did not read back the same");
    return 0;
}
