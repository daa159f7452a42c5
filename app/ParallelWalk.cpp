// The walk on two threads. The positions of a chunk of cells are produced first by the
// walk's own moves, in walk order. Both threads then take blocks of cells in turn, evaluate
// x, y and z at their points and fill their records, each cell into the place it will
// have. Last, the calling thread goes through the cells in walk order, counting them and
// moving the gauge. A cell in which anything failed is walked again one evaluation at a
// time from where it began, so that the first failure in walk order ends the walk exactly
// as the one-threaded walk would end it. Records past the one that failed may have been
// written: they lie beyond PatchCount, where nothing reads.
#include <algorithm>
#include <atomic>
#include <cstddef>

#include "app/EvaluationWorker.h"
#include "app/Tessellation.h"
#include "app/WalkSteps.h"
#include "platform/Error.h"

namespace app {

namespace {

using graph3d::Point3;
using walk::Cursor;
using walk::kPointsPerCell;

// Cells per chunk: large enough that handing a share to the other thread costs little
// against evaluating it, small enough that the buffers stay a few megabytes.
constexpr std::size_t kChunkCells = 8192;
constexpr std::size_t kChunkPoints = kChunkCells * kPointsPerCell;

// Static storage, sized once for the largest chunk: the walk allocates nothing.
struct ChunkBuffers {
    double R[kChunkPoints];
    double S[kChunkPoints];
    double X[kChunkPoints];
    double Y[kChunkPoints];
    double Z[kChunkPoints];
    const char* ErrorX[kChunkPoints];
    const char* ErrorY[kChunkPoints];
    const char* ErrorZ[kChunkPoints];
    // Where each cell begins; entry n is where the walk stands after the chunk's last cell.
    Cursor CellStart[kChunkCells + 1];
    // Where the moves of each cell's body leave r and s.
    double BodyEndR[kChunkCells];
    double BodyEndS[kChunkCells];
};
ChunkBuffers chunk;

// The chunk's cells as the positions describe them.
struct ChunkPlan {
    std::size_t Cells = 0;       // cells with a CellStart
    std::size_t Evaluated = 0;   // leading cells whose points are to be evaluated
    bool WalkEnds = false;       // the last cell is the walk's last
    bool LastNeedsReplay = false;  // the last cell fails in its moves or overruns PatchList
};

// Runs the walk's moves from cursor for up to a chunk of cells, recording every point.
ChunkPlan PlanChunk(const graph3d::TDraw3D& view, const WalkInput& input, Cursor cursor) {
    ChunkPlan plan;
    const double dr = view.ParamR.Step;
    const double ds = view.ParamS.Step;
    while (plan.Cells < kChunkCells) {
        const std::size_t n = plan.Cells;
        chunk.CellStart[n] = cursor;
        ++plan.Cells;
        if (static_cast<int64_t>(PatchCount) + static_cast<int64_t>(n) > MaxPatches) {
            plan.LastNeedsReplay = true;
            break;
        }
        try {
            double r = cursor.R;
            double s = cursor.S;
            double* const rs = chunk.R + n * kPointsPerCell;
            double* const ss = chunk.S + n * kPointsPerCell;
            walk::MoveThroughCell(r, s, dr, ds, [&](int point) {
                rs[point] = r;
                ss[point] = s;
                return true;
            });
            chunk.BodyEndR[n] = r;
            chunk.BodyEndS[n] = s;
            cursor.R = r;
            cursor.S = s;
            const bool more =
                walk::AdvanceAfterCell(view.ParamR, view.ParamS, input.Width, input.Height, cursor);
            chunk.CellStart[n + 1] = cursor;
            if (!more) {
                plan.WalkEnds = true;
                break;
            }
        } catch (const platform::Error&) {
            plan.LastNeedsReplay = true;
            break;
        }
    }
    plan.Evaluated = plan.LastNeedsReplay ? plan.Cells - 1 : plan.Cells;
    return plan;
}

bool CellHasError(std::size_t cell) {
    const std::size_t base = cell * kPointsPerCell;
    for (std::size_t p = base; p < base + kPointsPerCell; ++p)
        if (chunk.ErrorX[p] != nullptr || chunk.ErrorY[p] != nullptr ||
            chunk.ErrorZ[p] != nullptr)
            return true;
    return false;
}

inline Point3 PointAt(std::size_t index) {
    return Point3{chunk.X[index], chunk.Y[index], chunk.Z[index]};
}

// Fills the record of a cell whose eight evaluations all succeeded, in the order of the
// one-threaded walk. False, with the record partly written, when a texel read or a shade
// or key computation raises; the cell must then be walked again one evaluation at a time.
bool AssembleCell(const graph3d::TDraw3D& view, const platform::Bitmap24& texture,
                  std::size_t cell, SurfacePatch& patch) {
    const std::size_t base = cell * kPointsPerCell;
    const Cursor& at = chunk.CellStart[cell];
    const Point3 light = view.LightDir;
    try {
        patch.P0 = PointAt(base + walk::kP0);
        patch.Texel0 = GetTexel(texture, at.Column, at.Row);
        const Point3 auxA1 = PointAt(base + walk::kAuxA1);
        const Point3 auxB = PointAt(base + walk::kAuxB);
        patch.Shade0 = ShadeFactor(auxA1, patch.P0, auxB, light);
        patch.P1 = PointAt(base + walk::kP1);
        patch.Texel1 = GetTexel(texture, at.Column, at.Row + 1);
        const Point3 auxA2 = PointAt(base + walk::kAuxA2);
        patch.Shade1 = ShadeFactor(auxA2, patch.P1, patch.P0, light);
        patch.P2 = PointAt(base + walk::kP2);
        patch.Texel2 = GetTexel(texture, at.Column + 1, at.Row + 1);
        patch.P3 = PointAt(base + walk::kP3);
        patch.Texel3 = GetTexel(texture, at.Column + 1, at.Row);
        patch.Shade2 = ShadeFactor(patch.P1, patch.P2, patch.P3, light);
        const Point3 auxA3 = PointAt(base + walk::kAuxA3);
        patch.Shade3 = ShadeFactor(patch.P0, patch.P3, auxA3, light);
        patch.DepthKey = DepthKeyOf(view.Eye, patch.P0);
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

// Cells per block: one block of the evaluator's points.
constexpr std::size_t kBlockCells = graph3d::BlockEvaluator::kMaxBlock / kPointsPerCell;
static_assert(kBlockCells * kPointsPerCell == graph3d::BlockEvaluator::kMaxBlock);

// The shared work on one chunk: blocks of cells handed out one at a time to whichever
// thread asks first.
struct ChunkWork {
    const graph3d::TDraw3D* View = nullptr;
    const SurfacePrograms* Programs = nullptr;
    const platform::Bitmap24* Texture = nullptr;
    std::size_t Cells = 0;       // cells to evaluate and fill
    int32_t FirstRecord = 0;     // the record of cell 0
    std::atomic<std::size_t> NextBlock{0};
};

// Whether each cell's record was filled without failure.
bool cellFilled[kChunkCells];

void DoChunkWork(void* context, graph3d::BlockEvaluator& evaluator) {
    ChunkWork& work = *static_cast<ChunkWork*>(context);
    for (;;) {
        const std::size_t block = work.NextBlock.fetch_add(1, std::memory_order_relaxed);
        const std::size_t first = block * kBlockCells;
        if (first >= work.Cells) return;
        const std::size_t last = std::min(first + kBlockCells, work.Cells);
        const std::size_t point = first * kPointsPerCell;
        const std::size_t count = (last - first) * kPointsPerCell;
        const graph3d::ViewState& state = *work.View;
        evaluator.Evaluate(work.Programs->X, state, chunk.R + point, chunk.S + point, count,
                           chunk.X + point, chunk.ErrorX + point);
        evaluator.Evaluate(work.Programs->Y, state, chunk.R + point, chunk.S + point, count,
                           chunk.Y + point, chunk.ErrorY + point);
        evaluator.Evaluate(work.Programs->Z, state, chunk.R + point, chunk.S + point, count,
                           chunk.Z + point, chunk.ErrorZ + point);
        for (std::size_t cell = first; cell < last; ++cell)
            cellFilled[cell] =
                !CellHasError(cell) &&
                AssembleCell(*work.View, *work.Texture, cell,
                             PatchList[work.FirstRecord + static_cast<int32_t>(cell)]);
    }
}

// Evaluates and fills the first cells of the chunk on both threads.
void FillChunk(const graph3d::TDraw3D& view, const WalkInput& input, std::size_t cells) {
    static graph3d::BlockEvaluator evaluator;
    ChunkWork work;
    work.View = &view;
    work.Programs = input.Programs;
    work.Texture = input.Texture;
    work.Cells = cells;
    work.FirstRecord = PatchCount;
    EvaluationWorker& worker = SharedWorker();
    worker.Offer(DoChunkWork, &work);
    DoChunkWork(&work, evaluator);
    worker.Settle();
}

}  // namespace

const char* WalkSurface(graph3d::TDraw3D& view, const WalkInput& input,
                        graph3d::ErrorText& error) {
    // Evaluation one at a time passes a compile error through; leave that to the reference.
    if (error.IsCompileError()) return WalkSurfaceOneThread(view, input, error);

    error.Clear();
    const walk::EvaluateCompiled oneAtATime{input.Programs};
    const char* failure = nullptr;
    walk::PlaceCursor(view, Cursor{view.ParamR.Min, view.ParamS.Min, 0, 0});
    for (;;) {
        const ChunkPlan plan = PlanChunk(view, input, walk::CursorOf(view));
        if (plan.Evaluated > 0) FillChunk(view, input, plan.Evaluated);

        for (std::size_t cell = 0; cell < plan.Cells; ++cell) {
            const bool last = cell + 1 == plan.Cells;
            if (cell >= plan.Evaluated || !cellFilled[cell]) {
                // Walked again from where it began: the same failure arises at the same
                // point, or, should the cell pass after all, the walk goes on from where
                // it leaves the cursor, which is where the plan says the next cell begins.
                walk::PlaceCursor(view, chunk.CellStart[cell]);
                switch (walk::WalkOneCell(view, input, error, failure, oneAtATime)) {
                    case walk::CellOutcome::Failed: return failure;
                    case walk::CellOutcome::Ended: return nullptr;
                    case walk::CellOutcome::Next: break;
                }
                if (last && plan.LastNeedsReplay) break;  // the next chunk plans on from here
                continue;
            }
            // Where the one-threaded walk stands after the cell's body.
            const std::size_t base = cell * kPointsPerCell;
            view.AuxA = PointAt(base + walk::kAuxA3);
            view.AuxB = PointAt(base + walk::kAuxB);
            view.ParamR.Value = chunk.BodyEndR[cell];
            view.ParamS.Value = chunk.BodyEndS[cell];
            TexelColumn = chunk.CellStart[cell].Column;
            TexelRow = chunk.CellStart[cell].Row;
            ++PatchCount;
            walk::ShowProgress(input);
            walk::PlaceCursor(view, chunk.CellStart[cell + 1]);
            if (last && plan.WalkEnds) return nullptr;
        }
    }
}

}  // namespace app
