/*
 * Samples a scene's x, y and z expressions at the corners of an even grid over the r and s limits.
 * SampleSurface checks the grid size and the limits, then compiles the three expressions, and
 * Compile turns a failure into a message with its position. It fills the corners in blocks of the
 * evaluator's largest size, computing each corner's r and s from its index. It stops with an error
 * at the first corner where an expression fails or gives a value that is not finite.
 */
#include "core/solid/SurfaceGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/expression/Expression.h"
#include "platform/base/Error.h"

namespace app::solid {

namespace {

// Numbers in messages: short, and exact enough to find the place again.
std::string Short(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

void Compile(const std::string& text, const char* name, graph3d::PostfixProgram& program) {
    graph3d::ErrorText error;
    // The text is compiled without blanks but explained as typed, so the position reported counts
    // the user's own characters.
    CompileExpression(graph3d::RemoveBlanks(text), program, error);
    if (error.Empty()) return;
    const graph3d::CompileProblem problem = graph3d::ExplainCompileError(text);
    std::string message = std::string(name) + ": ";
    if (problem.Position > 0) message += "at character " + std::to_string(problem.Position) + ", ";
    throw platform::Error(message + problem.Explanation);
}

}  // namespace

SurfaceGrid SampleSurface(const Scene& scene, int32_t columns, int32_t rows) {
    // 0 takes the texture window's size; the check below applies after that, so a negative count
    // is refused.
    if (columns == 0) columns = scene.TextureWidth;
    if (rows == 0) rows = scene.TextureHeight;
    if (columns < 1 || rows < 1 || columns > kMaxGridCells || rows > kMaxGridCells)
        throw platform::Error("The grid must have 1 to " + std::to_string(kMaxGridCells) +
                              " cells along r and along s");
    for (double limit : {scene.RMin, scene.RMax, scene.SMin, scene.SMax})
        if (!std::isfinite(limit)) throw platform::Error("The limits of r and s must be numbers");
    // Reversed limits, with the minimum above the maximum, pass: only equal ones leave no area.
    if (scene.RMin == scene.RMax) throw platform::Error("The limits of r are equal: the surface has no area");
    if (scene.SMin == scene.SMax) throw platform::Error("The limits of s are equal: the surface has no area");

    graph3d::PostfixProgram programX, programY, programZ;
    Compile(scene.X, "x(r, s)", programX);
    Compile(scene.Y, "y(r, s)", programY);
    Compile(scene.Z, "z(r, s)", programZ);

    SurfaceGrid grid;
    grid.Columns = columns;
    grid.Rows = rows;
    grid.RMin = scene.RMin;
    grid.RMax = scene.RMax;
    grid.SMin = scene.SMin;
    grid.SMax = scene.SMax;
    // There is one more corner than cells each way, so 2 by 3 cells give 3 x 4 = 12 corners.
    const size_t count = static_cast<size_t>(columns + 1) * static_cast<size_t>(rows + 1);
    grid.Points.resize(count);

    graph3d::Variables vars;
    vars.T = scene.T;
    graph3d::BlockEvaluator evaluator;
    constexpr size_t kBlock = graph3d::BlockEvaluator::kMaxBlock;
    double r[kBlock], s[kBlock], x[kBlock], y[kBlock], z[kBlock];
    graph3d::ExprError errors[3][kBlock];
    const graph3d::BlockEvaluator::Output outputs[3] = {
        {&programX, x, errors[0]}, {&programY, y, errors[1]}, {&programZ, z, errors[2]}};
    static const char* const kNames[3] = {"x(r, s)", "y(r, s)", "z(r, s)"};
    // The last corner is set to the limit itself, so that rounding never leaves it short.
    auto rAt = [&](int32_t i) { return i == columns ? grid.RMax : grid.R(i); };
    auto sAt = [&](int32_t j) { return j == rows ? grid.SMax : grid.S(j); };
    for (size_t first = 0; first < count; first += kBlock) {
        const size_t n = std::min(kBlock, count - first);
        for (size_t k = 0; k < n; ++k) {
            const size_t index = first + k;
            // Corners go column by column, as in Index(i, j): with rows = 3, index 5 is i = 5 / 4
            // = 1 and j = 5 % 4 = 1.
            r[k] = rAt(static_cast<int32_t>(index / static_cast<size_t>(rows + 1)));
            s[k] = sAt(static_cast<int32_t>(index % static_cast<size_t>(rows + 1)));
        }
        // One pass computes all three expressions for the n corners, with T taken from the scene.
        evaluator.EvaluateAll(outputs, 3, vars, r, s, n);
        for (size_t k = 0; k < n; ++k) {
            // A value that is not finite but has no error is reported as a float overflow.
            for (int axis = 0; axis < 3; ++axis)
                if (errors[axis][k] != graph3d::kNoError || !std::isfinite(outputs[axis].Values[k]))
                    throw platform::Error(std::string(kNames[axis]) + " has no value at r = " + Short(r[k]) +
                                          ", s = " + Short(s[k]) + ": " +
                                          graph3d::ExplanationOf(errors[axis][k] != graph3d::kNoError
                                                                     ? errors[axis][k]
                                                                     : graph3d::kFloatOverflow));
            grid.Points[first + k] = {x[k], y[k], z[k]};
        }
    }
    return grid;
}

}  // namespace app::solid
