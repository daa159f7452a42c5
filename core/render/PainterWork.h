#pragma once
// Inside the painter: the buffers of a pass, the work its threads share, and the steps the
// pass is made of (CornerMapping: the corners mapped ahead in pieces; ColumnShares: a group
// of records painted in shares of columns; PainterPass: the pass and its repaints).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>

#include "core/render/Painter.h"
#include "core/render/EvaluationWorker.h"
#include "core/raster/Raster.h"
#include "core/scene/SceneLimits.h"

namespace app {

// Pixel positions of a record's four corners and their shaded colours, worked out before
// the painting, and whether they mapped without a fault.
struct alignas(64) CellPixels {
    graph3d::PixelPoint P0, P1, P2, P3;
    TexelColour Colours[4];  // the corners' shaded colours
    // The corners' bounding box: both triangles lie within it.
    int32_t MinX, MaxX, MinY, MaxY;
};
static_assert(sizeof(CellPixels) == 64, "one cache line per record");
// Records per piece of the mapping a thread takes at a time: pieces far apart keep the
// threads off each other's cache lines, and the shared counter is asked rarely.
constexpr int32_t kMappingBlock = 512;
constexpr int32_t kMappingPieces = MaxSceneRecords / kMappingBlock + 1;

// Indexed by record, in the walk's order, where neighbouring cells share corners.
struct PaintBuffers {
    CellPixels Pixels[MaxSceneRecords + 1];
    bool Mapped[MaxSceneRecords + 1];
    PaintOrder Order[MaxSceneRecords + 1];
    // The pass that last finished mapping each piece (read and written atomically), and
    // the number of the present pass: no flag needs clearing between passes.
    uint32_t PieceDone[kMappingPieces];
    uint32_t Pass;
    // The records whose shaded colours Pixels holds for every record up to ColouredCount
    // (0: none).
    uint64_t ColouredRecords;
    int32_t ColouredCount;
};

namespace painter {

// A corner taken to the picture plane and to its pixel, in the three stages of drawing a
// triangle: the central projection, the plane's coordinates, the pixel mapping.
inline graph3d::PixelPoint MapCorner(const PaintTarget& target, const graph3d::Point3& corner) {
    graph3d::Point3 projected;
    graph3d::CentralProjection(*target.Camera, corner, projected);
    double across, up;
    graph3d::ProjectPlane(*target.Camera, projected, across, up);
    return graph3d::PixelPoint{graph3d::PixelX(*target.Map, across),
                               graph3d::PixelY(*target.Map, up)};
}

// The part of the picture changed since the last repaint, in picture pixels.
class ChangedArea {
public:
    void Everything(int32_t width, int32_t height) {
        left_ = 0;
        top_ = 0;
        right_ = width - 1;
        bottom_ = height - 1;
    }
    // A triangle that FillTriangle does not drop: it lies whole inside the picture.
    void AddTriangle(graph3d::PixelPoint a, graph3d::PixelPoint b, graph3d::PixelPoint c,
                     int32_t width, int32_t height) {
        const int32_t minX = std::min({a.X, b.X, c.X});
        const int32_t maxX = std::max({a.X, b.X, c.X});
        const int32_t minY = std::min({a.Y, b.Y, c.Y});
        const int32_t maxY = std::max({a.Y, b.Y, c.Y});
        if (minX < 0 || minY < 0 || maxX >= width || maxY >= height) return;
        AddBox(minX, maxX, minY, maxY);
    }
    // A box that lies whole inside the picture.
    void AddBox(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
        left_ = std::min(left_, minX);
        top_ = std::min(top_, minY);
        right_ = std::max(right_, maxX);
        bottom_ = std::max(bottom_, maxY);
    }
    PictureRect Take() {
        PictureRect part;
        if (left_ <= right_ && top_ <= bottom_)
            part = PictureRect{left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
        *this = ChangedArea{};
        return part;
    }

private:
    int32_t left_ = INT32_MAX;
    int32_t top_ = INT32_MAX;
    int32_t right_ = INT32_MIN;
    int32_t bottom_ = INT32_MIN;
};

// Where a pass's records lie across the picture (every eighth of them), counted in 64 bins
// of columns by the middle of each record's columns, to deal the columns out in shares of
// about as many records each.
class ColumnLoad {
public:
    static constexpr int32_t kBins = 64;
    explicit ColumnLoad(int32_t width) : width_(width), binWidth_(std::max(1, (width + kBins - 1) / kBins)) {}
    // A record's two triangles, by the middle of its columns.
    void Add(int32_t minX, int32_t maxX) {
        const int32_t middle = minX / 2 + maxX / 2;
        if (middle < 0 || middle >= width_) return;
        ++counts_[middle / binWidth_];
        ++total_;
    }
    // Bounds for shares parts: bounds[0] and bounds[parts] open-ended, the ones between at
    // the bins where the counted records reach 1/parts, 2/parts, ...; equal widths when
    // nothing was counted. The counts start again.
    void Split(int32_t parts, int32_t* bounds) {
        bounds[0] = INT32_MIN;
        bounds[parts] = INT32_MAX;
        int64_t running = 0;
        int32_t bin = 0;
        for (int32_t p = 1; p < parts; ++p) {
            if (total_ == 0) {
                bounds[p] = static_cast<int32_t>(static_cast<int64_t>(width_) * p / parts);
                continue;
            }
            const int64_t wanted = total_ * p / parts;
            while (bin < kBins && running + counts_[bin] <= wanted) running += counts_[bin++];
            bounds[p] = std::max(bounds[p - 1] == INT32_MIN ? 0 : bounds[p - 1], bin * binWidth_);
        }
        std::fill(counts_, counts_ + kBins, 0);
        total_ = 0;
    }

private:
    int32_t width_;
    int32_t binWidth_;
    int32_t counts_[kBins] = {};
    int64_t total_ = 0;
};

// Threads that can paint shares of the same records at once: the worker's limit.
constexpr int32_t kMostPainters = kMaxRenderThreads;
// Records painted between two repaints.
constexpr int32_t kRepaintEvery = 100;

// A painter's last painted group, on a cache line of its own.
struct alignas(64) GroupDone {
    std::atomic<int32_t> Group{-1};
};

struct MappingWork {
    const PaintTarget* Target = nullptr;
    const SurfacePatch* Records = nullptr;
    const PaintOrder* Order = nullptr;
    PaintBuffers* Buffers = nullptr;
    int32_t RecordCount = 0;             // records 1..RecordCount are mapped
    int32_t Count = 0;                   // places 1..Count are painted
    RenderObserver* Observer = nullptr;  // asked before each piece whether to stop
    double PlaneOffset = 0;              // the camera's, worked out once
    bool ColoursKept = false;            // Pixels holds every record's shaded colours
    uint32_t Pass = 0;
    std::atomic<int32_t> NextPiece{0};
    std::atomic<bool> Stopped{false};
    std::atomic<int32_t> Faulted{0};  // records whose mapping faulted
    // Painting in shares of columns (only for an observer that does not watch the picture;
    // otherwise the other threads leave once the mapping is done): the other threads take
    // the slots 1, 2, ... (the painting thread is 0); LastReleased names the last group of
    // records released to them; GroupShares the shares of every group up to it (0 for a
    // group painted by the painting thread alone); each thread notes the last group it has
    // finished, and paints the groups dealt to it in order.
    bool PaintInShares = false;
    std::atomic<int32_t> Joined{0};
    std::atomic<int32_t> LastReleased{-1};
    GroupDone Finished[kMostPainters];
    uint8_t GroupShares[MaxSceneRecords / kRepaintEvery + 1];
    // The columns of the groups released: share p paints Bounds[p] <= x < Bounds[p + 1].
    int32_t Bounds[kMostPainters + 1] = {};
};

// Waits a little: a pause instruction, and after many of them the rest of the time slice,
// so that a thread waiting on a busy machine lets the one it waits for run.
class Patience {
public:
    void Wait() {
        if (++spins_ < 4000) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
    void Reset() { spins_ = 0; }

private:
    int spins_ = 0;
};

int32_t PiecesOf(const MappingWork& work);
bool PieceMapped(const MappingWork& work, int32_t piece);
// Takes the next piece of records nobody has taken and maps it; false when none is left or
// the pass is stopped. The painting thread asks the observer first whether to stop (then
// Stopped is set); the other threads never call the observer.
bool MapNextPiece(MappingWork& work, bool askObserver);
// Maps pieces until none is left, then waits for the ones other threads took. False when
// the pass was stopped first.
bool MapAll(MappingWork& work);

// The share's columns of records first..last, all mapped; with changed given, every
// record is noted there too (the painting thread's share notes them all).
void PaintShare(const MappingWork& work, int32_t first, int32_t last, graph3d::ColumnShare share,
                ChangedArea* changed);
// The other threads' part: each maps pieces while there are any, then, when the pass paints
// in shares, takes a slot and paints its share of every group released to as many shares
// as have taken slots.
void PaintShares(void* context, graph3d::BlockEvaluator&);

}  // namespace painter

}  // namespace app
