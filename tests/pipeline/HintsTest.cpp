// What a finished render can tell besides its picture: the hints (dark cells, letters that
// read as 0, cells cut off by the picture's edge or behind the eye), Zoom to Fit and the
// axes overlay. None of them changes the surface's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/render/Render.h"
#include "core/render/RenderHints.h"
#include "core/render/SurfacePlaces.h"
#include "core/raster/Axes.h"
#include "support/ReadBmp.h"

namespace {

using testsupport::BundledTexture;

struct Rendered {
    app::RenderResult Result;
    app::RenderHints Hints;
    platform::Bitmap24 Picture{500, 500};
};

Rendered RenderWithHints(app::Renderer& renderer, const app::Scene& scene,
                         const std::set<std::string>& declared = {}) {
    Rendered out;
    app::RenderObserver silent;
    out.Result = renderer.Render(scene, BundledTexture(), out.Picture, silent);
    out.Hints = app::FindRenderHints(scene, renderer.Mesh().PatchList + 1, out.Result.Records,
                                     out.Picture, declared);
    return out;
}

bool Has(const app::RenderHints& hints, app::Hint hint) {
    for (app::Hint found : app::HintsFound(hints))
        if (found == hint) return true;
    return false;
}

app::Scene SmallGrid() {
    app::Scene scene;
    scene.TextureWidth = 120;
    scene.TextureHeight = 80;
    return scene;
}

TEST(RenderHints, SurfacesSeenFromTheirDarkSideSuggestLightingBothSides) {
    // The textbook sphere and the graph of sin(r)*cos(s): their normals point away from
    // the eye, and what is in view is black.
    app::Renderer renderer;
    app::Scene sphere = SmallGrid();
    sphere.X = "5*cos(r)*cos(s)";
    sphere.Y = "5*sin(r)*cos(s)";
    sphere.Z = "5*sin(s)";
    sphere.SMin = -1.57;
    sphere.SMax = 1.57;
    app::Scene graph = SmallGrid();
    graph.X = "r";
    graph.Y = "s";
    graph.Z = "sin(r)*cos(s)";
    for (const app::Scene& scene : {sphere, graph}) {
        SCOPED_TRACE(scene.X);
        const Rendered dark = RenderWithHints(renderer, scene);
        ASSERT_EQ(dark.Result.Error, app::RenderError::None);
        EXPECT_GT(2 * dark.Hints.UnlitPixels, dark.Hints.SurfacePixels);
        ASSERT_TRUE(Has(dark.Hints, app::Hint::LightOtherSide));
        const std::string line = app::HintLine(app::Hint::LightOtherSide, dark.Hints);
        EXPECT_NE(line.find(std::to_string(dark.Hints.UnlitPixels) + " of " +
                            std::to_string(dark.Hints.SurfacePixels)),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find("Light Both Sides"), std::string::npos) << line;
        // Lit from both sides the hint goes.
        app::Scene both = scene;
        both.LightBothSides = true;
        EXPECT_FALSE(Has(RenderWithHints(renderer, both).Hints, app::Hint::LightOtherSide));
    }
    // Turned over (r and s swapped), the sphere shows its lit side.
    app::Scene turned = SmallGrid();
    turned.X = "5*cos(s)*cos(r)";
    turned.Y = "5*sin(s)*cos(r)";
    turned.Z = "5*sin(r)";
    turned.RMin = -1.57;
    turned.RMax = 1.57;
    const Rendered lit = RenderWithHints(renderer, turned);
    EXPECT_GT(lit.Hints.SurfacePixels, 10000);
    EXPECT_LT(2 * lit.Hints.UnlitPixels, lit.Hints.SurfacePixels);
    EXPECT_FALSE(Has(lit.Hints, app::Hint::LightOtherSide));
    // The default torus has no hint at all; over a black background nothing is counted.
    EXPECT_TRUE(app::HintLines(RenderWithHints(renderer, SmallGrid()).Hints).empty());
    sphere.Background = app::Colour{0, 0, 0};
    EXPECT_EQ(RenderWithHints(renderer, sphere).Hints.SurfacePixels, 0);
}

TEST(RenderHints, LettersOtherThanRSAndTAreNamedUnlessDeclared) {
    const struct {
        const char* expression;
        std::set<std::string> declared;
        const char* letters;
    } cases[] = {
        {"x^2+y^2", {}, "x, y"},
        {"Z*k+n*X", {}, "x, z, k, n"},
        {"sin(r)*t+s", {}, ""},  // t is the animation's
        {"x^2+y^2", {"x"}, "y"},
        {"x^2+y^2", {"x", "y", "amplitude"}, ""},
        {"sin(", {}, ""},  // does not compile: the render says so itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(app::LettersReadAsZero(c.expression, c.declared), c.letters);
    }
    // Across the three expressions, each letter once, with its line.
    app::Renderer renderer;
    app::Scene paraboloid = SmallGrid();
    paraboloid.X = "r";
    paraboloid.Y = "s";
    paraboloid.Z = "x^2+y^2";
    const Rendered flat = RenderWithHints(renderer, paraboloid);
    EXPECT_EQ(flat.Hints.LettersReadAsZero, "x, y");
    EXPECT_EQ(app::HintLine(app::Hint::LettersReadAsZero, flat.Hints),
              "the expressions use x, y, which are always 0 here: a surface is drawn over r and s "
              "alone");
    EXPECT_EQ(RenderWithHints(renderer, paraboloid, {"x", "y"}).Hints.LettersReadAsZero, "");
}

TEST(RenderHints, CellsCutOffByTheEdgeOrBehindTheEyeAreCounted) {
    app::Renderer renderer;
    const Rendered whole = RenderWithHints(renderer, SmallGrid());
    EXPECT_EQ(whole.Hints.CellsOutsidePicture, 0);
    EXPECT_EQ(whole.Hints.CellsBehindEye, 0);

    // Zoomed in: the cells crossing the edge are not drawn, and the count says how many.
    app::Scene zoomed = SmallGrid();
    zoomed.WinX1 = -3;
    zoomed.WinX2 = 3;
    zoomed.WinY1 = -4;
    zoomed.WinY2 = 2;
    const Rendered cut = RenderWithHints(renderer, zoomed);
    ASSERT_EQ(cut.Result.Error, app::RenderError::None);
    EXPECT_GT(cut.Hints.CellsOutsidePicture, 0);
    EXPECT_EQ(cut.Hints.CellsBehindEye, 0);
    EXPECT_LT(cut.Hints.CellsOutsidePicture, cut.Result.Records);
    EXPECT_TRUE(Has(cut.Hints, app::Hint::CellsOutsidePicture));
    // A narrower window cuts off more.
    zoomed.WinX1 = -2;
    zoomed.WinX2 = 2;
    zoomed.WinY1 = -3;
    zoomed.WinY2 = 1;
    EXPECT_GT(RenderWithHints(renderer, zoomed).Hints.CellsOutsidePicture,
              cut.Hints.CellsOutsidePicture);

    // The eye inside the torus's ring: the far side lies behind it.
    app::Scene ring = SmallGrid();
    ring.Dist = 4;
    ring.BetaView = 0;
    const Rendered behind = RenderWithHints(renderer, ring);
    ASSERT_EQ(behind.Result.Error, app::RenderError::None) << behind.Result.ErrorText;
    EXPECT_GT(behind.Hints.CellsBehindEye, 0);
    EXPECT_TRUE(Has(behind.Hints, app::Hint::CellsBehindEye));
    EXPECT_NE(app::HintLine(app::Hint::CellsBehindEye, behind.Hints)
                  .find(std::to_string(behind.Hints.CellsBehindEye) + " cells lie behind the eye"),
              std::string::npos);
}

TEST(ZoomToFit, TheFittedWindowShowsEveryCellWithSquarePixels) {
    app::Renderer renderer;
    for (const auto& [x1, x2, y1, y2] : {std::array<double, 4>{-3, 3, -4, 2},      // cut off
                                         std::array<double, 4>{-40, 40, -50, 30}}) {  // tiny
        app::Scene scene = SmallGrid();
        scene.WinX1 = x1;
        scene.WinX2 = x2;
        scene.WinY1 = y1;
        scene.WinY2 = y2;
        const Rendered before = RenderWithHints(renderer, scene);
        const app::SurfacePlaces places = app::FindSurfacePlaces(
            scene, renderer.Mesh().PatchList + 1, before.Result.Records, 500, 400);
        app::PictureWindow window;
        ASSERT_TRUE(app::ZoomToFit(places, 500, 400, 0.05, window));
        // The picture's aspect: as many units per pixel across as up.
        EXPECT_NEAR((window.X2 - window.X1) / 500, (window.Y2 - window.Y1) / 400, 1e-12);
        // The extent lies inside with a margin, and fills one direction but for it.
        EXPECT_LT(window.X1, places.MinAcross);
        EXPECT_GT(window.X2, places.MaxAcross);
        EXPECT_LT(window.Y1, places.MinUp);
        EXPECT_GT(window.Y2, places.MaxUp);
        const double fillAcross = (places.MaxAcross - places.MinAcross) / (window.X2 - window.X1);
        const double fillUp = (places.MaxUp - places.MinUp) / (window.Y2 - window.Y1);
        EXPECT_NEAR(std::max(fillAcross, fillUp), 1 / 1.1, 1e-9);
        // Drawn in that window, no cell is cut off and the picture's border stays the
        // background: the margin is there.
        scene.WinX1 = window.X1;
        scene.WinX2 = window.X2;
        scene.WinY1 = window.Y1;
        scene.WinY2 = window.Y2;
        platform::Bitmap24 picture(500, 400);
        app::RenderObserver silent;
        const app::RenderResult fitted = renderer.Render(scene, BundledTexture(), picture, silent);
        EXPECT_EQ(app::FindSurfacePlaces(scene, renderer.Mesh().PatchList + 1, fitted.Records,
                                         500, 400)
                      .OutsidePicture,
                  0);
        const std::array<uint8_t, 3> white{255, 255, 255};
        int surface = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 500; ++x) {
                const uint8_t* p = picture.ScanLine(y) + 3 * x;
                const bool background = std::array<uint8_t, 3>{p[0], p[1], p[2]} == white;
                surface += background ? 0 : 1;
                if (x < 10 || y < 10 || x >= 490 || y >= 390) {
                    ASSERT_TRUE(background) << x << "," << y;
                }
            }
        EXPECT_GT(surface, 500 * 400 / 4);
    }
    // Nothing in front of the eye: nothing to fit.
    app::PictureWindow untouched;
    EXPECT_FALSE(app::ZoomToFit(app::SurfacePlaces{}, 500, 500, 0.05, untouched));
}

TEST(AxesOverlay, TickStepsAndTextsAreRound) {
    const struct {
        double span;
        double step;
    } steps[] = {{10, 2}, {6.28, 2}, {1, 0.2}, {100, 20}, {7, 2}, {0.03, 0.005}, {0, 0}, {-1, 0}};
    for (const auto& c : steps) EXPECT_DOUBLE_EQ(graph3d::TickStep(c.span, 6), c.step) << c.span;
    EXPECT_EQ(graph3d::TickText(-2, 2), "-2");
    EXPECT_EQ(graph3d::TickText(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(graph3d::TickText(1e-17, 0.1), "0");
    EXPECT_EQ(graph3d::TickText(2e6, 1e6), "2e+06");
}

// The colour of pixel (x, y), blue first as stored.
std::array<uint8_t, 3> RgbAt(const platform::Bitmap24& picture, int x, int y) {
    const uint8_t* p = picture.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

TEST(AxesOverlay, DrawsOnlyItsOwnColoursOverTheSurface) {
    app::Renderer renderer;
    const app::Scene scene = SmallGrid();
    const Rendered plain = RenderWithHints(renderer, scene);
    const std::vector<std::array<uint8_t, 3>> overlayColours = {
        {0, 0, 200}, {0, 150, 0}, {220, 0, 0}, {110, 110, 110}, {0, 0, 0}};
    std::vector<platform::Bitmap24> drawn;
    for (graph3d::AxesKind kind : {graph3d::AxesKind::Axes, graph3d::AxesKind::Box}) {
        platform::Bitmap24 picture = plain.Picture;
        app::DrawAxesOver(picture, scene, renderer.Mesh().PatchList + 1, plain.Result.Records, kind);
        int changed = 0;
        std::set<std::array<uint8_t, 3>> coloursSeen;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x) {
                const auto before = RgbAt(plain.Picture, x, y);
                const auto after = RgbAt(picture, x, y);
                if (before == after) continue;
                ++changed;
                coloursSeen.insert(after);
                EXPECT_NE(std::find(overlayColours.begin(), overlayColours.end(), after),
                          overlayColours.end());
            }
        EXPECT_GT(changed, 500) << "lines, ticks and labels";
        EXPECT_GE(coloursSeen.size(), 3u);
        drawn.push_back(picture);
    }
    EXPECT_FALSE(drawn[0] == drawn[1]) << "the box differs from the axes";
    // The surface's own picture stays exactly what the render drew.
    platform::Bitmap24 again(500, 500);
    app::RenderObserver silent;
    renderer.Render(scene, BundledTexture(), again, silent);
    EXPECT_TRUE(again == plain.Picture);
}

}  // namespace
