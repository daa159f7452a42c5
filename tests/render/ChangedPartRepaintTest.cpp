// The painter pass repaints only the part of the picture drawn since the last repaint, and
// paints exactly the picture that repainting everything paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "app/pipeline/PainterPass.h"
#include "app/pipeline/Tessellation.h"

namespace rendertest {
namespace {

// An image control that keeps, for every repaint, the part asked for and the picture as it
// was at that moment.
class RecordingImage final : public platform::ImageControl {
public:
    explicit RecordingImage(const platform::Bitmap24* picture) : picture_(picture) {}
    const std::string& Name() const override { return name_; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    platform::Rect Geometry() const override { return {0, 0, 500, 500}; }
    void SetFont(const std::string&, int) override {}
    void SetPicture(const platform::Bitmap24* picture) override { picture_ = picture; }
    const platform::Bitmap24* Picture() const override { return picture_; }
    void Repaint() override { Record(platform::Rect{0, 0, picture_->Width(), picture_->Height()}); }
    void RepaintPart(platform::Rect part) override { Record(part); }
    int64_t RepaintCount() const override { return static_cast<int64_t>(parts.size()); }

    std::vector<platform::Rect> parts;
    std::vector<platform::Bitmap24> shown;

private:
    void Record(platform::Rect part) {
        parts.push_back(part);
        shown.push_back(*picture_);
    }
    std::string name_ = "Image";
    const platform::Bitmap24* picture_;
};

bool Inside(platform::Rect part, int x, int y) {
    return x >= part.left && x < part.left + part.width && y >= part.top &&
           y < part.top + part.height;
}

// The default torus on a coarse grid, walked and sorted, ready to paint from a white view.
class SortedTorus {
public:
    SortedTorus() {
        graph3d::ErrorText error;
        graph3d::CompileExpression("sin(r)*(4+2*cos(s))", programs.X, error);
        graph3d::CompileExpression("cos(r)*(4+2*cos(s))", programs.Y, error);
        graph3d::CompileExpression("2*sin(s)", programs.Z, error);
        view.SetImageSize(500, 500);
        view.SetMemoryImageSize(500, 500);
        view.SetWindow(-8, 8, -10, 6);
        view.SetView(view.Eye, 60, 30, 10);
        view.LightDir = {0.75, 0.433, 0.5};
        view.ParamR.Min = view.ParamS.Min = -3.14;
        view.ParamR.Max = view.ParamS.Max = 3.14;
        view.ParamR.Step = app::GridStep(-3.14, 3.14, 30);
        view.ParamS.Step = app::GridStep(-3.14, 3.14, 20);
        texture = apptest::CoordinatePicture(30, 20);
        app::WalkInput input;
        input.Programs = &programs;
        input.Texture = &texture;
        input.Width = 30;
        input.Height = 20;
        input.CellTarget = 600;
        app::PatchCount = 1;
        EXPECT_EQ(app::WalkSurface(view, input, error), nullptr);
        count = app::PatchCount - 1;
        app::SortPatches(1, count);
        sorted.assign(app::PatchList + 1, app::PatchList + 1 + count);
    }
    // Paints the sorted records into a white picture shown by image.
    app::PaintCounts Paint(RecordingImage& image, app::RepaintMode mode) {
        std::copy(sorted.begin(), sorted.end(), app::PatchList + 1);
        view.FillImage(255, 255, 255);
        view.ImageView = &image;
        app::PaintCounts counts;
        app::PaintPatches(view, count, counts, mode);
        view.ImageView = nullptr;
        return counts;
    }

    graph3d::TDraw3D view;
    app::SurfacePrograms programs;
    platform::Bitmap24 texture;
    int32_t count = 0;
    std::vector<app::SurfacePatch> sorted;
};

TEST(ChangedPartRepaint, EveryChangedPixelLiesInTheRepaintedPart) {
    SortedTorus torus;
    ASSERT_EQ(torus.count, 600);  // the rounding of the steps leaves 30 columns of 20 cells
    RecordingImage image(&torus.view.Image);
    const app::PaintCounts counts = torus.Paint(image, app::RepaintMode::ChangedPart);
    EXPECT_EQ(counts.Repaints, 7);  // after records 100 .. 600, and at the end
    EXPECT_EQ(counts.Triangles, 2 * 600);
    ASSERT_EQ(image.parts.size(), 7u);
    // Start has just filled the picture, so the first repaint covers all of it.
    EXPECT_EQ(image.parts[0], (platform::Rect{0, 0, 500, 500}));

    int64_t repaintedArea = 0;
    for (size_t i = 1; i < image.parts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "repaint " << i);
        const platform::Bitmap24& before = image.shown[i - 1];
        const platform::Bitmap24& after = image.shown[i];
        const platform::Rect part = image.parts[i];
        int changed = 0;
        for (int y = 0; y < 500; ++y) {
            const uint8_t* a = before.ScanLine(y);
            const uint8_t* b = after.ScanLine(y);
            for (int x = 0; x < 500; ++x) {
                if (a[3 * x] == b[3 * x] && a[3 * x + 1] == b[3 * x + 1] &&
                    a[3 * x + 2] == b[3 * x + 2])
                    continue;
                ++changed;
                if (!Inside(part, x, y)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " changed outside the part";
                    return;
                }
            }
        }
        repaintedArea += static_cast<int64_t>(part.width) * part.height;
        if (changed == 0) {
            EXPECT_EQ(part.width * part.height, 0);
        }
    }
    // Bands of a hundred cells cover much less than the whole picture each time.
    EXPECT_LT(repaintedArea, 6 * 500 * 500 / 2);
}

TEST(ChangedPartRepaint, PaintsTheSamePictureAsWholeRepaints) {
    SortedTorus torus;
    RecordingImage partImage(&torus.view.Image);
    torus.Paint(partImage, app::RepaintMode::ChangedPart);
    const platform::Bitmap24 byParts = torus.view.Image;
    RecordingImage wholeImage(&torus.view.Image);
    const app::PaintCounts counts = torus.Paint(wholeImage, app::RepaintMode::WholePicture);
    EXPECT_EQ(counts.Repaints, 7);
    EXPECT_TRUE(torus.view.Image == byParts);
    for (const platform::Rect& part : wholeImage.parts)
        EXPECT_EQ(part, (platform::Rect{0, 0, 500, 500}));
    // Every picture shown along the way is the same too.
    ASSERT_EQ(partImage.shown.size(), wholeImage.shown.size());
    for (size_t i = 0; i < partImage.shown.size(); ++i)
        EXPECT_TRUE(partImage.shown[i] == wholeImage.shown[i]) << "repaint " << i;
}

}  // namespace
}  // namespace rendertest
