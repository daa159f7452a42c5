// The view's two rasters, the fill of the picture and the world-to-pixel mapping.
#include "graph3d/Draw3D.h"

#include "platform/Error.h"
#include "platform/Ui.h"

namespace graph3d {

// A new, white bitmap: whatever the picture held before is gone.
void TDraw3D::SetImageSize(int32_t width, int32_t height) {
    Image = platform::Bitmap24(width, height);
}

// White content keeps the scratch plane free of outline markers (254, 254, 254).
void TDraw3D::SetMemoryImageSize(int32_t width, int32_t height) {
    MemoryImage.SetSize(width, height);
}

void TDraw3D::FillImage(uint8_t R, uint8_t G, uint8_t B) {
    const int32_t width = Image.Width();
    const int32_t height = Image.Height();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = Image.ScanLine(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = B;
            row[3 * x + 1] = G;
            row[3 * x + 2] = R;
        }
    }
}

// The scales and offsets are computed in extended precision and stored as 64-bit floats,
// one after the other, so a fault leaves the earlier ones set.
void TDraw3D::SetWindow(double x1, double x2, double y1, double y2) {
    const long double width = Image.Width();
    const long double height = Image.Height();
    ScaleX = platform::ToDouble(platform::Divide(width, static_cast<long double>(x2) - x1));
    ScaleY = platform::ToDouble(platform::Divide(height, static_cast<long double>(y2) - y1));
    OffsetX = platform::ToDouble(-static_cast<long double>(x1) * ScaleX);
    OffsetY = platform::ToDouble(static_cast<long double>(y2) * ScaleY);
}

// One rounding of the extended value; NaN, infinities and values beyond 32 bits are
// invalid operations.
int32_t TDraw3D::PixelX(double x) const {
    return platform::RoundToInt32(static_cast<long double>(ScaleX) * x + OffsetX);
}

int32_t TDraw3D::PixelY(double y) const {
    return platform::RoundToInt32(static_cast<long double>(OffsetY) - static_cast<long double>(ScaleY) * y);
}

// Callers pass a point inside the raster. A row outside it raises the raster's row error;
// a column outside it raises the same error rather than reading past the row.
void TDraw3D::GetImagePixel(PixelPoint P, uint8_t& R, uint8_t& G, uint8_t& B) const {
    const uint8_t* row = Image.ScanLine(P.Y);
    if (P.X < 0 || P.X >= Image.Width()) [[unlikely]] platform::Bitmap24::RaiseScanLineError();
    const uint8_t* pixel = row + 3 * P.X;
    B = pixel[0];
    G = pixel[1];
    R = pixel[2];
}

void TDraw3D::RepaintImage() {
    if (ImageView != nullptr) ImageView->Repaint();
}

}  // namespace graph3d
