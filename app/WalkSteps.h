#pragma once
// The steps of the sampling walk, shared by the one-threaded walk and the two-threaded one:
// the moves of the parameter positions, the order of the eight points of a cell, and the
// passage from one cell to the next. Both walks go through exactly these operations, so
// the positions, and with them the records, are the same bit for bit.
#include <cmath>
#include <cstdint>

#include "app/Tessellation.h"
#include "platform/Error.h"
#include "platform/Ui.h"

namespace app::walk {

// The positions move by these sums alone, each formed in extended precision and stored
// as a 64-bit float, so that rounding accumulates the same way on every run.
inline void MoveBy(double& position, double step) {
    position = platform::ToDouble(static_cast<long double>(position) + step);
}
inline void MoveBack(double& position, double step) {
    position = platform::ToDouble(static_cast<long double>(position) - step);
}
inline void MoveTwiceForward(double& position, double step) {
    position = platform::ToDouble(2.0L * step + position);
}

// Where the walk stands before a cell: the parameter positions and the texel counters.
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

// The moves between the evaluations of one cell. before(point) runs at each point's
// position, in walk order; afterwards r and s stand where the cell leaves them.
template <class AtPoint>
inline bool MoveThroughCell(double& r, double& s, double dr, double ds, AtPoint&& atPoint) {
    if (!atPoint(kP0)) return false;
    MoveBack(r, dr);
    if (!atPoint(kAuxA1)) return false;
    MoveBy(r, dr);
    MoveBack(s, ds);
    if (!atPoint(kAuxB)) return false;
    MoveTwiceForward(s, ds);
    if (!atPoint(kP1)) return false;
    MoveBack(r, dr);
    if (!atPoint(kAuxA2)) return false;
    MoveTwiceForward(r, dr);
    if (!atPoint(kP2)) return false;
    MoveBack(s, ds);
    if (!atPoint(kP3)) return false;
    MoveBack(s, ds);
    if (!atPoint(kAuxA3)) return false;
    MoveTwiceForward(s, ds);
    return true;
}

// From the end of a cell's body to the start of the next cell: the texel row, the step
// back in r that the cell's last moves leave undone, and the two loop tests. False when the
// walk is over; cursor then holds the final positions.
inline bool AdvanceAfterCell(const graph3d::ParamRange& r, const graph3d::ParamRange& s,
                             int32_t width, int32_t height, Cursor& cursor) {
    ++cursor.Row;
    MoveBack(cursor.R, r.Step);
    if (cursor.Row >= height - 1) cursor.Row = 0;
    if (static_cast<long double>(s.Max) + s.Step >= cursor.S) return true;
    MoveBy(cursor.R, r.Step);
    cursor.Row = 0;
    ++cursor.Column;
    if (cursor.Column >= width - 1) cursor.Column = 0;
    if (!(static_cast<long double>(r.Max) + r.Step >= cursor.R)) return false;
    cursor.S = s.Min;
    cursor.Row = 0;
    return true;
}

// Percentage of N, truncated; the gauge shows values above 100 as 100.
inline void ShowProgress(const WalkInput& input) {
    const double share = platform::Divide(static_cast<double>(PatchCount * 100),
                                          static_cast<double>(input.CellTarget));
    if (input.Progress != nullptr)
        input.Progress->SetProgress(static_cast<int32_t>(std::trunc(share)));
}

// The cursor in the view's positions and the program-wide texel counters.
inline Cursor CursorOf(const graph3d::TDraw3D& view) {
    return Cursor{view.ParamR.Value, view.ParamS.Value, TexelColumn, TexelRow};
}
inline void PlaceCursor(graph3d::TDraw3D& view, const Cursor& cursor) {
    view.ParamR.Value = cursor.R;
    view.ParamS.Value = cursor.S;
    TexelColumn = cursor.Column;
    TexelRow = cursor.Row;
}

enum class CellOutcome { Next, Ended, Failed };

// One cell of the walk, one evaluation at a time, from where the view and the texel
// counters stand, and the passage to the next cell. evaluatePoint(view, point, error) fills
// point at the view's present positions and returns false with a text in error when an
// evaluation fails. failure receives the text that ends the walk.
template <class EvaluatePoint>
CellOutcome WalkOneCell(graph3d::TDraw3D& view, const WalkInput& input,
                        graph3d::ErrorText& error, const char*& failure,
                        EvaluatePoint&& evaluatePoint) {
    // A grid that does not end within PatchList stops here, before the write.
    if (PatchCount > MaxPatches) {
        failure = kTextTooManyCells;
        return CellOutcome::Failed;
    }
    const platform::Bitmap24& texture = *input.Texture;
    SurfacePatch& patch = PatchList[PatchCount];
    const int32_t column = TexelColumn;
    const int32_t row = TexelRow;
    const graph3d::Point3 light = view.LightDir;
    graph3d::Point3* const targets[kPointsPerCell] = {&patch.P0, &view.AuxA, &view.AuxB,
                                                      &patch.P1, &view.AuxA, &patch.P2,
                                                      &patch.P3, &view.AuxA};
    const bool complete = MoveThroughCell(
        view.ParamR.Value, view.ParamS.Value, view.ParamR.Step, view.ParamS.Step,
        [&](int point) {
            if (!evaluatePoint(view, *targets[point], error)) return false;
            switch (point) {
                case kP0: patch.Texel0 = GetTexel(texture, column, row); break;
                case kAuxB:
                    patch.Shade0 = ShadeFactor(view.AuxA, patch.P0, view.AuxB, light);
                    break;
                case kP1: patch.Texel1 = GetTexel(texture, column, row + 1); break;
                case kAuxA2:
                    patch.Shade1 = ShadeFactor(view.AuxA, patch.P1, patch.P0, light);
                    break;
                case kP2: patch.Texel2 = GetTexel(texture, column + 1, row + 1); break;
                case kP3:
                    patch.Texel3 = GetTexel(texture, column + 1, row);
                    patch.Shade2 = ShadeFactor(patch.P1, patch.P2, patch.P3, light);
                    break;
                case kAuxA3:
                    patch.Shade3 = ShadeFactor(patch.P0, patch.P3, view.AuxA, light);
                    break;
                default: break;
            }
            return true;
        });
    if (!complete) {
        failure = error.CStr();
        return CellOutcome::Failed;
    }
    patch.DepthKey = DepthKeyOf(view.Eye, patch.P0);
    ++PatchCount;
    ShowProgress(input);

    Cursor cursor = CursorOf(view);
    const bool more =
        AdvanceAfterCell(view.ParamR, view.ParamS, input.Width, input.Height, cursor);
    PlaceCursor(view, cursor);
    return more ? CellOutcome::Next : CellOutcome::Ended;
}

// The whole walk one evaluation at a time, from ParamR.Min and ParamS.Min.
template <class EvaluatePoint>
const char* WalkSurfaceWith(graph3d::TDraw3D& view, const WalkInput& input,
                            graph3d::ErrorText& error, EvaluatePoint&& evaluatePoint) {
    PlaceCursor(view, Cursor{view.ParamR.Min, view.ParamS.Min, 0, 0});
    const char* failure = nullptr;
    for (;;) {
        switch (WalkOneCell(view, input, error, failure, evaluatePoint)) {
            case CellOutcome::Next: break;
            case CellOutcome::Ended: return nullptr;
            case CellOutcome::Failed: return failure;
        }
    }
}

// x, y and z of the compiled programs at the view's present positions, one at a time.
// False as soon as one of the three leaves an error text.
struct EvaluateCompiled {
    const SurfacePrograms* Programs;
    bool operator()(const graph3d::TDraw3D& view, graph3d::Point3& point,
                    graph3d::ErrorText& error) const {
        point.x = graph3d::EvaluateExpression(Programs->X, view, error);
        if (!error.Empty()) return false;
        point.y = graph3d::EvaluateExpression(Programs->Y, view, error);
        if (!error.Empty()) return false;
        point.z = graph3d::EvaluateExpression(Programs->Z, view, error);
        return error.Empty();
    }
};

}  // namespace app::walk
