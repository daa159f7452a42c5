#pragma once
// The depth test, the alternative to the painter's sort: every record's two triangles go
// through a per-pixel depth buffer, so that where sheets of a surface, or two surfaces,
// cross, the nearer one shows pixel by pixel. The picture depends only on the records and
// the view, never on the order of drawing or on the number of threads.
#include <cstdint>
#include <memory>

#include "core/render/Painter.h"
#include "core/render/RenderObserver.h"
#include "core/render/SurfaceMesh.h"

namespace app {

class EvaluationWorker;

// The corners of every record projected and snapped, and the depth buffer: reserved once
// and reused, growing only when a larger picture first needs it.
struct DepthBuffers;
struct DepthBuffersDeleter {
    void operator()(DepthBuffers* buffers) const;
};
std::unique_ptr<DepthBuffers, DepthBuffersDeleter> MakeDepthBuffers();

inline constexpr char kTextNoRoomForDepth[] = "There is not enough memory for the depth buffer";

// Draws records[1..count] (count at most MaxSceneRecords) into target.Picture, which holds
// the background: each record as the triangles P0 P1 P2 and P2 P3 P0 with the painter's
// shaded corner colours, triangle t of record k with the id 2k + t for ties. The corners
// are projected by all of the worker's threads (with PaintThreads::All), then each thread
// fills its own bands of rows. The observer is asked to stop before each of the two steps
// and gets one repaint of the whole picture at the end. With target.MeshEdges, each band's
// mesh lines follow all of its cells, drawn where they are not behind the surface (a
// little depth offset keeps them in front of their own cells). A depth buffer the memory cannot
// hold raises platform::Error(kTextNoRoomForDepth).
void PaintWithDepth(const SurfacePatch* records, int32_t count, const PaintTarget& target,
                    DepthBuffers& buffers, EvaluationWorker& worker, RenderObserver* observer,
                    PaintCounts& counts, PaintThreads threads = PaintThreads::All);

}  // namespace app
