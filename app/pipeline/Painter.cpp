#include "app/pipeline/Painter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "app/pipeline/EvaluationWorker.h"
#include "graph3d/view/Raster.h"
#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace app {

namespace {

// One Hoare partition of list[L..R] by the keys key(element); on return the elements L..j
// hold keys no greater and i..R keys no smaller than the pivot, with j < i.
template <class Element, class KeyOf>
inline void Partition(Element* list, int32_t L, int32_t R, int32_t& i, int32_t& j, KeyOf key) {
    i = L;
    j = R;
    const float pivot = key(list[L + (R - L) / 2]);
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

// The partition only compares keys, so sorting records and sorting (key, index) pairs make
// the same exchanges and end in the same order.
template <class Element, class KeyOf>
void HoareSort(Element* list, int32_t L, int32_t R, KeyOf key) {
    // The two parts are disjoint, so sorting them in either order gives the same result;
    // the loop takes the larger part itself and leaves only the smaller to recursion.
    while (L < R) {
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

uint8_t ShadeChannel(uint8_t channel, float shade) {
    // The product of an 8-bit value and a 32-bit float is exact in a 64-bit float, so the
    // truncation sees the true product and never one rounded up to the next integer.
    const double product = static_cast<double>(channel) * static_cast<double>(shade);
    // A factor computed a hair above 1 must not carry the channel past 255.
    if (!(product > 0.0)) return 0;
    if (product >= 255.0) return 255;
    return static_cast<uint8_t>(product);  // truncation toward zero
}

TexelColour ShadedColour(TexelColour texel, float shade) {
    return TexelColour{ShadeChannel(texel.Red, shade), ShadeChannel(texel.Green, shade),
                       ShadeChannel(texel.Blue, shade)};
}

// Pixel positions of a record's four corners, worked out ahead of the painting on both
// threads, and whether they mapped without a fault.
struct CellPixels {
    graph3d::PixelPoint P0, P1, P2, P3;
    TexelColour Colours[4];  // the corners' shaded colours
};
// Records per piece of the mapping a thread takes at a time: pieces far apart keep the
// threads off each other's cache lines, and the shared counter is asked rarely.
constexpr int32_t kMappingBlock = 512;
constexpr int32_t kMappingPieces = MaxPatches / kMappingBlock + 1;

struct PaintBuffers {
    CellPixels Pixels[MaxPatches + 1];
    bool Mapped[MaxPatches + 1];
    PaintOrder Order[MaxPatches + 1];
    // The pass that last finished mapping each piece (read and written atomically), and
    // the number of the present pass: no flag needs clearing between passes.
    uint32_t PieceDone[kMappingPieces];
    uint32_t Pass;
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

// The same with the plane's offset worked out once for the whole pass.
inline graph3d::PixelPoint MapCorner(const PaintTarget& target, double planeOffset,
                                     const graph3d::Point3& corner) {
    graph3d::Point3 projected;
    graph3d::CentralProjection(*target.Camera, planeOffset, corner, projected);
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
                              const TexelColour (&colours)[4], ChangedArea& changed,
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
}

struct MappingWork {
    const PaintTarget* Target = nullptr;
    const SurfacePatch* Records = nullptr;
    const PaintOrder* Order = nullptr;
    PaintBuffers* Buffers = nullptr;
    int32_t Count = 0;
    RenderObserver* Observer = nullptr;  // asked before each piece whether to stop
    double PlaneOffset = 0;              // the camera's, worked out once
    uint32_t Pass = 0;
    std::atomic<int32_t> NextPiece{0};
    std::atomic<bool> Stopped{false};
};

bool PieceMapped(const MappingWork& work, int32_t piece) {
    return std::atomic_ref<uint32_t>(work.Buffers->PieceDone[piece])
               .load(std::memory_order_acquire) == work.Pass;
}

// Takes the next piece nobody has taken and maps it; false when none is left or the pass
// is stopped. The painting thread asks the observer first whether to stop (then Stopped is
// set); the other threads never call the observer, which the painting thread calls
// meanwhile.
bool MapNextPiece(MappingWork& work, bool askObserver) {
    // The pass may have ended early (a stop, a fault): nothing more is wanted.
    if (work.Stopped.load(std::memory_order_acquire)) return false;
    if (askObserver && work.Observer != nullptr && work.Observer->StopRequested()) {
        work.Stopped.store(true, std::memory_order_release);
        return false;
    }
    const int32_t piece = work.NextPiece.fetch_add(1, std::memory_order_relaxed);
    const int64_t first = 1 + static_cast<int64_t>(piece) * kMappingBlock;
    if (first > work.Count) return false;
    const int32_t last =
        static_cast<int32_t>(std::min<int64_t>(first + kMappingBlock - 1, work.Count));
    const PaintTarget& target = *work.Target;
    const double planeOffset = work.PlaneOffset;
    for (int32_t k = static_cast<int32_t>(first); k <= last; ++k) {
        const SurfacePatch& patch = work.Records[work.Order[k].Record];
        try {
            CellPixels& pixels = work.Buffers->Pixels[k];
            pixels.P0 = MapCorner(target, planeOffset, patch.P0);
            pixels.P1 = MapCorner(target, planeOffset, patch.P1);
            pixels.P2 = MapCorner(target, planeOffset, patch.P2);
            pixels.P3 = MapCorner(target, planeOffset, patch.P3);
            pixels.Colours[0] = ShadedColour(patch.Texel0, patch.Shade0);
            pixels.Colours[1] = ShadedColour(patch.Texel1, patch.Shade1);
            pixels.Colours[2] = ShadedColour(patch.Texel2, patch.Shade2);
            pixels.Colours[3] = ShadedColour(patch.Texel3, patch.Shade3);
            work.Buffers->Mapped[k] = true;
        } catch (const platform::Error&) {
            work.Buffers->Mapped[k] = false;
        }
    }
    std::atomic_ref<uint32_t>(work.Buffers->PieceDone[piece]).store(work.Pass, std::memory_order_release);
    return true;
}

// The other threads' share: pieces in order, as long as there are any.
void MapPieces(void* context, graph3d::BlockEvaluator&) {
    MappingWork& work = *static_cast<MappingWork*>(context);
    while (MapNextPiece(work, false)) {
    }
}

// Returns once record k's piece is mapped. Until then the calling thread maps the next
// untaken piece itself (its own, or one further on that it will need later), and waits
// only when every piece is taken. False when the mapping was stopped before the piece
// was done.
bool AwaitMapped(MappingWork& work, int32_t k) {
    const int32_t piece = (k - 1) / kMappingBlock;
    const int32_t pieces = (work.Count + kMappingBlock - 1) / kMappingBlock;
    while (!PieceMapped(work, piece)) {
        if (work.Stopped.load(std::memory_order_acquire)) return false;
        if (work.NextPiece.load(std::memory_order_relaxed) < pieces) {
            if (!MapNextPiece(work, true) && work.Stopped.load(std::memory_order_acquire)) return false;
        } else {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
    return true;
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
    count = std::min(count, MaxPatches);
    for (int32_t k = 1; k <= count; ++k) buffers.Order[k] = PaintOrder{mesh.PatchList[k].DepthKey, k};
    PaintPatches(mesh.PatchList, buffers.Order, count, target, buffers, worker, observer, counts,
                 mode, threads);
}

void PaintPatches(const SurfacePatch* records, const PaintOrder* order, int32_t count,
                  const PaintTarget& target, PaintBuffers& buffers, EvaluationWorker& worker,
                  RenderObserver* observer, PaintCounts& counts, RepaintMode mode,
                  PaintThreads threads) {
    count = std::clamp(count, 0, MaxPatches);
    const platform::Bitmap24& picture = *target.Picture;
    ChangedArea changed;
    changed.Everything(picture.Width(), picture.Height());

    // Every record is mapped on the way when the plane's offset faults: the fault then
    // arises in the first triangle's mapping, as it always did.
    double planeOffset = 0;
    bool offsetKnown = true;
    try {
        planeOffset = graph3d::PlaneOffset(*target.Camera);
    } catch (const platform::Error&) {
        offsetKnown = false;
    }
    const int32_t ahead = offsetKnown ? count : 0;
    // The other threads map the records' corners and shade their colours ahead, piece by
    // piece in order, while this thread paints the records whose pieces are done (and
    // maps pieces itself whenever it catches up with them).
    MappingWork work;
    work.PlaneOffset = planeOffset;
    work.Target = &target;
    work.Records = records;
    work.Order = order;
    work.Buffers = &buffers;
    work.Count = ahead;
    work.Observer = observer;
    work.Pass = ++buffers.Pass;
    if (work.Pass == 0) {  // the pass numbers came round: no old flag may match
        std::fill(buffers.PieceDone, buffers.PieceDone + kMappingPieces, 0u);
        work.Pass = buffers.Pass = 1;
    }
    SettleOnExit settle(worker, work);
    if (threads == PaintThreads::All && ahead > 0) worker.Offer(MapPieces, &work);

    for (int32_t k = 1; k <= count; ++k) {
        if (k <= ahead && !AwaitMapped(work, k)) {
            counts.Stopped = true;
            return;
        }
        if (k <= ahead && buffers.Mapped[k]) {
            const CellPixels& p = buffers.Pixels[k];
            PaintTriangle(target, p.P0, p.P1, p.P2, p.Colours[0], p.Colours[1], p.Colours[2],
                          changed, counts);
            PaintTriangle(target, p.P2, p.P3, p.P0, p.Colours[2], p.Colours[3], p.Colours[0],
                          changed, counts);
        } else {
            const SurfacePatch& patch = records[order[k].Record];
            const TexelColour colours[4] = {ShadedColour(patch.Texel0, patch.Shade0),
                                            ShadedColour(patch.Texel1, patch.Shade1),
                                            ShadedColour(patch.Texel2, patch.Shade2),
                                            ShadedColour(patch.Texel3, patch.Shade3)};
            PaintCellMappingOnTheWay(target, patch, colours, changed, counts);
        }
        if (k % 100 == 0) {
            Repaint(picture, changed, mode, observer, counts);
            if (observer != nullptr && observer->StopRequested()) {
                counts.Stopped = true;
                return;
            }
        }
    }
    Repaint(picture, changed, mode, observer, counts);
}

}  // namespace app
