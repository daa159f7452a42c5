#pragma once
// The worker's renderer: the shelf of textures, one 500 by 500 picture and a Renderer that
// keeps its walk, so that turning the view draws from the kept records as the desktop does.
// Scenes come as scene documents in the scene file's JSON (core/scene/SceneJson.h), the text
// the page's Session writes, so that whatever the document holds reaches the render through
// the one conversion, RenderSceneOf.
#include <cstdint>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "platform/base/Bitmap24.h"
#include "web/src/TextureShelf.h"

namespace web {

class WebRenderer {
public:
    WebRenderer();

    TextureShelf& Textures() { return textures_; }

    // Draws the scene document with the texture its first surface refers to (and each
    // further surface with its own, where the shelf holds it). Returns a JSON
    // object: "finished", "stopped", the counts, the times in milliseconds and "error":
    // null, or {"caption", "text"} as the desktop's error box shows it. The picture is in
    // PictureRgba() afterwards.
    std::string Render(const std::string& documentText);

    // The last picture as rows of red, green, blue and alpha bytes.
    const uint8_t* PictureRgba() const { return rgba_.data(); }
    int32_t PictureSize() const { return picture_.Width(); }

private:
    app::Renderer renderer_;
    TextureShelf textures_;
    platform::Bitmap24 picture_;
    std::vector<uint8_t> rgba_;
};

}  // namespace web
