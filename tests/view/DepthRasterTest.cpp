// The depth test's fill: the same pixels as the plain per-pixel reference on random
// triangles, whatever the order of drawing and however the rows are split; shared edges
// drawn once; triangles cut at the picture's edges and at the near plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/raster/DepthRaster.h"
#include "platform/base/Bitmap24.h"
#include "support/ReferenceDepth.h"

namespace {

using graph3d::DepthBuffer;
using graph3d::RowBand;
using graph3d::SnappedCorner;
using testsupport::ReferenceTriangle;

constexpr int32_t kWidth = 61;
constexpr int32_t kHeight = 47;

struct RandomCase {
    const char* Name;
    uint32_t Seed;
    int Triangles;
    double Reach;    // corners lie this far (pixels) beyond the picture's edges at most
    double MaxSide;  // and at most this far from the triangle's first corner
    int DepthLevels; // 1/W drawn from this many values, so that many pixels tie
};

std::vector<ReferenceTriangle> RandomTriangles(const RandomCase& c) {
    std::mt19937 random(c.Seed);
    std::uniform_real_distribution<double> across(-c.Reach, kWidth - 1 + c.Reach);
    std::uniform_real_distribution<double> down(-c.Reach, kHeight - 1 + c.Reach);
    std::uniform_real_distribution<double> side(-c.MaxSide, c.MaxSide);
    std::uniform_int_distribution<int> level(1, c.DepthLevels);
    std::uniform_int_distribution<int> byte(0, 255);
    auto corner = [&](double x, double y) {
        return SnappedCorner{static_cast<int32_t>(x * 256), static_cast<int32_t>(y * 256),
                             static_cast<float>(level(random)) / c.DepthLevels,
                             static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                             static_cast<uint8_t>(byte(random))};
    };
    std::vector<ReferenceTriangle> triangles;
    for (int i = 0; i < c.Triangles; ++i) {
        const double x = across(random), y = down(random);
        ReferenceTriangle t;
        t.A = corner(x, y);
        t.B = corner(x + side(random), y + side(random));
        t.C = corner(x + side(random), y + side(random));
        // Ids out of the order of drawing.
        t.Id = static_cast<uint32_t>((i * 7919) % 10007);
        triangles.push_back(t);
    }
    return triangles;
}

platform::Bitmap24 Background() {
    platform::Bitmap24 picture(kWidth, kHeight);
    picture.Fill(10, 20, 30);
    return picture;
}

platform::Bitmap24 DrawInBands(const std::vector<ReferenceTriangle>& triangles, int bands,
                               bool reversed) {
    platform::Bitmap24 picture = Background();
    DepthBuffer depth;
    graph3d::SizeDepthBuffer(depth, kWidth, kHeight);
    std::vector<ReferenceTriangle> order = triangles;
    if (reversed) std::reverse(order.begin(), order.end());
    for (int b = 0; b < bands; ++b) {
        const RowBand band{kHeight * b / bands, kHeight * (b + 1) / bands};
        graph3d::ClearDepthRows(depth, band);
        for (const ReferenceTriangle& t : order)
            graph3d::DepthTriangleSnapped(picture, depth, t.A, t.B, t.C, t.Id, band);
    }
    return picture;
}

TEST(DepthRaster, RandomTrianglesMatchThePlainDepthBuffer) {
    const RandomCase cases[] = {
        {"small, inside", 1, 300, 0, 6, 1000},
        {"large, overlapping", 2, 60, 0, 40, 1000},
        {"reaching past the edges", 3, 80, 30, 60, 1000},
        {"few depths: ties decided by id", 4, 150, 5, 20, 3},
        {"slivers", 5, 200, 2, 1.5, 50},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<ReferenceTriangle> triangles = RandomTriangles(c);
        platform::Bitmap24 expected = Background();
        testsupport::DrawReferenceDepth(expected, triangles);
        ASSERT_FALSE(expected == Background()) << "the case draws something";
        EXPECT_TRUE(DrawInBands(triangles, 1, false) == expected);
        EXPECT_TRUE(DrawInBands(triangles, 1, true) == expected) << "order of drawing";
        EXPECT_TRUE(DrawInBands(triangles, 3, false) == expected) << "three bands";
        EXPECT_TRUE(DrawInBands(triangles, 7, true) == expected) << "seven bands, reversed";
    }
}

// A square cut into triangles around inner corners at odd sub-pixel places: every pixel
// centre inside the square is drawn by exactly one triangle.
TEST(DepthRaster, SharedEdgesAreDrawnOnce) {
    const int32_t s = 256;
    const std::vector<std::pair<int32_t, int32_t>> ring = {
        {2 * s, 3 * s}, {20 * s + 128, 3 * s}, {40 * s, 3 * s},  {40 * s, 20 * s + 77},
        {40 * s, 40 * s}, {21 * s, 40 * s},    {2 * s, 40 * s},  {2 * s, 17 * s + 128}};
    const SnappedCorner centre{19 * s + 37, 21 * s + 200, 0.5f, 200, 100, 50};
    std::vector<ReferenceTriangle> triangles;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto [x0, y0] = ring[i];
        const auto [x1, y1] = ring[(i + 1) % ring.size()];
        // A grid point exactly on the edges between triangles, at a pixel centre.
        triangles.push_back(ReferenceTriangle{centre, SnappedCorner{x0, y0, 0.5f, 200, 100, 50},
                                              SnappedCorner{x1, y1, 0.5f, 200, 100, 50},
                                              static_cast<uint32_t>(i)});
    }
    triangles.push_back(ReferenceTriangle{SnappedCorner{10 * s, 10 * s, 0.5f, 1, 2, 3},
                                          SnappedCorner{12 * s, 10 * s, 0.5f, 1, 2, 3},
                                          SnappedCorner{10 * s, 12 * s, 0.5f, 1, 2, 3}, 99});
    triangles.push_back(ReferenceTriangle{SnappedCorner{12 * s, 12 * s, 0.5f, 1, 2, 3},
                                          SnappedCorner{12 * s, 10 * s, 0.5f, 1, 2, 3},
                                          SnappedCorner{10 * s, 12 * s, 0.5f, 1, 2, 3}, 98});
    std::vector<int> covered(kWidth * kHeight, 0);
    for (const ReferenceTriangle& t : triangles) {
        if (t.Id >= 98) continue;
        platform::Bitmap24 picture = Background();
        DepthBuffer depth;
        graph3d::SizeDepthBuffer(depth, kWidth, kHeight);
        graph3d::ClearDepthRows(depth, RowBand{});
        graph3d::DepthTriangleSnapped(picture, depth, t.A, t.B, t.C, t.Id, RowBand{});
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (depth.Id[y * kWidth + x] != UINT32_MAX) ++covered[y * kWidth + x];
    }
    // The square's pixel centres: columns 2..39 and rows 3..39 (its right and bottom edges
    // belong to whatever lies beyond).
    int inside = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inSquare = x >= 2 && x < 40 && y >= 3 && y < 40;
            inside += inSquare;
            EXPECT_EQ(covered[y * kWidth + x], inSquare ? 1 : 0) << "pixel " << x << ", " << y;
        }
    EXPECT_EQ(inside, 38 * 37);

    // Two triangles on either side of a diagonal: the diagonal's centres go to one of them.
    platform::Bitmap24 one = Background(), two = Background();
    DepthBuffer d1, d2;
    graph3d::SizeDepthBuffer(d1, kWidth, kHeight);
    graph3d::SizeDepthBuffer(d2, kWidth, kHeight);
    graph3d::ClearDepthRows(d1, RowBand{});
    graph3d::ClearDepthRows(d2, RowBand{});
    const ReferenceTriangle& upper = triangles[triangles.size() - 2];
    const ReferenceTriangle& lower = triangles.back();
    graph3d::DepthTriangleSnapped(one, d1, upper.A, upper.B, upper.C, 0, RowBand{});
    graph3d::DepthTriangleSnapped(two, d2, lower.A, lower.B, lower.C, 0, RowBand{});
    for (int32_t y = 10; y <= 12; ++y)
        for (int32_t x = 10; x <= 12; ++x) {
            const bool a = d1.Id[y * kWidth + x] == 0;
            const bool b = d2.Id[y * kWidth + x] == 0;
            EXPECT_FALSE(a && b) << "pixel " << x << ", " << y << " drawn twice";
            if (x == 11 && y == 11) EXPECT_TRUE(a || b) << "the diagonal's middle pixel";
        }
}

graph3d::DepthCorner Corner(double x, double y, double w, uint8_t grey = 200) {
    return graph3d::DepthCorner{x * w, y * w, w, grey, grey, grey};
}

// A triangle far larger than the picture, with corners millions of pixels away, covers it
// whole; one partly outside is drawn up to the edge.
TEST(DepthRaster, TrianglesCrossingThePictureAreDrawnUpToItsEdges) {
    platform::Bitmap24 picture = Background();
    DepthBuffer depth;
    graph3d::SizeDepthBuffer(depth, kWidth, kHeight);
    graph3d::ClearDepthRows(depth, RowBand{});
    EXPECT_TRUE(graph3d::DepthTriangle(picture, depth, Corner(-3e6, -3e6, 2), Corner(5e6, -1e6, 2),
                                       Corner(-1e6, 5e6, 2), 1, 0.01, RowBand{}));
    platform::Bitmap24 grey(kWidth, kHeight);
    grey.Fill(200, 200, 200);
    EXPECT_TRUE(picture == grey);

    picture = Background();
    graph3d::ClearDepthRows(depth, RowBand{});
    graph3d::DepthTriangle(picture, depth, Corner(-5000, 10, 1), Corner(30, 10, 1),
                           Corner(30, 30, 1), 1, 0.01, RowBand{});
    // Row 20: from the picture's left edge up to its right edge at column 30, which the
    // top-left rule leaves to whatever lies beyond.
    EXPECT_EQ(depth.Id[20 * kWidth + 0], 1u);
    EXPECT_EQ(depth.Id[20 * kWidth + 29], 1u);
    EXPECT_EQ(depth.Id[20 * kWidth + 30], UINT32_MAX);
}

// A triangle with a corner behind the eye: the part in front reaches from the edge AB
// down to the bottom of the picture (its points run off towards infinity down and right as
// they near the eye's plane); nothing appears above AB, where the corner behind would be
// mirrored by a plain projection.
TEST(DepthRaster, GeometryBehindTheNearPlaneIsCutAway) {
    platform::Bitmap24 picture = Background();
    DepthBuffer depth;
    graph3d::SizeDepthBuffer(depth, kWidth, kHeight);
    graph3d::ClearDepthRows(depth, RowBand{});
    const graph3d::DepthCorner a = Corner(10, 10, 1), b = Corner(30, 10, 1);
    // Divided through, (20, 40, -1) would land at (-20, -40): mirrored, up and left.
    const graph3d::DepthCorner behind{20, 40, -1.0, 200, 200, 200};
    EXPECT_TRUE(graph3d::DepthTriangle(picture, depth, a, b, behind, 5, 0.001, RowBand{}));
    int above = 0, bottomRow = 0, drawn = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (depth.Id[y * kWidth + x] == 5) {
                ++drawn;
                above += y < 10;
                bottomRow += y == kHeight - 1;
                EXPECT_GT(depth.Depth[y * kWidth + x], 0.0f);
            }
    EXPECT_EQ(above, 0);
    EXPECT_GT(bottomRow, 0);
    EXPECT_GT(drawn, 20 * 20);

    // Wholly behind: nothing.
    picture = Background();
    graph3d::ClearDepthRows(depth, RowBand{});
    EXPECT_FALSE(graph3d::DepthTriangle(picture, depth, Corner(10, 10, -1), Corner(30, 10, -1),
                                        Corner(20, 30, -2), 5, 0.001, RowBand{}));
    EXPECT_TRUE(picture == Background());
    // A corner that is not a number: left out.
    EXPECT_FALSE(graph3d::DepthTriangle(picture, depth, Corner(10, 10, 1), Corner(30, 10, 1),
                                        graph3d::DepthCorner{NAN, 0, 1}, 5, 0.001, RowBand{}));
    EXPECT_TRUE(picture == Background());
}

// Depth is interpolated as 1/W: the middle of an edge from W = 1 to W = 3 lies at W = 1.5
// on screen, and its colour is the colour a quarter of the way along.
TEST(DepthRaster, DepthAndColourFollowThePerspective) {
    platform::Bitmap24 picture = Background();
    DepthBuffer depth;
    graph3d::SizeDepthBuffer(depth, kWidth, kHeight);
    graph3d::ClearDepthRows(depth, RowBand{});
    // A wide triangle whose row 20 runs from (0, 20) at W = 1 to (40, 20) at W = 3.
    const graph3d::DepthCorner a{0 * 1.0, 20 * 1.0, 1.0, 0, 0, 0};
    const graph3d::DepthCorner b{40 * 3.0, 20 * 3.0, 3.0, 240, 240, 240};
    const graph3d::DepthCorner c{20 * 2.0, 40 * 2.0, 2.0, 120, 120, 120};
    graph3d::DepthTriangle(picture, depth, a, b, c, 0, 0.01, RowBand{});
    const float middle = depth.Depth[20 * kWidth + 20];
    EXPECT_NEAR(middle, (1.0 + 1.0 / 3) / 2, 1e-6);
    const uint8_t* pixel = picture.ScanLine(20) + 3 * 20;
    // At screen middle the point is a quarter of the way in space: 240 / 4.
    EXPECT_EQ(pixel[2], 60);
}

}  // namespace
