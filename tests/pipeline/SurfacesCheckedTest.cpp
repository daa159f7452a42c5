// The checks before the walk and the hints after it in scenes of several surfaces: each
// surface's texture and grid checked before anything is walked, the message naming the
// surface, and the hints' letters found per surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/render/Render.h"
#include "core/render/RenderHints.h"
#include "platform/base/Error.h"
#include "support/ReadBmp.h"

namespace {

using testsupport::BundledTexture;

app::SceneSurface FlatPlane() {
    app::SceneSurface s;
    s.X = "r";
    s.Y = "s";
    s.Z = "1";
    s.RMin = -2;
    s.RMax = 2;
    s.SMin = -2;
    s.SMax = 2;
    s.TextureWidth = 40;
    s.TextureHeight = 40;
    return s;
}

app::RenderResult DrawChecked(const app::Scene& scene, app::Renderer& renderer,
                       platform::Bitmap24& picture) {
    app::SilentObserver silent;
    return renderer.Render(scene, BundledTexture(), picture, silent);
}

// A second surface whose own texture is smaller than its grid, or whose grid is larger
// than a render holds, ends the render before any walk, with the surface named; a colouring
// of its own needs no texture of the grid's size.
TEST(SurfacesChecked, EachSurfaceIsCheckedBeforeAnyWalk) {
    app::Renderer renderer;
    platform::Bitmap24 picture(200, 200);

    app::Scene small;
    app::SceneSurface plane = FlatPlane();
    auto tiny = std::make_shared<platform::Bitmap24>(10, 10);
    tiny->Fill(0, 0, 255);
    plane.Texture = tiny;
    small.MoreSurfaces.push_back(plane);
    app::RenderResult result = DrawChecked(small, renderer, picture);
    EXPECT_EQ(result.Error, app::RenderError::Fault);
    EXPECT_EQ(result.ErrorText, platform::kScanLineText);
    EXPECT_EQ(result.Explanation.rfind("surface 2, ", 0), 0u) << result.Explanation;
    EXPECT_EQ(result.Records, 0) << "nothing walked";

    small.MoreSurfaces[0].Colouring.Source = app::ColourSource::Solid;
    result = DrawChecked(small, renderer, picture);
    EXPECT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;

    app::Scene large;
    app::SceneSurface huge = FlatPlane();
    huge.TextureWidth = 1000;
    huge.TextureHeight = 500;
    huge.Colouring.Source = app::ColourSource::Solid;  // no texture of that size needed
    large.MoreSurfaces.push_back(huge);
    result = DrawChecked(large, renderer, picture);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.ErrorText, std::string("Surface 2: ") + app::kTextTooManyCells);
    EXPECT_EQ(result.Explanation.rfind("surface 2, ", 0), 0u) << result.Explanation;
    EXPECT_EQ(result.Records, 0);
}

// Letters read as 0 are found in every surface's expressions and named with their surface;
// a parameter's name is no such letter; the depth test gives no hint of cells cut at the
// picture's edge, since it draws them up to it.
TEST(SurfacesChecked, HintsCoverEverySurface) {
    app::Scene scene;
    scene.Z = "2*sin(s)+x";
    app::SceneSurface plane = FlatPlane();
    plane.Z = "k";
    scene.MoreSurfaces.push_back(plane);
    app::Renderer renderer;
    platform::Bitmap24 picture(300, 300);
    app::RenderResult result = DrawChecked(scene, renderer, picture);
    ASSERT_TRUE(result.Finished) << result.ErrorText;
    app::RenderHints hints =
        app::FindRenderHints(scene, renderer.Mesh().PatchList + 1, result.Records, picture);
    EXPECT_EQ(hints.LettersReadAsZero, "x (surface 1), k (surface 2)");

    scene.Parameters = {app::SceneParameter{"k", 1, 0, 2, 0.1}};
    result = DrawChecked(scene, renderer, picture);
    ASSERT_TRUE(result.Finished) << result.ErrorText;
    hints = app::FindRenderHints(scene, renderer.Mesh().PatchList + 1, result.Records, picture);
    EXPECT_EQ(hints.LettersReadAsZero, "x (surface 1)");

    // A window that cuts the torus at its edge.
    app::Scene cut;
    cut.WinX1 = -3;
    cut.WinX2 = 3;
    result = DrawChecked(cut, renderer, picture);
    ASSERT_TRUE(result.Finished);
    hints = app::FindRenderHints(cut, renderer.Mesh().PatchList + 1, result.Records, picture);
    EXPECT_GT(hints.CellsOutsidePicture, 0);
    cut.DepthTest = true;
    result = DrawChecked(cut, renderer, picture);
    ASSERT_TRUE(result.Finished);
    hints = app::FindRenderHints(cut, renderer.Mesh().PatchList + 1, result.Records, picture);
    EXPECT_EQ(hints.CellsOutsidePicture, 0);
}

}  // namespace
