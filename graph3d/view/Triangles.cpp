// Gouraud-shaded triangles without edge tables: the outline is drawn as shaded edges into the
// picture; each row's span then runs between the outermost outline pixels of the row,
// taking its end colours from the edges already in the picture. Two forms give the same
// pixels: by outline, which marks the outline in a scratch raster and searches each row for
// the markers, and the direct one, which notes each row's outermost outline pixels while
// walking the outline's pixels.
#include <algorithm>
#include <climits>

#include "graph3d/view/LineWalk.h"
#include "graph3d/view/Raster.h"
#include "graph3d/view/ShadePen.h"

namespace graph3d {

namespace {

constexpr uint8_t kMarker = 254;  // outline marker, all three channels
constexpr uint8_t kErase = 255;   // the scratch plane's blank colour

inline bool IsMarker(const uint8_t* pixel) {
    return pixel[0] == kMarker && pixel[1] == kMarker && pixel[2] == kMarker;
}

// A triangle's bounding box.
struct Box {
    int32_t MinX, MaxX, MinY, MaxY;
};

// Whether the triangle is drawn at all: it must lie whole inside the scratch plane, and
// inside the picture as well, since the spans read their end colours back from it.
inline bool Placeable(const platform::Bitmap24& image, const platform::Bitmap24& scratch,
                      PixelPoint P1, PixelPoint P2, PixelPoint P3, Box& box) {
    box.MinX = std::min({P1.X, P2.X, P3.X});
    box.MaxX = std::max({P1.X, P2.X, P3.X});
    box.MinY = std::min({P1.Y, P2.Y, P3.Y});
    box.MaxY = std::max({P1.Y, P2.Y, P3.Y});
    if (box.MinX < 0 || box.MinY < 0) return false;
    if (box.MaxX >= scratch.Width() || box.MaxY >= scratch.Height()) return false;
    return box.MaxX < image.Width() && box.MaxY < image.Height();
}

}  // namespace

void FillTriangleByOutline(platform::Bitmap24& image, platform::Bitmap24& scratch,
                           PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                           uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3,
                           uint8_t G3, uint8_t B3) {
    Box box;
    if (!Placeable(image, scratch, P1, P2, P3, box)) return;
    const int32_t minX = box.MinX, maxX = box.MaxX, minY = box.MinY, maxY = box.MaxY;

    MarkLine(scratch, P1, P2, kMarker, kMarker, kMarker);
    MarkLine(scratch, P2, P3, kMarker, kMarker, kMarker);
    MarkLine(scratch, P1, P3, kMarker, kMarker, kMarker);

    // Where edges share pixels the edge drawn later keeps its colour.
    ShadedLine(image, P1, P2, R1, G1, B1, R2, G2, B2);
    ShadedLine(image, P2, P3, R2, G2, B2, R3, G3, B3);
    ShadedLine(image, P1, P3, R1, G1, B1, R3, G3, B3);

    for (int32_t y = minY; y <= maxY; ++y) {
        const uint8_t* markers = scratch.ScanLine(y);
        int32_t left = minX;
        while (left <= maxX && !IsMarker(markers + 3 * static_cast<size_t>(left))) ++left;
        if (left > maxX) continue;
        int32_t right = maxX;
        while (right > left && !IsMarker(markers + 3 * static_cast<size_t>(right))) --right;

        uint8_t leftR, leftG, leftB, rightR, rightG, rightB;
        GetImagePixel(image, PixelPoint{left, y}, leftR, leftG, leftB);
        GetImagePixel(image, PixelPoint{right, y}, rightR, rightG, rightB);
        ShadedLine(image, PixelPoint{left, y}, PixelPoint{right, y}, leftR, leftG, leftB, rightR, rightG,
                   rightB);
    }

    // The same three walks again rewrite every marker pixel.
    MarkLine(scratch, P1, P2, kErase, kErase, kErase);
    MarkLine(scratch, P2, P3, kErase, kErase, kErase);
    MarkLine(scratch, P1, P3, kErase, kErase, kErase);
}

namespace {

// Rows a triangle may span to be filled directly; taller ones (rare: a picture's surface
// cells are a few pixels across) go by outline. The row extents live on the stack.
constexpr int32_t kDirectRows = 256;

// Spreads the row extents [left, right] to take in every pixel of the line P1 to P2.
inline void TakeInLine(PixelPoint P1, PixelPoint P2, int32_t top, int32_t* left,
                       int32_t* right) {
    lines::WalkBetween(P1, P2, [&](int32_t x, int32_t y) {
        const int32_t row = y - top;
        if (x < left[row]) left[row] = x;
        if (x > right[row]) right[row] = x;
    });
}

}  // namespace

void FillTriangle(platform::Bitmap24& image, platform::Bitmap24& scratch, PixelPoint P1,
                  PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2,
                  uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3, uint8_t B3) {
    // Dropped exactly where the fill by outline drops it.
    Box box;
    if (!Placeable(image, scratch, P1, P2, P3, box)) return;
    const int32_t minY = box.MinY, maxY = box.MaxY;
    const int32_t rows = maxY - minY + 1;
    if (rows > kDirectRows) {
        FillTriangleByOutline(image, scratch, P1, P2, P3, R1, G1, B1, R2, G2, B2, R3, G3, B3);
        return;
    }

    // The outermost outline pixels of each row: the markers the fill by outline would find.
    int32_t left[kDirectRows];
    int32_t right[kDirectRows];
    std::fill_n(left, rows, INT32_MAX);
    std::fill_n(right, rows, INT32_MIN);
    TakeInLine(P1, P2, minY, left, right);
    TakeInLine(P2, P3, minY, left, right);
    TakeInLine(P1, P3, minY, left, right);

    ShadedLine(image, P1, P2, R1, G1, B1, R2, G2, B2);
    ShadedLine(image, P2, P3, R2, G2, B2, R3, G3, B3);
    ShadedLine(image, P1, P3, R1, G1, B1, R3, G3, B3);

    for (int32_t row = 0; row < rows; ++row) {
        if (left[row] > right[row]) continue;
        const int32_t y = minY + row;
        uint8_t* pixels = image.ScanLine(y);
        const uint8_t* l = pixels + 3 * static_cast<size_t>(left[row]);
        const uint8_t* r = pixels + 3 * static_cast<size_t>(right[row]);
        lines::ShadeSpan(pixels, left[row], right[row], l[2], l[1], l[0], r[2], r[1], r[0]);
    }
}

}  // namespace graph3d
