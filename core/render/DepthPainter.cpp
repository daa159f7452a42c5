#include "core/render/DepthPainter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>

#include "core/render/EvaluationWorker.h"
#include "core/render/SurfaceColouring.h"
#include "core/raster/LineWalk.h"
#include "core/raster/DepthProjection.h"
#include "core/raster/DepthRaster.h"
#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace app {

namespace {

// A record's four corners, snapped for the fill.
struct DepthCell {
    graph3d::SnappedCorner Corners[4];
};
static_assert(sizeof(DepthCell) == 64, "one cache line per record");

// The rows a record's corners span, kept apart from the corners so that a thread looking
// for the records of its bands reads eight bytes per record. A record that needs clipping
// (a corner behind the near plane, far outside the picture, or not finite) spans every row
// and is projected again by each thread that fills it.
struct RowSpan {
    int32_t Top;
    int32_t Bottom;
};
constexpr int32_t kClipped = INT32_MIN;

// Records projected per piece a thread takes at a time.
constexpr int32_t kProjectBlock = 1024;
// Bands of rows per thread: a surface rarely covers the picture evenly, so a thread that
// finishes its band early takes another.
constexpr int32_t kBandsPerThread = 2;

}  // namespace

struct DepthBuffers {
    platform::ZeroedArray<DepthCell> Cells{MaxSceneRecords + 1};
    platform::ZeroedArray<RowSpan> Spans{MaxSceneRecords + 1};
    graph3d::DepthBuffer Depth;
};

void DepthBuffersDeleter::operator()(DepthBuffers* buffers) const { delete buffers; }

std::unique_ptr<DepthBuffers, DepthBuffersDeleter> MakeDepthBuffers() {
    return std::unique_ptr<DepthBuffers, DepthBuffersDeleter>(new DepthBuffers);
}

namespace {

struct DepthWork {
    const SurfacePatch* Records = nullptr;
    const PaintTarget* Target = nullptr;  // its mesh lines
    int32_t Count = 0;
    platform::Bitmap24* Picture = nullptr;
    DepthBuffers* Buffers = nullptr;
    graph3d::DepthProjection Projection;
    int32_t Bands = 1;
    std::atomic<int32_t> NextPiece{0};
    std::atomic<int32_t> NextBand{0};
};

// The record's corners in homogeneous pixel coordinates with their shaded colours.
void CornersOf(const graph3d::DepthProjection& projection, const SurfacePatch& patch,
               graph3d::DepthCorner (&corners)[4]) {
    const graph3d::Point3* points[4] = {&patch.P0, &patch.P1, &patch.P2, &patch.P3};
    const TexelColour colours[4] = {
        ShadedColour(patch.Texel0, patch.Shade0), ShadedColour(patch.Texel1, patch.Shade1),
        ShadedColour(patch.Texel2, patch.Shade2), ShadedColour(patch.Texel3, patch.Shade3)};
    for (int i = 0; i < 4; ++i) {
        graph3d::DepthCorner& c = corners[i];
        graph3d::ProjectForDepth(projection, *points[i], c.X, c.Y, c.W);
        c.R = colours[i].Red;
        c.G = colours[i].Green;
        c.B = colours[i].Blue;
    }
}

void ProjectPieces(void* context, graph3d::BlockEvaluator&) {
    DepthWork& work = *static_cast<DepthWork*>(context);
    const int32_t width = work.Picture->Width();
    const int32_t height = work.Picture->Height();
    const double nearW = work.Projection.NearW;
    for (;;) {
        const int32_t first = 1 + work.NextPiece.fetch_add(kProjectBlock, std::memory_order_relaxed);
        if (first > work.Count) return;
        const int32_t last = std::min(first + kProjectBlock - 1, work.Count);
        for (int32_t k = first; k <= last; ++k) {
            graph3d::DepthCorner corners[4];
            CornersOf(work.Projection, work.Records[k], corners);
            RowSpan& span = work.Buffers->Spans.Data()[k];
            bool plain = true;
            for (const graph3d::DepthCorner& c : corners)
                plain = plain && graph3d::SnapsWithoutClipping(c, nearW, width, height);
            if (!plain) {
                span = RowSpan{kClipped, INT32_MAX};
                continue;
            }
            DepthCell& cell = work.Buffers->Cells.Data()[k];
            for (int i = 0; i < 4; ++i) cell.Corners[i] = graph3d::Snap(corners[i]);
            const auto& q = cell.Corners;
            // The rows whose centres the corners' extent covers: the ceiling of the top,
            // the floor of the bottom.
            span.Top = (std::min({q[0].Y, q[1].Y, q[2].Y, q[3].Y}) + 255) >> graph3d::kSubpixelBits;
            span.Bottom = std::max({q[0].Y, q[1].Y, q[2].Y, q[3].Y}) >> graph3d::kSubpixelBits;
        }
    }
}

// How much nearer (as a share of 1/W) a mesh line counts than the surface under it: the
// line lies on its cell's edge, at the depth of the cell and of its neighbour, and would
// otherwise lose to one of them at every other pixel.
constexpr double kLineDepthOffset = 2e-3;

// The line from a to b in colour, in the band's rows, on the pixels where it is at least
// as near as what the depth buffer holds (a little in front of it, see above). The line
// does not write depth: all lines are drawn after all cells, so the picture does not depend
// on their order. Like the painter's lines, one is drawn only when both its ends lie in
// front of the near plane and inside the picture.
void DepthLine(platform::Bitmap24& picture, const graph3d::DepthBuffer& depth,
               const graph3d::DepthCorner& a, const graph3d::DepthCorner& b, TexelColour colour,
               double nearW, graph3d::RowBand band) {
    if (!(a.W >= nearW) || !(b.W >= nearW)) return;
    const double ax = a.X / a.W, ay = a.Y / a.W, bx = b.X / b.W, by = b.Y / b.W;
    auto inside = [&](double x, double y) {
        return x > -0.5 && y > -0.5 && x < depth.Width - 0.5 && y < depth.Height - 0.5;
    };
    if (!inside(ax, ay) || !inside(bx, by)) return;
    const graph3d::PixelPoint pa{static_cast<int32_t>(std::lround(ax)),
                                 static_cast<int32_t>(std::lround(ay))};
    const graph3d::PixelPoint pb{static_cast<int32_t>(std::lround(bx)),
                                 static_cast<int32_t>(std::lround(by))};
    if (std::max(pa.Y, pb.Y) < band.Top || std::min(pa.Y, pb.Y) >= band.Bottom) return;
    // 1/W runs linearly along the line on the picture.
    const double ia = 1.0 / a.W, ib = 1.0 / b.W;
    const double dx = static_cast<double>(pb.X - pa.X), dy = static_cast<double>(pb.Y - pa.Y);
    const double length2 = dx * dx + dy * dy;
    graph3d::lines::WalkBetween(pa, pb, [&](int32_t x, int32_t y) {
        if (y < band.Top || y >= band.Bottom) return;
        const double t = length2 > 0 ? ((x - pa.X) * dx + (y - pa.Y) * dy) / length2 : 0.0;
        const double invW = ia + std::clamp(t, 0.0, 1.0) * (ib - ia);
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(depth.Width) +
                               static_cast<std::size_t>(x);
        if (invW * (1 + kLineDepthOffset) < depth.Depth[at]) return;
        uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<std::size_t>(x);
        pixel[0] = colour.Blue;
        pixel[1] = colour.Green;
        pixel[2] = colour.Red;
    });
}

// The mesh lines of the records, in the band's rows, over the cells already drawn there.
void LinesInBand(const DepthWork& work, graph3d::RowBand band) {
    const uint8_t* edges = work.Target->MeshEdges;
    const double nearW = work.Projection.NearW;
    for (int32_t k = 1; k <= work.Count; ++k) {
        const uint8_t e = edges[k];
        if (e == 0) continue;
        graph3d::DepthCorner c[4];
        CornersOf(work.Projection, work.Records[k], c);
        const TexelColour colour = MeshLineColour(*work.Target, k);
        // The same edges and the same "near" edges of cells under a pixel across as the
        // painter's lines (DrawMeshLines).
        auto pixelOf = [](const graph3d::DepthCorner& q) {
            return graph3d::PixelPoint{static_cast<int32_t>(std::lround(q.X / q.W)),
                                       static_cast<int32_t>(std::lround(q.Y / q.W))};
        };
        auto near = [&](int i, int j) {
            if (!(c[i].W >= nearW) || !(c[j].W >= nearW)) return false;
            const graph3d::PixelPoint a = pixelOf(c[i]), b = pixelOf(c[j]);
            return a.X - b.X <= 1 && b.X - a.X <= 1 && a.Y - b.Y <= 1 && b.Y - a.Y <= 1;
        };
        const bool thinInR = near(0, 3) && near(1, 2);
        const bool thinInS = near(0, 1) && near(3, 2);
        auto line = [&](int i, int j) {
            DepthLine(*work.Picture, work.Buffers->Depth, c[i], c[j], colour, nearW, band);
        };
        if ((e & kEdgeRStart) || (thinInR && (e & kEdgeRStartNear))) line(0, 1);
        if ((e & kEdgeREnd) || (thinInR && (e & kEdgeREndNear))) line(3, 2);
        if ((e & kEdgeSStart) || (thinInS && (e & kEdgeSStartNear))) line(0, 3);
        if ((e & kEdgeSEnd) || (thinInS && (e & kEdgeSEndNear))) line(1, 2);
    }
}

void FillBands(void* context, graph3d::BlockEvaluator&) {
    DepthWork& work = *static_cast<DepthWork*>(context);
    platform::Bitmap24& picture = *work.Picture;
    graph3d::DepthBuffer& depth = work.Buffers->Depth;
    const DepthCell* cells = work.Buffers->Cells.Data();
    const RowSpan* spans = work.Buffers->Spans.Data();
    const int32_t height = depth.Height;
    for (;;) {
        const int32_t b = work.NextBand.fetch_add(1, std::memory_order_relaxed);
        if (b >= work.Bands) return;
        const graph3d::RowBand band{static_cast<int32_t>(static_cast<int64_t>(height) * b / work.Bands),
                                    static_cast<int32_t>(static_cast<int64_t>(height) * (b + 1) / work.Bands)};
        if (band.Top >= band.Bottom) continue;
        graph3d::ClearDepthRows(depth, band);
        for (int32_t k = 1; k <= work.Count; ++k) {
            const RowSpan span = spans[k];
            if (span.Bottom < band.Top || span.Top >= band.Bottom) continue;
            const uint32_t id = 2 * static_cast<uint32_t>(k);
            if (span.Top != kClipped) {
                const auto& q = cells[k].Corners;
                graph3d::DepthTriangleSnapped(picture, depth, q[0], q[1], q[2], id, band);
                graph3d::DepthTriangleSnapped(picture, depth, q[2], q[3], q[0], id + 1, band);
            } else {
                graph3d::DepthCorner c[4];
                CornersOf(work.Projection, work.Records[k], c);
                const double nearW = work.Projection.NearW;
                graph3d::DepthTriangle(picture, depth, c[0], c[1], c[2], id, nearW, band);
                graph3d::DepthTriangle(picture, depth, c[2], c[3], c[0], id + 1, nearW, band);
            }
        }
        if (work.Target->MeshEdges != nullptr) LinesInBand(work, band);
    }
}

}  // namespace

void PaintWithDepth(const SurfacePatch* records, int32_t count, const PaintTarget& target,
                    DepthBuffers& buffers, EvaluationWorker& worker, RenderObserver* observer,
                    PaintCounts& counts, PaintThreads threads) {
    count = std::clamp(count, 0, MaxSceneRecords);
    platform::Bitmap24& picture = *target.Picture;
    // Eight bytes a pixel: a very large smoothed picture may find no room for them, which
    // ends the render with a message instead of the program.
    try {
        graph3d::SizeDepthBuffer(buffers.Depth, picture.Width(), picture.Height());
    } catch (const std::bad_alloc&) {
        throw platform::Error(kTextNoRoomForDepth);
    }
    DepthWork work;
    work.Records = records;
    work.Target = &target;
    work.Count = count;
    work.Picture = &picture;
    work.Buffers = &buffers;
    work.Projection = graph3d::DepthProjectionOf(*target.Camera, *target.Map);
    const bool shared = threads == PaintThreads::All && worker.Threads() > 1;
    work.Bands = shared ? kBandsPerThread * worker.Threads() : 1;

    auto stop = [&] {
        if (observer != nullptr && observer->StopRequested()) {
            counts.Stopped = true;
            return true;
        }
        return false;
    };
    if (stop()) return;
    if (shared) worker.Share(ProjectPieces, &work);
    else worker.RunHere(ProjectPieces, &work);
    if (stop()) return;
    if (shared) worker.Share(FillBands, &work);
    else worker.RunHere(FillBands, &work);
    counts.Triangles += 2 * static_cast<int64_t>(count);
    if (observer != nullptr) observer->Repaint(PictureRect{0, 0, picture.Width(), picture.Height()});
    ++counts.Repaints;
}

}  // namespace app
