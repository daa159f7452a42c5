/*
 * Sizes and builds the coarse drag preview and picks its stride. PreviewRecordCount predicts how
 * many blocks BuildPreviewRecords writes, so the caller can check room in out before building.
 * ChoosePreviewStride picks the stride both take, from the walk's size and the last preview's
 * time. A stride below 1 is raised to 1 in the first two.
 */
#include "core/render/ViewPreview.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

int64_t PreviewBlocksAcross(int32_t cells, int32_t stride) {
    // Ceiling division in 64 bits: 10 cells at stride 4 give 3 blocks, of 4, 4 and 2 cells.
    return cells <= 0 ? 0 : (static_cast<int64_t>(cells) + stride - 1) / stride;
}

}  // namespace

int64_t PreviewRecordCount(const std::vector<PreviewGrid>& grids, int32_t stride) {
    stride = std::max(stride, 1);
    int64_t count = 0;
    for (const PreviewGrid& grid : grids) count += PreviewBlocksAcross(grid.Columns, stride) * PreviewBlocksAcross(grid.Rows, stride);
    return count;
}

int32_t BuildPreviewRecords(const SurfacePatch* records, const std::vector<PreviewGrid>& grids,
                            int32_t stride, SurfacePatch* out) {
    stride = std::max(stride, 1);
    int32_t count = 0;
    for (const PreviewGrid& grid : grids) {
        auto cell = [&](int32_t column, int32_t row) -> const SurfacePatch& {
            // Column-major with one record skipped at First: with Rows 5, column 2, row 3 reads
            // record First + 14.
            return records[grid.First + column * grid.Rows + row + 1];
        };
        for (int32_t c0 = 0; c0 < grid.Columns; c0 += stride) {
            // The last block is clipped to the grid: with Columns 10, stride 4 and c0 at 8, c1 is
            // 9, a two-cell block.
            const int32_t c1 = std::min(c0 + stride, grid.Columns) - 1;
            for (int32_t j0 = 0; j0 < grid.Rows; j0 += stride) {
                const int32_t j1 = std::min(j0 + stride, grid.Rows) - 1;
                // P0 at the block's (r, s), P1 at its far s, P2 at both far ends, P3 at its
                // far r: the corners of the cells at the block's four corners.
                const SurfacePatch& near = cell(c0, j0);
                const SurfacePatch& upS = cell(c0, j1);
                const SurfacePatch& far = cell(c1, j1);
                const SurfacePatch& upR = cell(c1, j0);
                // The pre-increment leaves out[0] untouched and makes count the number of blocks
                // written.
                SurfacePatch& block = out[++count];
                block.P0 = near.P0;
                block.Texel0 = near.Texel0;
                block.Shade0 = near.Shade0;
                block.P1 = upS.P1;
                block.Texel1 = upS.Texel1;
                block.Shade1 = upS.Shade1;
                block.P2 = far.P2;
                block.Texel2 = far.Texel2;
                block.Shade2 = far.Shade2;
                block.P3 = upR.P3;
                block.Texel3 = upR.Texel3;
                block.Shade3 = upR.Shade3;
                block.DepthKey = near.DepthKey;
            }
        }
    }
    return count;
}

int32_t ChoosePreviewStride(int32_t walkRecords, int32_t lastStride, double lastMs) {
    if (walkRecords < kPreviewLeastRecords) return 1;
    // The negated test also treats a NaN time as untimed. Example: 432000 records give a ratio of
    // 10.8, whose square root 3.29 rounds up to stride 4.
    if (!(lastMs > 0) || lastStride < 1) {
        const double ratio = static_cast<double>(walkRecords) / kPreviewRecords;
        return std::clamp(static_cast<int32_t>(std::ceil(std::sqrt(ratio))), 1, kMostPreviewStride);
    }
    // The time of a picture goes with the records drawn, which go with 1 / stride^2.
    for (int32_t stride = 1; stride < kMostPreviewStride; ++stride) {
        const double scale = static_cast<double>(lastStride) / stride;
        if (lastMs * scale * scale <= kPreviewBudgetMs) return stride;
    }
    return kMostPreviewStride;
}

}  // namespace app
