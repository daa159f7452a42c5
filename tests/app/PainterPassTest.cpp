// The painter pass: the order of the sort, the shaded colours and the repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "core/render/EvaluationWorker.h"
#include "core/reference/PlainSort.h"
#include "core/render/Painter.h"
#include "core/raster/Raster.h"
#include "support/RenderRig.h"

namespace apptest {
namespace {

// The records the tests sort and paint, reserved once for the program.
app::SurfaceMesh& TestMesh() {
    static app::SurfaceMesh mesh;
    return mesh;
}

// Gives the records 1.. the keys, and each an id in P0.x to follow it through the sort.
void SetKeys(const std::vector<float>& keys) {
    app::SurfacePatch* list = TestMesh().PatchList;
    for (size_t i = 0; i < keys.size(); ++i) {
        list[i + 1] = app::SurfacePatch{};
        list[i + 1].DepthKey = keys[i];
        list[i + 1].P0.x = static_cast<double>(i + 1);
    }
}
std::vector<double> Ids(int count) {
    const app::SurfacePatch* list = TestMesh().PatchList;
    std::vector<double> ids;
    for (int i = 1; i <= count; ++i) ids.push_back(list[i].P0.x);
    return ids;
}

// The sort as the recursion into both parts gives it, to compare the order of records
// with equal keys.
void ReferenceSort(app::SurfacePatch* list, int32_t L, int32_t R) {
    int32_t i = L, j = R;
    const float pivot = list[(L + R) / 2].DepthKey;
    do {
        while (list[i].DepthKey < pivot) ++i;
        while (list[j].DepthKey > pivot) --j;
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) ReferenceSort(list, L, j);
    if (i < R) ReferenceSort(list, i, R);
}

TEST(SortPatches, SortsByKeyMovingWholeRecords) {
    app::SurfacePatch* list = TestMesh().PatchList;
    SetKeys({5, 3, 9, 1});
    list[3].Texel2 = {1, 2, 3};
    list[3].Shade1 = 0.25f;
    app::SortPatches(TestMesh().PatchList, 1, 4);
    EXPECT_EQ(Ids(4), (std::vector<double>{4, 2, 1, 3}));
    EXPECT_EQ(list[4].DepthKey, 9.0f);
    EXPECT_EQ(list[4].Texel2, (app::TexelColour{1, 2, 3}));
    EXPECT_EQ(list[4].Shade1, 0.25f);
}

TEST(SortPatches, EqualKeysAndSingleRecordsFollowThePartition) {
    SetKeys({2, 2});
    app::SortPatches(TestMesh().PatchList, 1, 2);
    EXPECT_EQ(Ids(2), (std::vector<double>{2, 1}));  // both stop at once and exchange
    SetKeys({7});
    app::SortPatches(TestMesh().PatchList, 1, 1);
    EXPECT_EQ(Ids(1), (std::vector<double>{1}));
}

// Keys in a scrambled order, from many ties to none: both sorts (of whole records and of
// (key, index) places) end in exactly the order the recursion into both parts gives,
// however short ranges are finished.
TEST(SortPatches, OrderOfEqualKeysIsTheRecursiveSortsOrder) {
    enum Arrangement { Scrambled, Ascending, Descending };
    struct Case {
        const char* name;
        int count;
        uint32_t distinct;  // keys drawn from this many values; 0 for all different
        int tiesEvery;      // with all different keys, every so many a copy of the one before
        Arrangement arrangement = Scrambled;
    };
    const Case cases[] = {
        {"17 values", 5000, 17, 0},     {"2 values", 300, 2, 0},
        {"all different", 5000, 0, 0},  {"a tie in 200", 5000, 0, 200},
        {"a tie in 7", 3000, 0, 7},     {"short, all different", 11, 0, 0},
        {"short, one tie", 13, 0, 6},   {"one", 1, 0, 0},
        {"all equal", 700, 1, 0},       {"5 values ascending", 2000, 5, 0, Ascending},
        {"5 values descending", 2000, 5, 0, Descending},
        {"all different descending", 3000, 0, 0, Descending},
        // Around the partition's blocks of 64 places.
        {"129, 3 values", 129, 3, 0},   {"130, all different", 130, 0, 0},
        {"257, a tie in 3", 257, 0, 3}, {"191, 40 values", 191, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> keys;
        uint32_t state = 12345;
        for (int i = 0; i < c.count; ++i) {
            state = state * 1103515245u + 12345u;
            if (c.distinct > 0)
                keys.push_back(static_cast<float>((state >> 16) % c.distinct));
            else if (c.tiesEvery > 0 && i > 0 && i % c.tiesEvery == 0)
                keys.push_back(keys.back());
            else
                keys.push_back(static_cast<float>(state >> 8) + static_cast<float>(i) / 8.0f);
        }
        if (c.arrangement == Ascending) std::sort(keys.begin(), keys.end());
        if (c.arrangement == Descending) std::sort(keys.rbegin(), keys.rend());
        SetKeys(keys);
        ReferenceSort(TestMesh().PatchList, 1, c.count);
        const std::vector<double> expected = Ids(c.count);
        SetKeys(keys);
        app::SortPatches(TestMesh().PatchList, 1, c.count);
        EXPECT_EQ(Ids(c.count), expected);
        SetKeys(keys);
        std::vector<app::PaintOrder> order(c.count + 1);
        for (int k = 1; k <= c.count; ++k) order[k] = app::PaintOrder{TestMesh().PatchList[k].DepthKey, k};
        app::SortPaintOrder(order.data(), 1, c.count);
        std::vector<double> named;
        for (int k = 1; k <= c.count; ++k) named.push_back(TestMesh().PatchList[order[k].Record].P0.x);
        EXPECT_EQ(named, expected);
    }
}

TEST(SortPatches, LongSortedAndReversedListsKeepTheStackShallow) {
    // Orders that drive a plain recursion deep; here each must finish and be in order.
    const int count = 100000;
    std::vector<float> ascending, descending, sawtooth;
    for (int i = 0; i < count; ++i) {
        ascending.push_back(static_cast<float>(i));
        descending.push_back(static_cast<float>(count - i));
        sawtooth.push_back(static_cast<float>(i % 2 == 0 ? i : count - i));
    }
    const app::SurfacePatch* list = TestMesh().PatchList;
    for (const auto* keys : {&ascending, &descending, &sawtooth}) {
        SetKeys(*keys);
        app::SortPatches(TestMesh().PatchList, 1, count);
        for (int i = 2; i <= count; ++i)
            ASSERT_LE(list[i - 1].DepthKey, list[i].DepthKey) << i;
    }
}

TEST(ShadedColour, TruncatesTheFloatProduct) {
    const app::TexelColour texel{200, 100, 50};
    EXPECT_EQ(app::ShadedColour(texel, 0.5f), (app::TexelColour{100, 50, 25}));
    EXPECT_EQ(app::ShadedColour(texel, 0.999f), (app::TexelColour{199, 99, 49}));
    EXPECT_EQ(app::ShadedColour(texel, 0.0f), (app::TexelColour{0, 0, 0}));
    EXPECT_EQ(app::ShadedColour(texel, 1.0f), texel);
    EXPECT_EQ(app::ShadeChannel(255, 1.0000001f), 255);
    // 11 times the float just below 10/11 is 9.99999964..., which a float product would
    // round up to 10: the truncation must see the exact product.
    EXPECT_EQ(app::ShadeChannel(11, std::nextafter(10.0f / 11.0f, 0.0f)), 9);
    EXPECT_EQ(app::ShadeChannel(19, 0.473684192f), 8);
    // Products not above 0, not a number, or beyond the channel's range.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [channel, shade, expected] :
         {std::tuple<uint8_t, float, int>{100, -0.5f, 0}, {100, -0.0f, 0}, {100, nan, 0}, {0, inf, 0},
          {1, inf, 255}, {100, -inf, 0}, {255, 3.0f, 255}, {128, 1.9921875f, 255}, {127, 2.0f, 254}})
        EXPECT_EQ(app::ShadeChannel(channel, shade), expected) << int(channel) << " " << shade;
}

class PaintPatchesTest : public testing::Test {
protected:
    void SetUp() override {
        picture.SetSize(500, 500);
        graph3d::FillImage(picture, 255, 255, 255);
        scratch.SetSize(500, 500);
        graph3d::FillImage(scratch, 255, 255, 255);
        graph3d::SetView(camera, 60, 30, 10);
        graph3d::SetWindow(map, 500, 500, -8, 8, -10, 6);
        target.Picture = &picture;
        target.Scratch = &scratch;
        target.Camera = &camera;
        target.Map = &map;
    }
    // count small red cells near the origin, key i each.
    void MakeCells(int count) {
        for (int i = 1; i <= count; ++i) {
            app::SurfacePatch& p = TestMesh().PatchList[i];
            p = app::SurfacePatch{};
            p.P0 = {0, 0, 0};
            p.P1 = {0, 1, 0};
            p.P2 = {1, 1, 0};
            p.P3 = {1, 0, 0};
            p.Texel0 = p.Texel1 = p.Texel2 = p.Texel3 = {200, 0, 0};
            p.Shade0 = p.Shade1 = p.Shade2 = p.Shade3 = 1.0f;
            p.DepthKey = static_cast<float>(i);
        }
        TestMesh().PatchCount = count + 1;
    }
    void Paint(int count, app::RenderObserver* observer, app::PaintCounts& counts) {
        app::PaintPatches(app::PaintJobAsTheyStand(TestMesh(), count, *buffers), target, *buffers,
                          worker, observer, counts);
    }
    platform::Bitmap24 picture;
    platform::Bitmap24 scratch;
    graph3d::Camera camera;
    graph3d::PixelMap map;
    app::PaintTarget target;
    std::unique_ptr<app::PaintBuffers, app::PaintBuffersDeleter> buffers = app::MakePaintBuffers();
    app::EvaluationWorker worker;
};

TEST_F(PaintPatchesTest, RepaintsEveryHundredRecordsAndAtTheEnd) {
    struct Case {
        int records;
        int64_t repaints;
    };
    for (const Case& c : {Case{1, 1}, Case{99, 1}, Case{100, 2}, Case{250, 3}}) {
        SCOPED_TRACE(c.records);
        MakeCells(c.records);
        testsupport::RecordingObserver observer;
        app::PaintCounts counts;
        Paint(c.records, &observer, counts);
        EXPECT_EQ(counts.Triangles, 2 * c.records);
        EXPECT_EQ(counts.Repaints, c.repaints);
        EXPECT_EQ(static_cast<int64_t>(observer.repaints.size()), c.repaints);
        // The first repaint covers the whole picture, which a render has just filled.
        EXPECT_EQ(observer.repaints.front(), (app::PictureRect{0, 0, 500, 500}));
    }
}

TEST_F(PaintPatchesTest, LaterRecordsPaintOverEarlierOnes) {
    MakeCells(2);
    app::SurfacePatch& second = TestMesh().PatchList[2];
    second.Texel0 = second.Texel1 = second.Texel2 = second.Texel3 = {0, 0, 90};
    app::PaintCounts counts;
    Paint(2, nullptr, counts);
    // Every pixel the cells covered holds the second cell's blue, none the first's red.
    int blue = 0, red = 0;
    for (int y = 0; y < 500; ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < 500; ++x) {
            if (row[3 * x] == 90 && row[3 * x + 2] == 0) ++blue;
            if (row[3 * x + 2] == 200) ++red;
        }
    }
    EXPECT_GT(blue, 100);
    EXPECT_EQ(red, 0);
}


uint64_t HashOf(const platform::Bitmap24& picture);

// What a repaint shows: the part and the whole picture at that moment, as a hash.
class PictureAtEachRepaint : public app::RenderObserver {
public:
    explicit PictureAtEachRepaint(const platform::Bitmap24& picture) : picture_(picture) {}
    void Repaint(app::PictureRect part) override {
        seen.push_back({part.Left, part.Top, part.Width, part.Height,
                        static_cast<int64_t>(HashOf(picture_))});
    }
    std::vector<std::vector<int64_t>> seen;

private:
    const platform::Bitmap24& picture_;
};

// An observer that does not watch the picture: it notes the parts repainted and may stop
// after some repaints.
class PartsOnly : public app::RenderObserver {
public:
    void Repaint(app::PictureRect part) override { parts.push_back(part); }
    bool StopRequested() override { return static_cast<int>(parts.size()) >= stopAfter; }
    bool WatchesPicture() const override { return false; }
    std::vector<app::PictureRect> parts;
    int stopAfter = 1 << 30;
};

uint64_t HashOf(const platform::Bitmap24& picture) {
    uint64_t hash = 1469598103934665603ull;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < 3 * picture.Width(); ++x) hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

// 1,200 overlapping cells of every size (a few pixels to taller than the picture's
// stripes and windows of rows, many straddling the columns dealt to different threads), in
// a shuffled order, mapped by workers of one to five threads: each repaint shows exactly
// what one thread painting record after record shows, and the counts agree; for an
// observer that does not watch the picture, painted in shares by those threads, the parts,
// the final picture and the picture after a stop are the same. The
// records past recordCount are not mapped before and go through the painting thread alone,
// so groups painted in shares and groups painted alone alternate.
TEST_F(PaintPatchesTest, SharesOfColumnsOnAnyNumberOfThreadsShowWhatOneThreadShows) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(-9, 8);
    std::uniform_real_distribution<double> tiny(0.02, 0.3);
    std::uniform_real_distribution<double> large(0.3, 12);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_real_distribution<float> shade(0, 1);
    const int32_t count = 1200;
    for (int32_t i = 1; i <= count; ++i) {
        app::SurfacePatch& p = TestMesh().PatchList[i];
        const double x = place(random), y = place(random), z = place(random) / 3;
        const double w = i % 10 == 0 ? large(random) : tiny(random);
        const double h = i % 10 == 5 ? large(random) : tiny(random);
        p = app::SurfacePatch{};
        p.P0 = {x, y, z};
        p.P1 = {x, y + h, z + w / 2};
        p.P2 = {x + w, y + h, z};
        p.P3 = {x + w, y, z - h / 3};
        for (app::TexelColour* texel : {&p.Texel0, &p.Texel1, &p.Texel2, &p.Texel3})
            *texel = {static_cast<uint8_t>(channel(random)), static_cast<uint8_t>(channel(random)),
                      static_cast<uint8_t>(channel(random))};
        p.Shade0 = shade(random), p.Shade1 = shade(random);
        p.Shade2 = shade(random), p.Shade3 = shade(random);
    }
    std::vector<int32_t> records(count);
    std::iota(records.begin(), records.end(), 1);
    std::shuffle(records.begin(), records.end(), random);
    std::vector<app::PaintOrder> order(count + 1);
    for (int32_t k = 1; k <= count; ++k) order[k] = app::PaintOrder{0, records[k - 1]};

    for (const int32_t recordCount : {count, 700}) {
        app::PaintJob job;
        job.Records = TestMesh().PatchList;
        job.RecordCount = recordCount;
        job.Order = order.data();
        job.Count = count;
        auto paint = [&](app::EvaluationWorker& painters, app::PaintThreads threads,
                         app::PaintCounts& counts) {
            graph3d::FillImage(picture, 255, 255, 255);
            PictureAtEachRepaint observer(picture);
            app::PaintJob inThreads = job;
            inThreads.Threads = threads;
            app::PaintPatches(inThreads, target, *buffers, painters, &observer, counts);
            return observer.seen;
        };
        app::EvaluationWorker alone(1);
        app::PaintCounts expectedCounts;
        const auto expected = paint(alone, app::PaintThreads::One, expectedCounts);
        ASSERT_EQ(expected.size(), 13u);
        for (const int threads : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << recordCount << " mapped");
            app::EvaluationWorker painters(threads);
            app::PaintCounts counts;
            EXPECT_EQ(paint(painters, app::PaintThreads::All, counts), expected);
            EXPECT_EQ(counts.Triangles, expectedCounts.Triangles);
            EXPECT_EQ(counts.Repaints, expectedCounts.Repaints);

            // With an observer that does not watch, the threads meet only at the end: the
            // same parts, counts and final picture.
            graph3d::FillImage(picture, 255, 255, 255);
            PartsOnly parts;
            app::PaintCounts unwatchedCounts;
            app::PaintPatches(job, target, *buffers, painters, &parts, unwatchedCounts);
            ASSERT_EQ(parts.parts.size(), expected.size());
            for (size_t r = 0; r < expected.size(); ++r)
                EXPECT_EQ((std::vector<int64_t>{parts.parts[r].Left, parts.parts[r].Top,
                                                parts.parts[r].Width, parts.parts[r].Height}),
                          std::vector<int64_t>(expected[r].begin(), expected[r].begin() + 4));
            EXPECT_EQ(static_cast<int64_t>(HashOf(picture)), expected.back()[4]);
            EXPECT_EQ(unwatchedCounts.Triangles, expectedCounts.Triangles);

            // A stop after the fifth repaint leaves exactly the first 500 records painted,
            // as the fifth repaint of the watched pass showed them.
            graph3d::FillImage(picture, 255, 255, 255);
            PartsOnly stopping;
            stopping.stopAfter = 5;
            app::PaintCounts stoppedCounts;
            app::PaintPatches(job, target, *buffers, painters, &stopping, stoppedCounts);
            EXPECT_TRUE(stoppedCounts.Stopped);
            EXPECT_EQ(stoppedCounts.Triangles, 1000);
            EXPECT_EQ(static_cast<int64_t>(HashOf(picture)), expected[4][4]);
        }
    }
}

}  // namespace
}  // namespace apptest
