#pragma once
// The sampling walk: the surface is cut into one cell per texture pixel, and every cell is
// stored in the mesh with its four corners, the texture colour and a shade factor at each
// corner, and its depth key.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/render/RenderObserver.h"
#include "core/render/SurfaceMesh.h"
#include "core/expression/Expression.h"
#include "core/raster/Vec3.h"
#include "platform/base/Bitmap24.h"

namespace app {

class EvaluationWorker;

// The text shown when the walk would need more records than the mesh holds.
inline constexpr char kTextTooManyCells[] =
    "The texture window is too large: the surface would need more than 432000 cells";

// Colour of column x, row y of a 24-bit picture. A row or a column outside the picture
// raises platform::Error("Scan line index out of range").
TexelColour GetTexel(const platform::Bitmap24& picture, int32_t x, int32_t y);
// The same, inline, written straight into out: the walk reads four texels per cell.
inline void ReadTexel(const platform::Bitmap24& picture, int32_t x, int32_t y, TexelColour& out) {
    const uint8_t* row = picture.ScanLine(y);
    // The row access checks y; the column is checked here so that a picture narrower than
    // the texture window fails the same way instead of reading past the row.
    if (x < 0 || x >= picture.Width()) [[unlikely]] platform::Bitmap24::RaiseScanLineError();
    const uint8_t* pixel = row + 3 * static_cast<size_t>(x);
    out.Red = pixel[2];
    out.Green = pixel[1];
    out.Blue = pixel[0];
}

// Shade of corner B from its neighbours A and C: 0 when the normal (A - B) x (C - B) has a
// non-negative component along lightDir, rising to 1 where it points straight against it.
// With bothSides the side facing away from the light is lit as the side facing it: the
// shade is the cosine's absolute value.
float ShadeFactor(graph3d::Point3 A, graph3d::Point3 B, graph3d::Point3 C,
                  graph3d::Point3 lightDir, bool bothSides = false);

// The light as the walk shades with it: the direction, and its length worked out once
// (every shade divides by it) unless working it out faults; then each shade works it out
// again and faults where it always did.
struct ShadeLight {
    graph3d::Point3 Direction;
    double Length = 0;
    bool LengthKnown = false;
    bool BothSides = false;
};
ShadeLight ShadeLightOf(graph3d::Point3 lightDir, bool bothSides);
// ShadeFactor(A, B, C, light.Direction, light.BothSides), the same value and faults.
float ShadeFactor(graph3d::Point3 A, graph3d::Point3 B, graph3d::Point3 C,
                  const ShadeLight& light);

// Squared length of the sum eye + p0 (not of the difference), rounded to a float; the order
// of painting, and so the picture, depends on exactly this key.
float DepthKeyOf(graph3d::Point3 eye, graph3d::Point3 p0);
// The same key, its usual path inline where the paired arithmetic stands for long double
// (WideFloat.h): the walk asks it for every cell inside a try.
QUORVANE_WIDE_INLINE inline float CellDepthKey(graph3d::Point3 eye, graph3d::Point3 p0) {
#if defined(QUORVANE_WIDE_EXTENDED)
    if (float key; platform::wide::SumOfSquaredSums(eye.x, p0.x, eye.y, p0.y, eye.z, p0.z, key) &&
                   std::isfinite(key))
        return key;
#endif
    return DepthKeyOf(eye, p0);
}

// The step of a parameter over a grid of cells: (max - min) / (cells - 1) in extended
// precision, rounded once. One cell across divides by zero (0 / 0 when max = min too).
double GridStep(double min, double max, int32_t cells);

// The compiled x, y and z programs of one render.
struct SurfacePrograms {
    graph3d::PostfixProgram X;
    graph3d::PostfixProgram Y;
    graph3d::PostfixProgram Z;
};

// A parameter's range and the step of the grid over it.
struct ParamRange {
    double Min = 0;
    double Max = 0;
    double Step = 0;
};

// How many cells the walk over r and s with a texture window of width by height pixels
// goes through, found by the walk's own moves alone (nothing evaluated, nothing written):
// at most limit + 1, so a grid past the mesh's capacity is known before it is walked. The
// count follows from the steps alone; width and height name the grid for the reader.
// -1 when a move faults; the walk then meets the same fault, or an earlier error, itself.
int64_t CountGridCells(const ParamRange& r, const ParamRange& s, int32_t width, int32_t height,
                       int64_t limit);

// How many cells each column of that walk holds (every column starts at s's minimum and
// moves s by the same sums, so every column holds as many): at most limit + 1; -1 when a
// move faults.
int64_t CountGridRows(const ParamRange& s, int64_t limit);

// Where an evaluation of the walk failed: which expression (0, 1, 2 for x, y, z; -1 when
// none failed) and at which parameters.
struct WalkFailure {
    int Axis = -1;
    double R = 0;
    double S = 0;
};

// Everything the walk reads.
struct WalkInput {
    const SurfacePrograms* Programs = nullptr;
    const platform::Bitmap24* Texture = nullptr;  // the texture picture
    int32_t Width = 0;                            // W and H: the texture window's image area
    int32_t Height = 0;
    int32_t CellTarget = 0;                       // N = W x H, for the gauge
    ParamRange R;
    ParamRange S;
    graph3d::Point3 Eye;
    graph3d::Point3 LightDir;
    graph3d::Variables Vars;            // the variables other than r and s
    RenderObserver* Observer = nullptr;  // may be null
    bool LightBothSides = false;         // shade both sides of the surface alike
    // Leave out a cell whose evaluation fails (a language error or a floating-point fault
    // in x, y or z) instead of ending the walk; the cells left out are counted.
    bool SkipUndefined = false;
    // Receives each record's place on the grid at the record's index (room for MaxPatches
    // + 1); may be null. Only the colourings and the mesh lines read it.
    CellPlace* Places = nullptr;
};

// The two-thread walk's scratch buffers, reserved once by the caller and reused.
struct WalkBuffers;
struct WalkBuffersDeleter {
    void operator()(WalkBuffers* buffers) const;
};
std::unique_ptr<WalkBuffers, WalkBuffersDeleter> MakeWalkBuffers();

// How a walk ended.
enum class WalkEnd {
    Finished,          // every cell of the grid walked
    Stopped,           // the observer asked to stop: no error
    EvaluationFailed,  // x, y or z could not be evaluated: Code says why, Failure where
    TooManyCells,      // a record past MaxPatches would have been written or, counting the
                       // cells left out too, a cell past MaxPatches walked
    Faulted,           // a platform error: a floating-point fault, a texel outside the picture
};

// Everything a walk tells besides its records: how it ended, and the cells left out.
struct WalkOutcome {
    WalkEnd End = WalkEnd::Finished;
    graph3d::ExprError Code = graph3d::kNoError;  // with EvaluationFailed
    // With Faulted: the platform error's text, and whether it was a floating-point fault.
    std::string FaultText;
    bool FloatFault = false;
    // Where the evaluation that ended the walk failed (with EvaluationFailed, and with a
    // floating-point fault raised in an evaluation); Axis -1 where none did.
    WalkFailure Failure;
    int32_t Skipped = 0;  // cells left out as undefined (SkipUndefined)

    bool Ended() const { return End == WalkEnd::Finished; }
    // The text of an error that ended the walk: the evaluator's text, kTextTooManyCells or
    // the platform error's; empty for an end or a stop.
    std::string ErrorText() const;
};

// Walks the grid from R.Min and S.Min, filling mesh.PatchList from mesh.PatchCount upward.
// The evaluations of x, y and z are spread over the calling thread and worker in chunks of
// cells; the positions, the records, the texels read, the progress and the outcome are
// exactly those of the one-thread walk of the reference library (OneThreadWalk.h). Before
// every chunk the observer may stop the walk.
WalkOutcome WalkSurface(const WalkInput& input, SurfaceMesh& mesh, WalkBuffers& buffers,
                        EvaluationWorker& worker);

}  // namespace app
