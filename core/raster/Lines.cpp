// The two line drawers: single-colour marker lines (the outline markers of the triangle fill
// by outline in its scratch raster) and colour-interpolated lines. Both go through the one
// pixel walk of LineWalk.h, so for the same two ends they write exactly the same pixels;
// the triangle fills rely on that to find their outlines.
#include <cmath>
#include <cstdint>
#include <utility>


#include "core/raster/LineWalk.h"
#include "core/raster/ShadePen.h"
#include "core/raster/Raster.h"

namespace graph3d {

namespace {

using platform::Bitmap24;

bool Inside(const Bitmap24& target, PixelPoint P) {
    return P.X >= 0 && P.X < target.Width() && P.Y >= 0 && P.Y < target.Height();
}

// The address of a pixel of the target, fetching the row's address again only when the
// walk changes rows.
class RowCursor {
public:
    explicit RowCursor(Bitmap24& target) : target_(target) {}
    uint8_t* At(int32_t x, int32_t y) {
        if (y != y_) {
            y_ = y;
            row_ = target_.ScanLine(y);
        }
        return row_ + 3 * static_cast<size_t>(x);
    }

private:
    Bitmap24& target_;
    int32_t y_ = -1;
    uint8_t* row_ = nullptr;
};

// Walks from (x0, y0) to (x1, y1), x0 <= x1, both inside the target, giving the pen the
// first pixel and then each next one.
template <typename Pen>
void WalkLine(Bitmap24& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Pen& pen) {
    RowCursor rows(target);
    bool first = true;
    lines::WalkPixels(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        if (first) {
            pen.First(rows.At(x, y));
            first = false;
        } else {
            pen.Next(rows.At(x, y));
        }
    });
}

// Every pixel of the walk gets one colour.
struct MarkPen {
    uint8_t blue, green, red;
    void First(uint8_t* pixel) const { Next(pixel); }
    void Next(uint8_t* pixel) const {
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    }
};

}  // namespace

void MarkLine(Bitmap24& image, PixelPoint P1, PixelPoint P2, uint8_t R, uint8_t G, uint8_t B) {
    if (!Inside(image, P1) || !Inside(image, P2)) return;
    if (P2.X < P1.X) std::swap(P1, P2);
    MarkPen pen{B, G, R};
    WalkLine(image, P1.X, P1.Y, P2.X, P2.Y, pen);
}

void ShadedLine(Bitmap24& image, PixelPoint P1, PixelPoint P2, uint8_t R1, uint8_t G1,
                uint8_t B1, uint8_t R2, uint8_t G2, uint8_t B2) {
    if (!Inside(image, P1) || !Inside(image, P2)) return;
    if (P2.X < P1.X) {
        std::swap(P1, P2);
        std::swap(R1, R2);
        std::swap(G1, G2);
        std::swap(B1, B2);
    }
    if (P1 == P2) {
        uint8_t* pixel = image.ScanLine(P1.Y) + 3 * static_cast<size_t>(P1.X);
        pixel[0] = B1;
        pixel[1] = G1;
        pixel[2] = R1;
        return;
    }
    const int32_t dx = P2.X - P1.X;
    const int32_t rows = P2.Y >= P1.Y ? P2.Y - P1.Y : P1.Y - P2.Y;
    const int32_t n = dx > rows ? dx : rows;
    lines::ShadePen pen(R1, G1, B1, lines::Increment(R1, R2, n), lines::Increment(G1, G2, n),
                        lines::Increment(B1, B2, n));
    WalkLine(image, P1.X, P1.Y, P2.X, P2.Y, pen);
}

}  // namespace graph3d
