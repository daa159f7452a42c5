#pragma once
// The second half of the Start command: the cells are sorted by their depth keys and
// painted first to last, two shaded triangles each, with no depth buffer. The stages live
// apart: the order (DepthOrder), the corners mapped ahead (CornerMapping), the groups painted
// in shares of columns (ColumnShares) and the pass with its repaints and stops
// (PainterPass); PainterWork.h holds what they share.
#include <cstdint>

#include <memory>

#include "core/render/DepthOrder.h"
#include "core/render/RenderObserver.h"
#include "core/render/SurfaceMesh.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "platform/base/Bitmap24.h"

namespace app {

class EvaluationWorker;

// A texel channel times its shade factor, truncated; 0 for a product not above 0 (or not a
// number), 255 for one of 255 or more. Inline and without branches: the painter's mapping
// shades four corners of every record.
inline uint8_t ShadeChannel(uint8_t channel, float shade) {
    // The product of an 8-bit value and a 32-bit float is exact in a 64-bit float, so the
    // truncation sees the true product and never one rounded up to the next integer.
    double product = static_cast<double>(channel) * static_cast<double>(shade);
    product = product > 0.0 ? product : 0.0;      // NaN fails the test too
    product = product < 255.0 ? product : 255.0;  // a factor a hair above 1 stops at 255
    return static_cast<uint8_t>(static_cast<int32_t>(product));  // truncation toward zero
}
inline TexelColour ShadedColour(TexelColour texel, float shade) {
    return TexelColour{ShadeChannel(texel.Red, shade), ShadeChannel(texel.Green, shade),
                       ShadeChannel(texel.Blue, shade)};
}

struct PaintCounts {
    int64_t Triangles = 0;  // triangles drawn (FillTriangle calls)
    int64_t Repaints = 0;   // repaints of the view's picture
    bool Stopped = false;   // the observer asked to stop after a repaint
};

// How the pass brings the picture to the screen every hundred records.
enum class RepaintMode {
    ChangedPart,   // only the bounding box of what was drawn since the last repaint
    WholePicture,  // the whole picture every time; kept to measure what the former saves
};

// Whether the corners are mapped and the triangles filled on all the worker's threads or on
// the calling thread alone.
enum class PaintThreads { All, One };

// Where a painter pass draws: the picture, the triangle fill's scratch raster (at least
// the picture's size, white), the camera and the pixel mapping.
struct PaintTarget {
    platform::Bitmap24* Picture = nullptr;
    platform::Bitmap24* Scratch = nullptr;
    const graph3d::Camera* Camera = nullptr;
    const graph3d::PixelMap* Map = nullptr;
    // Mesh lines: for each record (by its index) the MeshEdge bits of the edges to draw a
    // line along right after its triangles, in MeshColour, or in MeshColours[record] when
    // that is given (each surface of a scene has its own); null for none.
    const uint8_t* MeshEdges = nullptr;
    TexelColour MeshColour{};
    const TexelColour* MeshColours = nullptr;
};

// The colour of the mesh lines of the record with the index record.
inline TexelColour MeshLineColour(const PaintTarget& target, int32_t record) {
    return target.MeshColours != nullptr ? target.MeshColours[record] : target.MeshColour;
}

// The pixel positions of every record's corners, mapped ahead of the painting; reserved
// once by the caller and reused.
struct PaintBuffers;
struct PaintBuffersDeleter {
    void operator()(PaintBuffers* buffers) const;
};
std::unique_ptr<PaintBuffers, PaintBuffersDeleter> MakePaintBuffers();
// The buffers' room for an order of painting: MaxSceneRecords + 1 places.
PaintOrder* OrderBuffer(PaintBuffers& buffers);

// Work for the calling thread while the other threads map the corners: the sort that
// makes the order of painting, which the mapping does not need.
struct WhileMapping {
    void (*Run)(void* context) = nullptr;
    void* Context = nullptr;
};

// One painter pass: the records, the order they are painted in, and how.
struct PaintJob {
    const SurfacePatch* Records = nullptr;
    int32_t RecordCount = 0;          // records 1..RecordCount are mapped ahead
    const PaintOrder* Order = nullptr;
    int32_t Count = 0;                // places 1..Count are painted (at most MaxSceneRecords)
    WhileMapping Meanwhile;           // the calling thread's work while the others map
    RepaintMode Mode = RepaintMode::ChangedPart;
    PaintThreads Threads = PaintThreads::All;
    // When not 0, names records 1..RecordCount as they stand: a pass with the same name as
    // the last whole pass over the same buffers takes the shaded colours that pass made
    // (they depend on the records alone) instead of making them again.
    uint64_t RecordsId = 0;
};
// The places order[1..count] of records, the records they name mapped ahead.
PaintJob PaintJobInOrder(const SurfacePatch* records, const PaintOrder* order, int32_t count);
// mesh.PatchList[1..count] in their present order, written into the buffers' order.
PaintJob PaintJobAsTheyStand(const SurfaceMesh& mesh, int32_t count, PaintBuffers& buffers);

// Paints job.Records[Order[1].Record], ... [Order[Count].Record] (Order may be
// OrderBuffer(buffers)): each record as two triangles, its corners projected, mapped to
// pixels and filled. The observer's Repaint follows every hundredth record and the end,
// each followed by the observer's StopRequested (true ends the pass there, without a
// repaint at the end).
// First the corners of records 1..RecordCount are mapped and their colours shaded, in the
// walk's order and in pieces of 512 records, by the worker's threads (with
// PaintThreads::All) and the calling thread, which runs job.Meanwhile meanwhile and asks
// StopRequested before each piece it maps (a stop there ends the pass with nothing
// painted; the other threads never call the observer). Then, for an observer that watches
// the picture (RenderObserver::WatchesPicture), the calling thread paints the records, each
// repaint showing every record up to it; for one that does not, the records are painted in
// shares of columns by the calling thread and every other thread that has finished
// mapping, each going through the hundreds at its own pace. counts is updated as the painting
// goes, so it tells how far a pass came that a floating-point error ended. A record whose
// mapping faulted (or that lies beyond RecordCount) is painted by the calling thread alone
// and mapped again on the way, so the fault arises at the same operation, with the same
// triangles painted before it.
void PaintPatches(const PaintJob& job, const PaintTarget& target, PaintBuffers& buffers,
                  EvaluationWorker& worker, RenderObserver* observer, PaintCounts& counts);

}  // namespace app
