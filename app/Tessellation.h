#pragma once
// The sampling walk of the Start command: the surface is cut into one cell per texture
// pixel, and every cell is stored with its four corners, the texture colour and a shade
// factor at each corner, and the key the painter pass sorts by.
#include <cstdint>

#include "graph3d/Draw3D.h"
#include "graph3d/Expression.h"
#include "platform/Bitmap24.h"

namespace platform {
class Gauge;
}

namespace app {

// One texture colour, unshaded.
struct TexelColour {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const TexelColour&) const = default;
};

// One surface cell. The corners go round it: P0 at (r, s), P1 at (r, s + ds),
// P2 at (r + dr, s + ds), P3 at (r + dr, s).
struct SurfacePatch {
    graph3d::Point3 P0;
    graph3d::Point3 P1;
    graph3d::Point3 P2;
    graph3d::Point3 P3;
    TexelColour Texel0;
    TexelColour Texel1;
    TexelColour Texel2;
    TexelColour Texel3;
    float Shade0 = 0;
    float Shade1 = 0;
    float Shade2 = 0;
    float Shade3 = 0;
    float DepthKey = 0;
};

// The largest grid a Start can hold: 720 by 600 texture pixels over the default ranges.
inline constexpr int32_t MaxPatches = 432000;

// The cells of the last Start, indexes 1 to PatchCount - 1 (index 0 is unused). Static
// storage, filled in place, so the walk never allocates.
extern SurfacePatch PatchList[MaxPatches + 1];
// Index of the next record to fill.
extern int32_t PatchCount;
// Texture column and row under the current cell's P0.
extern int32_t TexelColumn;
extern int32_t TexelRow;

// The text shown when the walk would need more records than PatchList holds.
extern const char* const kTextTooManyCells;

// Colour of column x, row y of a 24-bit picture. A row or a column outside the picture
// raises platform::Error("Scan line index out of range").
TexelColour GetTexel(const platform::Bitmap24& picture, int32_t x, int32_t y);

// Shade of corner B from its neighbours A and C: 0 when the normal (A - B) x (C - B) has a
// non-negative component along lightDir, rising to 1 where it points straight against it.
float ShadeFactor(graph3d::Point3 A, graph3d::Point3 B, graph3d::Point3 C,
                  graph3d::Point3 lightDir);

// Squared length of the sum eye + p0 (not of the difference), rounded to a float; the order
// of painting, and so the picture, depends on exactly this key.
float DepthKeyOf(graph3d::Point3 eye, graph3d::Point3 p0);

// The step of a parameter over a grid of cells: (max - min) / (cells - 1) in extended
// precision, rounded once. One cell across divides by zero (0 / 0 when max = min too).
double GridStep(double min, double max, int32_t cells);

// The compiled x, y and z programs of one Start.
struct SurfacePrograms {
    graph3d::PostfixProgram X;
    graph3d::PostfixProgram Y;
    graph3d::PostfixProgram Z;
};

// What the walk reads besides the view state.
struct WalkInput {
    const SurfacePrograms* Programs = nullptr;
    const platform::Bitmap24* Texture = nullptr;  // the texture picture
    int32_t Width = 0;                            // W and H: the texture window's image area
    int32_t Height = 0;
    int32_t CellTarget = 0;                       // N = W x H, for the gauge
    platform::Gauge* Progress = nullptr;          // may be null
};

// Walks the grid from ParamR.Min and ParamS.Min with the steps in ParamR.Step and
// ParamS.Step, filling PatchList from PatchCount upward. Every evaluation is checked.
// Returns nullptr when the walk ran to its end, else the text that ended it: the
// evaluator's error text, or kTextTooManyCells before a record past MaxPatches would be
// written. Floating-point faults and texels outside the picture raise platform errors.
// The evaluations of x, y and z are spread over two threads in chunks of cells; the
// positions, the records, the texels read, the gauge and the text or platform error that
// ends the walk are exactly those of WalkSurfaceOneThread.
const char* WalkSurface(graph3d::TDraw3D& view, const WalkInput& input,
                        graph3d::ErrorText& error);

// The same walk with one evaluation at a time on the calling thread: the reference that
// the two-threaded walk must match.
const char* WalkSurfaceOneThread(graph3d::TDraw3D& view, const WalkInput& input,
                                 graph3d::ErrorText& error);

}  // namespace app
