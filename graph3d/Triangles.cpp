// Gouraud-shaded triangles without edge tables: the outline is drawn as markers into the
// hidden MemoryImage and as shaded edges into Image; each row's span then runs between the
// outermost markers, taking its end colours from the edges already in Image.
#include <algorithm>

#include "graph3d/Draw3D.h"

namespace graph3d {

namespace {

constexpr uint8_t kMarker = 254;  // outline marker, all three channels
constexpr uint8_t kErase = 255;   // the scratch plane's blank colour

inline bool IsMarker(const uint8_t* pixel) {
    return pixel[0] == kMarker && pixel[1] == kMarker && pixel[2] == kMarker;
}

}  // namespace

void TDraw3D::FillTriangle(PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                           uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3,
                           uint8_t B3) {
    const int32_t minX = std::min({P1.X, P2.X, P3.X});
    const int32_t maxX = std::max({P1.X, P2.X, P3.X});
    const int32_t minY = std::min({P1.Y, P2.Y, P3.Y});
    const int32_t maxY = std::max({P1.Y, P2.Y, P3.Y});
    // The triangle must lie whole inside the scratch plane. It must fit the picture as
    // well: the spans read their end colours back from Image.
    if (minX < 0 || minY < 0) return;
    if (maxX >= MemoryImage.Width() || maxY >= MemoryImage.Height()) return;
    if (maxX >= Image.Width() || maxY >= Image.Height()) return;

    MarkLine(P1, P2, kMarker, kMarker, kMarker);
    MarkLine(P2, P3, kMarker, kMarker, kMarker);
    MarkLine(P1, P3, kMarker, kMarker, kMarker);

    // Where edges share pixels the edge drawn later keeps its colour.
    ShadedLine(P1, P2, R1, G1, B1, R2, G2, B2);
    ShadedLine(P2, P3, R2, G2, B2, R3, G3, B3);
    ShadedLine(P1, P3, R1, G1, B1, R3, G3, B3);

    for (int32_t y = minY; y <= maxY; ++y) {
        const uint8_t* markers = MemoryImage.ScanLine(y);
        int32_t left = minX;
        while (left <= maxX && !IsMarker(markers + 3 * static_cast<size_t>(left))) ++left;
        if (left > maxX) continue;
        int32_t right = maxX;
        while (right > left && !IsMarker(markers + 3 * static_cast<size_t>(right))) --right;

        uint8_t leftR, leftG, leftB, rightR, rightG, rightB;
        GetImagePixel(PixelPoint{left, y}, leftR, leftG, leftB);
        GetImagePixel(PixelPoint{right, y}, rightR, rightG, rightB);
        ShadedLine(PixelPoint{left, y}, PixelPoint{right, y}, leftR, leftG, leftB, rightR, rightG,
                   rightB);
    }

    // The same three walks again rewrite every marker pixel.
    MarkLine(P1, P2, kErase, kErase, kErase);
    MarkLine(P2, P3, kErase, kErase, kErase);
    MarkLine(P1, P3, kErase, kErase, kErase);
}

// Projects by ProjectionKind: below 2 the corners are used as they are, 2 central, 3
// spherical; kinds above 3 are never set and leave the corners unprojected too. Every
// fault of the projections or the pixel mapping arises before anything is drawn.
void TDraw3D::DrawTriangle(Point3 A, Point3 B, Point3 C, uint8_t RA, uint8_t GA, uint8_t BA,
                           uint8_t RB, uint8_t GB, uint8_t BB, uint8_t RC, uint8_t GC, uint8_t BC) {
    Point3 QA = A, QB = B, QC = C;
    if (ProjectionKind == 2) {
        CentralProjection(A, QA);
        CentralProjection(B, QB);
        CentralProjection(C, QC);
    } else if (ProjectionKind == 3) {
        SphericalProjection(A, QA);
        SphericalProjection(B, QB);
        SphericalProjection(C, QC);
    }
    double acrossA, upA, acrossB, upB, acrossC, upC;
    ProjectPlane(QA, acrossA, upA);
    ProjectPlane(QB, acrossB, upB);
    ProjectPlane(QC, acrossC, upC);
    const PixelPoint PA{PixelX(acrossA), PixelY(upA)};
    const PixelPoint PB{PixelX(acrossB), PixelY(upB)};
    const PixelPoint PC{PixelX(acrossC), PixelY(upC)};
    FillTriangle(PA, PB, PC, RA, GA, BA, RB, GB, BB, RC, GC, BC);
}

}  // namespace graph3d
