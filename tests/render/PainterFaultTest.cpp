// A fault in the projection or the pixel mapping ends the painter pass at the triangle
// where drawing each triangle in turn, corner by corner, would raise it, with the same
// triangles painted before it, although the corners are mapped ahead on two threads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/render/EvaluationWorker.h"
#include "core/render/Painter.h"
#include "core/raster/Camera.h"
#include "core/raster/PixelMap.h"
#include "core/raster/Raster.h"
#include "platform/base/Error.h"
#include "support/ReferenceDrawing.h"

namespace rendertest {
namespace {

struct PassEnd {
    std::string raised;  // "" when the pass ran to its end
    int64_t triangles = 0;
    platform::Bitmap24 picture;
};

class PainterFaultTest : public testing::Test {
protected:
    void SetUp() override {
        picture.SetSize(500, 500);
        scratch.SetSize(500, 500);
        graph3d::FillImage(scratch, 255, 255, 255);
        graph3d::SetView(camera, 60, 30, 10);
        graph3d::SetWindow(map, 500, 500, -8, 8, -10, 6);
    }
    // A strip of small cells across the picture, each its own colour.
    void MakeCells(int count) {
        for (int i = 1; i <= count; ++i) {
            app::SurfacePatch& p = mesh.PatchList[i];
            p = app::SurfacePatch{};
            const double x = -5 + 0.03 * i;
            p.P0 = {x, 0, 0};
            p.P1 = {x, 0.5, 0};
            p.P2 = {x + 0.05, 0.5, 0.1};
            p.P3 = {x + 0.05, 0, 0.1};
            const auto shade = static_cast<uint8_t>(i % 256);
            p.Texel0 = p.Texel1 = p.Texel2 = p.Texel3 = {shade, 100, static_cast<uint8_t>(255 - shade)};
            p.Shade0 = p.Shade1 = p.Shade2 = p.Shade3 = 0.9f;
        }
    }
    // The pass as the plain loop of triangles drawn one by one.
    PassEnd ReferencePass(int count) {
        graph3d::FillImage(picture, 255, 255, 255);
        const testsupport::ReferenceCanvas canvas{&picture, &scratch, &camera, &map};
        PassEnd end;
        try {
            for (int k = 1; k <= count; ++k) {
                const app::SurfacePatch& p = mesh.PatchList[k];
                const app::TexelColour c0 = app::ShadedColour(p.Texel0, p.Shade0);
                const app::TexelColour c1 = app::ShadedColour(p.Texel1, p.Shade1);
                const app::TexelColour c2 = app::ShadedColour(p.Texel2, p.Shade2);
                const app::TexelColour c3 = app::ShadedColour(p.Texel3, p.Shade3);
                testsupport::DrawTriangleReference(canvas, p.P0, p.P1, p.P2, c0.Red, c0.Green, c0.Blue, c1.Red, c1.Green,
                                  c1.Blue, c2.Red, c2.Green, c2.Blue);
                ++end.triangles;
                testsupport::DrawTriangleReference(canvas, p.P2, p.P3, p.P0, c2.Red, c2.Green, c2.Blue, c3.Red, c3.Green,
                                  c3.Blue, c0.Red, c0.Green, c0.Blue);
                ++end.triangles;
            }
        } catch (const platform::Error& e) {
            end.raised = e.what();
        }
        end.picture = picture;
        return end;
    }
    PassEnd Pass(int count) {
        graph3d::FillImage(picture, 255, 255, 255);
        const app::PaintTarget target{&picture, &scratch, &camera, &map};
        PassEnd end;
        app::PaintCounts counts;
        try {
            app::PaintPatches(app::PaintJobAsTheyStand(mesh, count, *buffers), target, *buffers,
                              worker, nullptr, counts);
        } catch (const platform::Error& e) {
            end.raised = e.what();
        }
        end.triangles = counts.Triangles;
        end.picture = picture;
        return end;
    }
    platform::Bitmap24 picture;
    platform::Bitmap24 scratch;
    graph3d::Camera camera;
    graph3d::PixelMap map;
    app::SurfaceMesh mesh;
    std::unique_ptr<app::PaintBuffers, app::PaintBuffersDeleter> buffers = app::MakePaintBuffers();
    app::EvaluationWorker worker;
};

TEST_F(PainterFaultTest, FaultEndsThePassWherePlainDrawingWouldRaiseIt) {
    // A point beside the eye, a hair in front of it: it projects far out, to a pixel beyond
    // 32 bits, an invalid operation.
    const graph3d::Point3 right{camera.ScreenBasis[0][0], camera.ScreenBasis[1][0],
                                camera.ScreenBasis[2][0]};
    const graph3d::Point3 huge{camera.Eye.x + right.x - 1e-9 * camera.ViewNormal.x,
                               camera.Eye.y + right.y - 1e-9 * camera.ViewNormal.y,
                               camera.Eye.z + right.z - 1e-9 * camera.ViewNormal.z};
    struct Case {
        const char* what;
        int record;
        void (*spoil)(app::SurfacePatch&, graph3d::Point3 eye, graph3d::Point3 huge);
        const char* raised;
    };
    const Case cases[] = {
        {"P1 at the eye", 170,
         [](app::SurfacePatch& p, graph3d::Point3 eye, graph3d::Point3) { p.P1 = eye; },
         platform::kDivisionByZeroText},
        // Only the second triangle's new corner: the first triangle is painted.
        {"P3 at the eye", 233,
         [](app::SurfacePatch& p, graph3d::Point3 eye, graph3d::Point3) { p.P3 = eye; },
         platform::kDivisionByZeroText},
        // All projections come before any pixel mapping, so P2's projection fault wins
        // over P0's pixel fault.
        {"P0 far, P2 at the eye", 40,
         [](app::SurfacePatch& p, graph3d::Point3 eye, graph3d::Point3 h) {
             p.P0 = h;
             p.P2 = eye;
         },
         platform::kDivisionByZeroText},
        {"P0 far", 299,
         [](app::SurfacePatch& p, graph3d::Point3, graph3d::Point3 h) { p.P0 = h; },
         platform::kInvalidOperationText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCells(300);
        c.spoil(mesh.PatchList[c.record], camera.Eye, huge);
        // A second bad record further on must not be the one reported.
        mesh.PatchList[c.record + 1].P0 = huge;
        const PassEnd reference = ReferencePass(300);
        ASSERT_EQ(reference.raised, c.raised);
        const PassEnd pass = Pass(300);
        EXPECT_EQ(pass.raised, reference.raised);
        EXPECT_EQ(pass.triangles, reference.triangles);
        EXPECT_TRUE(pass.picture == reference.picture);
    }
    // And without a fault the two paint the same.
    MakeCells(300);
    const PassEnd reference = ReferencePass(300);
    const PassEnd pass = Pass(300);
    EXPECT_EQ(pass.raised, "");
    EXPECT_EQ(pass.triangles, 600);
    EXPECT_TRUE(pass.picture == reference.picture);
}

// A camera whose plane offset overflows (an eye near the largest double): the pass, which
// works the offset out once, must still fault at the first projection with nothing painted.
TEST_F(PainterFaultTest, AnOverflowingPlaneOffsetFaultsAtTheFirstProjection) {
    MakeCells(300);
    camera.Eye = graph3d::Point3{1.7e308, 1.7e308, 0};
    camera.ViewNormal = graph3d::Point3{0.8, 0.8, 0};
    const PassEnd reference = ReferencePass(300);
    ASSERT_EQ(reference.raised, platform::kOverflowText);
    const PassEnd pass = Pass(300);
    EXPECT_EQ(pass.raised, reference.raised);
    EXPECT_EQ(pass.triangles, 0);
    EXPECT_TRUE(pass.picture == reference.picture);
}

}  // namespace
}  // namespace rendertest
