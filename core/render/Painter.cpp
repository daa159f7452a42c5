#include "core/render/Painter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <utility>

#include "core/render/EvaluationWorker.h"
#include "core/scene/SceneLimits.h"
#include "core/render/MeshLines.h"
#include "core/raster/Raster.h"
#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace app {

namespace {

// One Hoare partition of list[L..R] by the keys key(element); on return the elements L..j
// hold keys no greater and i..R keys no smaller than the pivot, with j < i.
//
// The plain partition moves i right to the next key not below the pivot and j left to the
// next key not above it, and exchanges the two while i <= j. Until the two meet, the places
// ahead of i and j are the original ones, so its exchanges pair the k-th such place from the
// left with the k-th from the right, in that order. Here the places are found a block of
// kBlock at a time without a branch per key (a branch on random keys is mispredicted about
// once per place), and each pair is exchanged as the plain partition would; once fewer
// than a block's places lie between the two fronts, the plain partition finishes from the
// next place each front would have stopped at. Same exchanges, same order, same i and j.
constexpr int32_t kBlock = 64;

template <class Element, class KeyOf>
inline void Partition(Element* list, int32_t L, int32_t R, int32_t& i, int32_t& j, KeyOf key) {
    const float pivot = key(list[L + (R - L) / 2]);
    int32_t fromLeft[kBlock];   // places not below the pivot, left to right
    int32_t fromRight[kBlock];  // places not above it, right to left
    int32_t leftFound = 0, leftUsed = 0, rightFound = 0, rightUsed = 0;
    int32_t left = L;   // the first place the left front has not looked at
    int32_t right = R;  // the last place the right front has not looked at
    for (;;) {
        if (leftUsed == leftFound) {
            if (right - left + 1 < kBlock) break;
            leftFound = leftUsed = 0;
            for (int32_t p = left; p < left + kBlock; ++p) {
                fromLeft[leftFound] = p;
                leftFound += !(key(list[p]) < pivot);
            }
            left += kBlock;
        }
        if (rightUsed == rightFound) {
            if (right - left + 1 < kBlock) break;
            rightFound = rightUsed = 0;
            for (int32_t p = right; p > right - kBlock; --p) {
                fromRight[rightFound] = p;
                rightFound += !(key(list[p]) > pivot);
            }
            right -= kBlock;
        }
        const int32_t pairs = std::min(leftFound - leftUsed, rightFound - rightUsed);
        for (int32_t k = 0; k < pairs; ++k)
            std::swap(list[fromLeft[leftUsed + k]], list[fromRight[rightUsed + k]]);
        leftUsed += pairs;
        rightUsed += pairs;
    }
    // Where each front would stop next: a place found and not yet paired, else the first
    // place it has not looked at (those it passed hold keys it passes).
    i = leftUsed < leftFound ? fromLeft[leftUsed] : left;
    j = rightUsed < rightFound ? fromRight[rightUsed] : right;
    do {
        while (key(list[i]) < pivot) ++i;
        while (key(list[j]) > pivot) --j;
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
}

// Ranges this short are sorted by insertion when their keys are all different.
constexpr int32_t kShortRange = 12;

// Sorts list[L..R] (at most kShortRange elements) by insertion in a copy, and writes it back
// only if no two keys are equal: the sorted order of different keys is the only one, so
// any sort, the partitions included, ends in it. With a tie the order of the tied elements
// is the partitions' own, and false leaves the range to them.
template <class Element, class KeyOf>
bool SortShortRangeOfDifferentKeys(Element* list, int32_t L, int32_t R, KeyOf key) {
    Element sorted[kShortRange];
    const int32_t n = R - L + 1;
    for (int32_t i = 0; i < n; ++i) {
        const Element element = list[L + i];
        int32_t j = i;
        for (; j > 0 && key(element) < key(sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
        if (j > 0 && !(key(sorted[j - 1]) < key(element))) return false;  // a tie
        sorted[j] = element;
    }
    std::copy_n(sorted, n, list + L);
    return true;
}

// The partition only compares keys, so sorting records and sorting (key, index) pairs make
// the same exchanges and end in the same order.
template <class Element, class KeyOf>
void HoareSort(Element* list, int32_t L, int32_t R, KeyOf key) {
    // The two parts are disjoint, so sorting them in either order gives the same result;
    // the loop takes the larger part itself and leaves only the smaller to recursion.
    while (L < R) {
        if (R - L < kShortRange && SortShortRangeOfDifferentKeys(list, L, R, key)) return;
        int32_t i = 0;
        int32_t j = 0;
        Partition(list, L, R, i, j, key);
        if (j - L < R - i) {
            if (L < j) HoareSort(list, L, j, key);
            L = i;
        } else {
            if (i < R) HoareSort(list, i, R, key);
            R = j;
        }
    }
}

}  // namespace

void SortPatches(SurfacePatch* list, int32_t L, int32_t R) {
    HoareSort(list, L, R, [](const SurfacePatch& patch) { return patch.DepthKey; });
}

void SortPaintOrder(PaintOrder* order, int32_t L, int32_t R) {
    HoareSort(order, L, R, [](const PaintOrder& place) { return place.Key; });
}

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

PaintOrder* OrderBuffer(PaintBuffers& buffers) { return buffers.Order; }

void PaintBuffersDeleter::operator()(PaintBuffers* buffers) const {
    platform::ReleaseLargePages(buffers, sizeof(PaintBuffers));
}

std::unique_ptr<PaintBuffers, PaintBuffersDeleter> MakePaintBuffers() {
    // Zeroed pages, no constructor run: a page is touched only when a record on it is first
    // mapped, and in large pages, so a render faults a handful of times instead of thousands.
    static_assert(std::is_trivially_copyable_v<PaintBuffers>);
    return std::unique_ptr<PaintBuffers, PaintBuffersDeleter>(
        static_cast<PaintBuffers*>(platform::ReserveLargePages(sizeof(PaintBuffers))));
}

namespace {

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

// Fills one triangle and notes it in the changed area and the counts.
inline void PaintTriangle(const PaintTarget& target, graph3d::PixelPoint a, graph3d::PixelPoint b,
                          graph3d::PixelPoint c, TexelColour ca, TexelColour cb, TexelColour cc,
                          ChangedArea& changed, PaintCounts& counts) {
    platform::Bitmap24& picture = *target.Picture;
    graph3d::FillTriangle(picture, *target.Scratch, a, b, c, ca.Red, ca.Green, ca.Blue, cb.Red,
                          cb.Green, cb.Blue, cc.Red, cc.Green, cc.Blue);
    changed.AddTriangle(a, b, c, picture.Width(), picture.Height());
    ++counts.Triangles;
}

// A record painted with its corners mapped on the way, as two triangles drawn one after
// the other would map them: the first triangle's three corners stage by stage (all
// projected, then all put in the plane's coordinates, then all mapped to pixels), then the
// one new corner of the second. A fault thus arises at the same operation, with the same
// triangles painted before it.
void PaintCellMappingOnTheWay(const PaintTarget& target, const SurfacePatch& patch,
                              const TexelColour (&colours)[4], uint8_t meshEdges,
                              TexelColour lineColour, ChangedArea& changed,
                              PaintCounts& counts) {
    const graph3d::Camera& camera = *target.Camera;
    const graph3d::PixelMap& map = *target.Map;
    graph3d::Point3 q0, q1, q2;
    graph3d::CentralProjection(camera, patch.P0, q0);
    graph3d::CentralProjection(camera, patch.P1, q1);
    graph3d::CentralProjection(camera, patch.P2, q2);
    double across0, up0, across1, up1, across2, up2;
    graph3d::ProjectPlane(camera, q0, across0, up0);
    graph3d::ProjectPlane(camera, q1, across1, up1);
    graph3d::ProjectPlane(camera, q2, across2, up2);
    const graph3d::PixelPoint p0{graph3d::PixelX(map, across0), graph3d::PixelY(map, up0)};
    const graph3d::PixelPoint p1{graph3d::PixelX(map, across1), graph3d::PixelY(map, up1)};
    const graph3d::PixelPoint p2{graph3d::PixelX(map, across2), graph3d::PixelY(map, up2)};
    PaintTriangle(target, p0, p1, p2, colours[0], colours[1], colours[2], changed, counts);
    const graph3d::PixelPoint p3 = MapCorner(target, patch.P3);
    PaintTriangle(target, p2, p3, p0, colours[2], colours[3], colours[0], changed, counts);
    DrawMeshLines(*target.Picture, p0, p1, p2, p3, meshEdges, lineColour,
                  graph3d::ColumnShare{});
}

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

int32_t PiecesOf(const MappingWork& work) {
    return (work.RecordCount + kMappingBlock - 1) / kMappingBlock;
}

// A piece's flag is a plain word of the shared buffers, read and written atomically. A C++
// library without std::atomic_ref (WebAssembly's) goes through the compiler's builtins.
#if defined(__cpp_lib_atomic_ref)
uint32_t LoadPieceFlag(uint32_t& flag) {
    return std::atomic_ref<uint32_t>(flag).load(std::memory_order_acquire);
}
void StorePieceFlag(uint32_t& flag, uint32_t value) {
    std::atomic_ref<uint32_t>(flag).store(value, std::memory_order_release);
}
#else
uint32_t LoadPieceFlag(uint32_t& flag) { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE); }
void StorePieceFlag(uint32_t& flag, uint32_t value) {
    __atomic_store_n(&flag, value, __ATOMIC_RELEASE);
}
#endif

bool PieceMapped(const MappingWork& work, int32_t piece) {
    return LoadPieceFlag(work.Buffers->PieceDone[piece]) == work.Pass;
}

// Maps records k .. k + N - 1: their corners and their shaded colours. The 4N corners go
// through each stage of the mapping side by side, so that the processor works on them at
// once: each stage is a chain of dependent extended-precision operations. A fault in any of
// them ends the call; the caller then maps the records one by one to find the one that
// faults, which is mapped again while it is painted, so the order of the corners'
// operations here does not matter.
template <int N>
void MapRecords(const MappingWork& work, int32_t k) {
    constexpr int kCorners = 4 * N;
    const graph3d::Camera& camera = *work.Target->Camera;
    const graph3d::PixelMap& map = *work.Target->Map;
    graph3d::Point3 corners[kCorners];
    for (int n = 0; n < N; ++n) {
        const SurfacePatch& patch = work.Records[k + n];
        corners[4 * n] = patch.P0;
        corners[4 * n + 1] = patch.P1;
        corners[4 * n + 2] = patch.P2;
        corners[4 * n + 3] = patch.P3;
    }
    double t[kCorners];
    for (int c = 0; c < kCorners; ++c) t[c] = graph3d::RayParameter(camera, work.PlaneOffset, corners[c]);
    graph3d::Point3 projected[kCorners];
    for (int c = 0; c < kCorners; ++c) graph3d::PointOnRay(corners[c], camera.Eye, t[c], projected[c]);
    double across[kCorners], up[kCorners];
    for (int c = 0; c < kCorners; ++c) graph3d::ProjectPlane(camera, projected[c], across[c], up[c]);
    graph3d::PixelPoint mapped[kCorners];
    for (int c = 0; c < kCorners; ++c)
        mapped[c] = graph3d::PixelPoint{graph3d::PixelX(map, across[c]), graph3d::PixelY(map, up[c])};
    for (int n = 0; n < N; ++n) {
        const SurfacePatch& patch = work.Records[k + n];
        CellPixels& pixels = work.Buffers->Pixels[k + n];
        const graph3d::PixelPoint* q = mapped + 4 * n;
        pixels.P0 = q[0];
        pixels.P1 = q[1];
        pixels.P2 = q[2];
        pixels.P3 = q[3];
        if (!work.ColoursKept) {
            pixels.Colours[0] = ShadedColour(patch.Texel0, patch.Shade0);
            pixels.Colours[1] = ShadedColour(patch.Texel1, patch.Shade1);
            pixels.Colours[2] = ShadedColour(patch.Texel2, patch.Shade2);
            pixels.Colours[3] = ShadedColour(patch.Texel3, patch.Shade3);
        }
        pixels.MinX = std::min({q[0].X, q[1].X, q[2].X, q[3].X});
        pixels.MaxX = std::max({q[0].X, q[1].X, q[2].X, q[3].X});
        pixels.MinY = std::min({q[0].Y, q[1].Y, q[2].Y, q[3].Y});
        pixels.MaxY = std::max({q[0].Y, q[1].Y, q[2].Y, q[3].Y});
    }
}

// Takes the next piece of records nobody has taken and maps it; false when none is left or
// the pass is stopped. The painting thread asks the observer first whether to stop (then
// Stopped is set); the other threads never call the observer.
bool MapNextPiece(MappingWork& work, bool askObserver) {
    // The pass may have ended early (a stop, a fault): nothing more is wanted.
    if (work.Stopped.load(std::memory_order_acquire)) return false;
    if (work.NextPiece.load(std::memory_order_relaxed) >= PiecesOf(work)) return false;
    if (askObserver && work.Observer != nullptr && work.Observer->StopRequested()) {
        work.Stopped.store(true, std::memory_order_release);
        return false;
    }
    const int32_t piece = work.NextPiece.fetch_add(1, std::memory_order_relaxed);
    if (piece >= PiecesOf(work)) return false;
    const int32_t first = 1 + piece * kMappingBlock;
    const int32_t last = std::min(first + kMappingBlock - 1, work.RecordCount);
    int32_t faulted = 0;
    auto mapOne = [&](int32_t k) {
        try {
            MapRecords<1>(work, k);
            work.Buffers->Mapped[k] = true;
        } catch (const platform::Error&) {
            work.Buffers->Mapped[k] = false;
            ++faulted;
        }
    };
    int32_t k = first;
    for (; k + 1 <= last; k += 2) {
        try {
            MapRecords<2>(work, k);
            work.Buffers->Mapped[k] = work.Buffers->Mapped[k + 1] = true;
        } catch (const platform::Error&) {
            mapOne(k);
            mapOne(k + 1);
        }
    }
    if (k == last) mapOne(k);
    if (faulted > 0) work.Faulted.fetch_add(faulted, std::memory_order_relaxed);
    StorePieceFlag(work.Buffers->PieceDone[piece], work.Pass);
    return true;
}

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

// Maps pieces until none is left, then waits for the ones other threads took. False when
// the pass was stopped first.
bool MapAll(MappingWork& work) {
    while (MapNextPiece(work, true)) {
    }
    Patience patience;
    for (int32_t piece = 0; piece < PiecesOf(work); ++piece)
        while (!PieceMapped(work, piece)) {
            if (work.Stopped.load(std::memory_order_acquire)) return false;
            patience.Wait();
        }
    return !work.Stopped.load(std::memory_order_acquire);
}

// Places ahead whose pixels are fetched early.
constexpr int32_t kFetchAhead = 6;

// The share's columns of records first..last, all mapped; with changed given, every
// record is noted there too (the painting thread's share notes them all).
void PaintShare(const MappingWork& work, int32_t first, int32_t last, graph3d::ColumnShare share,
                ChangedArea* changed) {
    platform::Bitmap24& picture = *work.Target->Picture;
    const platform::Bitmap24& scratch = *work.Target->Scratch;
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    const CellPixels* pixels = work.Buffers->Pixels;
    const uint8_t* meshEdges = work.Target->MeshEdges;
    for (int32_t k = first; k <= last; ++k) {
        // The records are in the walk's order and painted in depth order, all over the
        // buffer: the ones a few places on are fetched while this one is filled.
        if (k + kFetchAhead <= last) __builtin_prefetch(&pixels[work.Order[k + kFetchAhead].Record]);
        const int32_t record = work.Order[k].Record;
        const CellPixels& p = pixels[record];
        if (changed != nullptr) {
            if (p.MinX >= 0 && p.MinY >= 0 && p.MaxX < width && p.MaxY < height) {
                // Both triangles lie inside: together they span the corners' box.
                changed->AddBox(p.MinX, p.MaxX, p.MinY, p.MaxY);
            } else {
                changed->AddTriangle(p.P0, p.P1, p.P2, width, height);
                changed->AddTriangle(p.P2, p.P3, p.P0, width, height);
            }
        }
        if (p.MaxX < share.Left || p.MinX >= share.Right) continue;  // none of the share's
        const TexelColour* c = p.Colours;
        graph3d::FillTriangleShare(picture, scratch, p.P0, p.P1, p.P2, c[0].Red, c[0].Green,
                                   c[0].Blue, c[1].Red, c[1].Green, c[1].Blue, c[2].Red,
                                   c[2].Green, c[2].Blue, share);
        graph3d::FillTriangleShare(picture, scratch, p.P2, p.P3, p.P0, c[2].Red, c[2].Green,
                                   c[2].Blue, c[3].Red, c[3].Green, c[3].Blue, c[0].Red,
                                   c[0].Green, c[0].Blue, share);
        if (meshEdges != nullptr)
            DrawMeshLines(picture, p.P0, p.P1, p.P2, p.P3, meshEdges[record],
                          MeshLineColour(*work.Target, record), share);
    }
}

// The other threads' part: each maps pieces while there are any, then, when the pass paints
// in shares, takes a slot and paints its share of every group released to as many shares
// as have taken slots.
void PaintShares(void* context, graph3d::BlockEvaluator&) {
    MappingWork& work = *static_cast<MappingWork*>(context);
    while (MapNextPiece(work, false)) {
    }
    if (!work.PaintInShares) return;
    const int32_t slot = 1 + work.Joined.fetch_add(1, std::memory_order_acq_rel);
    if (slot >= kMostPainters) return;
    int32_t next = 0;  // the next group to look at
    Patience patience;
    while (!work.Stopped.load(std::memory_order_acquire)) {
        if (next > work.LastReleased.load(std::memory_order_acquire)) {
            patience.Wait();
            continue;
        }
        patience.Reset();
        const int32_t group = next++;
        if (slot >= work.GroupShares[group]) continue;  // not dealt to this thread
        const int32_t first = 1 + group * kRepaintEvery;
        const int32_t last = std::min(first + kRepaintEvery - 1, work.Count);
        PaintShare(work, first, last, graph3d::ColumnShare{work.Bounds[slot], work.Bounds[slot + 1]},
                   nullptr);
        work.Finished[slot].Group.store(group, std::memory_order_release);
    }
}

// Ends the other threads' part of the mapping on every way out of the pass (they read the
// work on the pass's stack): no further piece is taken, and the ones in hand are finished.
class SettleOnExit {
public:
    SettleOnExit(EvaluationWorker& worker, MappingWork& work) : worker_(worker), work_(work) {}
    ~SettleOnExit() {
        work_.Stopped.store(true, std::memory_order_release);
        worker_.Settle();
    }
    SettleOnExit(const SettleOnExit&) = delete;
    SettleOnExit& operator=(const SettleOnExit&) = delete;

private:
    EvaluationWorker& worker_;
    MappingWork& work_;
};

void Repaint(const platform::Bitmap24& picture, ChangedArea& changed, RepaintMode mode,
             RenderObserver* observer, PaintCounts& counts) {
    PictureRect part = changed.Take();
    if (mode == RepaintMode::WholePicture) part = PictureRect{0, 0, picture.Width(), picture.Height()};
    if (observer != nullptr) observer->Repaint(part);
    ++counts.Repaints;
}

}  // namespace

void PaintPatches(const SurfaceMesh& mesh, int32_t count, const PaintTarget& target,
                  PaintBuffers& buffers, EvaluationWorker& worker, RenderObserver* observer,
                  PaintCounts& counts, RepaintMode mode, PaintThreads threads) {
    // The records as they stand: the order of their places.
    count = std::min(count, MaxSceneRecords);
    for (int32_t k = 1; k <= count; ++k) buffers.Order[k] = PaintOrder{mesh.PatchList[k].DepthKey, k};
    PaintPatches(mesh.PatchList, buffers.Order, count, target, buffers, worker, observer, counts,
                 mode, threads);
}

void PaintPatches(const SurfacePatch* records, const PaintOrder* order, int32_t count,
                  const PaintTarget& target, PaintBuffers& buffers, EvaluationWorker& worker,
                  RenderObserver* observer, PaintCounts& counts, RepaintMode mode,
                  PaintThreads threads) {
    count = std::clamp(count, 0, MaxSceneRecords);
    int32_t recordCount = 0;
    for (int32_t k = 1; k <= count; ++k) recordCount = std::max(recordCount, order[k].Record);
    PaintPatches(records, recordCount, order, count, WhileMapping{}, target, buffers, worker,
                 observer, counts, mode, threads);
}

void PaintPatches(const SurfacePatch* records, int32_t recordCount, const PaintOrder* order,
                  int32_t count, WhileMapping whileMapping, const PaintTarget& target,
                  PaintBuffers& buffers, EvaluationWorker& worker, RenderObserver* observer,
                  PaintCounts& counts, RepaintMode mode, PaintThreads threads,
                  uint64_t recordsId) {
    recordCount = std::clamp(recordCount, 0, MaxSceneRecords);
    const platform::Bitmap24& picture = *target.Picture;
    ChangedArea changed;
    changed.Everything(picture.Width(), picture.Height());
    ColumnLoad load(picture.Width());

    // Every record is mapped on the way when the plane's offset faults: the fault then
    // arises in the first triangle's mapping, as it always did.
    double planeOffset = 0;
    bool offsetKnown = true;
    try {
        planeOffset = graph3d::PlaneOffset(*target.Camera);
    } catch (const platform::Error&) {
        offsetKnown = false;
    }
    MappingWork work;
    work.PlaneOffset = planeOffset;
    work.Target = &target;
    work.Records = records;
    work.Buffers = &buffers;
    work.Observer = observer;
    // The records are mapped in the walk's order, where neighbouring cells share corners.
    work.RecordCount = offsetKnown ? recordCount : 0;
    // The colours of the last whole pass over the same records are still in the buffers;
    // otherwise they are made, and the buffers name no records until every one has them.
    work.ColoursKept = recordsId != 0 && buffers.ColouredRecords == recordsId &&
                       buffers.ColouredCount == work.RecordCount;
    if (!work.ColoursKept) buffers.ColouredRecords = 0;
    work.Pass = ++buffers.Pass;
    if (work.Pass == 0) {  // the pass numbers came round: no old flag may match
        std::fill(buffers.PieceDone, buffers.PieceDone + kMappingPieces, 0u);
        work.Pass = buffers.Pass = 1;
    }
    // For an observer that watches the picture, every repaint must show whole groups, so
    // threads painting in shares would meet after every group of a hundred records: 1,410
    // meetings on the default grid, each a wait that keeps a processor from the windows and
    // the display server, which then need it to show the repaints. A group's 200 small
    // triangles take a few microseconds, so the calling thread paints them alone there: a
    // desktop Start on two cores paints in two thirds of the time it took in shares.
    const bool watched = observer != nullptr && observer->WatchesPicture();
    work.PaintInShares = !watched;
    SettleOnExit settle(worker, work);
    if (threads == PaintThreads::All && work.RecordCount > 0) worker.Offer(PaintShares, &work);
    // The order may be made now: the mapping does not depend on it. The other threads read
    // it only once a group is released to them.
    if (whileMapping.Run != nullptr) whileMapping.Run(whileMapping.Context);
    count = std::clamp(count, 0, MaxSceneRecords);
    work.Order = order;
    work.Count = count;
    if (!MapAll(work)) {
        counts.Stopped = true;
        return;
    }
    const bool allMapped = work.Faulted.load(std::memory_order_relaxed) == 0;
    // A record that faulted got no colours.
    if (allMapped && recordsId != 0) {
        buffers.ColouredRecords = recordsId;
        buffers.ColouredCount = work.RecordCount;
    }

    // A record painted by this thread alone, mapped before or, where its mapping faulted,
    // on the way.
    auto paintAlone = [&](int32_t k) {
        const int32_t record = order[k].Record;
        if (record <= work.RecordCount && buffers.Mapped[record]) {
            const CellPixels& p = buffers.Pixels[record];
            PaintTriangle(target, p.P0, p.P1, p.P2, p.Colours[0], p.Colours[1], p.Colours[2],
                          changed, counts);
            PaintTriangle(target, p.P2, p.P3, p.P0, p.Colours[2], p.Colours[3], p.Colours[0],
                          changed, counts);
            if (target.MeshEdges != nullptr)
                DrawMeshLines(*target.Picture, p.P0, p.P1, p.P2, p.P3, target.MeshEdges[record],
                              MeshLineColour(target, record), graph3d::ColumnShare{});
        } else {
            const SurfacePatch& patch = records[record];
            const TexelColour colours[4] = {ShadedColour(patch.Texel0, patch.Shade0),
                                            ShadedColour(patch.Texel1, patch.Shade1),
                                            ShadedColour(patch.Texel2, patch.Shade2),
                                            ShadedColour(patch.Texel3, patch.Shade3)};
            const uint8_t edges = target.MeshEdges != nullptr ? target.MeshEdges[record] : 0;
            PaintCellMappingOnTheWay(target, patch, colours, edges, MeshLineColour(target, record),
                                     changed, counts);
        }
    };

    // The records go in groups of a hundred, a repaint after each. Without a watching
    // observer, a group whose records all mapped without a fault is dealt out in shares of
    // columns to this thread and the other threads that have joined; each fills its columns
    // of the group's triangles. A triangle's pixels do not depend on what is under it, and
    // two shares never write the same pixel, so the picture is the one painting the records
    // one by one gives, as long as each pixel gets the groups in order: each thread keeps the
    // same columns for the whole pass and goes through the groups at its own pace, and the
    // threads meet only before a group painted alone, after a stop and at the end.
    int32_t passShares = 0;     // fixed at the first shared group
    int32_t lastReleased = -1;  // the last group released to the other threads
    int32_t lastShares = 1;
    auto awaitShares = [&] {
        for (int32_t slot = 1; slot < lastShares; ++slot) {
            Patience patience;
            while (work.Finished[slot].Group.load(std::memory_order_acquire) < lastReleased)
                patience.Wait();
        }
    };
    for (int32_t group = 0; 1 + group * kRepaintEvery <= count; ++group) {
        const int32_t first = 1 + group * kRepaintEvery;
        const int32_t last = std::min(first + kRepaintEvery - 1, count);
        // Without a fault, every record named up to RecordCount is mapped.
        const bool inShares = std::all_of(order + first, order + last + 1, [&](const PaintOrder& place) {
            return place.Record <= work.RecordCount &&
                   (allMapped || buffers.Mapped[place.Record]);
        });
        if (inShares) {
            if (passShares == 0) {
                // The shares for the whole pass, their bounds from where every eighth record
                // lies. (A watched pass has one, all columns: no other thread joins it.)
                passShares =
                    1 + std::min(work.Joined.load(std::memory_order_acquire), kMostPainters - 1);
                if (passShares > 1)
                    for (int32_t r = 1; r <= work.RecordCount; r += 8)
                        if (allMapped || buffers.Mapped[r])
                            load.Add(buffers.Pixels[r].MinX, buffers.Pixels[r].MaxX);
                load.Split(passShares, work.Bounds);
            }
            work.GroupShares[group] = static_cast<uint8_t>(passShares);
            if (passShares > 1) {
                work.LastReleased.store(group, std::memory_order_release);
                lastReleased = group;
                lastShares = passShares;
            }
            PaintShare(work, first, last, graph3d::ColumnShare{work.Bounds[0], work.Bounds[1]},
                       &changed);
            counts.Triangles += 2 * static_cast<int64_t>(last - first + 1);
        } else {
            work.GroupShares[group] = 0;
            awaitShares();  // the groups before are whole before this one paints over them
            for (int32_t k = first; k <= last; ++k) paintAlone(k);
        }
        if (last % kRepaintEvery == 0) {
            Repaint(picture, changed, mode, observer, counts);
            if (observer != nullptr && observer->StopRequested()) {
                awaitShares();
                counts.Stopped = true;
                return;
            }
        }
    }
    awaitShares();
    Repaint(picture, changed, mode, observer, counts);
}

}  // namespace app
