// The fill of a picture and pixel read-back.
#include "core/raster/Raster.h"

namespace graph3d {

void FillImage(platform::Bitmap24& image, uint8_t R, uint8_t G, uint8_t B) {
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.ScanLine(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = B;
            row[3 * x + 1] = G;
            row[3 * x + 2] = R;
        }
    }
}

// A row outside the raster raises the raster's row error; a column outside it raises the
// same error rather than reading past the row.
void GetImagePixel(const platform::Bitmap24& image, PixelPoint P, uint8_t& R, uint8_t& G,
                   uint8_t& B) {
    const uint8_t* row = image.ScanLine(P.Y);
    if (P.X < 0 || P.X >= image.Width()) [[unlikely]] platform::Bitmap24::RaiseScanLineError();
    const uint8_t* pixel = row + 3 * P.X;
    B = pixel[0];
    G = pixel[1];
    R = pixel[2];
}

}  // namespace graph3d
