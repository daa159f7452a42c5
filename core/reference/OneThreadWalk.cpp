/*
 * Walks the surface one cell at a time on the calling thread: one cursor, walk state and shading
 * light are carried from cell to cell until WalkOneCell reports anything but Next.
 */
#include "core/reference/OneThreadWalk.h"

#include "core/render/WalkCell.h"

namespace app {

WalkOutcome WalkSurfaceOneThread(const WalkInput& input, SurfaceMesh& mesh) {
    return walk::Outcome([&](walk::WalkState& state) {
        const walk::EvaluateCompiled evaluate{&input, &state.Failure};
        const ShadeLight light = ShadeLightOf(input.LightDir, input.LightBothSides);
        walk::Cursor cursor{input.R.Min, input.S.Min, 0, 0};
        while (walk::WalkOneCell(input, light, mesh, cursor, state, evaluate) ==
               walk::CellOutcome::Next) {
        }
    });
}

}  // namespace app
