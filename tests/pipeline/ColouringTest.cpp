// Colourings other than the texture, the colour maps they use, and mesh lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/render/ColourMap.h"
#include "core/render/Render.h"
#include "core/render/SurfaceColouring.h"
#include "core/raster/Raster.h"
#include "support/ReadBmp.h"

namespace {

using app::ColourMapName;
using app::TexelColour;

TexelColour Hex(uint32_t rgb) {
    return TexelColour{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb)};
}

// The published tables' entries 0, 128 and 255 (510-entry cyclic map: 0, 256 and 509),
// each channel times 255 rounded: all three are control points, so they come out exactly.
TEST(ColourMaps, GiveThePublishedColoursAtTheirControlPoints) {
    struct Case {
        ColourMapName Map;
        double Middle;  // the place of the middle entry
        uint32_t First, Mid, Last;
    };
    const Case cases[] = {
        {ColourMapName::Viridis, 128 / 255.0, 0x440154, 0x21918c, 0xfde725},
        {ColourMapName::Plasma, 128 / 255.0, 0x0d0887, 0xcc4778, 0xf0f921},
        {ColourMapName::Magma, 128 / 255.0, 0x000004, 0xb73779, 0xfcfdbf},
        {ColourMapName::Inferno, 128 / 255.0, 0x000004, 0xbc3754, 0xfcffa4},
        {ColourMapName::Cividis, 128 / 255.0, 0x00224e, 0x7d7c78, 0xfee838},
        {ColourMapName::Twilight, 256 / 509.0, 0xe2d9e2, 0x301437, 0xe2d9e2},
        {ColourMapName::RdBu, 0.5, 0x67001f, 0xf7f7f7, 0x053061},
        {ColourMapName::Grey, 0.5, 0x000000, 0x808080, 0xffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(app::ColourMapText(c.Map));
        EXPECT_EQ(app::ColourAt(c.Map, 0), Hex(c.First));
        EXPECT_EQ(app::ColourAt(c.Map, c.Middle), Hex(c.Mid));
        EXPECT_EQ(app::ColourAt(c.Map, 1), Hex(c.Last));
        // Outside 0..1 the ends hold; NaN takes the first colour.
        EXPECT_EQ(app::ColourAt(c.Map, -3), Hex(c.First));
        EXPECT_EQ(app::ColourAt(c.Map, 7), Hex(c.Last));
        EXPECT_EQ(app::ColourAt(c.Map, std::nan("")), Hex(c.First));
    }
    // The diverging map's eleven published entries, one tenth apart.
    const uint32_t rdbu[11] = {0x67001f, 0xb2182b, 0xd6604d, 0xf4a582, 0xfddbc7, 0xf7f7f7,
                               0xd1e5f0, 0x92c5de, 0x4393c3, 0x2166ac, 0x053061};
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(app::ColourAt(ColourMapName::RdBu, k / 10.0), Hex(rdbu[k]));
}

// Between control points the straight line stays within two levels of the published
// entries (cividis, whose first entries bend sharply, within five).
TEST(ColourMaps, StayCloseToThePublishedEntriesBetweenControlPoints) {
    struct Case {
        ColourMapName Map;
        int Entry;
        uint32_t Published;
        int Tolerance;
    };
    const Case cases[] = {
        {ColourMapName::Viridis, 100, 0x2a768e, 2}, {ColourMapName::Viridis, 200, 0x70cf57, 2},
        {ColourMapName::Plasma, 100, 0xae2892, 2},  {ColourMapName::Plasma, 200, 0xfba139, 2},
        {ColourMapName::Magma, 100, 0x892881, 2},   {ColourMapName::Magma, 200, 0xfd9869, 2},
        {ColourMapName::Inferno, 100, 0x902568, 2}, {ColourMapName::Inferno, 200, 0xfb9d07, 2},
        {ColourMapName::Cividis, 100, 0x656870, 5}, {ColourMapName::Cividis, 200, 0xc4b468, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(app::ColourMapText(c.Map)) + " " + std::to_string(c.Entry));
        const TexelColour got = app::ColourAt(c.Map, c.Entry / 255.0);
        const TexelColour want = Hex(c.Published);
        EXPECT_NEAR(got.Red, want.Red, c.Tolerance);
        EXPECT_NEAR(got.Green, want.Green, c.Tolerance);
        EXPECT_NEAR(got.Blue, want.Blue, c.Tolerance);
    }
}

TEST(ColourMaps, ReadTheirNamesInEitherCase) {
    for (int k = 0; k < app::kColourMapCount; ++k) {
        const auto map = static_cast<ColourMapName>(k);
        ColourMapName read = ColourMapName::Grey;
        ASSERT_TRUE(app::ColourMapFromText(app::ColourMapText(map), read));
        EXPECT_EQ(read, map);
    }
    ColourMapName read = ColourMapName::Viridis;
    EXPECT_TRUE(app::ColourMapFromText("GRAY", read));
    EXPECT_EQ(read, ColourMapName::Grey);
    EXPECT_TRUE(app::ColourMapFromText("Diverging", read));
    EXPECT_EQ(read, ColourMapName::RdBu);
    EXPECT_FALSE(app::ColourMapFromText("jet", read));
    EXPECT_FALSE(app::ColourMapFromText("", read));
}

platform::Bitmap24 Filled(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    platform::Bitmap24 picture(width, height);
    graph3d::FillImage(picture, r, g, b);
    return picture;
}

platform::Bitmap24 Draw(app::Renderer& renderer, const app::Scene& scene,
                        const platform::Bitmap24& texture, app::RenderResult* out = nullptr) {
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    const app::RenderResult result = renderer.Render(scene, texture, picture, silent);
    EXPECT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;
    if (out != nullptr) *out = result;
    return picture;
}

// A colouring that gives every corner the colour the texture would give draws exactly the
// texture's picture: the light shades both alike, on one side or both.
TEST(Colouring, EqualsTheTexturePathWhereTheColoursAreTheTexturesColours) {
    app::Renderer renderer;
    for (const bool bothSides : {false, true}) {
        SCOPED_TRACE(bothSides ? "both sides" : "one side");
        app::Scene scene;
        scene.LightBothSides = bothSides;
        const platform::Bitmap24 plain =
            Draw(renderer, scene, Filled(scene.TextureWidth, scene.TextureHeight, 200, 120, 40));
        app::Scene solid = scene;
        solid.Colouring.Source = app::ColourSource::Solid;
        solid.Colouring.Solid = app::Colour{200, 120, 40};
        // The solid colouring needs no texture of the window's size.
        EXPECT_TRUE(Draw(renderer, solid, Filled(1, 1, 0, 0, 0)) == plain);

        const platform::Bitmap24 white =
            Draw(renderer, scene, Filled(scene.TextureWidth, scene.TextureHeight, 255, 255, 255));
        app::Scene byExpression = scene;
        byExpression.Colouring.Source = app::ColourSource::Map;
        byExpression.Colouring.Map = ColourMapName::Grey;
        byExpression.Colouring.By = app::ColourValue::Expression;
        byExpression.Colouring.Expression = "2 - sqr(sin(r)) - sqr(cos(r))";  // 1 throughout
        byExpression.Colouring.RangeGiven = true;
        byExpression.Colouring.RangeMin = 0;
        byExpression.Colouring.RangeMax = 1;
        EXPECT_TRUE(Draw(renderer, byExpression, testsupport::BundledTexture()) == white);
    }
}

// r, s or z by name and the same value as an expression colour alike.
TEST(Colouring, AnExpressionColoursAsTheValueItNames) {
    app::Renderer renderer;
    app::Scene scene;
    scene.Colouring.Source = app::ColourSource::Map;
    scene.Colouring.Map = ColourMapName::Plasma;
    for (const auto& [by, text] : {std::pair{app::ColourValue::R, "r"}, {app::ColourValue::S, "s"}}) {
        scene.Colouring.By = by;
        const platform::Bitmap24 named = Draw(renderer, scene, testsupport::BundledTexture());
        app::Scene asExpression = scene;
        asExpression.Colouring.By = app::ColourValue::Expression;
        asExpression.Colouring.Expression = text;
        EXPECT_TRUE(Draw(renderer, asExpression, testsupport::BundledTexture()) == named) << text;
    }
}

// z = r over r from -2 to 2 (the walk's last column reaches a step beyond): the corners at
// the lowest z take the map's first colour, those at the highest its last, and the range
// found is z's over the corners.
TEST(Colouring, MapsTheValuesRangeOntoTheWholeMap) {
    app::Renderer renderer;
    app::Scene scene;
    scene.X = "r";
    scene.Y = "s";
    scene.Z = "r";
    scene.RMin = -2;
    scene.RMax = 2;
    scene.SMin = -1;
    scene.SMax = 1;
    scene.TextureWidth = 41;
    scene.TextureHeight = 21;
    scene.Colouring.Source = app::ColourSource::Map;
    app::RenderResult result;
    Draw(renderer, scene, testsupport::BundledTexture(), &result);
    const app::SurfaceMesh& mesh = renderer.Mesh();
    double highest = -1e300;
    for (int32_t k = 1; k <= mesh.Records(); ++k) highest = std::max(highest, mesh.PatchList[k].P2.z);
    ASSERT_TRUE(result.HasColourRange);
    EXPECT_EQ(result.ColourRangeMin, -2);
    EXPECT_EQ(result.ColourRangeMax, highest);
    EXPECT_GT(highest, 2);
    const app::SurfacePatch& first = mesh.PatchList[1];  // the cell at r = -2
    EXPECT_EQ(first.Texel0, Hex(0x440154));
    EXPECT_EQ(first.Texel1, Hex(0x440154));
    EXPECT_NE(first.Texel3, Hex(0x440154));  // a step on in r
    const app::SurfacePatch& last = mesh.PatchList[mesh.Records()];
    EXPECT_EQ(last.Texel2, Hex(0xfde725));

    // A range given: every corner at its place in the range, those below at the first colour.
    scene.Colouring.RangeGiven = true;
    scene.Colouring.RangeMin = 0;
    scene.Colouring.RangeMax = 4;
    Draw(renderer, scene, testsupport::BundledTexture(), &result);
    EXPECT_EQ(result.ColourRangeMin, 0);
    EXPECT_EQ(result.ColourRangeMax, 4);
    for (int32_t k = 1; k <= mesh.Records(); ++k) {
        const app::SurfacePatch& patch = mesh.PatchList[k];
        const TexelColour want = app::ColourAt(ColourMapName::Viridis, patch.P2.z / 4);
        ASSERT_NEAR(patch.Texel2.Red, want.Red, 2) << k;
        ASSERT_NEAR(patch.Texel2.Green, want.Green, 2) << k;
        ASSERT_NEAR(patch.Texel2.Blue, want.Blue, 2) << k;
    }
}

TEST(Colouring, NamesTheColourExpressionWhenItFails) {
    app::Scene scene;
    scene.Colouring.Source = app::ColourSource::Map;
    scene.Colouring.By = app::ColourValue::Expression;
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    app::Renderer renderer;

    scene.Colouring.Expression = "sinx";
    app::RenderResult result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.ErrorText, "Chybny vyraz");
    EXPECT_EQ(result.Explanation.rfind("c(r,s)", 0), 0u) << result.Explanation;

    scene.Colouring.Expression = "sqrt(r)";  // r runs from -3.14
    result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.Explanation, "c(r,s): square root of a negative number at r = -3.14, s = -3.14");

    // Leaving out what has no value, the corners without one take the first colour.
    scene.SkipUndefinedCells = true;
    result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_TRUE(result.Finished) << result.ErrorText;
    EXPECT_EQ(renderer.Mesh().PatchList[1].Texel0, Hex(0x440154));
}

// The grid lines every k cells, counted from the first line of r and of s, marked on both
// cells each inner line borders.
TEST(MeshLines, AreMarkedOnTheCellsOfEveryKthLine) {
    // A grid of 5 columns of 4 cells, in walk order (column by column).
    const app::ParamRange r{0, 1, 0.25};
    const app::ParamRange s{10, 11, 0.25};
    std::vector<app::CellPlace> places(1);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 4; ++row)
            places.push_back(app::CellPlace{0 + column * 0.25, 10 + row * 0.25});
    std::vector<uint8_t> edges(places.size(), 0xFF);
    app::MarkMeshEdges(places.data(), 20, r, s, 2, edges.data());
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            const uint8_t bits = edges[1 + column * 4 + row];
            EXPECT_EQ((bits & app::kEdgeRStart) != 0, column % 2 == 0);
            EXPECT_EQ((bits & app::kEdgeREnd) != 0, column % 2 == 1);
            EXPECT_EQ((bits & app::kEdgeSStart) != 0, row % 2 == 0);
            EXPECT_EQ((bits & app::kEdgeSEnd) != 0, row % 2 == 1);
        }
    }
    app::MarkMeshEdges(places.data(), 20, r, s, 0, edges.data());
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(edges[k], 0) << k;

    // Lines 8 cells apart: the two cells after a line and the two before the next are near.
    std::vector<app::CellPlace> column(1);
    for (int row = 0; row < 17; ++row) column.push_back(app::CellPlace{0, 10 + row * 0.25});
    std::vector<uint8_t> bits(column.size(), 0);
    app::MarkMeshEdges(column.data(), 17, r, s, 8, bits.data());
    const uint8_t sBits[17] = {
        app::kEdgeSStart, app::kEdgeSStartNear, app::kEdgeSStartNear, 0, 0,
        app::kEdgeSEndNear, app::kEdgeSEndNear, app::kEdgeSEnd,
        app::kEdgeSStart, app::kEdgeSStartNear, app::kEdgeSStartNear, 0, 0,
        app::kEdgeSEndNear, app::kEdgeSEndNear, app::kEdgeSEnd, app::kEdgeSStart};
    for (int row = 0; row < 17; ++row)
        EXPECT_EQ(bits[1 + row] & 0xCC, sBits[row]) << row;  // the bits of s
}

// The lines only add pixels of their colour to the picture, fewer the sparser they are, and
// a scene without them draws as before.
TEST(MeshLines, DrawOnlyLinePixelsOverTheSurface) {
    app::Renderer renderer;
    app::Scene scene;
    const platform::Bitmap24 plain = Draw(renderer, scene, testsupport::BundledTexture());
    auto linePixels = [&](int32_t every) {
        app::Scene lined = scene;
        lined.Mesh.Every = every;
        lined.Mesh.LineColour = app::Colour{255, 0, 255};
        const platform::Bitmap24 picture = Draw(renderer, lined, testsupport::BundledTexture());
        int count = 0, foreign = 0;
        for (int32_t y = 0; y < 500; ++y) {
            const uint8_t* a = plain.ScanLine(y);
            const uint8_t* b = picture.ScanLine(y);
            for (int32_t x = 0; x < 3 * 500; x += 3) {
                if (a[x] == b[x] && a[x + 1] == b[x + 1] && a[x + 2] == b[x + 2]) continue;
                if (b[x] == 255 && b[x + 1] == 0 && b[x + 2] == 255)
                    ++count;
                else
                    ++foreign;
            }
        }
        EXPECT_EQ(foreign, 0) << every;
        return count;
    };
    const int dense = linePixels(10);
    const int sparse = linePixels(40);
    EXPECT_GT(sparse, 500);
    EXPECT_GT(dense, 2 * sparse);
    EXPECT_TRUE(Draw(renderer, scene, testsupport::BundledTexture()) == plain);
}

// Two sheets seen from above, y = 4|r| and z = r or -r: the sheet of r < 0 lies under the
// other or over it. Its edge r = -1 carries the only line of constant r (lines 30 cells
// apart on a grid of 26 columns); the lines of constant s are the same in both. Under the
// other sheet that line is hidden: its pixels are missing from the picture.
TEST(MeshLines, AreHiddenWhereTheSurfaceHidesThem) {
    app::Renderer renderer;
    auto linePixels = [&](const char* z) {
        app::Scene scene;
        scene.X = "2*s";
        scene.Y = "4*abs(r)";
        scene.Z = z;
        scene.RMin = -1;
        scene.RMax = 1.5;  // the sheet of r > 0 reaches beyond the other's edge
        scene.SMin = -2;
        scene.SMax = 2;
        scene.TextureWidth = 26;
        scene.TextureHeight = 41;
        scene.BetaView = 80;
        scene.LightBothSides = true;
        scene.Mesh.Every = 30;
        scene.Mesh.LineColour = app::Colour{255, 0, 255};
        const platform::Bitmap24 picture = Draw(renderer, scene, testsupport::BundledTexture());
        int count = 0;
        for (int32_t y = 0; y < 500; ++y) {
            const uint8_t* row = picture.ScanLine(y);
            for (int32_t x = 0; x < 3 * 500; x += 3)
                count += row[x] == 255 && row[x + 1] == 0 && row[x + 2] == 255;
        }
        return count;
    };
    const int lineOnTop = linePixels("-r");
    const int lineBeneath = linePixels("r");
    EXPECT_GT(lineBeneath, 0);  // the lines of constant s on the upper sheet
    EXPECT_GT(lineOnTop - lineBeneath, 60) << lineOnTop << " " << lineBeneath;
}

// A kept walk is drawn again only for the same colouring, lines and parameters.
TEST(Colouring, AnotherColouringIsNotTakenFromAKeptWalk) {
    app::Renderer renderer;
    renderer.KeepWalk = true;
    app::Scene scene;
    Draw(renderer, scene, testsupport::BundledTexture());
    app::Scene coloured = scene;
    coloured.Colouring.Source = app::ColourSource::Map;
    coloured.Mesh.Every = 20;
    coloured.AlfaView = 75;
    platform::Bitmap24 viewed(500, 500);
    app::RenderObserver silent;
    renderer.RenderView(coloured, testsupport::BundledTexture(), viewed, silent);
    app::Renderer fresh;
    EXPECT_TRUE(Draw(fresh, coloured, testsupport::BundledTexture()) == viewed);
    // And the same scene turned is drawn from the kept records as a fresh render draws it.
    coloured.AlfaView = 90;
    renderer.RenderView(coloured, testsupport::BundledTexture(), viewed, silent);
    EXPECT_TRUE(Draw(fresh, coloured, testsupport::BundledTexture()) == viewed);
    // A parameter's new value is walked again, as a slider's redraw needs.
    coloured.Parameters = {{"tube", 2, 0.5, 3, 0.1}};
    coloured.Z = "tube*sin(s)";
    Draw(renderer, coloured, testsupport::BundledTexture());
    coloured.Parameters[0].Value = 1;
    const app::RenderResult moved =
        renderer.RenderView(coloured, testsupport::BundledTexture(), viewed, silent);
    EXPECT_TRUE(moved.Finished);
    EXPECT_TRUE(Draw(fresh, coloured, testsupport::BundledTexture()) == viewed);
}

}  // namespace
