// The colour bar drawn into a saved picture: the map from bottom to top, a frame, and the
// values of its ends written beside it.
#include <gtest/gtest.h>

#include "core/render/ColourBar.h"
#include "core/raster/Raster.h"

namespace {

app::TexelColour PixelAt(const platform::Bitmap24& picture, int32_t x, int32_t y) {
    const uint8_t* p = picture.ScanLine(y) + 3 * x;
    return app::TexelColour{p[2], p[1], p[0]};
}

TEST(ColourBar, DrawsTheMapFromBottomToTopWithItsValues) {
    for (const int32_t size : {48, 100, 500, 2000}) {
        SCOPED_TRACE(size);
        platform::Bitmap24 picture(size, size);
        graph3d::FillImage(picture, 255, 255, 255);
        app::DrawColourBar(picture, app::ColourMapName::Viridis, -2.5, 40);
        const app::ColourBarPlace bar = app::ColourBarPlaceIn(size, size);
        ASSERT_GT(bar.Width, 0);
        ASSERT_LE(bar.Left + bar.Width, size);
        const int32_t middleX = bar.Left + bar.Width / 2;
        EXPECT_EQ(PixelAt(picture, middleX, bar.Top + bar.Height - 1),
                  app::ColourAt(app::ColourMapName::Viridis, 0));
        EXPECT_EQ(PixelAt(picture, middleX, bar.Top), app::ColourAt(app::ColourMapName::Viridis, 1));
        EXPECT_EQ(PixelAt(picture, middleX, bar.Top - 1), (app::TexelColour{0, 0, 0}));  // frame
        // Ink left of the bar, at the labels' rows only: nothing above the top label.
        int inkBeside = 0, inkAbove = 0;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < bar.Left - 1; ++x)
                if (PixelAt(picture, x, y) == app::TexelColour{0, 0, 0})
                    ++(y < bar.Top - 10 * std::max(1, size / 250) ? inkAbove : inkBeside);
        EXPECT_GT(inkBeside, 20);
        EXPECT_EQ(inkAbove, 0);
    }
}

TEST(ColourBar, LeavesAPictureTooSmallAlone) {
    platform::Bitmap24 picture(40, 300);
    graph3d::FillImage(picture, 1, 2, 3);
    const platform::Bitmap24 before = picture;
    app::DrawColourBar(picture, app::ColourMapName::Grey, 0, 1);
    EXPECT_TRUE(picture == before);
}

TEST(ColourBar, WritesValuesShortly) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{0, "0"}, {-2.5, "-2.5"}, {3.14159, "3.14"}, {40, "40"}, {1234.5, "1.23e+03"},
                 {250000, "2.50e+05"}, {0.0001234, "1.23e-04"}, {-0.05, "-0.05"}};
    for (const auto& c : cases) EXPECT_EQ(app::ColourBarLabel(c.Value), c.Text) << c.Value;
}

// The middle label reads 0 where the range is symmetric up to rounding, and the true
// middle otherwise, however small the range.
TEST(ColourBar, TheMiddleOfASymmetricRangeIsZero) {
    const struct {
        double Low, High, Middle;
    } cases[] = {{-0.99999999999999922, 1, 0}, {-1, 1, 0}, {-2.5, 40, 18.75}, {0, 1, 0.5},
                 {1e-9, 3e-9, 2e-9}, {-1, 1.5, 0.25}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(app::ColourBarMiddle(c.Low, c.High), c.Middle) << c.Low << " " << c.High;
    EXPECT_EQ(app::ColourBarLabel(app::ColourBarMiddle(-0.99999999999999922, 1)), "0");
}

}  // namespace
