// The union of a batch of repaints' parts is copied exactly: every pixel inside some part
// (clipped to the picture) and no other.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/scene/PartUnion.h"
#include "platform/base/Bitmap24.h"

namespace {

using app::PictureRect;

// Reference test of membership: a pixel lies in a part when Left <= x < Left + Width and Top <= y
// < Top + Height, so parts of zero width or height hold no pixel.
bool InsideAny(const std::vector<PictureRect>& parts, int x, int y) {
    for (const PictureRect& part : parts)
        if (x >= part.Left && x < part.Left + part.Width && y >= part.Top &&
            y < part.Top + part.Height)
            return true;
    return false;
}

TEST(PartUnion, ClippedPartKeepsWhatLiesInsideThePicture) {
    // Columns -3 to 6 of a part clipped to a 20 by 10 picture keep 0 to 6, so Left 0 and Width 7.
    EXPECT_EQ(app::ClippedPart({-3, 2, 10, 4}, 20, 10), (PictureRect{0, 2, 7, 4}));
    EXPECT_EQ(app::ClippedPart({15, 8, 10, 4}, 20, 10), (PictureRect{15, 8, 5, 2}));
    EXPECT_EQ(app::ClippedPart({0, 0, 20, 10}, 20, 10), (PictureRect{0, 0, 20, 10}));
    EXPECT_EQ(app::ClippedPart({20, 0, 5, 5}, 20, 10), PictureRect{});
    EXPECT_EQ(app::ClippedPart({2, 2, 0, 5}, 20, 10), PictureRect{});
    // A left edge near the int32 limit, whose right edge would not fit in int32, must still come
    // out as an empty part.
    EXPECT_EQ(app::ClippedPart({2147483000, 2, 2000, 5}, 20, 10), PictureRect{});
}

TEST(PartUnion, CopiesEveryPixelOfTheUnionAndNoOther) {
    std::mt19937 random(7);
    // 41 pixels: rows padded from 123 to 124 bytes.
    platform::Bitmap24 from(41, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 41; ++x) {
            uint8_t* pixel = from.ScanLine(y) + x * 3;
            // Every source pixel holds its own x and y and a third byte of 200, so none equals the
            // destination's fill of 1, 1, 1.
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = 200;
        }
    // The same scratch vector goes to every round's copy, so anything it keeps between calls is
    // exercised.
    std::vector<PictureRect> scratch;
    for (int round = 0; round < 200; ++round) {
        std::vector<PictureRect> parts;
        const int count = 1 + static_cast<int>(random() % 6);
        // One to six parts with Left from -5 to 44, Top from -5 to 34, width 0 to 29 and height 0
        // to 19: parts may overlap, start before the picture, run past it or be empty.
        for (int k = 0; k < count; ++k)
            parts.push_back(PictureRect{static_cast<int32_t>(random() % 50) - 5,
                                        static_cast<int32_t>(random() % 40) - 5,
                                        static_cast<int32_t>(random() % 30),
                                        static_cast<int32_t>(random() % 20)});
        platform::Bitmap24 to(41, 30);
        to.Fill(1, 1, 1);
        app::CopyUnionOfParts(from, to, parts, scratch);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 41; ++x) {
                const uint8_t* got = to.ScanLine(y) + x * 3;
                const uint8_t* source = from.ScanLine(y) + x * 3;
                // A pixel matching its source in all three bytes can only have been copied.
                const bool copied = got[0] == source[0] && got[1] == source[1] && got[2] == source[2];
                ASSERT_EQ(copied, InsideAny(parts, x, y)) << round << ": " << x << ", " << y;
            }
    }
}

}  // namespace
