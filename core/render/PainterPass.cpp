// The painter pass: the corners mapped ahead, then the records painted in groups of a
// hundred, each group alone or in shares of columns, a repaint after each, and the stops,
// faults and counts along the way.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/render/MeshLines.h"
#include "core/render/PainterWork.h"
#include "platform/base/Error.h"

namespace app {

namespace painter {

namespace {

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

void RepaintChangedPart(const platform::Bitmap24& picture, ChangedArea& changed, RepaintMode mode,
             RenderObserver* observer, PaintCounts& counts) {
    PictureRect part = changed.Take();
    if (mode == RepaintMode::WholePicture) part = PictureRect{0, 0, picture.Width(), picture.Height()};
    if (observer != nullptr) observer->Repaint(part);
    ++counts.Repaints;
}

}  // namespace

}  // namespace painter

PaintJob PaintJobInOrder(const SurfacePatch* records, const PaintOrder* order, int32_t count) {
    PaintJob job;
    job.Records = records;
    job.Order = order;
    job.Count = std::clamp(count, 0, MaxSceneRecords);
    for (int32_t k = 1; k <= job.Count; ++k) job.RecordCount = std::max(job.RecordCount, order[k].Record);
    return job;
}

PaintJob PaintJobAsTheyStand(const SurfaceMesh& mesh, int32_t count, PaintBuffers& buffers) {
    // The records as they stand: the order of their places.
    count = std::min(count, MaxSceneRecords);
    for (int32_t k = 1; k <= count; ++k) buffers.Order[k] = PaintOrder{mesh.PatchList[k].DepthKey, k};
    return PaintJobInOrder(mesh.PatchList, buffers.Order, count);
}

void PaintPatches(const PaintJob& job, const PaintTarget& target, PaintBuffers& buffers,
                  EvaluationWorker& worker, RenderObserver* observer, PaintCounts& counts) {
    using namespace painter;
    const SurfacePatch* const records = job.Records;
    const PaintOrder* const order = job.Order;
    const RepaintMode mode = job.Mode;
    const uint64_t recordsId = job.RecordsId;
    const int32_t recordCount = std::clamp(job.RecordCount, 0, MaxSceneRecords);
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
    if (job.Threads == PaintThreads::All && work.RecordCount > 0) worker.Offer(PaintShares, &work);
    // The order may be made now: the mapping does not depend on it. The other threads read
    // it only once a group is released to them.
    if (job.Meanwhile.Run != nullptr) job.Meanwhile.Run(job.Meanwhile.Context);
    const int32_t count = std::clamp(job.Count, 0, MaxSceneRecords);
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
            RepaintChangedPart(picture, changed, mode, observer, counts);
            if (observer != nullptr && observer->StopRequested()) {
                awaitShares();
                counts.Stopped = true;
                return;
            }
        }
    }
    awaitShares();
    RepaintChangedPart(picture, changed, mode, observer, counts);
}

}  // namespace app
