// Gouraud-shaded triangles without edge tables: the outline is drawn as shaded edges; each
// row's span then runs between the outermost outline pixels of the row, with the colours
// the edges left at its ends. Two forms give the same pixels: by outline, which draws the
// edges into the picture, marks them in a scratch raster, searches each row for the markers
// and reads the end colours back; and the direct one, which walks the edges' pixels and
// colours without drawing them, noting each row's ends, and draws the spans alone.
#include <algorithm>
#include <climits>

#include "core/raster/LineWalk.h"
#include "core/raster/Raster.h"
#include "core/raster/ShadePen.h"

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

// Rows the direct fill notes at a time: the row extents and their colours live on the
// stack, and a taller triangle (rare: a picture's surface cells are a few pixels across)
// is filled in windows of this many rows, its outline walked once per window.
constexpr int32_t kWindowRows = 256;

// Each row's outermost outline pixels and the colours the outline's edges leave there: the
// edge drawn last over a pixel decides its colour, as it would in the picture.
struct RowEnds {
    int32_t Top = 0;   // the window's first row
    int32_t Rows = 0;  // rows in the window
    int32_t Left[kWindowRows];
    int32_t Right[kWindowRows];
    uint32_t LeftColour[kWindowRows];  // blue | green << 8 | red << 16
    uint32_t RightColour[kWindowRows];

    void Clear(int32_t top, int32_t rows) {
        Top = top;
        Rows = rows;
        std::fill_n(Left, rows, INT32_MAX);
        std::fill_n(Right, rows, INT32_MIN);
    }
    void Take(int32_t x, int32_t y, uint32_t colour) {
        const uint32_t row = static_cast<uint32_t>(y - Top);
        if (row >= static_cast<uint32_t>(Rows)) return;
        if (x <= Left[row]) {
            Left[row] = x;
            LeftColour[row] = colour;
        }
        if (x >= Right[row]) {
            Right[row] = x;
            RightColour[row] = colour;
        }
    }
};

// Notes every pixel the shaded line drawer would draw from P1 to P2, with the colour it
// would give it: the same pixel walk, the same first colour and the same running pen.
inline void TakeInShadedLine(RowEnds& ends, PixelPoint P1, PixelPoint P2, uint8_t R1, uint8_t G1,
                             uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2) {
    if (P2.X < P1.X) {
        std::swap(P1, P2);
        std::swap(R1, R2);
        std::swap(G1, G2);
        std::swap(B1, B2);
    }
    const int32_t dx = P2.X - P1.X;
    const int32_t rows = P2.Y >= P1.Y ? P2.Y - P1.Y : P1.Y - P2.Y;
    const int32_t n = std::max(dx, rows);
    if (n == 0) {
        ends.Take(P1.X, P1.Y, B1 | static_cast<uint32_t>(G1) << 8 | static_cast<uint32_t>(R1) << 16);
        return;
    }
    lines::ShadePen pen(R1, G1, B1, lines::Increment(R1, R2, n), lines::Increment(G1, G2, n),
                        lines::Increment(B1, B2, n));
    bool first = true;
    lines::WalkPixels(P1.X, P1.Y, P2.X, P2.Y, [&](int32_t x, int32_t y) {
        ends.Take(x, y, first ? pen.FirstPacked() : pen.NextPacked());
        first = false;
    });
}

// The direct fill over the columns share.Owns takes: the three edges walked as the line
// drawer would draw them, then each row shaded from its outermost outline pixel to the
// other with the colours the edges left there. Every pixel the edges draw lies in its row's
// span, so the spans alone make the whole triangle, and nothing is read back from the
// picture: the triangle's pixels depend on its corners and colours alone.
template <class Columns>
void FillDirect(platform::Bitmap24& image, const Box& box, PixelPoint P1, PixelPoint P2,
                PixelPoint P3, uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2, uint8_t G2,
                uint8_t B2, uint8_t R3, uint8_t G3, uint8_t B3, const Columns& columns) {
    RowEnds ends;
    for (int32_t top = box.MinY; top <= box.MaxY; top += kWindowRows) {
        ends.Clear(top, std::min(kWindowRows, box.MaxY - top + 1));
        // In the order the outline is drawn, so the edge drawn last over a pixel wins.
        TakeInShadedLine(ends, P1, P2, R1, G1, B1, R2, G2, B2);
        TakeInShadedLine(ends, P2, P3, R2, G2, B2, R3, G3, B3);
        TakeInShadedLine(ends, P1, P3, R1, G1, B1, R3, G3, B3);
        for (int32_t row = 0; row < ends.Rows; ++row) {
            if (ends.Left[row] > ends.Right[row]) continue;
            const uint32_t l = ends.LeftColour[row];
            const uint32_t r = ends.RightColour[row];
            columns.Span(image.ScanLine(top + row), ends.Left[row], ends.Right[row],
                         static_cast<uint8_t>(l >> 16), static_cast<uint8_t>(l >> 8),
                         static_cast<uint8_t>(l), static_cast<uint8_t>(r >> 16),
                         static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(r));
        }
    }
}

// Every column.
struct AllColumns {
    void Span(uint8_t* row, int32_t left, int32_t right, uint8_t R1, uint8_t G1, uint8_t B1,
              uint8_t R2, uint8_t G2, uint8_t B2) const {
        lines::ShadeSpan(row, left, right, R1, G1, B1, R2, G2, B2);
    }
};

// The columns of one share.
struct SharedColumns {
    ColumnShare Share;
    void Span(uint8_t* row, int32_t left, int32_t right, uint8_t R1, uint8_t G1, uint8_t B1,
              uint8_t R2, uint8_t G2, uint8_t B2) const {
        lines::ShadeSpanWhere(row, left, right, R1, G1, B1, R2, G2, B2,
                              [this](int32_t x) { return Share.Owns(x); });
    }
};

}  // namespace

void FillTriangle(platform::Bitmap24& image, platform::Bitmap24& scratch, PixelPoint P1,
                  PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1, uint8_t B1, uint8_t R2,
                  uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3, uint8_t B3) {
    // Dropped exactly where the fill by outline drops it.
    Box box;
    if (!Placeable(image, scratch, P1, P2, P3, box)) return;
    FillDirect(image, box, P1, P2, P3, R1, G1, B1, R2, G2, B2, R3, G3, B3, AllColumns{});
}

void FillTriangleShare(platform::Bitmap24& image, const platform::Bitmap24& scratch,
                       PixelPoint P1, PixelPoint P2, PixelPoint P3, uint8_t R1, uint8_t G1,
                       uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2, uint8_t R3, uint8_t G3,
                       uint8_t B3, ColumnShare share) {
    Box box;
    if (!Placeable(image, scratch, P1, P2, P3, box)) return;
    if (box.MaxX < share.Left || box.MinX >= share.Right) return;  // none of the share's
    if (box.MinX >= share.Left && box.MaxX < share.Right) {
        FillDirect(image, box, P1, P2, P3, R1, G1, B1, R2, G2, B2, R3, G3, B3, AllColumns{});
        return;
    }
    // Across a bound of the share: only its columns of each row.
    FillDirect(image, box, P1, P2, P3, R1, G1, B1, R2, G2, B2, R3, G3, B3, SharedColumns{share});
}

}  // namespace graph3d
