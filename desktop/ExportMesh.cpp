// File > Export Mesh: the panel's scene walked afresh and written as a mesh (OBJ with its
// texture, STL or PLY by the file's extension). The walk of a large grid takes seconds, so
// it runs as a job of the session's save thread, like a picture saved at another size: the
// window stays responsive, closing the program calls it off, and the caption says it runs.
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

#include "desktop/Application.h"
#include "desktop/StopObserver.h"
#include "core/render/MeshExport.h"
#include "core/render/Render.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

// Written under a temporary name and renamed when complete, as every file is.
void WritePicture(const platform::Bitmap24& picture, const std::string& path) {
    platform::WriteFileAtomically(path, platform::EncodePicture(picture, path));
}

// The picture surface i of scene is drawn with, counted from 0.
const platform::Bitmap24& PictureOf(const Scene& scene, std::size_t i,
                                    const platform::Bitmap24& texture) {
    if (i == 0 || i > scene.MoreSurfaces.size() || !scene.MoreSurfaces[i - 1].Texture) return texture;
    return *scene.MoreSurfaces[i - 1].Texture;
}

// Walks scene with its records kept, by a renderer of its own (the view's belongs to the
// render thread), and writes the mesh; writes nothing when stop became true first.
void WriteMeshFiles(const Scene& scene, const platform::Bitmap24& texture,
                    const std::string& path, const std::atomic<bool>& stop) {
    app::Renderer exporter;
    exporter.KeepWalk = true;
    platform::Bitmap24 scratch(16, 16);
    StopObserver observer(stop);
    const RenderResult result = exporter.Render(scene, texture, scratch, observer);
    if (result.Stopped || stop.load()) return;
    if (exporter.WalkRecordCount() == 0)
        throw platform::Error("The surface cannot be walked: " + result.ErrorText);
    // Every surface of the scene, each its own part, with each surface's picture beside it.
    const MeshFiles files = app::ExportMesh(path, MeshSourcesOf(exporter, scene, texture));
    if (files.TexturePaths.empty() && !files.TexturePath.empty())
        WritePicture(texture, files.TexturePath);
    for (std::size_t i = 0; i < files.TexturePaths.size(); ++i)
        WritePicture(PictureOf(scene, i, texture), files.TexturePaths[i]);
}

}  // namespace

void Application::ExportMesh() {
    ControlPanel& panel = *Control_Panel;
    if (!panel.CanRenderView()) throw platform::Error("Load a texture first");
    if (Renders->SaveBusy())
        throw platform::Error("A picture or mesh is still being written; wait until it ends");
    std::string path;
    if (!Ui.RunSaveDialog(kMeshFilter, LastFolder(), path)) return;
    WriteInBackground(
        " - exporting a mesh...",
        [scene = panel.ReadScene(), texture = TexturePane->Picture,
         path](const std::atomic<bool>& stop) {
            WriteMeshFiles(scene, texture, path, stop);
            return std::string();
        },
        "The mesh was not exported", path);
}

}  // namespace app
