#include "web/src/WebRenderer.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"
#include "web/src/ErrorBox.h"
#include "web/src/WebObserver.h"

namespace web {

namespace {

using json = nlohmann::json;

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

// A document whose texture the worker has not been given.
struct NoTexture : std::exception {
    const char* what() const noexcept override { return "No texture is loaded: load one with Texture Load"; }
};

}  // namespace

WebRenderer::WebRenderer()
    : renderer_(RenderThreads()), picture_(app::kShownPictureSize, app::kShownPictureSize),
      rgba_(static_cast<std::size_t>(app::kShownPictureSize) * app::kShownPictureSize * 4) {
    renderer_.KeepWalk = true;
    ToRgba(picture_, rgba_.data());
}

std::string WebRenderer::Render(const std::string& documentText) {
    json reply{{"finished", false}, {"stopped", false}, {"error", nullptr}};
    const double began = emscripten_get_now();
    try {
        const app::SceneDocument document = app::ParseSceneDocument(documentText, kFilesFolder);
        app::Scene scene = app::RenderSceneOf(document);
        const auto texture = textures_.Find(document.Surfaces.front().Texture);
        // The page offers Start only with a texture; a document without one draws nothing.
        if (!texture) throw NoTexture();
        // A further surface draws with its own picture where the page has decoded it, as
        // the desktop's session gives it; one naming none, or the first one's, draws with
        // the first surface's.
        for (std::size_t i = 1; i < document.Surfaces.size() && i <= scene.MoreSurfaces.size(); ++i)
            if (const auto own = textures_.Find(document.Surfaces[i].Texture); own && own != texture)
                scene.MoreSurfaces[i - 1].Texture = own;
        // The picture drawn so far goes out through the buffer the finished one takes.
        WebObserver observer(picture_, rgba_.data());
        const app::RenderResult result = renderer_.RenderView(scene, *texture, picture_, observer);
        reply["finished"] = result.Finished;
        reply["stopped"] = result.Stopped;
        reply["records"] = result.Records;
        reply["triangles"] = result.Triangles;
        reply["walk_ms"] = result.WalkMs;
        reply["sort_ms"] = result.SortMs;
        reply["paint_ms"] = result.PaintMs;
        reply["error"] = ErrorBoxOf(result);
    } catch (const NoTexture& e) {
        reply["error"] = ErrorBox("Error", e.what());
    } catch (const std::exception& e) {
        // A field that is not a number, or a document that cannot be read: nothing is drawn.
        reply["error"] = ErrorBoxOf(e);
    }
    reply["total_ms"] = emscripten_get_now() - began;
    reply["threads"] = RenderThreads();
    ToRgba(picture_, rgba_.data());
    return reply.dump();
}

}  // namespace web
