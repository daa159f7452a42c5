#pragma once
// A lighter picture of another view while the user drags: the kept walk's cells taken in
// blocks of stride by stride, each block drawn as one cell whose corners, texels and shades
// are those of the block's outer corners. The corners lie on the surface where the walk put
// them and neighbouring blocks share their edges, so the surface stays closed and the
// texture is sampled at the same places; only the shading across a block is coarser.
#include <cstdint>
#include <vector>

#include "core/render/SurfaceMesh.h"

namespace app {

// One surface's cells in a kept walk: records First + 1 .. First + Rows x Columns, column
// by column of r, Rows cells of s rising in each.
struct PreviewGrid {
    int32_t First = 0;
    int32_t Rows = 0;
    int32_t Columns = 0;
};

// How many records BuildPreviewRecords makes from grids at stride.
int64_t PreviewRecordCount(const std::vector<PreviewGrid>& grids, int32_t stride);

// Writes the blocks of every grid into out[1], out[2], ... (room for
// PreviewRecordCount(grids, stride) + 1 places), block columns in order, each column's
// blocks with s rising, and returns how many. A block at the grid's last column or row is
// as wide as the cells left. The depth key is the block's first cell's.
int32_t BuildPreviewRecords(const SurfacePatch* records, const std::vector<PreviewGrid>& grids,
                            int32_t stride, SurfacePatch* out);

// A drag's preview should take at most this long to draw.
inline constexpr double kPreviewBudgetMs = 20;
// Walks of fewer records than this are drawn exactly while dragging: they keep up anyway.
inline constexpr int32_t kPreviewLeastRecords = 20000;
// Records a preview is first sized for, before any has been timed.
inline constexpr int32_t kPreviewRecords = 40000;
inline constexpr int32_t kMostPreviewStride = 8;

// The stride for the next picture of a drag over a walk of walkRecords records: 1 (the
// exact picture) for a small walk; else, with no timed picture yet (lastMs not above 0),
// the smallest stride that brings the records down to kPreviewRecords; with one, the
// smallest stride at which the last picture's time (taken at lastStride), scaled by the
// records drawn, fits kPreviewBudgetMs. At most kMostPreviewStride.
int32_t ChoosePreviewStride(int32_t walkRecords, int32_t lastStride, double lastMs);

}  // namespace app
