#pragma once
// The page's renderer: one texture, one 500 by 500 picture and a Renderer that keeps its
// walk, so that turning the view draws from the kept records as the desktop does. Scenes
// come and go as scene-file documents, the format the desktop opens and saves.
#include <cstdint>
#include <string>
#include <vector>

#include "app/pipeline/Render.h"
#include "platform/base/Bitmap24.h"

namespace web {

class WebSession {
public:
    WebSession();

    // A buffer for a texture of width x height pixels, three bytes (red, green, blue) each,
    // row by row from the top; TakeTexture makes it the texture. Null for a size out of range.
    uint8_t* TextureBuffer(int32_t width, int32_t height);
    void TakeTexture();

    // Draws the scene document. Returns a JSON object: "finished", "stopped", the counts,
    // the times in milliseconds and "error": null, or {"caption", "text"} as the desktop's
    // error box shows it. The picture is in Picture() afterwards.
    std::string Render(const std::string& sceneText);

    // The last picture as rows of red, green, blue and alpha bytes.
    const uint8_t* PictureRgba() const { return rgba_.data(); }
    int32_t PictureSize() const { return picture_.Width(); }

private:
    app::Renderer renderer_;
    platform::Bitmap24 texture_;
    platform::Bitmap24 picture_;
    std::vector<uint8_t> textureRgb_;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    std::vector<uint8_t> rgba_;
};

// The scene documents the page reads and writes, as JSON texts; each returns an object with
// "error" set to the reason where the text is not a scene.
// The document normalised: every member present, in the desktop's order.
std::string NormalisedScene(const std::string& sceneText);
// The examples: name, title and the document of each.
std::string ExamplesJson();
// The top of the picture window that follows x1, x2 and y1 on a square view, as the panel
// writes it; empty where the three are not numbers.
std::string TopOfWindowFor(const std::string& sceneText);
// The view's and the light's numbers as Start reads them ("alfa_view", "beta_view", "dist",
// "alfa_light", "beta_light"), or "error" as the desktop's box shows a field that is not a
// number: what a drag or the wheel starts from.
std::string ViewNumbersOf(const std::string& sceneText);
// A number as the panel writes it after a drag, two decimals, as {"text": ...}.
std::string FieldText(double value);

}  // namespace web
