// Colourings, mesh lines and parameters in scenes of several surfaces and with the depth
// test: each surface coloured and lined by its own fields, the parameters put into every
// surface's expressions, and mesh lines drawn through the depth buffer.
#include <gtest/gtest.h>

#include <string>

#include "core/render/Render.h"
#include "support/ReadBmp.h"

namespace {

using testsupport::BundledTexture;

app::SceneSurface Plane(const char* z) {
    app::SceneSurface s;
    s.X = "r";
    s.Y = "s";
    s.Z = z;
    s.RMin = -2;
    s.RMax = 2;
    s.SMin = -2;
    s.SMax = 2;
    s.TextureWidth = 40;
    s.TextureHeight = 40;
    return s;
}

app::RenderResult DrawColoured(app::Renderer& renderer, const app::Scene& scene,
                       platform::Bitmap24& picture) {
    app::SilentObserver silent;
    return renderer.Render(scene, BundledTexture(), picture, silent);
}

int CountColour(const platform::Bitmap24& picture, uint8_t r, uint8_t g, uint8_t b) {
    int count = 0;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < 3 * picture.Width(); x += 3)
            count += row[x] == b && row[x + 1] == g && row[x + 2] == r;
    }
    return count;
}

// The second surface's colouring goes to its records only; the first keeps the texture's
// colours exactly as it has them drawn alone. A colour map on the second surface gives the
// result its range.
TEST(SurfacesColoured, EachSurfaceHasItsOwnColouring) {
    app::Scene alone;
    app::Renderer single;
    platform::Bitmap24 picture(300, 300);
    ASSERT_TRUE(DrawColoured(single, alone, picture).Finished);
    const int32_t firstCount = single.Mesh().Records();

    for (const bool map : {false, true}) {
        app::Scene scene = alone;
        app::SceneSurface plane = Plane("s/2");
        if (map) {
            plane.Colouring.Source = app::ColourSource::Map;
            plane.Colouring.By = app::ColourValue::R;
        } else {
            plane.Colouring.Source = app::ColourSource::Solid;
            plane.Colouring.Solid = app::Colour{10, 200, 30};
        }
        scene.MoreSurfaces.push_back(plane);
        app::Renderer renderer;
        const app::RenderResult result = DrawColoured(renderer, scene, picture);
        ASSERT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;
        const app::SurfaceMesh& mesh = renderer.Mesh();
        ASSERT_EQ(renderer.SurfaceEnds().size(), 2u);
        ASSERT_EQ(renderer.SurfaceEnds()[0], firstCount);
        for (int32_t k = 1; k <= firstCount; ++k) {
            const app::SurfacePatch& a = single.Mesh().PatchList[k];
            const app::SurfacePatch& b = mesh.PatchList[k];
            ASSERT_TRUE(a.Texel0.Red == b.Texel0.Red && a.Texel2.Blue == b.Texel2.Blue) << k;
        }
        for (int32_t k = firstCount + 1; k <= mesh.Records(); ++k) {
            const app::TexelColour t = mesh.PatchList[k].Texel1;
            if (!map) {
                ASSERT_TRUE(t.Red == 10 && t.Green == 200 && t.Blue == 30) << k;
            }
        }
        EXPECT_EQ(result.HasColourRange, map);
        if (map) {
            // The range the plane has drawn as the only surface.
            app::Scene planeAlone;
            planeAlone.X = plane.X;
            planeAlone.Y = plane.Y;
            planeAlone.Z = plane.Z;
            planeAlone.RMin = plane.RMin;
            planeAlone.RMax = plane.RMax;
            planeAlone.SMin = plane.SMin;
            planeAlone.SMax = plane.SMax;
            planeAlone.TextureWidth = plane.TextureWidth;
            planeAlone.TextureHeight = plane.TextureHeight;
            planeAlone.Colouring = plane.Colouring;
            app::Renderer other;
            const app::RenderResult own = DrawColoured(other, planeAlone, picture);
            ASSERT_TRUE(own.HasColourRange);
            EXPECT_EQ(result.ColourRangeMin, own.ColourRangeMin);
            EXPECT_EQ(result.ColourRangeMax, own.ColourRangeMax);
            EXPECT_EQ(result.ColourRangeMin, -2);
        }
    }
}

// The parameters hold in every surface's expressions, and the second surface's failing
// colour expression is named with its surface.
TEST(SurfacesColoured, ParametersReachEverySurface) {
    app::Scene scene;
    scene.Parameters = {app::SceneParameter{"height", 1.5, 0, 3, 0.1}};
    scene.MoreSurfaces.push_back(Plane("height"));
    app::Renderer renderer;
    platform::Bitmap24 picture(200, 200);
    const app::RenderResult result = DrawColoured(renderer, scene, picture);
    ASSERT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;
    const app::SurfaceMesh& mesh = renderer.Mesh();
    for (int32_t k = renderer.SurfaceEnds()[0] + 1; k <= mesh.Records(); ++k)
        ASSERT_EQ(mesh.PatchList[k].P2.z, 1.5) << k;

    app::Scene bad = scene;
    bad.MoreSurfaces[0].Colouring.Source = app::ColourSource::Map;
    bad.MoreSurfaces[0].Colouring.By = app::ColourValue::Expression;
    bad.MoreSurfaces[0].Colouring.Expression = "height*(r+";
    const app::RenderResult failed = DrawColoured(renderer, bad, picture);
    EXPECT_FALSE(failed.Finished);
    EXPECT_EQ(failed.Explanation.rfind("surface 2, c(r,s)", 0), 0u) << failed.Explanation;
}

// Mesh lines with the depth test: on a lone plane they show (their depth offset keeps the
// plane's own cells from covering them) and add nothing but their colour; under a nearer
// sheet they are hidden; and the bytes are the same on any number of threads.
TEST(SurfacesColoured, MeshLinesGoThroughTheDepthTest) {
    app::Scene plane;
    plane.X = "r";
    plane.Y = "s";
    plane.Z = "0";
    plane.RMin = plane.SMin = -4;
    plane.RMax = plane.SMax = 4;
    plane.TextureWidth = plane.TextureHeight = 80;
    plane.LightBothSides = true;
    plane.DepthTest = true;
    platform::Bitmap24 bare(500, 500), lined(500, 500), three(500, 500);
    app::Renderer renderer;
    ASSERT_TRUE(DrawColoured(renderer, plane, bare).Finished);
    app::Scene withLines = plane;
    withLines.Mesh = app::MeshLines{10, app::Colour{255, 0, 255}};
    ASSERT_TRUE(DrawColoured(renderer, withLines, lined).Finished);
    int changed = 0, lines = 0;
    for (int32_t y = 0; y < 500; ++y)
        for (int32_t x = 0; x < 500; ++x) {
            const uint8_t* a = bare.ScanLine(y) + 3 * x;
            const uint8_t* b = lined.ScanLine(y) + 3 * x;
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            ++changed;
            lines += b[0] == 255 && b[1] == 0 && b[2] == 255;
        }
    EXPECT_GT(lines, 1500);  // nine lines each way, across most of the picture
    EXPECT_EQ(changed, lines);
    app::Renderer threeThreads(3);
    ASSERT_TRUE(DrawColoured(threeThreads, withLines, three).Finished);
    app::Renderer oneThread(1);
    ASSERT_TRUE(DrawColoured(oneThread, withLines, bare).Finished);
    EXPECT_TRUE(three == bare);

    // A nearer opaque plane over half of the lined one hides the lines there.
    app::Scene covered = withLines;
    app::SceneSurface cover = Plane("1");
    cover.RMin = 0;
    cover.RMax = 4;
    cover.SMin = -4;
    cover.SMax = 4;
    covered.MoreSurfaces.push_back(cover);
    platform::Bitmap24 hidden(500, 500);
    ASSERT_TRUE(DrawColoured(renderer, covered, hidden).Finished);
    const int visible = CountColour(hidden, 255, 0, 255);
    EXPECT_GT(visible, 300);
    EXPECT_LT(visible, lines * 3 / 4);
}

// Each surface's lines have their own spacing and colour.
TEST(SurfacesColoured, EachSurfaceHasItsOwnMeshLines) {
    for (const bool depthTest : {false, true}) {
        app::Scene scene;
        scene.X = "r";
        scene.Y = "s";
        scene.Z = "-1";
        scene.RMin = -4;
        scene.RMax = 0;
        scene.SMin = -4;
        scene.SMax = 4;
        scene.TextureWidth = scene.TextureHeight = 40;
        scene.LightBothSides = true;
        scene.DepthTest = depthTest;
        scene.Mesh = app::MeshLines{10, app::Colour{255, 0, 255}};
        app::SceneSurface right = Plane("-1");
        right.RMin = 0;
        right.RMax = 4;
        right.SMin = -4;
        right.SMax = 4;
        right.Mesh = app::MeshLines{5, app::Colour{0, 255, 0}};
        scene.MoreSurfaces.push_back(right);
        app::Renderer renderer;
        platform::Bitmap24 picture(500, 500);
        ASSERT_TRUE(DrawColoured(renderer, scene, picture).Finished);
        const int magenta = CountColour(picture, 255, 0, 255);
        const int green = CountColour(picture, 0, 255, 0);
        EXPECT_GT(magenta, 200) << depthTest;
        EXPECT_GT(green, magenta) << depthTest;  // twice as dense
        // Without lines on the second surface, no green at all.
        scene.MoreSurfaces[0].Mesh.Every = 0;
        ASSERT_TRUE(DrawColoured(renderer, scene, picture).Finished);
        EXPECT_EQ(CountColour(picture, 0, 255, 0), 0) << depthTest;
        EXPECT_GT(CountColour(picture, 255, 0, 255), 200) << depthTest;
    }
}

}  // namespace
