#pragma once
// The render pipeline: a scene and a texture in, a picture and a result out.
//
//   Renderer renderer;                       // reserves its storage once
//   RenderResult result = renderer.Render(scene, texture, picture, observer);
//
// Render sets up the pixel mapping, the camera and the light, fills the picture with the
// background, compiles the three expressions, walks the surface into the mesh (one cell
// per pixel of the texture window), sorts the cells by depth and paints them as shaded
// triangle pairs. The picture keeps its size; the scene's picture window maps onto it.
//
// The desktop's earlier names, still met in older notes: Plocha ("surface") is the Start
// command, Rov ("equation") named the expression fields (EditRovX, now EditExpressionX),
// TControl_Panel the control panel and TFormOfTexture the texture window. Kept from the
// program's first form: PatchList and PatchCount are the
// mesh's records and the index of the next one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/render/DepthPainter.h"
#include "core/render/EvaluationWorker.h"
#include "core/render/Painter.h"
#include "core/render/RenderExplanations.h"
#include "core/render/RenderObserver.h"
#include "core/render/Scene.h"
#include "core/render/SurfaceColouring.h"
#include "core/render/SurfaceMesh.h"
#include "core/render/ViewPreview.h"
#include "core/render/Walk.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "platform/base/Bitmap24.h"

namespace app {

enum class RenderError {
    None,
    // The render's own message, shown in a box titled "Error": an expression that does not
    // compile or cannot be evaluated, equal limits of r or s, a grid too large.
    Message,
    // A platform error (a floating-point fault, a texel outside the texture picture), shown
    // as an unexpected error under the program's title.
    Fault,
};

struct RenderResult {
    bool Finished = false;   // the painter pass ran to its end
    bool Stopped = false;    // the observer asked to stop before the end
    int32_t Records = 0;     // records the walk filled
    int32_t SkippedCells = 0;  // cells left out as undefined (Scene::SkipUndefinedCells)
    int64_t Triangles = 0;   // triangles painted
    int64_t Repaints = 0;    // the observer's Repaint calls
    RenderError Error = RenderError::None;
    std::string ErrorText;   // the error's exact text, or empty
    // The error in English: where an expression caused it, which one, where in its text or
    // at which parameters, and what went wrong, e.g.
    // "z(r,s): square root of a negative number at r = -3.14, s = 0.5"; for a texture or a
    // grid that does not fit, the sizes and what to change; for any other platform error,
    // what it means in the step of the render it arose in. Empty when there is no error.
    std::string Explanation;
    // With a colour map: the values mapped to the map's ends (for a colour bar).
    bool HasColourRange = false;
    double ColourRangeMin = 0;
    double ColourRangeMax = 0;
    // 1 for the exact picture; for a drag's preview (RenderPreview), the blocks of Stride by
    // Stride cells drawn as one cell each (Records then counts the blocks).
    int32_t Stride = 1;
    double WalkMs = 0;       // set-up and walk
    double SortMs = 0;
    double PaintMs = 0;
};

inline constexpr char kTextEqualBoundsR[] = "The lower and upper limits of r must differ";
inline constexpr char kTextEqualBoundsS[] = "The lower and upper limits of s must differ";
// A scene of several surfaces whose cells do not fit the mesh together.
inline constexpr char kTextSceneTooLarge[] =
    "The surfaces are too large together: they would need more than 864000 cells";

class Renderer {
public:
    // threads: how many threads the walk and the painter's mapping use, the calling one
    // included; 0 takes every core the machine has.
    explicit Renderer(int threads = 0);

    // Draws scene into picture. The picture's earlier content is overwritten wherever the
    // render comes; an error leaves what was drawn until then.
    RenderResult Render(const Scene& scene, const platform::Bitmap24& texture,
                        platform::Bitmap24& picture, RenderObserver& observer);

    // Draws scene like Render, but when the last render of this Renderer kept its records
    // (KeepWalk) and walked to its end, and scene and texture differ from that
    // render's only in what the walk does not read (the eye, the picture window, the
    // background), the walk is skipped: the kept records get the depth keys of the new eye
    // and are sorted and painted as Render would. Picture, counts and errors are Render's;
    // the gauge only appears, reaches 100 and goes.
    RenderResult RenderView(const Scene& scene, const platform::Bitmap24& texture,
                            platform::Bitmap24& picture, RenderObserver& observer);

    // The records of the last render, in the walk's order; PaintedOrder() gives the order
    // the picture painted them in.
    const SurfaceMesh& Mesh() const { return mesh_; }
    // Where each surface's records end in Mesh() after the last render: surface i (from 0)
    // holds the records after SurfaceEnds()[i - 1] (0 for the first) up to SurfaceEnds()[i].
    // Surfaces the render did not reach are not listed.
    const std::vector<int32_t>& SurfaceEnds() const { return surfaceEnds_; }
    // The places of the last picture's painting, 1 to its record count: each record's index
    // in Mesh() and the depth key it was sorted by.
    const PaintOrder* PaintedOrder() const;

    // Draws the records of the last walk again for the view, the picture window and the
    // background of scene: new depth keys, the sort and the paint, no walk. The records
    // depend on the expressions, the limits, the texture and the light, so those must be
    // the ones of the last Render; the picture is exactly what Render would draw for scene.
    // Needs KeepWalk set before that Render; without a kept walk it fails with
    // kTextNoKeptWalk. Allocates nothing.
    RenderResult RenderView(const Scene& scene, platform::Bitmap24& picture,
                            RenderObserver& observer);

    // A drag's lighter picture of another view: like RenderView with texture, but the kept
    // walk's cells are drawn in blocks of stride by stride (ViewPreview.h), with no mesh
    // lines, so that about 1 / stride^2 of the records are sorted and painted. Where it
    // cannot (stride 1, no kept walk for scene and texture, a walk that left cells out, or
    // blocks beyond the room for them) it is RenderView itself, and the result's Stride is 1.
    // PaintedOrder() then names the blocks. Allocates nothing once the blocks of the kept
    // walk at stride are made (the first preview at each stride makes them).
    RenderResult RenderPreview(const Scene& scene, const platform::Bitmap24& texture,
                               platform::Bitmap24& picture, RenderObserver& observer,
                               int32_t stride);

    // The records of the last walk that ended without an error, in the walk's order
    // (column by column of r, s rising within each), with KeepWalk; else none.
    const SurfacePatch* WalkRecords() const;
    int32_t WalkRecordCount() const { return keptRecords_; }

    // Keeps each complete walk's records (they stay in the walk's order, the painting goes
    // through an order of its own) for RenderView and exports.
    bool KeepWalk = false;

    // How the painter repaints and maps; the defaults are the fastest, the others exist
    // to be measured against them.
    RepaintMode Repaints = RepaintMode::ChangedPart;
    PaintThreads PaintMapping = PaintThreads::All;

private:
    void Run(const Scene& scene, const platform::Bitmap24& texture, platform::Bitmap24& picture,
             RenderObserver& observer, RenderResult& result);
    // The steps every picture begins with: the pixel mapping, the camera, the gauge shown
    // and the picture filled with the background.
    void BeginPicture(const Scene& scene, platform::Bitmap24& picture, RenderObserver& observer,
                      graph3d::PixelMap& map, graph3d::Camera& camera);
    // The records a pass draws: Records[1..Count]; Id names them for the painter's cache of
    // shaded colours (PaintPatches' recordsId); with MeshLines, the last walk's mesh lines.
    struct DrawnRecords {
        const SurfacePatch* Records = nullptr;
        int32_t Count = 0;
        uint64_t Id = 0;
        bool MeshLines = true;
    };
    DrawnRecords WalkedRecords(int32_t count) const;
    // RenderView's drawing from the kept records, or from their blocks (RenderView.cpp).
    void Redraw(const Scene& scene, platform::Bitmap24& picture, RenderObserver& observer,
                RenderResult& result, const DrawnRecords& drawn);
    RenderResult RedrawCatching(const Scene& scene, platform::Bitmap24& picture,
                                RenderObserver& observer, const DrawnRecords& drawn,
                                int32_t stride);
    bool CanRedraw(const Scene& scene, const platform::Bitmap24& texture) const;
    // Notes that the walk's records are kept, with the scene and texture they came from,
    // and where each surface's grid lies in them for the previews (none when cells were
    // left out: the records then make no grid).
    void KeepWalkedRecords(const Scene& scene, const platform::Bitmap24& texture,
                           bool cellsSkipped);
    // Sorts the first drawn.Count places of the order buffer and paints the records in that
    // order. The caller fills the order, or, with keysFromEye, the places get the keys of
    // the camera's eye here, while the other threads start mapping the corners: counted in
    // result.Records as they are made, then the gauge is set to 100 and hidden.
    void SortAndPaint(const DrawnRecords& drawn, const graph3d::Camera& camera,
                      const graph3d::PixelMap& map, platform::Bitmap24& picture,
                      RenderObserver& observer, RenderResult& result, bool keysFromEye = false,
                      bool depthTest = false);
    // Compiles and checks every surface of scene (x, y, z and, where its colouring needs
    // it, c, the scene's parameters put in), then walks them one after another into the
    // mesh and colours each surface's records. False when the render ends there (an error
    // or a stop, set in result).
    bool WalkSurfaces(const Scene& scene, const platform::Bitmap24& texture,
                      const graph3d::Camera& camera, RenderObserver& observer,
                      RenderResult& result);
    // Gives surface index's records (from offset on, just walked with walked) the colours of
    // its colouring and marks its mesh lines. False with the result's error set when c(r, s)
    // fails.
    bool ColourSurface(const Scene& scene, std::size_t index, const WalkInput& walked,
                       int32_t offset, RenderObserver& observer, RenderResult& result);
    // Points target at the last walk's mesh lines, when it has any.
    void SetMeshLines(PaintTarget& target) const;

    // The step the render is in, for the English line of a platform error.
    RenderStage stage_ = RenderStage::Setup;

    // How many of the mesh's records make up a kept walk (with KeepWalk), and the scene and
    // texture of that walk.
    int32_t keptRecords_ = 0;
    // Counts the renders that refill the mesh: the painter keeps the shaded colours it
    // made for one set of records and reuses them for another view of the same records.
    uint64_t meshFillings_ = 0;
    Scene walkedScene_;
    platform::Bitmap24 walkedTexture_;
    // Each surface's grid in the kept records, for the previews; empty when they make none.
    std::vector<PreviewGrid> previewGrids_;
    // The blocks of the kept walk at previewStride_ (made for meshFillings_ previewOf_).
    platform::ZeroedArray<SurfacePatch> previewRecords_{MaxSceneRecords + 1};
    int32_t previewCount_ = 0;
    int32_t previewStride_ = 0;
    uint64_t previewOf_ = 0;

    SurfaceMesh mesh_;
    std::unique_ptr<WalkBuffers, WalkBuffersDeleter> walkBuffers_;
    std::unique_ptr<PaintBuffers, PaintBuffersDeleter> paintBuffers_;
    EvaluationWorker worker_;
    SurfacePrograms programs_;
    std::vector<SurfacePrograms> morePrograms_;  // the further surfaces' programs
    std::vector<int32_t> surfaceEnds_;
    std::unique_ptr<DepthBuffers, DepthBuffersDeleter> depthBuffers_;
    platform::Bitmap24 scratch_;  // the triangle fill's marker plane, the picture's size
    // The colourings' and mesh lines' storage, and a white texture the walk reads where
    // the colouring takes no texels from the texture given.
    std::unique_ptr<ColouringBuffers> colouring_;
    std::vector<graph3d::PostfixProgram> colourPrograms_;  // each surface's c(r, s)
    bool meshLines_ = false;  // whether the last walk marked mesh lines on any surface
    ColouringOutcome walkedColours_;  // the colouring of the kept walk
    platform::Bitmap24 blankTexture_;
};

inline constexpr char kTextNoKeptWalk[] = "There is no kept walk to draw another view of";

// One render with storage of its own.
RenderResult Render(const Scene& scene, const platform::Bitmap24& texture,
                    platform::Bitmap24& picture, RenderObserver& observer);

}  // namespace app
