// The painter pass: the order of the sort, the shaded colours and the repaints.
#include <gtest/gtest.h>

#include <cmath>

#include <utility>
#include <vector>

#include "app/pipeline/PainterPass.h"
#include "platform/headless/HeadlessUi.h"

namespace apptest {
namespace {

using app::PatchList;

// Gives the records 1.. the keys, and each an id in P0.x to follow it through the sort.
void SetKeys(const std::vector<float>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        PatchList[i + 1] = app::SurfacePatch{};
        PatchList[i + 1].DepthKey = keys[i];
        PatchList[i + 1].P0.x = static_cast<double>(i + 1);
    }
}
std::vector<double> Ids(int count) {
    std::vector<double> ids;
    for (int i = 1; i <= count; ++i) ids.push_back(PatchList[i].P0.x);
    return ids;
}

// The sort as the recursion into both parts gives it, to compare the order of records
// with equal keys.
void ReferenceSort(int32_t L, int32_t R) {
    int32_t i = L, j = R;
    const float pivot = PatchList[(L + R) / 2].DepthKey;
    do {
        while (PatchList[i].DepthKey < pivot) ++i;
        while (PatchList[j].DepthKey > pivot) --j;
        if (i <= j) {
            std::swap(PatchList[i], PatchList[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j) ReferenceSort(L, j);
    if (i < R) ReferenceSort(i, R);
}

TEST(SortPatches, SortsByKeyMovingWholeRecords) {
    SetKeys({5, 3, 9, 1});
    PatchList[3].Texel2 = {1, 2, 3};
    PatchList[3].Shade1 = 0.25f;
    app::SortPatches(1, 4);
    EXPECT_EQ(Ids(4), (std::vector<double>{4, 2, 1, 3}));
    EXPECT_EQ(PatchList[4].DepthKey, 9.0f);
    EXPECT_EQ(PatchList[4].Texel2, (app::TexelColour{1, 2, 3}));
    EXPECT_EQ(PatchList[4].Shade1, 0.25f);
}

TEST(SortPatches, EqualKeysAndSingleRecordsFollowThePartition) {
    SetKeys({2, 2});
    app::SortPatches(1, 2);
    EXPECT_EQ(Ids(2), (std::vector<double>{2, 1}));  // both stop at once and exchange
    SetKeys({7});
    app::SortPatches(1, 1);
    EXPECT_EQ(Ids(1), (std::vector<double>{1}));
}

TEST(SortPatches, OrderOfEqualKeysIsTheRecursiveSortsOrder) {
    // Few distinct keys in a scrambled order: many ties for the partition to place.
    const int count = 5000;
    std::vector<float> keys;
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        keys.push_back(static_cast<float>((state >> 16) % 17));
    }
    SetKeys(keys);
    ReferenceSort(1, count);
    const std::vector<double> expected = Ids(count);
    SetKeys(keys);
    app::SortPatches(1, count);
    EXPECT_EQ(Ids(count), expected);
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
    for (const auto* keys : {&ascending, &descending, &sawtooth}) {
        SetKeys(*keys);
        app::SortPatches(1, count);
        for (int i = 2; i <= count; ++i)
            ASSERT_LE(PatchList[i - 1].DepthKey, PatchList[i].DepthKey) << i;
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
}

class PaintPatchesTest : public testing::Test {
protected:
    void SetUp() override {
        window = ui.CreateWindow("Draw3D");
        image = window->AddImage("Image", {0, 0, 500, 500});
        view.SetImageSize(500, 500);
        view.SetMemoryImageSize(500, 500);
        view.FillImage(255, 255, 255);
        image->SetPicture(&view.Image);
        view.ImageView = image;
        graph3d::Point3 eye;
        view.SetView(eye, 60, 30, 10);
        view.Eye = eye;
        view.SetWindow(-8, 8, -10, 6);
    }
    // count small red cells near the origin, key i each.
    void MakeCells(int count) {
        for (int i = 1; i <= count; ++i) {
            app::SurfacePatch& p = PatchList[i];
            p = app::SurfacePatch{};
            p.P0 = {0, 0, 0};
            p.P1 = {0, 1, 0};
            p.P2 = {1, 1, 0};
            p.P3 = {1, 0, 0};
            p.Texel0 = p.Texel1 = p.Texel2 = p.Texel3 = {200, 0, 0};
            p.Shade0 = p.Shade1 = p.Shade2 = p.Shade3 = 1.0f;
            p.DepthKey = static_cast<float>(i);
        }
    }
    platform::headless::HeadlessUi ui;
    platform::Window* window = nullptr;
    platform::ImageControl* image = nullptr;
    graph3d::TDraw3D view;
};

TEST_F(PaintPatchesTest, RepaintsEveryHundredRecordsAndAtTheEnd) {
    struct Case {
        int records;
        int64_t repaints;
    };
    for (const Case& c : {Case{1, 1}, Case{99, 1}, Case{100, 2}, Case{250, 3}}) {
        SCOPED_TRACE(c.records);
        MakeCells(c.records);
        const int64_t before = image->RepaintCount();
        app::PaintCounts counts;
        app::PaintPatches(view, c.records, counts);
        EXPECT_EQ(counts.Triangles, 2 * c.records);
        EXPECT_EQ(counts.Repaints, c.repaints);
        EXPECT_EQ(image->RepaintCount() - before, c.repaints);
    }
}

TEST_F(PaintPatchesTest, LaterRecordsPaintOverEarlierOnes) {
    MakeCells(2);
    PatchList[2].Texel0 = PatchList[2].Texel1 = PatchList[2].Texel2 = PatchList[2].Texel3 = {0, 0, 90};
    app::PaintCounts counts;
    app::PaintPatches(view, 2, counts);
    // Every pixel the cells covered holds the second cell's blue, none the first's red.
    int blue = 0, red = 0;
    for (int y = 0; y < 500; ++y) {
        const uint8_t* row = view.Image.ScanLine(y);
        for (int x = 0; x < 500; ++x) {
            if (row[3 * x] == 90 && row[3 * x + 2] == 0) ++blue;
            if (row[3 * x + 2] == 200) ++red;
        }
    }
    EXPECT_GT(blue, 100);
    EXPECT_EQ(red, 0);
}

}  // namespace
}  // namespace apptest
