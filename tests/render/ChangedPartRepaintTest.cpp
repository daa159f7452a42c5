// The painter pass repaints only the part of the picture drawn since the last repaint, and
// paints exactly the picture that repainting everything paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/render/EvaluationWorker.h"
#include "core/reference/PlainSort.h"
#include "core/render/Painter.h"
#include "core/render/Walk.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "support/RenderRig.h"

namespace rendertest {
namespace {

// An observer that keeps, for every repaint, the part asked for and the picture as it was
// at that moment.
class RecordingView final : public app::RenderObserver {
public:
    explicit RecordingView(const platform::Bitmap24* picture) : picture_(picture) {}
    void Repaint(app::PictureRect part) override {
        parts.push_back(part);
        shown.push_back(*picture_);
    }

    std::vector<app::PictureRect> parts;
    std::vector<platform::Bitmap24> shown;

private:
    const platform::Bitmap24* picture_;
};

bool Inside(app::PictureRect part, int x, int y) {
    return x >= part.Left && x < part.Left + part.Width && y >= part.Top &&
           y < part.Top + part.Height;
}

// The default torus on a coarse grid, walked and sorted, ready to paint into a white picture.
class SortedTorus {
public:
    SortedTorus() {
        graph3d::ErrorText error;
        graph3d::CompileExpression("sin(r)*(4+2*cos(s))", programs.X, error);
        graph3d::CompileExpression("cos(r)*(4+2*cos(s))", programs.Y, error);
        graph3d::CompileExpression("2*sin(s)", programs.Z, error);
        picture.SetSize(500, 500);
        scratch.SetSize(500, 500);
        graph3d::FillImage(scratch, 255, 255, 255);
        graph3d::SetWindow(map, 500, 500, -8, 8, -10, 6);
        graph3d::SetView(camera, 60, 30, 10);
        texture = testsupport::CoordinatePicture(30, 20);
        app::WalkInput input;
        input.Programs = &programs;
        input.Texture = &texture;
        input.Width = 30;
        input.Height = 20;
        input.CellTarget = 600;
        input.R = app::ParamRange{-3.14, 3.14, app::GridStep(-3.14, 3.14, 30)};
        input.S = app::ParamRange{-3.14, 3.14, app::GridStep(-3.14, 3.14, 20)};
        input.Eye = camera.Eye;
        input.LightDir = {0.75, 0.433, 0.5};
        EXPECT_TRUE(app::WalkSurface(input, mesh, *walkBuffers, worker).Ended());
        count = mesh.Records();
        app::SortPatches(mesh.PatchList, 1, count);
        sorted.assign(mesh.PatchList + 1, mesh.PatchList + 1 + count);
    }
    // Paints the sorted records into a white picture, telling view of every repaint.
    app::PaintCounts Paint(RecordingView& view, app::RepaintMode mode) {
        std::copy(sorted.begin(), sorted.end(), mesh.PatchList + 1);
        graph3d::FillImage(picture, 255, 255, 255);
        app::PaintTarget target{&picture, &scratch, &camera, &map};
        app::PaintCounts counts;
        app::PaintJob job = app::PaintJobAsTheyStand(mesh, count, *paintBuffers);
        job.Mode = mode;
        app::PaintPatches(job, target, *paintBuffers, worker, &view, counts);
        return counts;
    }

    platform::Bitmap24 picture;
    platform::Bitmap24 scratch;
    graph3d::Camera camera;
    graph3d::PixelMap map;
    app::SurfacePrograms programs;
    platform::Bitmap24 texture;
    app::SurfaceMesh mesh;
    std::unique_ptr<app::WalkBuffers, app::WalkBuffersDeleter> walkBuffers = app::MakeWalkBuffers();
    std::unique_ptr<app::PaintBuffers, app::PaintBuffersDeleter> paintBuffers =
        app::MakePaintBuffers();
    app::EvaluationWorker worker;
    int32_t count = 0;
    std::vector<app::SurfacePatch> sorted;
};

TEST(ChangedPartRepaint, EveryChangedPixelLiesInTheRepaintedPart) {
    SortedTorus torus;
    ASSERT_EQ(torus.count, 600);  // the rounding of the steps leaves 30 columns of 20 cells
    RecordingView image(&torus.picture);
    const app::PaintCounts counts = torus.Paint(image, app::RepaintMode::ChangedPart);
    EXPECT_EQ(counts.Repaints, 7);  // after records 100 .. 600, and at the end
    EXPECT_EQ(counts.Triangles, 2 * 600);
    ASSERT_EQ(image.parts.size(), 7u);
    // Start has just filled the picture, so the first repaint covers all of it.
    EXPECT_EQ(image.parts[0], (app::PictureRect{0, 0, 500, 500}));

    int64_t repaintedArea = 0;
    for (size_t i = 1; i < image.parts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "repaint " << i);
        const platform::Bitmap24& before = image.shown[i - 1];
        const platform::Bitmap24& after = image.shown[i];
        const app::PictureRect part = image.parts[i];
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
        repaintedArea += static_cast<int64_t>(part.Width) * part.Height;
        if (changed == 0) {
            EXPECT_EQ(part.Width * part.Height, 0);
        }
    }
    // Bands of a hundred cells cover much less than the whole picture each time.
    EXPECT_LT(repaintedArea, 6 * 500 * 500 / 2);
}

TEST(ChangedPartRepaint, PaintsTheSamePictureAsWholeRepaints) {
    SortedTorus torus;
    RecordingView partImage(&torus.picture);
    torus.Paint(partImage, app::RepaintMode::ChangedPart);
    const platform::Bitmap24 byParts = torus.picture;
    RecordingView wholeImage(&torus.picture);
    const app::PaintCounts counts = torus.Paint(wholeImage, app::RepaintMode::WholePicture);
    EXPECT_EQ(counts.Repaints, 7);
    EXPECT_TRUE(torus.picture == byParts);
    for (const app::PictureRect& part : wholeImage.parts)
        EXPECT_EQ(part, (app::PictureRect{0, 0, 500, 500}));
    // Every picture shown along the way is the same too.
    ASSERT_EQ(partImage.shown.size(), wholeImage.shown.size());
    for (size_t i = 0; i < partImage.shown.size(); ++i)
        EXPECT_TRUE(partImage.shown[i] == wholeImage.shown[i]) << "repaint " << i;
}

}  // namespace
}  // namespace rendertest
