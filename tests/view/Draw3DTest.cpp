// Raster sizing, the picture fill, the world-to-pixel mapping and pixel read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ViewTestSupport.h"
#include "ViewTestSupport.h"
#include "platform/base/Error.h"
#include "support/ErrorTexts.h"

namespace {

using graph3d::PixelPoint;
using viewtest::ViewRig;
using viewtest::Colour;
using viewtest::PixelAt;

using testsupport::FloatErrorText;

// Sizes both rasters, then checks that FillImage writes its third argument into the first byte of
// every pixel and its first two into the next two, and that it leaves MemoryImage alone.
TEST(ViewRasters, NewRastersAreWhiteAndFillImageWritesEveryPixelInStorageOrder) {
    ViewRig view;
    view.SetImageSize(500, 500);
    view.SetMemoryImageSize(500, 500);
    ASSERT_EQ(view.Image.Width(), 500);
    ASSERT_EQ(view.Image.Height(), 500);
    ASSERT_EQ(view.MemoryImage.Width(), 500);
    ASSERT_EQ(view.MemoryImage.Height(), 500);
    EXPECT_FALSE(viewtest::HasMarker(view.MemoryImage));

    view.FillImage(240, 240, 180);
    for (int32_t y = 0; y < 500; ++y) {
        const uint8_t* row = view.Image.ScanLine(y);
        for (int32_t x = 0; x < 500; ++x) {
            // Each pixel takes three bytes of the scan line, so column x starts at byte 3 * x.
            ASSERT_EQ(row[3 * x], 180) << x << "," << y;
            ASSERT_EQ(row[3 * x + 1], 240) << x << "," << y;
            ASSERT_EQ(row[3 * x + 2], 240) << x << "," << y;
        }
    }
    EXPECT_FALSE(viewtest::HasMarker(view.MemoryImage));  // the fill touches only Image

    // Sizing again starts a new, white picture.
    view.SetImageSize(7, 3);
    EXPECT_EQ(view.Image.Width(), 7);
    EXPECT_EQ(view.Image.Height(), 3);
    EXPECT_EQ(PixelAt(view.Image, 6, 2), (Colour{255, 255, 255}));
}

TEST(ViewRasters, GetImagePixelReturnsRedGreenBlueFromBlueGreenRedBytes) {
    ViewRig view;
    view.SetImageSize(4, 3);
    // Column 3 of row 2 starts 3 * 3 = 9 bytes into that scan line.
    uint8_t* pixel = view.Image.ScanLine(2) + 3 * 3;
    pixel[0] = 10;
    pixel[1] = 20;
    pixel[2] = 30;
    uint8_t r = 0, g = 0, b = 0;
    view.GetImagePixel(PixelPoint{3, 2}, r, g, b);
    // The bytes were stored as 10, 20, 30, so red comes from the third byte and blue from the
    // first.
    EXPECT_EQ(r, 30);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 10);
}

TEST(ViewRasters, GetImagePixelOutsideTheRasterRaisesInsteadOfReadingPastIt) {
    ViewRig view;
    view.SetImageSize(4, 3);
    uint8_t r, g, b;
    // Each point is one step past an edge: a 4 by 3 raster holds columns 0 to 3 and rows 0 to 2.
    for (PixelPoint p : {PixelPoint{4, 0}, PixelPoint{-1, 0}, PixelPoint{0, 3}, PixelPoint{0, -1}})
        EXPECT_THROW(view.GetImagePixel(p, r, g, b), platform::Error) << p.X << "," << p.Y;
}

TEST(PixelMapping, InitialWindowMapsToTheDocumentedColumnsAndRows) {
    ViewRig view;
    viewtest::SizeView(view, 500, 500);
    // The asserted values match 500 / (8 - -8) = 31.25 for both axes, with offsets 8 * 31.25 = 250
    // and 6 * 31.25 = 187.5, so the top bound 6 lands on row 0.
    view.SetWindow(-8, 8, -10, 6);
    EXPECT_EQ(view.ScaleX, 31.25);
    EXPECT_EQ(view.ScaleY, 31.25);
    EXPECT_EQ(view.OffsetX, 250);
    EXPECT_EQ(view.OffsetY, 187.5);

    const struct {
        double x;
        int32_t column;
    } columns[] = {{0, 250}, {-8, 0}, {8, 500}, {0.25, 258} /* 257.8125 */, {-0.25, 242}};
    for (const auto& c : columns) EXPECT_EQ(view.PixelX(c.x), c.column) << c.x;

    const struct {
        double y;
        int32_t row;
    } rows[] = {{0, 188} /* 187.5 */, {-4, 312} /* 312.5 */, {6, 0}, {-10, 500}, {1, 156}};
    for (const auto& r : rows) EXPECT_EQ(view.PixelY(r.y), r.row) << r.y;
}

TEST(PixelMapping, HalvesGoToTheEvenNeighbour) {
    ViewRig view;
    view.ScaleX = 1;
    view.OffsetX = 0.5;
    const struct {
        double x;
        int32_t column;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {-1, 0}, {-2, -2}, {-3, -2}};
    for (const auto& c : cases) EXPECT_EQ(view.PixelX(c.x), c.column) << c.x;
}

TEST(PixelMapping, RoundsOnceInExtendedPrecision) {
    ViewRig view;
    view.ScaleX = 1;
    view.OffsetX = 1;
    view.ScaleY = 1;
    view.OffsetY = 1;
    // Just below one half: summed in 64-bit floats it would become exactly 1.5 and round to 2.
    const double belowHalf = std::nextafter(0.5, 0.0);
    EXPECT_EQ(view.PixelX(belowHalf), 1);
    // PixelY subtracts, so 1 - (-belowHalf) is the same sum as in PixelX.
    EXPECT_EQ(view.PixelY(-belowHalf), 1);
}

TEST(PixelMapping, EqualBoundsRaiseTheDivisionError) {
    ViewRig view;
    viewtest::SizeView(view, 500, 500);
    view.FillImage(1, 2, 3);
    // This copy shows that a SetWindow call that fails leaves the picture unchanged.
    const platform::Bitmap24 before = view.Image;
    EXPECT_EQ(FloatErrorText([&] { view.SetWindow(3, 3, -10, 6); }), platform::kDivisionByZeroText);
    EXPECT_EQ(FloatErrorText([&] { view.SetWindow(-8, 8, 2, 2); }), platform::kDivisionByZeroText);
    EXPECT_TRUE(view.Image == before);
    // A NaN bound is reported as an invalid operation, not as a division by zero.
    EXPECT_EQ(FloatErrorText([&] { view.SetWindow(-8, 8, std::nan(""), 6); }),
              platform::kInvalidOperationText);
}

TEST(PixelMapping, ValuesOutside32BitsOrNotFiniteAreInvalidOperations) {
    ViewRig view;
    view.ScaleX = 1;
    view.ScaleY = -1;  // PixelY then maps y to +y
    const double inf = std::numeric_limits<double>::infinity();
    // 2147483647.5 lies halfway between an odd and an even neighbour, so it rounds up to 2^31, one
    // past the largest int32.
    const double invalid[] = {2147483647.5 /* rounds to 2^31 */, 2147483648.0, -2147483649.0,
                              1e300, -1e300, inf, -inf, std::nan("")};
    for (double v : invalid) {
        EXPECT_EQ(FloatErrorText([&] { (void)view.PixelX(v); }), platform::kInvalidOperationText)
            << v;
        EXPECT_EQ(FloatErrorText([&] { (void)view.PixelY(v); }), platform::kInvalidOperationText)
            << v;
    }
    EXPECT_EQ(view.PixelX(2147483647.0), 2147483647);
    // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int32_t.
    EXPECT_EQ(view.PixelX(-2147483648.0), -2147483647 - 1);
    // -2147483648.4 rounds to -2^31, which still fits, so no error is raised.
    EXPECT_EQ(view.PixelY(-2147483648.4), -2147483647 - 1);
}

}  // namespace
