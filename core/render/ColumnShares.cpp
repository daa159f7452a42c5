// A group of records painted in shares of columns: each thread fills its columns of the
// group's triangles, so that two shares never write the same pixel.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/render/MeshLines.h"
#include "core/render/PainterWork.h"

namespace app::painter {

namespace {

// Places ahead whose pixels are fetched early.
constexpr int32_t kFetchAhead = 6;

}  // namespace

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


}  // namespace app::painter
