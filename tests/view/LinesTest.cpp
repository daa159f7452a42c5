// The marker and shaded line drawers: the pixels they walk and the colours they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "ViewTestSupport.h"

namespace {

using graph3d::PixelPoint;
using viewtest::ViewRig;
using viewtest::Colour;
using viewtest::PixelAt;
using viewtest::PixelSet;

constexpr int32_t kSize = 500;

ViewRig& FreshView() {
    static ViewRig view;
    if (view.Image.Width() != kSize) viewtest::SizeView(view, kSize, kSize);
    view.FillImage(255, 255, 255);
    view.MemoryImage.Fill(255, 255, 255);
    return view;
}

// Pixels MarkLine writes into MemoryImage.
PixelSet MarkedPixels(PixelPoint a, PixelPoint b) {
    ViewRig& view = FreshView();
    const platform::Bitmap24 before = view.MemoryImage;
    view.MarkLine(a, b, 1, 2, 3);
    return viewtest::ChangedPixels(before, view.MemoryImage);
}

// Pixels ShadedLine writes into Image (from black to black, so every pixel changes).
PixelSet ShadedPixels(PixelPoint a, PixelPoint b) {
    ViewRig& view = FreshView();
    const platform::Bitmap24 before = view.Image;
    view.ShadedLine(a, b, 0, 0, 0, 0, 0, 0);
    return viewtest::ChangedPixels(before, view.Image);
}

TEST(LineWalk, NineCasesWriteTheDocumentedPixelsWithBothDrawersInBothDirections) {
    const struct {
        PixelPoint a, b;
        PixelSet pixels;
    } cases[] = {
        {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 2}}},                  // steep, downward
        {{2, 0}, {0, 1}, {{0, 1}, {1, 1}, {2, 0}}},                  // shallow, upward
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},  // d == 0 keeps the row
        {{5, 5}, {5, 8}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},          // vertical
        {{7, 3}, {10, 3}, {{7, 3}, {8, 3}, {9, 3}, {10, 3}}},        // horizontal
        {{1, 1}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},                  // diagonal, downward
        {{1, 3}, {3, 1}, {{1, 3}, {2, 2}, {3, 1}}},                  // diagonal, upward
        {{0, 4}, {1, 0}, {{0, 4}, {0, 3}, {0, 2}, {1, 1}, {1, 0}}},  // steep, upward
        {{0, 2}, {3, 1}, {{0, 2}, {1, 2}, {2, 1}, {3, 1}}},          // shallow, upward
        {{9, 9}, {9, 9}, {{9, 9}}},                                  // one pixel
        {{499, 0}, {0, 499}, {}},  // filled in below: the long anti-diagonal
    };
    for (const auto& c : cases) {
        PixelSet expected = c.pixels;
        if (expected.empty())
            for (int32_t i = 0; i < 500; ++i) expected.insert({499 - i, i});
        EXPECT_EQ(MarkedPixels(c.a, c.b), expected) << c.a.X << "," << c.a.Y;
        EXPECT_EQ(MarkedPixels(c.b, c.a), expected) << "reversed " << c.a.X << "," << c.a.Y;
        EXPECT_EQ(ShadedPixels(c.a, c.b), expected) << c.a.X << "," << c.a.Y;
        EXPECT_EQ(ShadedPixels(c.b, c.a), expected) << "reversed " << c.a.X << "," << c.a.Y;
    }
}

TEST(LineWalk, AnEndOutsideTheRasterDrawsNothing) {
    const PixelPoint outside[] = {{500, 10}, {10, 500}, {-1, 10}, {10, -1}, {-2147483647 - 1, 0},
                                  {2147483647, 2147483647}};
    for (PixelPoint p : outside) {
        EXPECT_TRUE(MarkedPixels(PixelPoint{10, 10}, p).empty()) << p.X << "," << p.Y;
        EXPECT_TRUE(MarkedPixels(p, PixelPoint{499, 499}).empty()) << p.X << "," << p.Y;
        EXPECT_TRUE(ShadedPixels(PixelPoint{10, 10}, p).empty()) << p.X << "," << p.Y;
        EXPECT_TRUE(ShadedPixels(p, PixelPoint{0, 0}).empty()) << p.X << "," << p.Y;
    }
}

// The triangle fill needs both drawers to walk the same pixels for the same ends; the walk
// covers max(|dx|, |dy|) + 1 pixels, both ends included, one per major step.
TEST(LineWalk, RandomEndsGiveTheSamePixelsForBothDrawersAndBothDirections) {
    std::mt19937 random(20260415);
    std::uniform_int_distribution<int32_t> nearby(-12, 12);
    std::uniform_int_distribution<int32_t> anywhere(0, kSize - 1);
    for (int i = 0; i < 400; ++i) {
        const PixelPoint a{anywhere(random), anywhere(random)};
        PixelPoint b{anywhere(random), anywhere(random)};
        if (i % 2 == 0) b = PixelPoint{std::clamp(a.X + nearby(random), 0, kSize - 1),
                                       std::clamp(a.Y + nearby(random), 0, kSize - 1)};
        const PixelSet marked = MarkedPixels(a, b);
        ASSERT_EQ(marked, MarkedPixels(b, a)) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
        ASSERT_EQ(marked, ShadedPixels(a, b)) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
        ASSERT_EQ(marked, ShadedPixels(b, a)) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
        const size_t length = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y)) + 1;
        ASSERT_EQ(marked.size(), length);
        ASSERT_TRUE(marked.count({a.X, a.Y}) && marked.count({b.X, b.Y}));
        // One pixel per step along the major axis.
        std::set<int32_t> columns, rows;
        for (const auto& [x, y] : marked) {
            columns.insert(x);
            rows.insert(y);
        }
        ASSERT_EQ(std::max(columns.size(), rows.size()), length);
    }
}

TEST(MarkLine, WritesItsColourIntoMemoryImageOnly) {
    ViewRig& view = FreshView();
    const platform::Bitmap24 image = view.Image;
    view.MarkLine(PixelPoint{3, 4}, PixelPoint{3, 4}, 254, 100, 7);
    EXPECT_EQ(PixelAt(view.MemoryImage, 3, 4), (Colour{254, 100, 7}));
    EXPECT_EQ(view.MemoryImage.ScanLine(4)[9], 7);  // stored blue first
    EXPECT_TRUE(view.Image == image);
}

std::vector<Colour> RowColours(const ViewRig& view, int32_t y, int32_t from, int32_t to) {
    std::vector<Colour> colours;
    for (int32_t x = from; x <= to; ++x) colours.push_back(PixelAt(view.Image, x, y));
    return colours;
}

TEST(ShadedLine, InterpolatesInFloatsAndRoundsHalvesToEven) {
    struct Case {
        PixelPoint a, b;
        Colour ca, cb;
        std::vector<Colour> row0;  // columns 0..4 of row 0
    };
    const Colour white{255, 255, 255};
    const Case cases[] = {
        {{0, 0}, {2, 0}, {0, 9, 9}, {5, 9, 9}, {{0, 9, 9}, {2, 9, 9}, {5, 9, 9}, white, white}},
        {{2, 0}, {0, 0}, {5, 9, 9}, {0, 9, 9}, {{0, 9, 9}, {2, 9, 9}, {5, 9, 9}, white, white}},
        {{0, 0}, {4, 0}, {0, 0, 0}, {0, 0, 255},
         {{0, 0, 0}, {0, 0, 64}, {0, 0, 128}, {0, 0, 191}, {0, 0, 255}}},
        {{4, 0}, {0, 0}, {0, 0, 255}, {0, 0, 0},
         {{0, 0, 0}, {0, 0, 64}, {0, 0, 128}, {0, 0, 191}, {0, 0, 255}}},
        {{3, 0}, {3, 0}, {1, 2, 3}, {200, 200, 200}, {white, white, white, {1, 2, 3}, white}},
        // Falling colours; the last pixel ends exactly on the end colour.
        {{0, 0}, {4, 0}, {255, 100, 1}, {0, 0, 0},
         {{255, 100, 1}, {191, 75, 1}, {128, 50, 0}, {64, 25, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        ViewRig& view = FreshView();
        view.ShadedLine(c.a, c.b, c.ca.r, c.ca.g, c.ca.b, c.cb.r, c.cb.g, c.cb.b);
        EXPECT_EQ(RowColours(view, 0, 0, 4), c.row0) << c.a.X << " to " << c.b.X;
    }
}

TEST(ShadedLine, LongLinesEndOnTheEndColourInEveryDirection) {
    const struct {
        PixelPoint a, b;
    } cases[] = {{{0, 0}, {499, 0}}, {{0, 0}, {0, 499}}, {{0, 499}, {0, 0}},
                 {{0, 0}, {499, 499}}, {{17, 400}, {480, 3}}, {{480, 3}, {17, 400}}};
    for (const auto& c : cases) {
        ViewRig& view = FreshView();
        view.ShadedLine(c.a, c.b, 0, 255, 3, 255, 0, 250);
        EXPECT_EQ(PixelAt(view.Image, c.a.X, c.a.Y), (Colour{0, 255, 3}));
        EXPECT_EQ(PixelAt(view.Image, c.b.X, c.b.Y), (Colour{255, 0, 250}));
    }
}

// Every pixel of a shaded line has the colour of the running float sum: the first end's
// channel plus i times the 32-bit float of (end - start) / n divided in extended precision,
// rounded half to even; checked for every length up to beyond the short lines the drawer
// handles from a table, with colour pairs spread over the whole range.
TEST(ShadedLine, EveryPixelIsTheRunningSumOfTheExactIncrement) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int32_t n = 1; n <= 40; ++n) {
        for (int trial = 0; trial < 60; ++trial) {
            const uint8_t start[3] = {static_cast<uint8_t>(channel(random)),
                                      static_cast<uint8_t>(channel(random)),
                                      static_cast<uint8_t>(trial == 0 ? 0 : channel(random))};
            const uint8_t end[3] = {static_cast<uint8_t>(channel(random)),
                                    static_cast<uint8_t>(channel(random)),
                                    static_cast<uint8_t>(trial == 0 ? 255 : channel(random))};
            ViewRig& view = FreshView();
            view.ShadedLine({3, 7}, {3 + n, 7}, start[0], start[1], start[2], end[0], end[1], end[2]);
            float sum[3], step[3];
            for (int c = 0; c < 3; ++c) {
                sum[c] = static_cast<float>(start[c]);
                step[c] = static_cast<float>(
                    (static_cast<long double>(end[c]) - static_cast<long double>(start[c])) / n);
            }
            for (int32_t i = 0; i <= n; ++i) {
                if (i > 0)
                    for (float& value : sum) value += step[&value - sum];
                const Colour expected{static_cast<uint8_t>(std::nearbyint(sum[0])),
                                      static_cast<uint8_t>(std::nearbyint(sum[1])),
                                      static_cast<uint8_t>(std::nearbyint(sum[2]))};
                ASSERT_EQ(PixelAt(view.Image, 3 + i, 7), i == 0 ? (Colour{start[0], start[1], start[2]}) : expected)
                    << "length " << n << " pixel " << i;
            }
        }
    }
}

}  // namespace
