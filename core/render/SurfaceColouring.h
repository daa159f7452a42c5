#pragma once
// The colourings other than the texture, and the cells the mesh lines run along. Both work
// on the records of a finished walk, with each record's place on the grid (the walk's
// CellPlace), before the painter shades and paints them: the colours go where the texels
// were, so the light shades them exactly as it shades texels.
#include <cstdint>
#include <memory>

#include "core/render/ColourMap.h"
#include "core/render/Scene.h"
#include "core/render/SurfaceMesh.h"
#include "core/render/Walk.h"
#include "core/expression/Expression.h"
#include "platform/base/LargePages.h"

namespace app {

// A colour value at each corner of a record, P0 to P3.
struct CornerValues {
    double At[4];
};

// Storage for the colouring of the largest grid, reserved once and reused: nothing is
// allocated while a render colours its records. Pages are touched only when used.
// Places, edges and line colours are indexed by the record's index in the whole scene's
// mesh (a surface's walk writes places from its own first record on, with room for
// MaxPatches beyond the scene's last record); the corner values are one surface's at a time.
struct ColouringBuffers {
    platform::ZeroedArray<CellPlace> Places{MaxSceneRecords + MaxPatches + 1};
    platform::ZeroedArray<CornerValues> Values{MaxPatches + 1};
    platform::ZeroedArray<uint8_t> Edges{MaxSceneRecords + 1};
    platform::ZeroedArray<TexelColour> LineColours{MaxSceneRecords + 1};
    ColourTable Table;
    graph3d::BlockEvaluator Evaluator;
    graph3d::PostfixProgram Program;  // the compiled c(r, s)
};

// What the colouring of a render reads besides the records.
struct ColouringInput {
    const Colouring* Colours = nullptr;
    const graph3d::PostfixProgram* Program = nullptr;  // c(r, s), with ColourValue::Expression
    graph3d::Variables Vars;  // the variables other than r and s
    ParamRange R;
    ParamRange S;
    // A corner where c(r, s) has no value gets the map's first colour instead of failing.
    bool SkipUndefined = false;
};

struct ColouringOutcome {
    // Where c(r, s) failed: the language's error or the floating-point fault, and the
    // corner's parameters. kNoError when every corner has a value.
    graph3d::ExprError Error = graph3d::kNoError;
    double R = 0;
    double S = 0;
    // The values mapped to the map's two ends, with ColourSource::Map.
    bool HasRange = false;
    double RangeMin = 0;
    double RangeMax = 0;
};

// Gives records 1..count the colours of input's colouring in place of their texels:
// nothing for the texture, one colour for a solid colouring; for a map, each corner's value
// (z at the corner; r or s at the corner; or c(r, s) there) over the range (the given one,
// or the least and greatest value at the corners) to a place from 0 to 1 on the map.
// places holds each record's place on the grid. On a failure of c the records keep
// what they had.
ColouringOutcome ColourRecords(SurfacePatch* records, int32_t count, const CellPlace* places,
                               const ColouringInput& input, ColouringBuffers& buffers);

// The edges of a cell along which mesh lines run, as bits of MeshEdges: the side of
// constant r at P0 (P0 to P1), the side of constant r at P3 (P3 to P2), the side of
// constant s at P0 (P0 to P3) and the side of constant s at P1 (P1 to P2).
//
// Where cells are narrower than a pixel, the cells a little beyond a line, painted after
// its own two when nearer the eye, would cover it in places: a line shows as dashes. So the
// cells up to two lines of the grid beyond (for lines at least six cells apart) carry a
// "near" bit as well, and draw their own edge nearest the line in its place where that
// edge lies on the same pixels as the line: where the cell is less than a pixel across
// (DrawMeshLines tells).
enum MeshEdge : uint8_t {
    kEdgeRStart = 1,
    kEdgeREnd = 2,
    kEdgeSStart = 4,
    kEdgeSEnd = 8,
    kEdgeRStartNear = 16,  // a line of r lies one or two cells before P0's side
    kEdgeREndNear = 32,    // a line of r lies one or two cells beyond P3's side
    kEdgeSStartNear = 64,
    kEdgeSEndNear = 128,
};
// For records 1..count, the bits of the edges that lie on every every-th grid line of r
// and of s, counted from the grid's first line (the lines at r = r min and s = s min), and
// of the edges near one.
// A line inside the grid is marked on both cells it borders, so that whichever of the two
// is painted later draws it again over its own fill.
void MarkMeshEdges(const CellPlace* places, int32_t count, const ParamRange& r,
                   const ParamRange& s, int32_t every, uint8_t* edges);

}  // namespace app
