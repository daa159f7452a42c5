#pragma once
// The records of a walked surface: one SurfacePatch per grid cell, with its four corners,
// the texture colour and a shade factor at each corner, and the key the painter sorts by.
#include <cstdint>

#include "core/raster/Vec3.h"
#include "platform/base/LargePages.h"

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

// Where a record's cell lies on the grid: r and s at its corner P0, as the walk's moves
// reached them.
struct CellPlace {
    double R = 0;
    double S = 0;
};

// The largest grid a render can hold: 720 by 600 texture pixels over the default ranges.
inline constexpr int32_t MaxPatches = 432000;
// The most records a scene of several surfaces holds together, each surface within
// MaxPatches: four surfaces of the default grid fit with room to spare.
inline constexpr int32_t MaxSceneRecords = 2 * MaxPatches;

// Storage for the records of a scene, reserved once and reused by every render, so that a
// render allocates nothing in the walk, the sort or the paint. The memory comes zeroed
// from the system, in large pages where it allows, and a page is touched only when a
// record on it is first written.
class SurfaceMesh {
    // First, so that it exists when PatchList is set from it. A scene's surfaces are walked
    // one after another, each from where the one before ended and each allowed MaxPatches
    // records, so the storage holds the last surface's room beyond MaxSceneRecords.
    platform::ZeroedArray<SurfacePatch> storage_{MaxSceneRecords + MaxPatches + 1};

public:
    SurfaceMesh() : PatchList(storage_.Data()) {}

    // Records 1 to PatchCount - 1 make up the surface; index 0 is unused. A render
    // overwrites records from 1 upward and leaves higher ones as they were.
    SurfacePatch* PatchList = nullptr;
    // Index of the next record to fill.
    int32_t PatchCount = 1;

    int32_t Records() const { return PatchCount - 1; }
};

}  // namespace app
