// The walk on two threads. The positions of a chunk of cells are produced first by the
// walk's own moves, in walk order. Both threads then take blocks of cells in turn, evaluate
// x, y and z at their points and fill their records, each cell into the place it will
// have. Last, the calling thread goes through the cells in walk order, counting them and
// moving the gauge. A cell in which anything failed is walked again one evaluation at a
// time from where it began, so that the first failure in walk order ends the walk exactly
// as the one-threaded walk would end it. Records past the one that failed may have been
// written: they lie beyond the mesh's PatchCount, where nothing reads.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/render/EvaluationWorker.h"
#include "core/render/Walk.h"
#include "core/render/WalkCell.h"
#include "platform/base/Error.h"
#include "platform/base/LargePages.h"

namespace app {

using graph3d::Point3;
using walk::Cursor;
using walk::kPointsPerCell;

// Cells per chunk: large enough that handing a share to the other thread costs little
// against evaluating it, small enough that the buffers stay a few megabytes.
constexpr std::size_t kChunkCells = 8192;

// One chunk's positions and outcome. A cell's points' r and s are eight values each, most
// of them the same as the cell before's (r) or as the same place in the first column (s):
// each cell points to its eight where they already lie, and only values not made before go
// into the chunk's own tables. The threads gather a block's positions from there; the
// values x, y and z of a block stay with the thread that evaluates it.
struct Chunk {
    const double* RPoints[kChunkCells];
    const double* SPoints[kChunkCells];
    double RTable[kChunkCells][kPointsPerCell];
    double STable[kChunkCells][kPointsPerCell];
    // Where each cell begins; entry n is where the walk stands after the chunk's last cell.
    Cursor CellStart[kChunkCells + 1];
    // Whether each cell's record was filled without failure.
    bool CellFilled[kChunkCells];
};

// What the planning remembers of the moves it made, so as not to make them again. The moves
// of r within a cell depend on r and its step alone, those of s on s and its step alone:
// - r: the last cell's. Down a column r mostly settles on a value that a cell's moves bring
//   back exactly, so most cells start where the cell before started.
// - s: every column starts at s's minimum and moves s by the same sums, so its cells' s
//   positions, where each cell leaves s and how many cells it has are those of the first
//   column: recorded there, pointed to for the others.
constexpr std::size_t kColumnCells = 1024;  // longer columns make every move of s
struct PlanMemory {
    // r
    bool RKnown;
    double RStart;                  // where the last cell started
    double RPoints[kPointsPerCell];  // its points' r
    double REnd;                    // where its moves left r
    double RStepBack;               // REnd moved back by a step
    // s
    double S[kColumnCells * kPointsPerCell];  // the s of the first column's points
    double SEnd[kColumnCells];                // where each cell's moves leave s
    std::size_t SRecorded;  // leading cells of the first column recorded
    std::size_t SCells;     // cells of every column once the first is over; 0 before
    bool SUnusable;         // the first column is too long to record
};

// Sized once for the largest chunks: the walk allocates nothing. Two chunks, so that the
// next chunk's positions are planned while the other threads work on the current one.
struct WalkBuffers {
    Chunk Chunks[2];
    PlanMemory Plan;
};

void WalkBuffersDeleter::operator()(WalkBuffers* buffers) const {
    platform::ReleaseLargePages(buffers, sizeof(WalkBuffers));
}

std::unique_ptr<WalkBuffers, WalkBuffersDeleter> MakeWalkBuffers() {
    // Zeroed large pages, no constructor run: touched only when a chunk first fills them.
    static_assert(std::is_trivially_copyable_v<WalkBuffers>);
    return std::unique_ptr<WalkBuffers, WalkBuffersDeleter>(
        static_cast<WalkBuffers*>(platform::ReserveLargePages(sizeof(WalkBuffers))));
}

namespace {

// Whether two cursors stand at the same place, positions compared bit for bit.
bool SameCursor(const Cursor& a, const Cursor& b) {
    return std::memcmp(&a.R, &b.R, sizeof a.R) == 0 && std::memcmp(&a.S, &b.S, sizeof a.S) == 0 &&
           a.Column == b.Column && a.Row == b.Row;
}

// The chunk's cells as the positions describe them.
struct ChunkPlan {
    std::size_t Cells = 0;       // cells with a CellStart
    std::size_t Evaluated = 0;   // leading cells whose points are to be evaluated
    bool WalkEnds = false;       // the last cell is the walk's last
    bool LastNeedsReplay = false;  // the last cell fails in its moves or overruns the mesh
    int64_t NextColumnCell = -1;   // where in its column the cell after the last stands
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Where a chunk's planning puts the values it makes: the next free rows of its tables, and
// the row of the last cell's r in this chunk (nullptr until a cell of the chunk has one).
struct PlanTables {
    Chunk* Rows = nullptr;
    std::size_t RRows = 0;
    std::size_t SRows = 0;
    const double* LastR = nullptr;
};

// The moves of r of the cell starting at r: its points' r (in the chunk's tables); returns
// where they leave r, and its step back in stepBack.
double PlanMovesOfR(const WalkInput& input, PlanMemory& memory, PlanTables& tables, double r,
                    const double*& rs, double& stepBack) {
    if (memory.RKnown && SameBits(r, memory.RStart)) {
        // The last cell's, which may have been planned in the chunk before: the other
        // threads may still read that one's tables, and the planning of the chunk after
        // this one writes them, so the first such cell of a chunk copies them here.
        if (tables.LastR == nullptr) {
            double* row = tables.Rows->RTable[tables.RRows++];
            std::memcpy(row, memory.RPoints, sizeof memory.RPoints);
            tables.LastR = row;
        }
        rs = tables.LastR;
        stepBack = memory.RStepBack;
        return memory.REnd;
    }
    double* row = tables.Rows->RTable[tables.RRows++];
    const double start = r;
    double unused = 0;
    // Each point's r goes to both places as it is made: copying the row afterwards would
    // read back, sixteen bytes at a time, stores of eight not yet done. Until the last move
    // is made (a move may raise) the memory holds no cell.
    memory.RKnown = false;
    walk::MoveThroughCell<walk::ExtendedMoves, walk::NoMoves>(
        r, unused, input.R.Step, input.S.Step, [&](int point) {
            row[point] = r;
            memory.RPoints[point] = r;
            return true;
        });
    stepBack = r;
    walk::MoveBack(stepBack, input.R.Step);
    memory.RKnown = true;
    memory.RStart = start;
    memory.REnd = r;
    memory.RStepBack = stepBack;
    tables.LastR = row;
    rs = row;
    return r;
}

// The moves of s of the cell starting at s, columnCell-th in its column (-1 when not known):
// its points' s (in the first column's record, which no chunk of the walk writes again, or
// in the chunk's tables); returns where they leave s.
double PlanMovesOfS(const WalkInput& input, PlanMemory& memory, PlanTables& tables,
                    int64_t columnCell, double s, const double*& ss) {
    const auto k = static_cast<std::size_t>(columnCell);
    if (columnCell >= 0 && k < memory.SCells &&
        SameBits(s, k == 0 ? input.S.Min : memory.SEnd[k - 1])) {
        ss = memory.S + k * kPointsPerCell;
        return memory.SEnd[k];
    }
    // The first column, cell by cell from its start, is recorded, as far as there is room.
    const bool recording = columnCell >= 0 && k == memory.SRecorded && memory.SCells == 0 &&
                           !memory.SUnusable;
    if (recording && k >= kColumnCells) memory.SUnusable = true;
    const bool record = recording && k < kColumnCells;
    double* row = record ? memory.S + k * kPointsPerCell : tables.Rows->STable[tables.SRows++];
    double unused = 0;
    walk::MoveThroughCell<walk::NoMoves, walk::ExtendedMoves>(
        unused, s, input.R.Step, input.S.Step, [&](int point) {
            row[point] = s;
            return true;
        });
    if (record) {
        memory.SEnd[k] = s;
        ++memory.SRecorded;
    }
    ss = row;
    return s;
}

// Runs the walk's moves from cursor for up to a chunk of cells, noting where every cell's
// points' r and s lie.
// walked counts the cells walked before (records and cells left out); a cell past the
// mesh's capacity ends the plan, to be walked again and fail there. columnCell is where in
// its column the first cell stands, -1 when not known. A move that faults ends the plan at
// its cell, which is then walked again with the moves in walk order.
ChunkPlan PlanChunk(const WalkInput& input, int32_t walked, Cursor cursor, int64_t columnCell,
                    PlanMemory& memory, Chunk& chunk) {
    ChunkPlan plan;
    PlanTables tables;
    tables.Rows = &chunk;
    while (plan.Cells < kChunkCells) {
        const std::size_t n = plan.Cells;
        chunk.CellStart[n] = cursor;
        ++plan.Cells;
        if (static_cast<int64_t>(walked) + static_cast<int64_t>(n) > MaxPatches) {
            plan.LastNeedsReplay = true;
            break;
        }
        try {
            double stepBack = 0;
            cursor.R = PlanMovesOfR(input, memory, tables, cursor.R, chunk.RPoints[n], stepBack);
            cursor.S = PlanMovesOfS(input, memory, tables, columnCell, cursor.S, chunk.SPoints[n]);
            bool columnEnded = false;
            const bool more = walk::AdvanceAfterCell(input.R, input.S, input.Width, input.Height,
                                                     cursor, &columnEnded, &stepBack);
            chunk.CellStart[n + 1] = cursor;
            if (columnEnded) {
                // The first column's length, once all its cells are recorded.
                if (columnCell >= 0 && memory.SCells == 0 && !memory.SUnusable &&
                    memory.SRecorded == static_cast<std::size_t>(columnCell) + 1)
                    memory.SCells = memory.SRecorded;
                columnCell = 0;
            } else if (columnCell >= 0) {
                ++columnCell;
            }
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
    plan.NextColumnCell = plan.WalkEnds || plan.LastNeedsReplay ? -1 : columnCell;
    return plan;
}

// Cells per block of the evaluator's points.
constexpr std::size_t kBlockCells = graph3d::BlockEvaluator::kMaxBlock / kPointsPerCell;
static_assert(kBlockCells * kPointsPerCell == graph3d::BlockEvaluator::kMaxBlock);

// One block's positions and values, the evaluating thread's own.
struct BlockPoints {
    double R[graph3d::BlockEvaluator::kMaxBlock];
    double S[graph3d::BlockEvaluator::kMaxBlock];
    double X[graph3d::BlockEvaluator::kMaxBlock];
    double Y[graph3d::BlockEvaluator::kMaxBlock];
    double Z[graph3d::BlockEvaluator::kMaxBlock];
    graph3d::ExprError ErrorX[graph3d::BlockEvaluator::kMaxBlock];
    graph3d::ExprError ErrorY[graph3d::BlockEvaluator::kMaxBlock];
    graph3d::ExprError ErrorZ[graph3d::BlockEvaluator::kMaxBlock];
};

bool CellHasError(const BlockPoints& block, std::size_t cell) {
    // A cell's eight flags of each coordinate are one 8-byte word.
    static_assert(sizeof(graph3d::ExprError) == 1 && kPointsPerCell == 8 &&
                  graph3d::kNoError == graph3d::ExprError{});
    const std::size_t base = cell * kPointsPerCell;
    std::uint64_t x, y, z;
    std::memcpy(&x, block.ErrorX + base, sizeof x);
    std::memcpy(&y, block.ErrorY + base, sizeof y);
    std::memcpy(&z, block.ErrorZ + base, sizeof z);
    return (x | y | z) != 0;
}

// Point p of the block. The corners are copied from here rather than from a copy just
// written, which would be read back before its stores are done.
Point3 PointOf(const BlockPoints& block, std::size_t p) {
    return Point3{block.X[p], block.Y[p], block.Z[p]};
}

// Fills the record of a cell (the block's cell-th, starting at at) whose eight evaluations
// all succeeded. False, with the record partly written, when a texel read or a shade or key
// computation raises; the cell must then be walked again one evaluation at a time, which
// raises in walk order.
bool AssembleCell(const WalkInput& input, const ShadeLight& light, const BlockPoints& block,
                  std::size_t cell, const Cursor& at, SurfacePatch& patch) {
    const std::size_t base = cell * kPointsPerCell;
    static_assert(kPointsPerCell == 8);
    const Point3 points[kPointsPerCell] = {
        PointOf(block, base),     PointOf(block, base + 1), PointOf(block, base + 2),
        PointOf(block, base + 3), PointOf(block, base + 4), PointOf(block, base + 5),
        PointOf(block, base + 6), PointOf(block, base + 7)};
    try {
        if (light.LengthKnown) {
            // The corners and their texels as the point table places them (P0, P1, P2, P3
            // at column and row offsets 00, 01, 11, 10).
            const platform::Bitmap24& texture = *input.Texture;
            patch.P0 = PointOf(block, base + walk::kP0);
            ReadTexel(texture, at.Column, at.Row, patch.Texel0);
            patch.P1 = PointOf(block, base + walk::kP1);
            ReadTexel(texture, at.Column, at.Row + 1, patch.Texel1);
            patch.P2 = PointOf(block, base + walk::kP2);
            ReadTexel(texture, at.Column + 1, at.Row + 1, patch.Texel2);
            patch.P3 = PointOf(block, base + walk::kP3);
            ReadTexel(texture, at.Column + 1, at.Row, patch.Texel3);
            walk::ShadeCell(points, light, patch);
        } else {
            for (int point = 0; point < kPointsPerCell; ++point)
                walk::ApplyPoint(point, points, patch, input, light, at);
        }
        patch.DepthKey = CellDepthKey(input.Eye, patch.P0);
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

// Cells per piece of work a thread takes at a time: eight blocks, so that the two threads'
// pieces lie far apart in every buffer (the flags of 64 cells fill a cache line) and the
// shared counter is asked rarely.
constexpr std::size_t kPieceCells = 8 * kBlockCells;

// The shared work on one chunk: blocks of cells handed out one at a time to whichever
// thread asks first.
struct ChunkWork {
    const WalkInput* Input = nullptr;
    const ShadeLight* Light = nullptr;
    app::Chunk* Chunk = nullptr;
    SurfacePatch* FirstRecord = nullptr;  // the record of cell 0
    std::size_t Cells = 0;                // cells to evaluate and fill
    std::atomic<std::size_t> NextBlock{0};
};

void DoChunkWork(void* context, graph3d::BlockEvaluator& evaluator) {
    ChunkWork& work = *static_cast<ChunkWork*>(context);
    const WalkInput& input = *work.Input;
    app::Chunk& chunk = *work.Chunk;
    BlockPoints block;
    for (;;) {
        const std::size_t piece = work.NextBlock.fetch_add(1, std::memory_order_relaxed);
        const std::size_t pieceFirst = piece * kPieceCells;
        if (pieceFirst >= work.Cells) return;
        const std::size_t pieceLast = std::min(pieceFirst + kPieceCells, work.Cells);
        for (std::size_t first = pieceFirst; first < pieceLast; first += kBlockCells) {
            const std::size_t last = std::min(first + kBlockCells, pieceLast);
            const std::size_t cells = last - first;
            for (std::size_t c = 0; c < cells; ++c) {
                std::memcpy(block.R + c * kPointsPerCell, chunk.RPoints[first + c],
                            sizeof(double) * kPointsPerCell);
                std::memcpy(block.S + c * kPointsPerCell, chunk.SPoints[first + c],
                            sizeof(double) * kPointsPerCell);
            }
            const graph3d::BlockEvaluator::Output outputs[3] = {
                {&input.Programs->X, block.X, block.ErrorX},
                {&input.Programs->Y, block.Y, block.ErrorY},
                {&input.Programs->Z, block.Z, block.ErrorZ}};
            evaluator.EvaluateAll(outputs, 3, input.Vars, block.R, block.S, cells * kPointsPerCell);
            for (std::size_t c = 0; c < cells; ++c)
                chunk.CellFilled[first + c] =
                    !CellHasError(block, c) && AssembleCell(input, *work.Light, block, c,
                                                            chunk.CellStart[first + c],
                                                            work.FirstRecord[first + c]);
        }
    }
}

}  // namespace

namespace {

// The walk until state.End is set or the grid is done.
void WalkChunks(const WalkInput& input, SurfaceMesh& mesh, WalkBuffers& buffers,
                EvaluationWorker& worker, walk::WalkState& state) {
    const int32_t& skipped = state.Skipped;
    const walk::EvaluateCompiled oneAtATime{&input, &state.Failure};
    const ShadeLight light = ShadeLightOf(input.LightDir, input.LightBothSides);
    Cursor cursor{input.R.Min, input.S.Min, 0, 0};
    PlanMemory& memory = buffers.Plan;
    memory.RKnown = false;
    memory.SRecorded = 0;
    memory.SCells = 0;
    memory.SUnusable = false;
    int64_t columnCell = 0;  // where the cell at cursor stands in its column; -1 not known
    Chunk* current = &buffers.Chunks[0];
    Chunk* next = &buffers.Chunks[1];
    ChunkPlan plan;
    bool planned = false;  // current holds the plan from cursor
    for (;;) {
        if (input.Observer != nullptr && input.Observer->StopRequested()) {
            state.End = WalkEnd::Stopped;
            return;
        }
        // The cells walked so far, records and cells left out, against the mesh's capacity.
        const int32_t walked = mesh.PatchCount + skipped;
        if (!planned) plan = PlanChunk(input, walked, cursor, columnCell, memory, *current);
        SurfacePatch* const chunkRecords = mesh.PatchList + mesh.PatchCount;
        ChunkPlan nextPlan;
        bool nextPlanned = false;
        if (plan.Evaluated > 0) {
            ChunkWork work;
            work.Input = &input;
            work.Light = &light;
            work.Chunk = current;
            work.FirstRecord = chunkRecords;
            work.Cells = plan.Evaluated;
            worker.Offer(DoChunkWork, &work);
            // While the other threads start on this chunk, the next one's positions are
            // planned from where this one's plan ends, every cell of this one walked (as a
            // record or left out); the calling thread then joins the work.
            if (!plan.WalkEnds && !plan.LastNeedsReplay) {
                nextPlan = PlanChunk(input, walked + static_cast<int32_t>(plan.Cells),
                                     current->CellStart[plan.Cells], plan.NextColumnCell, memory,
                                     *next);
                nextPlanned = true;
            }
            worker.RunHere(DoChunkWork, &work);
            worker.Settle();
        }

        const Chunk& chunk = *current;
        for (std::size_t cell = 0; cell < plan.Cells; ++cell) {
            const bool last = cell + 1 == plan.Cells;
            if (cell >= plan.Evaluated || !chunk.CellFilled[cell]) {
                // Walked again from where it began: the same failure arises at the same
                // point, or, should the cell pass after all, the walk goes on from where
                // it leaves the cursor, which is where the plan says the next cell begins.
                cursor = chunk.CellStart[cell];
                switch (walk::WalkOneCell(input, light, mesh, cursor, state, oneAtATime)) {
                    case walk::CellOutcome::Failed: return;
                    case walk::CellOutcome::Ended: return;
                    case walk::CellOutcome::Next: break;
                }
                if (last && plan.LastNeedsReplay) break;  // the next chunk plans on from here
                continue;
            }
            // Cells left out before this one leave its record further up than the next free
            // place; it moves down there.
            SurfacePatch& filled = chunkRecords[cell];
            if (&filled != &mesh.PatchList[mesh.PatchCount]) mesh.PatchList[mesh.PatchCount] = filled;
            if (input.Places != nullptr)
                input.Places[mesh.PatchCount] = CellPlace{chunk.CellStart[cell].R, chunk.CellStart[cell].S};
            ++mesh.PatchCount;
            walk::ShowProgress(input, mesh);
            cursor = chunk.CellStart[cell + 1];
            if (last && plan.WalkEnds) return;
        }
        // The next chunk's plan holds where it was made from where this chunk ends.
        planned = nextPlanned && SameCursor(cursor, next->CellStart[0]);
        if (planned) {
            plan = nextPlan;
            std::swap(current, next);
        }
        // A chunk planned from where a cell walked again left the cursor does not know its
        // place in the column; its cells make every move of s until the next column.
        columnCell = -1;
    }
}

}  // namespace

WalkOutcome WalkSurface(const WalkInput& input, SurfaceMesh& mesh, WalkBuffers& buffers,
                        EvaluationWorker& worker) {
    return walk::Outcome([&](walk::WalkState& state) {
        WalkChunks(input, mesh, buffers, worker, state);
    });
}

}  // namespace app
