// The image control's copy of its raster in the screen's format: exact pixels, and the
// tiles reported changed are exactly those in which pixels changed, clipped to the part.
#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <QRegion>
#include <random>

#include "platform/base/Bitmap24.h"
#include "platform/qt/ScreenPicture.h"

namespace platform::qt {
namespace {

void Set(Bitmap24& raster, int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* pixel = raster.ScanLine(y) + x * 3;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

// Whether the copy holds every pixel of the raster.
::testing::AssertionResult SamePixels(const ScreenPicture& screen, const Bitmap24& raster) {
    const QImage& image = screen.Image();
    if (image.width() != raster.Width() || image.height() != raster.Height())
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    if (image.format() != QImage::Format_RGB32)
        return ::testing::AssertionFailure() << "format " << image.format();
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            const uint8_t* pixel = raster.ScanLine(y) + x * 3;
            if (image.pixel(x, y) != qRgb(pixel[2], pixel[1], pixel[0]))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
        }
    return ::testing::AssertionSuccess();
}

TEST(ScreenPicture, ResetConvertsTheWholeRasterAndReportsItsArea) {
    // Rows of 37 pixels: 111 bytes padded to 112.
    Bitmap24 raster(37, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) Set(raster, x, y, x * 7, y * 50, 255 - x);
    ScreenPicture screen;
    EXPECT_EQ(screen.Reset(&raster), QRegion(0, 0, 37, 5));
    EXPECT_TRUE(SamePixels(screen, raster));
    EXPECT_TRUE(screen.Reset(nullptr).isEmpty());
    EXPECT_TRUE(screen.Image().isNull());
    EXPECT_TRUE(screen.Update(raster, QRect(0, 0, 5, 5)) == QRegion(0, 0, 37, 5));  // none before
    EXPECT_TRUE(SamePixels(screen, raster));
}

TEST(ScreenPicture, UpdateReportsTheChangedTilesClippedToThePart) {
    Bitmap24 raster(70, 50);
    raster.Fill(0, 0, 0);
    ScreenPicture screen;
    screen.Reset(&raster);
    EXPECT_TRUE(screen.Update(raster, QRect(0, 0, 70, 50)).isEmpty());

    Set(raster, 17, 3, 1, 0, 0);   // tile (16, 0)
    Set(raster, 40, 3, 0, 1, 0);   // tile (32, 0), next to it
    Set(raster, 69, 49, 0, 0, 1);  // the last tile, 6 by 2 pixels
    Set(raster, 2, 40, 5, 5, 5);   // outside the part: not taken up
    const QRegion changed = screen.Update(raster, QRect(10, 2, 60, 48));
    EXPECT_EQ(changed, QRegion(16, 2, 32, 14) + QRegion(64, 48, 6, 2));
    EXPECT_EQ(screen.Image().pixel(2, 40), qRgb(0, 0, 0));
    EXPECT_EQ(screen.Image().pixel(40, 3), qRgb(0, 1, 0));
    EXPECT_EQ(screen.Update(raster, QRect(-5, 35, 10, 100)), QRegion(0, 35, 5, 13));
    EXPECT_TRUE(SamePixels(screen, raster));
    EXPECT_TRUE(screen.Update(raster, QRect(100, 100, 5, 5)).isEmpty());

    // Another size: converted whole.
    Bitmap24 smaller(3, 3);
    smaller.Fill(9, 9, 9);
    EXPECT_EQ(screen.Update(smaller, QRect(0, 0, 1, 1)), QRegion(0, 0, 3, 3));
    EXPECT_TRUE(SamePixels(screen, smaller));
}

TEST(ScreenPicture, RandomChangesAndPartsKeepTheCopyExact) {
    constexpr int kTile = ScreenPicture::kTile;
    std::mt19937 random(12);
    Bitmap24 raster(123, 77);
    raster.Fill(30, 60, 90);
    ScreenPicture screen;
    screen.Reset(&raster);
    for (int round = 0; round < 300; ++round) {
        // A few pixels change inside a part, which is then brought up to date.
        const int left = static_cast<int>(random() % 123);
        const int top = static_cast<int>(random() % 77);
        const QRect part(left, top, 1 + static_cast<int>(random() % (123 - left)),
                         1 + static_cast<int>(random() % (77 - top)));
        for (int k = 0; k < 4; ++k) {
            const int x = part.left() + static_cast<int>(random() % part.width());
            const int y = part.top() + static_cast<int>(random() % part.height());
            Set(raster, x, y, random() % 4, random() % 4, random() % 4);
        }
        const QImage before = screen.Image().copy();
        const QRegion changed = screen.Update(raster, part);
        ASSERT_TRUE(SamePixels(screen, raster)) << round;
        // Exactly the tiles (clipped to the part) that hold a pixel that changed.
        QRegion expected;
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 123; ++x)
                if (before.pixel(x, y) != screen.Image().pixel(x, y))
                    expected += QRect(x / kTile * kTile, y / kTile * kTile, kTile, kTile) & part;
        EXPECT_EQ(changed, expected) << round;
    }
}

}  // namespace
}  // namespace platform::qt
