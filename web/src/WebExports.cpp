// The functions the page (web/page/page.js) and its worker (web/page/render-worker.js) call:
// plain C names, so that the JavaScript side needs no binding library. Texts returned stay
// valid until the next call that returns one. The page's module holds a PageSession (the
// document, its edits and files), the worker's a WebRenderer (the renders); each is made on
// its first use, so neither module carries the other's storage.
#include <emscripten.h>

#include <optional>
#include <string>

#include "web/src/PageQueries.h"
#include "web/src/PageSession.h"
#include "web/src/WebRenderer.h"

namespace {

struct Exports {
    std::optional<web::PageSession> Page;
    std::optional<web::WebRenderer> Renderer;
    std::string Reply;
};

web::PageSession& PageOf(Exports* exports) {
    if (!exports->Page) exports->Page.emplace();
    return *exports->Page;
}

web::WebRenderer& RendererOf(Exports* exports) {
    if (!exports->Renderer) exports->Renderer.emplace();
    return *exports->Renderer;
}

// The shelf of whichever module this is: the worker's renderer's, or the page's session's.
web::TextureShelf& ShelfOf(Exports* exports, int forRenderer) {
    return forRenderer != 0 ? RendererOf(exports).Textures() : PageOf(exports).Textures();
}

const char* Keep(Exports* exports, std::string text) {
    exports->Reply = std::move(text);
    return exports->Reply.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Exports* qv_create() { return new Exports; }

// ---- textures, on either module's shelf
EMSCRIPTEN_KEEPALIVE uint8_t* qv_texture_buffer(Exports* exports, int forRenderer, int width,
                                                int height) {
    return ShelfOf(exports, forRenderer).Buffer(width, height);
}

EMSCRIPTEN_KEEPALIVE int qv_shelve_texture(Exports* exports, int forRenderer, const char* path) {
    return ShelfOf(exports, forRenderer).Take(path) ? 1 : 0;
}

// ---- the worker's renders
EMSCRIPTEN_KEEPALIVE const char* qv_render(Exports* exports, const char* document) {
    return Keep(exports, RendererOf(exports).Render(document));
}

EMSCRIPTEN_KEEPALIVE const uint8_t* qv_picture_rgba(Exports* exports) {
    return RendererOf(exports).PictureRgba();
}

EMSCRIPTEN_KEEPALIVE int qv_picture_size(Exports* exports) {
    return RendererOf(exports).PictureSize();
}

// ---- the page's session
EMSCRIPTEN_KEEPALIVE const char* qv_state(Exports* exports) {
    return Keep(exports, PageOf(exports).State());
}

EMSCRIPTEN_KEEPALIVE const char* qv_start_default(Exports* exports) {
    return Keep(exports, PageOf(exports).StartDefault());
}

EMSCRIPTEN_KEEPALIVE const char* qv_edit(Exports* exports, const char* document) {
    return Keep(exports, PageOf(exports).Edit(document));
}

EMSCRIPTEN_KEEPALIVE const char* qv_example(Exports* exports, const char* name) {
    return Keep(exports, PageOf(exports).Example(name));
}

EMSCRIPTEN_KEEPALIVE const char* qv_load_texture(Exports* exports, const char* path) {
    return Keep(exports, PageOf(exports).LoadTexture(path));
}

EMSCRIPTEN_KEEPALIVE const char* qv_undo(Exports* exports) { return Keep(exports, PageOf(exports).Undo()); }

EMSCRIPTEN_KEEPALIVE const char* qv_redo(Exports* exports) { return Keep(exports, PageOf(exports).Redo()); }

EMSCRIPTEN_KEEPALIVE void qv_begin_gesture(Exports* exports) { PageOf(exports).BeginGesture(); }

EMSCRIPTEN_KEEPALIVE void qv_end_gesture(Exports* exports) { PageOf(exports).EndGesture(); }

EMSCRIPTEN_KEEPALIVE void qv_note_start(Exports* exports) { PageOf(exports).NoteStart(); }

EMSCRIPTEN_KEEPALIVE const char* qv_open(Exports* exports, const char* name, const char* text,
                                         int startUp) {
    return Keep(exports, PageOf(exports).Open(name, text, startUp != 0));
}

EMSCRIPTEN_KEEPALIVE const char* qv_save(Exports* exports, const char* name) {
    return Keep(exports, PageOf(exports).Save(name));
}

// ---- questions that change nothing
EMSCRIPTEN_KEEPALIVE const char* qv_examples(Exports* exports) {
    return Keep(exports, web::ExamplesJson());
}

EMSCRIPTEN_KEEPALIVE const char* qv_options(Exports* exports) {
    return Keep(exports, web::OptionsJson());
}

EMSCRIPTEN_KEEPALIVE const char* qv_top_of_window(Exports* exports, const char* document) {
    return Keep(exports, web::TopOfWindowFor(document));
}

EMSCRIPTEN_KEEPALIVE const char* qv_view_numbers(Exports* exports, const char* document) {
    return Keep(exports, web::ViewNumbersOf(document));
}

EMSCRIPTEN_KEEPALIVE const char* qv_field_text(Exports* exports, double value) {
    return Keep(exports, web::FieldText(value));
}

}  // extern "C"
