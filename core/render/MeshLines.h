#pragma once
// The mesh lines of one cell, drawn right after the cell's two triangles so that the cells
// painted later (nearer the eye) cover them as they cover the cell. Every mesh line of a
// picture is drawn here.
#include <cstdint>

#include "core/render/SurfaceColouring.h"
#include "core/render/SurfaceMesh.h"
#include "core/raster/LineWalk.h"
#include "core/raster/Raster.h"
#include "platform/base/Bitmap24.h"

namespace app {

// The lines along the edges named by edges (MeshEdge bits) of the cell with corner pixels
// p0..p3, in colour, only in the share's columns. A line is drawn only when both its ends
// lie inside the picture, as the triangles are.
inline void DrawMeshLines(platform::Bitmap24& picture, graph3d::PixelPoint p0,
                          graph3d::PixelPoint p1, graph3d::PixelPoint p2, graph3d::PixelPoint p3,
                          uint8_t edges, TexelColour colour, graph3d::ColumnShare share) {
    if (edges == 0) return;
    const int32_t width = picture.Width();
    const int32_t height = picture.Height();
    auto inside = [&](graph3d::PixelPoint p) {
        return p.X >= 0 && p.X < width && p.Y >= 0 && p.Y < height;
    };
    auto line = [&](graph3d::PixelPoint a, graph3d::PixelPoint b) {
        if (!inside(a) || !inside(b)) return;
        graph3d::lines::WalkBetween(a, b, [&](int32_t x, int32_t y) {
            if (!share.Owns(x)) return;
            uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<size_t>(x);
            pixel[0] = colour.Blue;
            pixel[1] = colour.Green;
            pixel[2] = colour.Red;
        });
    };
    // A cell at most a pixel across r (its sides of constant r on the same or the next
    // pixels) draws its near edges too; likewise across s.
    auto near = [](graph3d::PixelPoint a, graph3d::PixelPoint b) {
        return a.X - b.X <= 1 && b.X - a.X <= 1 && a.Y - b.Y <= 1 && b.Y - a.Y <= 1;
    };
    const bool thinInR = near(p0, p3) && near(p1, p2);
    const bool thinInS = near(p0, p1) && near(p3, p2);
    if ((edges & kEdgeRStart) || (thinInR && (edges & kEdgeRStartNear))) line(p0, p1);
    if ((edges & kEdgeREnd) || (thinInR && (edges & kEdgeREndNear))) line(p3, p2);
    if ((edges & kEdgeSStart) || (thinInS && (edges & kEdgeSStartNear))) line(p0, p3);
    if ((edges & kEdgeSEnd) || (thinInS && (edges & kEdgeSEndNear))) line(p1, p2);
}

}  // namespace app
