#pragma once
// The steps of the sampling walk, shared by the one-thread walk and the two-thread one:
// the moves of the parameter positions, the one table of what each of a cell's eight
// points contributes to its record, and the passage from one cell to the next. Both walks
// go through exactly these operations, so the positions, and with them the records, are
// the same bit for bit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/render/Walk.h"
#include "platform/base/Error.h"
#include "platform/base/WideFloat.h"

namespace app::walk {

using graph3d::Point3;

// The positions move by these sums alone, each formed in extended precision and stored
// as a 64-bit float, so that rounding accumulates the same way on every run.
// A sum of two 64-bit floats is exact in a wider long double short of an exponent gap of
// 60 bits, so there the sum rounded once is the 64-bit addition.
inline void MoveBy(double& position, double step) {
#if defined(QUORVANE_WIDE_EXTENDED)
    position = platform::Checked(position + step);
    return;
#endif
    position = platform::ToDouble(static_cast<long double>(position) + step);
}
inline void MoveBack(double& position, double step) {
#if defined(QUORVANE_WIDE_EXTENDED)
    position = platform::Checked(position - step);
    return;
#endif
    position = platform::ToDouble(static_cast<long double>(position) - step);
}
inline void MoveTwiceForward(double& position, double step) {
#if defined(QUORVANE_WIDE_EXTENDED)
    position = platform::Checked(2.0 * step + position);
    return;
#endif
    position = platform::ToDouble(2.0L * step + position);
}

// The three moves as a set, for the cell's template below; and a set that leaves its
// position where it is, for making the moves of one parameter alone (the moves of r depend
// on r and its step only, those of s on s and its step).
struct ExtendedMoves {
    static void By(double& position, double step) { MoveBy(position, step); }
    static void Back(double& position, double step) { MoveBack(position, step); }
    static void TwiceForward(double& position, double step) { MoveTwiceForward(position, step); }
};
struct NoMoves {
    static void By(double&, double) {}
    static void Back(double&, double) {}
    static void TwiceForward(double&, double) {}
};

// Where the walk stands before a cell: the parameter positions and the texture column and
// row under the cell's P0 (the column follows r, the row follows s).
struct Cursor {
    double R = 0;
    double S = 0;
    int32_t Column = 0;
    int32_t Row = 0;
};

// The points of one cell in the order the walk evaluates them.
enum CellPoint : int {
    kP0 = 0,
    kAuxA1 = 1,  // r - dr, s
    kAuxB = 2,   // r, s - ds
    kP1 = 3,     // r, s + ds
    kAuxA2 = 4,  // r - dr, s + ds
    kP2 = 5,     // r + dr, s + ds
    kP3 = 6,     // r + dr, s
    kAuxA3 = 7,  // r + dr, s - ds
    kPointsPerCell = 8
};

// What a point contributes once it is known: a corner of the record with the texel under
// it, and the shade factor that the points known by then complete.
struct PointRole {
    int8_t Corner;       // 0 to 3 for P0 to P3; -1 for a neighbour point
    int8_t TexelColumn;  // the corner's texel, as offsets from the cell's column and row
    int8_t TexelRow;
    int8_t Shade;        // 0 to 3 for Shade0 to Shade3, or -1
    int8_t A, B, C;      // ShadeFactor(A, B, C), B the corner shaded
};
inline constexpr PointRole kPointRoles[kPointsPerCell] = {
    /* kP0    */ {0, 0, 0, -1, 0, 0, 0},
    /* kAuxA1 */ {-1, 0, 0, -1, 0, 0, 0},
    /* kAuxB  */ {-1, 0, 0, 0, kAuxA1, kP0, kAuxB},
    /* kP1    */ {1, 0, 1, -1, 0, 0, 0},
    /* kAuxA2 */ {-1, 0, 0, 1, kAuxA2, kP1, kP0},
    /* kP2    */ {2, 1, 1, -1, 0, 0, 0},
    /* kP3    */ {3, 1, 0, 2, kP1, kP2, kP3},
    /* kAuxA3 */ {-1, 0, 0, 3, kP0, kP3, kAuxA3},
};

inline Point3& CornerOf(SurfacePatch& patch, int corner) {
    switch (corner) {
        case 0: return patch.P0;
        case 1: return patch.P1;
        case 2: return patch.P2;
        default: return patch.P3;
    }
}
inline TexelColour& TexelOf(SurfacePatch& patch, int corner) {
    switch (corner) {
        case 0: return patch.Texel0;
        case 1: return patch.Texel1;
        case 2: return patch.Texel2;
        default: return patch.Texel3;
    }
}
inline float& ShadeOf(SurfacePatch& patch, int shade) {
    switch (shade) {
        case 0: return patch.Shade0;
        case 1: return patch.Shade1;
        case 2: return patch.Shade2;
        default: return patch.Shade3;
    }
}

// 0 where the normal has a non-negative component along the light, rising to 1 where it
// points straight against it; the absolute value with both sides lit.
inline float ShadeOfCosine(double cosine, bool bothSides) {
    if (bothSides) return static_cast<float>(std::fabs(cosine));
    if (cosine > 0) cosine = 0;
    return static_cast<float>(-cosine);
}

// The normal (A - B) x (C - B), every value rounded but not checked: a difference or a
// product beyond the range leaves some component of the normal infinite or NaN (an
// infinity or NaN in A - B or C - B meets every other component in the cross product).
inline Point3 RoundedNormalAt(const Point3& A, const Point3& B, const Point3& C) {
    return graph3d::RoundedCross(graph3d::RoundedDifference(B, A),   // A - B
                                 graph3d::RoundedDifference(B, C));  // C - B
}

// The normal (A - B) x (C - B).
inline Point3 NormalAt(const Point3& A, const Point3& B, const Point3& C) {
    Point3 u;
    Point3 v;
    graph3d::VecSub(B, A, u);  // A - B
    graph3d::VecSub(B, C, v);  // C - B
    Point3 normal;
    graph3d::Cross(u, v, normal);
    return normal;
}

// The shade of a corner whose normal is known, as ShadeFactor gives it with the light's
// length known, with the length and the cosine made in 64-bit arithmetic where that
// provably gives the same float; false where it cannot vouch for that (the caller then
// makes them in extended precision).
//
// Why the float is the same: the dot product is formed exactly as in ShadeFactor. There the
// normal's length is the extended sum of squares, its root, rounded to 64 bits: within
// 2^-53 (and a few 2^-64) of the true length. Here the squares, their sums and the root are
// rounded to 64 bits each: within 2.5 * 2^-53. ShadeFactor's cosine q = dot / |normal| /
// |light| rounds twice more in extended precision and once to 64 bits; the quick one q' =
// dot / (|normal| * |light|) rounds twice in 64 bits. So q and q' differ by less than 7
// units in q's last place. The shade is q rounded to a float; where q' lies farther than 64
// units from every point halfway between two floats, q and q' round to the same float. That
// excludes values near the halfway points, tiny or huge values and the length's 1e-25
// threshold; the sum, the product and the quotient stay far inside the range of normal
// numbers, where each rounding is relative.
inline bool QuickShade(const Point3& normal, const ShadeLight& light, float& shade) {
    const double sum = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    if (!(sum >= 0x1p-900 && sum <= 0x1p900)) return false;  // NaN fails too
    const double length = std::sqrt(sum);
    if (length < 1e-25 * (1 + 0x1p-20)) return false;
    if (!(light.Length >= 1e-25 * (1 + 0x1p-20) && light.Length <= 0x1p400)) return false;
    const double cosine = graph3d::Dot(normal, light.Direction) / (length * light.Length);
    const double magnitude = std::fabs(cosine);
    if (magnitude != 0) {
        if (!(magnitude >= 0x1p-120 && magnitude <= 0x1p100)) return false;
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        // The 29 bits below a float's last place; halfway is the top one alone.
        const auto below = static_cast<std::int64_t>(bits & 0x1FFFFFFF);
        if (std::llabs(below - 0x10000000) <= 64) return false;
    }
    shade = ShadeOfCosine(cosine, light.BothSides);
    return true;
}

// The four shades of a cell whose eight points are known: for each, the value and faults
// of ShadeFactor(A, B, C, light) with the light's length known. Raises where one of them
// faults; which one raises first is left open, so a cell that raises here is to be walked
// again one point at a time.
QUORVANE_WIDE_INLINE inline void ShadeCell(const Point3 (&points)[kPointsPerCell], const ShadeLight& light,
                      SurfacePatch& patch) {
    // The normals unchecked: the shading of a normal with a value out of range raises.
    // Made in place, by the point completing each shade: an array first filled with the
    // points' zero defaults costs a string store per cell.
    auto normalOf = [&](int point) {
        const PointRole& role = kPointRoles[point];
        return RoundedNormalAt(points[role.A], points[role.B], points[role.C]);
    };
    const Point3 normal[4] = {normalOf(kAuxB), normalOf(kAuxA2), normalOf(kP3), normalOf(kAuxA3)};
    float shade[4];
    for (int k = 0; k < 4; ++k) {
        if (QuickShade(normal[k], light, shade[k])) [[likely]] continue;
        shade[k] = ShadeOfCosine(graph3d::CosAngle(normal[k], light.Direction, light.Length),
                                 light.BothSides);
    }
    patch.Shade0 = shade[0];
    patch.Shade1 = shade[1];
    patch.Shade2 = shade[2];
    patch.Shade3 = shade[3];
}

// Writes into the record what point contributes, the texel read and the shade computed in
// the table's order, so that a texel outside the picture or a fault in the shading arises
// at the same place in both walks.
inline void ApplyPoint(int point, const Point3 (&points)[kPointsPerCell], SurfacePatch& patch,
                       const WalkInput& input, const ShadeLight& light, const Cursor& cell) {
    const PointRole& role = kPointRoles[point];
    if (role.Corner >= 0) {
        CornerOf(patch, role.Corner) = points[point];
        TexelOf(patch, role.Corner) = GetTexel(*input.Texture, cell.Column + role.TexelColumn,
                                               cell.Row + role.TexelRow);
    }
    if (role.Shade >= 0)
        ShadeOf(patch, role.Shade) =
            ShadeFactor(points[role.A], points[role.B], points[role.C], light);
}

// The moves between the evaluations of one cell. atPoint(point) runs at each point's
// position, in walk order; afterwards r and s stand where the cell leaves them. RMoves and
// SMoves make the moves of r and of s.
template <class RMoves = ExtendedMoves, class SMoves = RMoves, class AtPoint>
inline bool MoveThroughCell(double& r, double& s, double dr, double ds, AtPoint&& atPoint) {
    if (!atPoint(kP0)) return false;
    RMoves::Back(r, dr);
    if (!atPoint(kAuxA1)) return false;
    RMoves::By(r, dr);
    SMoves::Back(s, ds);
    if (!atPoint(kAuxB)) return false;
    SMoves::TwiceForward(s, ds);
    if (!atPoint(kP1)) return false;
    RMoves::Back(r, dr);
    if (!atPoint(kAuxA2)) return false;
    RMoves::TwiceForward(r, dr);
    if (!atPoint(kP2)) return false;
    SMoves::Back(s, ds);
    if (!atPoint(kP3)) return false;
    SMoves::Back(s, ds);
    if (!atPoint(kAuxA3)) return false;
    SMoves::TwiceForward(s, ds);
    return true;
}

// Whether position has not passed the end of its range: max + step >= position, the sum
// formed in extended precision.
inline bool WithinRange(double max, double step, double position) {
#if defined(QUORVANE_WIDE_EXTENDED)
    // The 64-bit sum decides it unless it equals the position (the software long double
    // took about a twentieth of the web page's walk here).
    bool decided = false;
    const bool within = platform::wide::SumAtLeast(max, step, position, decided);
    if (decided) return within;
#endif
    return static_cast<long double>(max) + step >= position;
}

// From the end of a cell's body to the start of the next cell: the texel row, the step
// back in r that the cell's last moves leave undone, and the two loop tests. False when the
// walk is over; cursor then holds the final positions. columnEnded, when given, tells
// whether the next cell starts a new column; rStepBack, when given, is the step back of r
// already made by the caller (the same move from the same r).
inline bool AdvanceAfterCell(const ParamRange& r, const ParamRange& s, int32_t width,
                             int32_t height, Cursor& cursor, bool* columnEnded = nullptr,
                             const double* rStepBack = nullptr) {
    ++cursor.Row;
    if (rStepBack != nullptr)
        cursor.R = *rStepBack;
    else
        MoveBack(cursor.R, r.Step);
    if (cursor.Row >= height - 1) cursor.Row = 0;
    const bool sameColumn = WithinRange(s.Max, s.Step, cursor.S);
    if (columnEnded != nullptr) *columnEnded = !sameColumn;
    if (sameColumn) return true;
    MoveBy(cursor.R, r.Step);
    cursor.Row = 0;
    ++cursor.Column;
    if (cursor.Column >= width - 1) cursor.Column = 0;
    if (!WithinRange(r.Max, r.Step, cursor.R)) return false;
    cursor.S = s.Min;
    cursor.Row = 0;
    return true;
}

// Percentage of N after a record, truncated; a gauge shows values above 100 as 100.
inline void ShowProgress(const WalkInput& input, const SurfaceMesh& mesh) {
    const double share = platform::Divide(static_cast<double>(mesh.PatchCount * 100),
                                          static_cast<double>(input.CellTarget));
    if (input.Observer != nullptr)
        input.Observer->Progress(static_cast<int32_t>(std::trunc(share)));
}

enum class CellOutcome { Next, Ended, Failed };

// What a walk carries from cell to cell besides the records: the evaluator's error, the
// end it came to, the cells left out, and where an evaluation failed.
struct WalkState {
    graph3d::ErrorText Error;
    WalkEnd End = WalkEnd::Finished;
    int32_t Skipped = 0;
    WalkFailure Failure;
};

// Where the cell at cursor leaves r and s once all its moves are made, without evaluating.
inline void MoveOverCell(const WalkInput& input, Cursor& cursor) {
    MoveThroughCell(cursor.R, cursor.S, input.R.Step, input.S.Step, [](int) { return true; });
}

// One cell of the walk, one evaluation at a time, from where cursor stands, and the passage
// to the next cell. evaluatePoint(r, s, point, error) fills point at (r, s) and returns
// false with the error set when an evaluation fails. state.End receives the end of a walk
// that fails here. With input.SkipUndefined a cell whose evaluation fails (error set, or a
// floating-point fault raised by the evaluation) is left out: no record, state.Skipped
// counted, and the walk goes on from where the cell's moves leave it.
template <class EvaluatePoint>
CellOutcome WalkOneCell(const WalkInput& input, const ShadeLight& light, SurfaceMesh& mesh,
                        Cursor& cursor, WalkState& state, EvaluatePoint&& evaluatePoint) {
    graph3d::ErrorText& error = state.Error;
    int32_t& skipped = state.Skipped;
    // A grid that does not end within the mesh stops here, before the write. Cells left out
    // count as cells of the grid: a grid whose cells are all left out while its positions
    // never reach their end (a range too narrow for its values to move) ends here too.
    if (static_cast<int64_t>(mesh.PatchCount) + skipped > MaxPatches) {
        state.End = WalkEnd::TooManyCells;
        return CellOutcome::Failed;
    }
    SurfacePatch& patch = mesh.PatchList[mesh.PatchCount];
    Point3 points[kPointsPerCell];
    double r = cursor.R;
    double s = cursor.S;
    bool evaluationFailed = false;
    const bool complete = MoveThroughCell(r, s, input.R.Step, input.S.Step, [&](int point) {
        if (input.SkipUndefined) {
            try {
                evaluationFailed = !evaluatePoint(r, s, points[point], error);
            } catch (const platform::FloatError&) {
                evaluationFailed = true;
            }
            if (evaluationFailed) return false;
        } else if (!evaluatePoint(r, s, points[point], error)) {
            return false;
        }
        ApplyPoint(point, points, patch, input, light, cursor);
        return true;
    });
    if (!complete && evaluationFailed) {
        ++skipped;
        error.Clear();
        state.Failure = WalkFailure{};
        MoveOverCell(input, cursor);
        return AdvanceAfterCell(input.R, input.S, input.Width, input.Height, cursor)
                   ? CellOutcome::Next
                   : CellOutcome::Ended;
    }
    if (!complete) {
        state.End = WalkEnd::EvaluationFailed;
        return CellOutcome::Failed;
    }
    patch.DepthKey = CellDepthKey(input.Eye, patch.P0);
    if (input.Places != nullptr) input.Places[mesh.PatchCount] = CellPlace{cursor.R, cursor.S};
    ++mesh.PatchCount;
    ShowProgress(input, mesh);

    cursor.R = r;
    cursor.S = s;
    const bool more = AdvanceAfterCell(input.R, input.S, input.Width, input.Height, cursor);
    return more ? CellOutcome::Next : CellOutcome::Ended;
}

// x, y and z of the compiled programs at (r, s), one at a time. False as soon as one of
// the three sets the error; where it failed (or raised) goes to Failure.
struct EvaluateCompiled {
    const WalkInput* Input;
    WalkFailure* Failure;
    bool operator()(double r, double s, Point3& point, graph3d::ErrorText& error) const {
        graph3d::Variables vars = Input->Vars;
        vars.R = r;
        vars.S = s;
        const graph3d::PostfixProgram* programs[3] = {&Input->Programs->X, &Input->Programs->Y,
                                                      &Input->Programs->Z};
        double* coordinates[3] = {&point.x, &point.y, &point.z};
        for (int axis = 0; axis < 3; ++axis) {
            try {
                *coordinates[axis] = graph3d::EvaluateExpression(*programs[axis], vars, error);
            } catch (const platform::FloatError&) {
                NoteFailure(axis, r, s);
                throw;
            }
            if (!error.Empty()) {
                NoteFailure(axis, r, s);
                return false;
            }
        }
        return true;
    }
    void NoteFailure(int axis, double r, double s) const {
        *Failure = WalkFailure{axis, r, s};
    }
};

// Runs a walk (walkCells(state), which returns once state.End is set or the grid is done)
// and gives its outcome, a platform error it raises included.
template <class WalkCells>
WalkOutcome Outcome(WalkCells&& walkCells) {
    WalkState state;
    WalkOutcome outcome;
    try {
        walkCells(state);
        outcome.End = state.End;
    } catch (const platform::FloatError& e) {
        outcome.End = WalkEnd::Faulted;
        outcome.FaultText = e.what();
        outcome.FloatFault = true;
    } catch (const platform::Error& e) {
        outcome.End = WalkEnd::Faulted;
        outcome.FaultText = e.what();
    }
    if (outcome.End == WalkEnd::EvaluationFailed) outcome.Code = state.Error.Code();
    outcome.Failure = state.Failure;
    outcome.Skipped = state.Skipped;
    return outcome;
}

}  // namespace app::walk
