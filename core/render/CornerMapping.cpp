// The corners of a pass's records mapped to pixels ahead of the painting, with their
// shaded colours, in pieces that the threads take in turn.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/render/PainterWork.h"
#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace app {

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

namespace painter {

int32_t PiecesOf(const MappingWork& work) {
    return (work.RecordCount + kMappingBlock - 1) / kMappingBlock;
}

namespace {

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

}  // namespace

bool PieceMapped(const MappingWork& work, int32_t piece) {
    return LoadPieceFlag(work.Buffers->PieceDone[piece]) == work.Pass;
}

namespace {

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

}  // namespace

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

}  // namespace painter

}  // namespace app
