// The functions the page's worker calls (web/page/render-worker.js): plain C names over
// one WebSession, so that the JavaScript side needs no binding library. Texts returned stay
// valid until the next call that returns one.
#include <emscripten.h>

#include <optional>
#include <string>

#include "web/src/WebSession.h"

namespace {

// The session and the last returned text, owned by the caller through the pointer qv_create
// gives it. The session, with its render storage, is made on first use: the page's own
// copy of the module only reads and writes scene texts.
struct Exports {
    std::optional<web::WebSession> Session;
    std::string Reply;
};

web::WebSession& SessionOf(Exports* exports) {
    if (!exports->Session) exports->Session.emplace();
    return *exports->Session;
}

const char* Keep(Exports* exports, std::string text) {
    exports->Reply = std::move(text);
    return exports->Reply.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Exports* qv_create() { return new Exports; }

EMSCRIPTEN_KEEPALIVE uint8_t* qv_texture_buffer(Exports* exports, int width, int height) {
    return SessionOf(exports).TextureBuffer(width, height);
}

EMSCRIPTEN_KEEPALIVE void qv_take_texture(Exports* exports) { SessionOf(exports).TakeTexture(); }

EMSCRIPTEN_KEEPALIVE const char* qv_render(Exports* exports, const char* scene) {
    return Keep(exports, SessionOf(exports).Render(scene));
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_picture_rgba(Exports* exports) {
    return SessionOf(exports).PictureRgba();
}

EMSCRIPTEN_KEEPALIVE int qv_picture_size(Exports* exports) {
    return SessionOf(exports).PictureSize();
}

EMSCRIPTEN_KEEPALIVE const char* qv_normalised_scene(Exports* exports, const char* scene) {
    return Keep(exports, web::NormalisedScene(scene));
}

EMSCRIPTEN_KEEPALIVE const char* qv_examples(Exports* exports) {
    return Keep(exports, web::ExamplesJson());
}

EMSCRIPTEN_KEEPALIVE const char* qv_top_of_window(Exports* exports, const char* scene) {
    return Keep(exports, web::TopOfWindowFor(scene));
}

EMSCRIPTEN_KEEPALIVE const char* qv_view_numbers(Exports* exports, const char* scene) {
    return Keep(exports, web::ViewNumbersOf(scene));
}

EMSCRIPTEN_KEEPALIVE const char* qv_field_text(Exports* exports, double value) {
    return Keep(exports, web::FieldText(value));
}

}  // extern "C"
