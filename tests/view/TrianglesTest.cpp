// The shaded triangle fill and the projection of 3-D triangles onto the raster.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "platform/base/Error.h"

namespace {

using graph3d::PixelPoint;
using graph3d::Point3;
using viewtest::ViewRig;
using viewtest::Colour;
using viewtest::PixelAt;
using viewtest::PixelSet;

class FillTriangleTest : public testing::Test {
protected:
    void SetUp() override { viewtest::SizeView(view, 500, 500); }

    void Fill(PixelPoint p1, PixelPoint p2, PixelPoint p3, Colour c1, Colour c2, Colour c3) {
        view.FillTriangle(p1, p2, p3, c1.r, c1.g, c1.b, c2.r, c2.g, c2.b, c3.r, c3.g, c3.b);
    }

    ViewRig view;
};

TEST_F(FillTriangleTest, ACornerOutsideTheRasterLeavesBothRastersUnchanged) {
    view.FillImage(7, 8, 9);
    const platform::Bitmap24 image = view.Image, memory = view.MemoryImage;
    const PixelPoint outside[] = {{500, 10}, {10, 500}, {-1, 10}, {10, -1}, {-2147483647 - 1, 5},
                                  {2147483647, 2147483647}};
    for (PixelPoint p : outside) {
        Fill(PixelPoint{10, 10}, PixelPoint{100, 20}, p, {1, 1, 1}, {2, 2, 2}, {3, 3, 3});
        Fill(p, PixelPoint{10, 10}, PixelPoint{100, 20}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3});
        EXPECT_TRUE(view.Image == image) << p.X << "," << p.Y;
        EXPECT_TRUE(view.MemoryImage == memory) << p.X << "," << p.Y;
    }
}

TEST_F(FillTriangleTest, PictureSmallerThanTheScratchPlaneIsNeverReadOutside) {
    view.SetImageSize(50, 50);
    const platform::Bitmap24 image = view.Image;
    Fill(PixelPoint{10, 10}, PixelPoint{60, 20}, PixelPoint{20, 60}, {1, 1, 1}, {2, 2, 2},
         {3, 3, 3});
    EXPECT_TRUE(view.Image == image);
    EXPECT_FALSE(viewtest::HasMarker(view.MemoryImage));
}

TEST_F(FillTriangleTest, ThreeEqualCornersLeaveOnePixelInTheColourOfTheFirst) {
    const platform::Bitmap24 before = view.Image;
    Fill(PixelPoint{20, 30}, PixelPoint{20, 30}, PixelPoint{20, 30}, {1, 2, 3}, {4, 5, 6},
         {7, 8, 9});
    EXPECT_EQ(viewtest::ChangedPixels(before, view.Image), (PixelSet{{20, 30}}));
    EXPECT_EQ(PixelAt(view.Image, 20, 30), (Colour{1, 2, 3}));
}

TEST_F(FillTriangleTest, AFlatRowBecomesOneSpanFromTheFirstToTheSecondCorner) {
    Fill(PixelPoint{0, 0}, PixelPoint{4, 0}, PixelPoint{2, 0}, {10, 0, 0}, {50, 0, 0},
         {200, 0, 0});
    std::vector<int> reds;
    for (int32_t x = 0; x <= 4; ++x) reds.push_back(PixelAt(view.Image, x, 0).r);
    EXPECT_EQ(reds, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(PixelAt(view.Image, 5, 0), (Colour{255, 255, 255}));
    EXPECT_EQ(PixelAt(view.Image, 0, 1), (Colour{255, 255, 255}));
}

// A uniformly coloured right triangle covers exactly its legs, hypotenuse and interior.
TEST_F(FillTriangleTest, FillsTheInteriorAndNothingElse) {
    const platform::Bitmap24 before = view.Image;
    const Colour c{1, 2, 3};
    Fill(PixelPoint{10, 10}, PixelPoint{40, 10}, PixelPoint{10, 40}, c, c, c);
    PixelSet expected;
    for (int32_t y = 10; y <= 40; ++y)
        for (int32_t x = 10; x <= 50 - y; ++x) expected.insert({x, y});
    EXPECT_EQ(viewtest::ChangedPixels(before, view.Image), expected);
    for (const auto& [x, y] : expected) ASSERT_EQ(PixelAt(view.Image, x, y), c) << x << "," << y;
    EXPECT_FALSE(viewtest::HasMarker(view.MemoryImage));
}

// Colours are interpolated along the edges, then across each row.
TEST_F(FillTriangleTest, ShadesAcrossRowsBetweenTheEdgeColours) {
    // Left edge black, right edge from black to red 200 over 20 rows.
    Fill(PixelPoint{0, 0}, PixelPoint{20, 20}, PixelPoint{0, 20}, {0, 0, 0}, {200, 0, 0},
         {0, 0, 0});
    // Row 10: the span runs from column 0 (red 0) to column 10 (red 100).
    for (int32_t x = 0; x <= 10; ++x) EXPECT_EQ(PixelAt(view.Image, x, 10).r, 10 * x) << x;
    // Row 20 is the edge from P2 (red 200) to P3 (red 0).
    for (int32_t x = 0; x <= 20; ++x) EXPECT_EQ(PixelAt(view.Image, x, 20).r, 10 * x) << x;
}

TEST_F(FillTriangleTest, AnEdgeSharedWithALaterTriangleShowsTheLaterColours) {
    const PixelPoint a{50, 50}, b{90, 70}, first{40, 95}, second{100, 20};
    const Colour red{200, 0, 0}, green{0, 200, 0}, blue{0, 0, 200}, grey{90, 90, 90};

    // The second triangle drawn alone on a white picture.
    Fill(a, b, second, blue, green, grey);
    const platform::Bitmap24 alone = view.Image;

    view.FillImage(255, 255, 255);
    Fill(a, b, first, red, red, red);
    Fill(a, b, second, blue, green, grey);

    ViewRig edge;
    viewtest::SizeView(edge, 500, 500);
    const platform::Bitmap24 blank = edge.MemoryImage;
    edge.MarkLine(a, b, 0, 0, 0);
    const PixelSet edgePixels = viewtest::ChangedPixels(blank, edge.MemoryImage);
    ASSERT_EQ(edgePixels.size(), 41u);
    for (const auto& [x, y] : edgePixels)
        EXPECT_EQ(PixelAt(view.Image, x, y), PixelAt(alone, x, y)) << x << "," << y;
    // And the first triangle still shows beyond the edge.
    EXPECT_EQ(PixelAt(view.Image, 50, 80), red);
}

// Many random triangles, small and large, some reaching outside the raster: the scratch
// plane keeps no marker, and each fill changes only pixels of its bounding box.
TEST_F(FillTriangleTest, RandomTrianglesLeaveNoMarkerAndStayInTheirBoundingBox) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int32_t> anywhere(-20, 519);
    std::uniform_int_distribution<int32_t> near(-6, 6);
    std::uniform_int_distribution<int> channel(0, 255);
    const platform::Bitmap24 blankMemory = view.MemoryImage;
    for (int i = 0; i < 300; ++i) {
        PixelPoint p[3];
        p[0] = PixelPoint{anywhere(random), anywhere(random)};
        for (int k = 1; k < 3; ++k)
            p[k] = i % 3 == 0 ? PixelPoint{anywhere(random), anywhere(random)}
                              : PixelPoint{p[0].X + near(random), p[0].Y + near(random)};
        Colour c[3];
        for (Colour& colour : c)
            colour = Colour{static_cast<uint8_t>(channel(random)),
                            static_cast<uint8_t>(channel(random)),
                            static_cast<uint8_t>(channel(random))};
        const bool uniform = i % 4 == 1;
        if (uniform) c[1] = c[2] = c[0];
        const platform::Bitmap24 before = view.Image;
        Fill(p[0], p[1], p[2], c[0], c[1], c[2]);

        ASSERT_TRUE(view.MemoryImage == blankMemory) << "triangle " << i;
        const int32_t minX = std::min({p[0].X, p[1].X, p[2].X});
        const int32_t maxX = std::max({p[0].X, p[1].X, p[2].X});
        const int32_t minY = std::min({p[0].Y, p[1].Y, p[2].Y});
        const int32_t maxY = std::max({p[0].Y, p[1].Y, p[2].Y});
        const bool inside = minX >= 0 && minY >= 0 && maxX < 500 && maxY < 500;
        const PixelSet changed = viewtest::ChangedPixels(before, view.Image);
        if (!inside) {
            ASSERT_TRUE(changed.empty()) << "triangle " << i;
        }
        for (const auto& [x, y] : changed)
            ASSERT_TRUE(x >= minX && x <= maxX && y >= minY && y <= maxY)
                << "triangle " << i << " pixel " << x << "," << y;
        // A triangle of one colour covers its corners in that colour and writes no other.
        if (inside && uniform) {
            for (const PixelPoint& corner : p)
                ASSERT_EQ(PixelAt(view.Image, corner.X, corner.Y), c[0]) << "triangle " << i;
            for (const auto& [x, y] : changed)
                ASSERT_EQ(PixelAt(view.Image, x, y), c[0]) << "triangle " << i;
        }
    }
    EXPECT_FALSE(viewtest::HasMarker(view.MemoryImage));
}

// 20,000 triangles of every kind (tiny ones as in a picture, slivers, long edges, flat rows,
// degenerate lines and points, ones taller than the direct fill's window of rows, ones
// outside the raster) over a picture of noise, in batches of ten: one picture filled by
// outline, one directly, and one by column shares, each share filling its columns of the
// whole batch in turn, the last share first, as painters working at once may finish in
// any order. The three pictures are compared after each batch.
TEST(FillTriangleForms, DirectAndSharedFillsDrawExactlyWhatTheFillByOutlineDraws) {
    std::mt19937 random(2026);
    std::uniform_int_distribution<int32_t> anywhere(-10, 509);
    std::uniform_int_distribution<int32_t> near(-5, 5);
    std::uniform_int_distribution<int32_t> far(-300, 300);
    std::uniform_int_distribution<int> channel(0, 255);
    platform::Bitmap24 direct(500, 400), byOutline(500, 400), shared(500, 400);
    platform::Bitmap24 scratchA(500, 400), scratchB(500, 400);
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 1500; ++x) direct.ScanLine(y)[x] = static_cast<uint8_t>(channel(random));
    byOutline = direct;
    shared = direct;
    struct Triangle {
        PixelPoint p[3];
        uint8_t c[9];
    };
    for (int batch = 0; batch < 2000; ++batch) {
        Triangle triangles[10];
        for (int t = 0; t < 10; ++t) {
            PixelPoint* p = triangles[t].p;
            p[0] = PixelPoint{anywhere(random), anywhere(random) % 400};
            const int shape = (batch * 10 + t) % 5;
            for (int k = 1; k < 3; ++k) {
                if (shape == 0)
                    p[k] = PixelPoint{p[0].X + far(random), p[0].Y + far(random)};
                else if (shape == 1)
                    p[k] = PixelPoint{p[0].X + near(random), p[0].Y};  // a flat row
                else if (shape == 2)
                    p[k] = PixelPoint{p[0].X, p[0].Y + far(random)};  // a tall sliver
                else
                    p[k] = PixelPoint{p[0].X + near(random), p[0].Y + near(random)};
            }
            for (uint8_t& value : triangles[t].c) value = static_cast<uint8_t>(channel(random));
        }
        for (const Triangle& t : triangles) {
            const uint8_t* c = t.c;
            graph3d::FillTriangle(direct, scratchA, t.p[0], t.p[1], t.p[2], c[0], c[1], c[2],
                                  c[3], c[4], c[5], c[6], c[7], c[8]);
            graph3d::FillTriangleByOutline(byOutline, scratchB, t.p[0], t.p[1], t.p[2], c[0],
                                           c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
        }
        // One to four shares, bounded at columns anywhere in the picture or beside it.
        const int32_t parts = 1 + batch % 4;
        std::vector<int32_t> bounds;
        for (int32_t k = 1; k < parts; ++k) bounds.push_back(anywhere(random));
        std::sort(bounds.begin(), bounds.end());
        bounds.insert(bounds.begin(), INT32_MIN);
        bounds.push_back(INT32_MAX);
        for (int32_t part = parts - 1; part >= 0; --part)
            for (const Triangle& t : triangles) {
                const uint8_t* c = t.c;
                graph3d::FillTriangleShare(shared, scratchA, t.p[0], t.p[1], t.p[2], c[0], c[1],
                                           c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                                           graph3d::ColumnShare{bounds[part], bounds[part + 1]});
            }
        ASSERT_TRUE(direct == byOutline) << "batch " << batch;
        ASSERT_TRUE(shared == byOutline) << "batch " << batch << " in " << parts << " parts";
    }
    // The direct fill never touches the scratch raster; the fill by outline leaves it white.
    EXPECT_TRUE(scratchA == platform::Bitmap24(500, 400));
    EXPECT_TRUE(scratchB == platform::Bitmap24(500, 400));
}

}  // namespace
