#pragma once
// One triangle drawn the plain way, corner by corner: each corner projected centrally onto
// the picture plane, taken to the plane's coordinates, mapped to a pixel, and the three
// pixels filled. The painter pass maps corners ahead and shares them between a cell's two
// triangles; tests compare it with this plain sequence, faults included.
#include <cstdint>

#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "core/raster/Vec3.h"
#include "platform/base/Bitmap24.h"

namespace testsupport {

struct ReferenceCanvas {
    platform::Bitmap24* Picture = nullptr;
    platform::Bitmap24* Scratch = nullptr;  // white, at least the picture's size
    const graph3d::Camera* Camera = nullptr;
    const graph3d::PixelMap* Map = nullptr;
};

// Every projection comes before any pixel mapping, and both before anything is drawn, so a
// fault leaves the picture as it was.
inline void DrawTriangleReference(const ReferenceCanvas& canvas, graph3d::Point3 A,
                                  graph3d::Point3 B, graph3d::Point3 C, uint8_t RA, uint8_t GA,
                                  uint8_t BA, uint8_t RB, uint8_t GB, uint8_t BB, uint8_t RC,
                                  uint8_t GC, uint8_t BC) {
    graph3d::Point3 QA, QB, QC;
    graph3d::CentralProjection(*canvas.Camera, A, QA);
    graph3d::CentralProjection(*canvas.Camera, B, QB);
    graph3d::CentralProjection(*canvas.Camera, C, QC);
    double acrossA, upA, acrossB, upB, acrossC, upC;
    graph3d::ProjectPlane(*canvas.Camera, QA, acrossA, upA);
    graph3d::ProjectPlane(*canvas.Camera, QB, acrossB, upB);
    graph3d::ProjectPlane(*canvas.Camera, QC, acrossC, upC);
    const graph3d::PixelPoint PA{graph3d::PixelX(*canvas.Map, acrossA),
                                 graph3d::PixelY(*canvas.Map, upA)};
    const graph3d::PixelPoint PB{graph3d::PixelX(*canvas.Map, acrossB),
                                 graph3d::PixelY(*canvas.Map, upB)};
    const graph3d::PixelPoint PC{graph3d::PixelX(*canvas.Map, acrossC),
                                 graph3d::PixelY(*canvas.Map, upC)};
    graph3d::FillTriangle(*canvas.Picture, *canvas.Scratch, PA, PB, PC, RA, GA, BA, RB, GB, BB,
                          RC, GC, BC);
}

}  // namespace testsupport
