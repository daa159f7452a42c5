#include "web/src/WebSession.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "app/pipeline/Examples.h"
#include "app/pipeline/SceneFile.h"
#include "platform/base/NumberText.h"
#include "web/src/WebObserver.h"

namespace web {

namespace {

using json = nlohmann::json;

// The view's picture is square, as the desktop's view window.
constexpr int32_t kPictureSize = 500;
// A picked texture larger than this is refused by the page before it comes here.
constexpr int32_t kLargestTextureSide = 16384;
// The scene documents have no folder; texture names stay as written.
constexpr const char* kSceneFolder = "/";
// The title of the desktop's unexpected-error box.
constexpr const char* kProgramTitle = "quorvane";
constexpr const char* kErrorCaption = "Error";

json ErrorBox(const std::string& caption, const std::string& text) {
    return json{{"caption", caption}, {"text", text}};
}

// The box the desktop shows for a render's error: its own message under "Error", a fault
// under the program's title; an expression's error gets the English line below.
json ErrorOf(const app::RenderResult& result) {
    const std::string secondLine = result.Explanation.empty() ? "" : "\n" + result.Explanation;
    switch (result.Error) {
        case app::RenderError::None: return nullptr;
        case app::RenderError::Message: return ErrorBox(kErrorCaption, result.ErrorText + secondLine);
        case app::RenderError::Fault:
            return ErrorBox(kProgramTitle, platform::ErrorBoxText(result.ErrorText) + secondLine);
    }
    return nullptr;
}

// The threads a render uses: one in the single-thread build; in the threaded build (the
// page cross-origin isolated) the browser's cores, at most QUORVANE_WEB_THREADS: the module
// starts a pool of one thread fewer (scripts/web.sh), since a thread asked for beyond the
// pool would only start once this worker returned to its event loop.
int RenderThreads() {
#ifdef __EMSCRIPTEN_PTHREADS__
    return std::clamp(emscripten_num_logical_cores(), 1, QUORVANE_WEB_THREADS);
#else
    return 1;
#endif
}

app::Scene SceneOfFile(const app::SceneFile& file) {
    app::Scene scene;
    app::ReadSceneTexts(file.Texts, scene);
    scene.TextureWidth = file.TextureWidth;
    scene.TextureHeight = file.TextureHeight;
    scene.Background = file.Background;
    scene.LightBothSides = file.LightBothSides;
    scene.SkipUndefinedCells = file.SkipUndefinedCells;
    return scene;
}

}  // namespace

WebSession::WebSession()
    : renderer_(RenderThreads()), picture_(kPictureSize, kPictureSize),
      rgba_(static_cast<std::size_t>(kPictureSize) * kPictureSize * 4) {
    renderer_.KeepWalk = true;
    ToRgba(picture_, rgba_.data());
}

uint8_t* WebSession::TextureBuffer(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kLargestTextureSide || height > kLargestTextureSide)
        return nullptr;
    textureWidth_ = width;
    textureHeight_ = height;
    textureRgb_.assign(static_cast<std::size_t>(width) * height * 3, 0);
    return textureRgb_.data();
}

void WebSession::TakeTexture() {
    texture_.SetSize(textureWidth_, textureHeight_);
    const uint8_t* from = textureRgb_.data();
    for (int32_t y = 0; y < textureHeight_; ++y) {
        uint8_t* row = texture_.ScanLine(y);
        for (int32_t x = 0; x < textureWidth_; ++x, from += 3) {
            row[3 * x] = from[2];
            row[3 * x + 1] = from[1];
            row[3 * x + 2] = from[0];
        }
    }
    textureRgb_ = {};
}

std::string WebSession::Render(const std::string& sceneText) {
    json reply{{"finished", false}, {"stopped", false}, {"error", nullptr}};
    const double began = emscripten_get_now();
    try {
        const app::Scene scene = SceneOfFile(app::ParseSceneFile(sceneText, kSceneFolder));
        WebObserver observer(picture_);
        const app::RenderResult result = renderer_.RenderView(scene, texture_, picture_, observer);
        reply["finished"] = result.Finished;
        reply["stopped"] = result.Stopped;
        reply["records"] = result.Records;
        reply["triangles"] = result.Triangles;
        reply["walk_ms"] = result.WalkMs;
        reply["sort_ms"] = result.SortMs;
        reply["paint_ms"] = result.PaintMs;
        reply["error"] = ErrorOf(result);
    } catch (const app::FieldError& e) {
        // A field that is not a number: nothing is drawn.
        reply["error"] = ErrorBox(kErrorCaption, e.what());
    } catch (const app::SceneFileError& e) {
        reply["error"] = ErrorBox(kErrorCaption, e.what());
    } catch (const std::exception& e) {
        reply["error"] = ErrorBox(kProgramTitle, platform::ErrorBoxText(e.what()));
    }
    reply["total_ms"] = emscripten_get_now() - began;
    reply["threads"] = RenderThreads();
    ToRgba(picture_, rgba_.data());
    return reply.dump();
}

std::string NormalisedScene(const std::string& sceneText) {
    try {
        return app::SceneFileText(app::ParseSceneFile(sceneText, kSceneFolder), kSceneFolder);
    } catch (const std::exception& e) {
        return json{{"error", e.what()}}.dump();
    }
}

std::string ExamplesJson() {
    json all = json::array();
    for (const app::Example& example : app::Examples()) {
        app::SceneFile file;
        file.Texts = example.Texts;
        file.TextureWidth = example.TextureWidth;
        file.TextureHeight = example.TextureHeight;
        file.LightBothSides = example.LightBothSides;
        all.push_back({{"name", example.Name},
                       {"title", example.Title},
                       {"scene", json::parse(app::SceneFileText(file, kSceneFolder))}});
    }
    return all.dump();
}

std::string TopOfWindowFor(const std::string& sceneText) {
    try {
        const app::SceneFile file = app::ParseSceneFile(sceneText, kSceneFolder);
        return json{{"top", app::TopOfWindowText(file.Texts, kPictureSize, kPictureSize)}}.dump();
    } catch (const std::exception& e) {
        return json{{"error", e.what()}}.dump();
    }
}

std::string ViewNumbersOf(const std::string& sceneText) {
    try {
        const app::Scene scene = SceneOfFile(app::ParseSceneFile(sceneText, kSceneFolder));
        return json{{"alfa_view", scene.AlfaView}, {"beta_view", scene.BetaView},
                    {"dist", scene.Dist}, {"alfa_light", scene.AlfaLight},
                    {"beta_light", scene.BetaLight}}.dump();
    } catch (const app::FieldError& e) {
        return json{{"error", ErrorBox(kErrorCaption, e.what())}}.dump();
    } catch (const std::exception& e) {
        return json{{"error", ErrorBox(kProgramTitle, platform::ErrorBoxText(e.what()))}}.dump();
    }
}

std::string FieldText(double value) { return json{{"text", platform::NumberToText(value)}}.dump(); }

}  // namespace web
