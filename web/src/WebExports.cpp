// The functions the page's worker calls (web/page/render-worker.js): plain C names over
// one WebSession, so that the JavaScript side needs no binding library. Texts returned stay
// valid until the next call that returns one.
#include <emscripten.h>

#include <string>

#include "web/src/WebSession.h"

namespace {

// Every returned text lives in the session's reply or in this holder of the stateless calls,
// which the worker owns through the pointer qv_create gives it.
struct Exports {
    web::WebSession Session;
    std::string Reply;
};

const char* Keep(Exports* exports, std::string text) {
    exports->Reply = std::move(text);
    return exports->Reply.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Exports* qv_create() { return new Exports; }

EMSCRIPTEN_KEEPALIVE uint8_t* qv_texture_buffer(Exports* exports, int width, int height) {
    return exports->Session.TextureBuffer(width, height);
}

EMSCRIPTEN_KEEPALIVE void qv_take_texture(Exports* exports) { exports->Session.TakeTexture(); }

EMSCRIPTEN_KEEPALIVE const char* qv_render(Exports* exports, const char* scene) {
    return Keep(exports, exports->Session.Render(scene));
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_picture_rgba(Exports* exports) {
    return exports->Session.PictureRgba();
}

EMSCRIPTEN_KEEPALIVE int qv_picture_size(Exports* exports) {
    return exports->Session.PictureSize();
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

}  // extern "C"
