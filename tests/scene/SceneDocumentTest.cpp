// The scene document and its files: version 2 reads back what was written, a version-1
// file opens and draws exactly as the old reading drew it, the bundled texture is kept by
// name, a missing texture is replaced by the bundled one with a note, and damaged files are
// refused with their problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/render/Examples.h"
#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"
#include "support/ReadBmp.h"
#include "support/FileText.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using app::SceneDocument;
using app::TextureReference;
using testsupport::ScratchFolder;

using testsupport::ReadFileText;
using testsupport::WriteFileText;

// Draws a scene into a fresh 120 by 120 picture with the bundled texture and an observer that
// reports nothing. An unfinished render records a failure with its error text but still returns
// the picture, so the comparison that follows still runs.
platform::Bitmap24 Draw(const app::Scene& scene) {
    platform::Bitmap24 picture(120, 120);
    app::RenderObserver silent;
    const app::RenderResult result =
        app::Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_TRUE(result.Finished) << result.ErrorText;
    return picture;
}

TEST(SceneDocument, Version2ReadsBackWhatWasWritten) {
    ScratchFolder folder;
    // The picture file must exist for the reference to stay a file one. Its content is never
    // decoded, because writing and reading the scene only handle its path.
    fs::create_directories(folder.Path() / "pictures");
    WriteFileText(folder.File("pictures/stone.bmp"), "not read here");
    SceneDocument document;
    // The trailing spaces check that expression texts are written and read back exactly as typed,
    // not trimmed.
    document.Surfaces[0].X = "5*cos(s)*cos(r)  ";
    document.Surfaces[0].RMax = "1,5";  // kept as typed, comma and all
    // The double quote and backslash must be escaped in the JSON text and restored on reading.
    document.Surfaces[0].Z = "\"quoted\" \\ text";
    // A grid that is neither square nor the start-up one, so that losing either side would show in
    // the comparison.
    document.Surfaces[0].GridWidth = 120;
    document.Surfaces[0].GridHeight = 7;
    document.Surfaces[0].Texture = {TextureReference::Source::File, folder.File("pictures/stone.bmp")};
    app::SurfaceDocument second;
    second.Z = "r*s";
    // A bundled reference carries no path; it is written by name alone.
    second.Texture = {TextureReference::Source::Bundled, {}};
    document.Surfaces.push_back(second);
    document.Dist = "12.5";
    document.Y2 = "7.25";
    document.Background = app::Colour{1, 2, 3};
    document.Options.LightBothSides = true;
    document.Options.SkipUndefinedCells = true;
    // One parameter entry, so that the parameters list also takes part in the round trip.
    document.Parameters.push_back({"a", 1.5, -2, 2, 0.25});
    const std::string path = folder.File("scene.json");
    app::WriteSceneDocument(path, document);

    SceneDocument back = app::ReadSceneDocument(path);
    // The path read back is rebuilt from the scene's folder and the relative text. Both sides are
    // normalised lexically so that only a real difference in the location fails the equality.
    back.Surfaces[0].Texture.Path = fs::path(back.Surfaces[0].Texture.Path).lexically_normal().string();
    document.Surfaces[0].Texture.Path = fs::path(document.Surfaces[0].Texture.Path).lexically_normal().string();
    EXPECT_EQ(back, document);

    // The texture in the scene's folder is written relative to it, the bundled one by name.
    const std::string text = ReadFileText(path);
    // The written version is whatever kSceneFormatVersion holds, so this line follows that
    // constant when it changes.
    EXPECT_NE(text.find("\"version\": " + std::to_string(app::kSceneFormatVersion)), std::string::npos)
        << text;
    // The relative form uses forward slashes, matched here as one literal string.
    EXPECT_NE(text.find("\"file\": \"pictures/stone.bmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"bundled\": \"TEXTURE.bmp\""), std::string::npos) << text;
}

// Each entry of kSceneOptions pairs a flag of the document's Options with a flag of the render
// Scene. Setting only that entry's flag checks both the file key and the hand-over to the render.
TEST(SceneDocument, EveryOptionOfTheTableTravelsThroughTheFileIntoTheRender) {
    for (const app::SceneOptionInfo& option : app::kSceneOptions) {
        SCOPED_TRACE(option.Key);
        SceneDocument document;
        // Sets the option through the pointer to member, leaving every other option at its default
        // of false.
        document.Options.*option.Member = true;
        const SceneDocument back =
            app::ParseSceneDocument(app::SceneDocumentText(document, "/tmp"), "/tmp");
        EXPECT_EQ(back.Options, document.Options);
        const app::Scene scene = app::RenderSceneOf(back);
        for (const app::SceneOptionInfo& other : app::kSceneOptions)
            EXPECT_EQ(scene.*other.RenderMember, other.Member == option.Member) << other.Key;
    }
}

TEST(SceneDocument, AVersion1FileOpensAndDrawsAsTheOldReadingDrewIt) {
    ScratchFolder folder;
    // As version 0.2.0 wrote it, with a texture that is there.
    WriteFileText(folder.File("stone.bmp"), "not read here");
    // x1 and x2 appear here, but the expected texts below leave them at InitialSceneTexts. The
    // TextsOf check therefore also expects the start-up texts for x1 and x2 to be "-8" and "8".
    const std::string text = R"json({
  "format": "quorvane-scene",
  "version": 1,
  "fields": {"x": "5*cos(s)*cos(r)", "y": "5*sin(s)*cos(r)", "z": "5*sin(r)",
             "r-min": "-1,57", "r-max": "1.57", "s-min": "0", "s-max": "6.28",
             "x1": "-8", "x2": "8", "y1": "-8", "y2": "8", "alfa-view": "75.5",
             "beta-view": "20", "dist": "14", "alfa-light": "10", "beta-light": "50"},
  "texture": "stone.bmp",
  "texture_window": [90, 70],
  "background": [10, 20, 30],
  "options": {"light_both_sides": true, "skip_undefined_cells": false}
})json";
    WriteFileText(folder.File("old.json"), text);
    // "stone.bmp" is resolved against the folder of old.json. The picture exists there, so the
    // reference comes back as a file reference with the full path.
    const SceneDocument document = app::ReadSceneDocument(folder.File("old.json"));
    EXPECT_EQ(document.Surfaces.size(), 1u);
    EXPECT_EQ(document.Surfaces[0].Texture.From, TextureReference::Source::File);
    EXPECT_EQ(fs::path(document.Surfaces[0].Texture.Path), fs::path(folder.File("stone.bmp")));
    // The comma decimal is kept as the text it was; no conversion to a number happens on reading.
    EXPECT_EQ(document.Surfaces[0].RMin, "-1,57");

    // The old reading: the sixteen texts read as Start reads them, then the grid, the
    // background and the options.
    app::Scene old;
    // The expected texts start from the start-up ones, and only the members the file gives are
    // overwritten.
    app::SceneTexts texts = app::InitialSceneTexts();
    texts[app::kFieldX] = "5*cos(s)*cos(r)";
    texts[app::kFieldY] = "5*sin(s)*cos(r)";
    texts[app::kFieldZ] = "5*sin(r)";
    texts[app::kFieldRMin] = "-1,57";
    texts[app::kFieldRMax] = "1.57";
    texts[app::kFieldSMin] = "0";
    texts[app::kFieldSMax] = "6.28";
    texts[app::kFieldY1] = "-8";
    texts[app::kFieldY2] = "8";
    texts[app::kFieldAlfaView] = "75.5";
    texts[app::kFieldBetaView] = "20";
    texts[app::kFieldDist] = "14";
    texts[app::kFieldAlfaLight] = "10";
    texts[app::kFieldBetaLight] = "50";
    EXPECT_EQ(app::TextsOf(document), texts);
    // The old path: the texts fill the scene first, then the texture window, background and light
    // option are set by hand. skip_undefined_cells was false in the file, so it stays at its
    // default.
    app::ReadSceneTexts(texts, old);
    old.TextureWidth = 90;
    old.TextureHeight = 70;
    old.Background = app::Colour{10, 20, 30};
    old.LightBothSides = true;
    const platform::Bitmap24 expected = Draw(old);
    const platform::Bitmap24 drawn = Draw(app::RenderSceneOf(document));
    // The two pictures must match pixel for pixel, not just in size.
    EXPECT_TRUE(drawn == expected) << "the version-1 scene draws another picture";
}

TEST(SceneDocument, AMissingTextureGivesWayToTheBundledOneWithANote) {
    ScratchFolder folder;
    const std::string cases[] = {
        // A version-1 file saved with the program's copy of the bundled texture, moved.
        R"({"format": "quorvane-scene", "version": 1, "texture": "../program/TEXTURE.bmp"})",
        R"({"format": "quorvane-scene", "version": 2, "surfaces": [{"texture": {"file": "gone.png"}}]})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteFileText(folder.File("scene.json"), text);
        SceneDocument document = app::ReadSceneDocument(folder.File("scene.json"));
        // Taken before the replacement, which turns the reference into the bundled one and so
        // changes the path.
        const std::string missing = document.Surfaces[0].Texture.Path;
        const std::vector<std::string> notes = app::ReplaceMissingTextures(document);
        ASSERT_EQ(notes.size(), 1u);
        // The note names the path that was not found, so the user can tell which picture is gone.
        EXPECT_NE(notes[0].find(missing), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find("bundled texture"), std::string::npos) << notes[0];
        EXPECT_EQ(document.Surfaces[0].Texture.From, TextureReference::Source::Bundled);
    }
    // A texture that is there, and the bundled one, need no note; a scene keeping the
    // bundled texture opens the same from any folder.
    SceneDocument bundled;
    // Written into a subfolder to show that a bundled reference, kept by name, does not depend on
    // where the scene file lies.
    bundled.Surfaces[0].Texture = {TextureReference::Source::Bundled, {}};
    fs::create_directories(folder.Path() / "elsewhere");
    app::WriteSceneDocument(folder.File("elsewhere/b.json"), bundled);
    SceneDocument back = app::ReadSceneDocument(folder.File("elsewhere/b.json"));
    EXPECT_TRUE(app::ReplaceMissingTextures(back).empty());
    EXPECT_EQ(back, bundled);
}

TEST(SceneDocument, DamagedVersion2FilesAreRefusedWithTheirProblem) {
    // The head lacks the closing brace; each case adds its own members and then "}".
    const std::string head = R"({"format": "quorvane-scene", "version": 2, )";
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {head + R"("surfaces": [])" + "}", "\"surfaces\" must be a list of 1 to 64"},
        {head + R"("surfaces": {"x": "r"})" + "}", "\"surfaces\" must be a list"},
        {head + R"("surfaces": [3])" + "}", "must be an object"},
        {head + R"("surfaces": [{"x": 3}])" + "}", "field x must be a text"},
        {head + R"("surfaces": [{"grid": [0, 5]}])" + "}", "from 1 to 100000"},
        {head + R"("surfaces": [{"texture": "TEXTURE.bmp"}])" + "}", "\"texture\" must be"},
        {head + R"("surfaces": [{"texture": {"bundled": "OTHER.bmp"}}])" + "}", "not one the program brings"},
        {head + R"("surfaces": [{"texture": {"file": ""}}])" + "}", "\"texture\" must be"},
        {head + R"("fields": {"dist": 10})" + "}", "field dist must be a text"},
        {head + R"("parameters": [{"value": 1}])" + "}", "with a \"name\""},
        {head + R"("parameters": [{"name": "a", "step": "big"}])" + "}", "\"step\" must be a number"},
        {head + R"("options": {"skip_undefined_cells": 1})" + "}", "must be true or false"},
        {head + R"("surfaces": [)" + [] {
             std::string many;
             // A comma goes before every object but the first, giving "{},{},...".
             for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + "{}";
             return many;
         }() + "]}",
         "1 to 64 surfaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 100));
        // Only SceneFileError counts as a refusal; any other exception escapes and fails the test.
        // ADD_FAILURE is reached only when parsing returns normally.
        try {
            app::ParseSceneDocument(c.text, "/tmp");
            ADD_FAILURE() << "accepted";
        } catch (const app::SceneFileError& e) {
            // The message need only contain the problem text, so surrounding context such as the
            // surface number may change freely.
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

// Version 3 keeps each surface's colouring and mesh lines: every example, and a document
// that sets every member to something other than its default, read back the same.
TEST(SceneDocument, ColouringsAndMeshLinesTravelThroughTheFile) {
    // Every bundled example must survive writing and reading unchanged.
    for (const app::Example& example : app::Examples()) {
        SCOPED_TRACE(example.Name);
        EXPECT_EQ(app::ParseSceneDocument(app::SceneDocumentText(example.Document, "/tmp"), "/tmp"),
                  example.Document);
    }
    SceneDocument document;
    // Three surfaces: one solid with mesh lines, one mapped by an expression with a given range,
    // and one mapped by s with the widest mesh spacing.
    document.Surfaces.resize(3);
    app::Colouring& solid = document.Surfaces[0].Colours;
    solid.Source = app::ColourSource::Solid;
    solid.Solid = app::Colour{250, 128, 0};
    document.Surfaces[0].Mesh = {7, app::Colour{1, 2, 3}};
    app::Colouring& mapped = document.Surfaces[1].Colours;
    mapped.Source = app::ColourSource::Map;
    mapped.Map = app::ColourMapName::Twilight;
    mapped.By = app::ColourValue::Expression;
    // Quotes inside the expression test escaping in the colouring member, as the Z text does in
    // version 2.
    mapped.Expression = "atan2 \"odd\" (r*s)";
    mapped.RangeGiven = true;
    mapped.RangeMin = -0.1;
    // One third has no short decimal form. It must be written with enough digits to read back as
    // the same double.
    mapped.RangeMax = 1.0 / 3;
    document.Surfaces[2].Colours.Source = app::ColourSource::Map;
    document.Surfaces[2].Colours.By = app::ColourValue::S;
    document.Surfaces[2].Mesh.Every = app::kMaxMeshLineEvery;
    document.Parameters.push_back({"twist", 0.5, -1, 1.5, 0.05});
    const SceneDocument back = app::ParseSceneDocument(app::SceneDocumentText(document, "/tmp"), "/tmp");
    EXPECT_EQ(back, document);
    // A range of numbers that are not short decimals comes back bit for bit.
    EXPECT_EQ(back.Surfaces[1].Colours.RangeMax, 1.0 / 3);

    // Left out, a member keeps the texture colouring's value; the others still count.
    const SceneDocument sparse = app::ParseSceneDocument(
        R"({"format": "quorvane-scene", "version": 3, "surfaces": [{"colouring": {"by": "r"}, "mesh": {}}]})",
        "/tmp");
    // A default Colouring with only By changed: Source and the other members keep their
    // texture-colouring defaults.
    app::Colouring byR;
    byR.By = app::ColourValue::R;
    EXPECT_EQ(sparse.Surfaces[0].Colours, byR);
    // An empty mesh object yields the default mesh lines.
    EXPECT_EQ(sparse.Surfaces[0].Mesh, app::MeshLines{});
}

// A version-2 file had no colourings or mesh lines: such members in it are unknown ones,
// ignored, and the file draws as the version-2 reading drew it (with the texture).
TEST(SceneDocument, AVersion2FileIgnoresMembersOfLaterVersions) {
    const std::string surface =
        R"({"z": "r*s/4", "grid": [60, 40], "colouring": {"source": "solid", "solid": [255, 0, 0]},
            "mesh": {"every": 3}, "shininess": 5})";
    const SceneDocument v2 = app::ParseSceneDocument(
        R"({"format": "quorvane-scene", "version": 2, "surfaces": [)" + surface + "]}", "/tmp");
    // In version 2, colouring and mesh are unknown members, so the defaults remain even though the
    // text sets them.
    EXPECT_EQ(v2.Surfaces[0].Colours, app::Colouring{});
    EXPECT_EQ(v2.Surfaces[0].Mesh, app::MeshLines{});
    const SceneDocument v3 = app::ParseSceneDocument(
        R"({"format": "quorvane-scene", "version": 3, "surfaces": [)" + surface + "]}", "/tmp");
    EXPECT_EQ(v3.Surfaces[0].Colours.Source, app::ColourSource::Solid);
    EXPECT_EQ(v3.Surfaces[0].Mesh.Every, 3);

    SceneDocument plain;
    plain.Surfaces[0].Z = "r*s/4";
    plain.Surfaces[0].GridWidth = 60;
    plain.Surfaces[0].GridHeight = 40;
    EXPECT_EQ(v2, plain);
    EXPECT_TRUE(Draw(app::RenderSceneOf(v2)) == Draw(app::RenderSceneOf(plain)));
    // The version-3 reading colours the surface solid red with mesh lines, so its picture must
    // differ from the plain one.
    EXPECT_FALSE(Draw(app::RenderSceneOf(v3)) == Draw(app::RenderSceneOf(plain)));
}

TEST(SceneDocument, DamagedColouringsAndMeshLinesAreRefusedNamingTheMember) {
    const auto file = [](const std::string& second) {
        // An empty first surface makes each fault land in the second surface. Messages number
        // surfaces from 1, hence "surface 2".
        return R"({"format": "quorvane-scene", "version": 3, "surfaces": [{}, )" + second + "]}";
    };
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {file(R"({"colouring": "viridis"})"), "surface 2: \"colouring\" must be an object"},
        {file(R"({"colouring": {"source": "picture"}})"),
         "surface 2: \"colouring\" \"source\" must be \"texture\", \"solid\" or \"map\""},
        {file(R"({"colouring": {"source": 1}})"), "\"source\" must be"},
        {file(R"({"colouring": {"solid": [255, 0]}})"),
         "surface 2: \"colouring\" \"solid\" must be a list of 3 whole numbers"},
        {file(R"({"colouring": {"solid": [255, 0, 256]}})"), "\"solid\" must be from 0 to 255"},
        {file(R"({"colouring": {"map": "rainbow"}})"),
         "surface 2: \"colouring\" \"map\" must be one of viridis, plasma, magma, inferno, cividis, "
         "rdbu, grey or twilight"},
        {file(R"({"colouring": {"by": "x"}})"),
         "\"by\" must be \"z\", \"r\", \"s\" or \"expression\""},
        {file(R"({"colouring": {"expression": 3}})"), "surface 2: \"colouring\" \"expression\" must be a text"},
        {file(R"({"colouring": {"range": [1]}})"), "\"range\" must be null or a list of 2 numbers"},
        {file(R"({"colouring": {"range": [0, "1"]}})"), "\"range\" must be null or a list of 2 numbers"},
        {file(R"({"mesh": 4})"), "surface 2: \"mesh\" must be an object"},
        {file(R"({"mesh": {"every": -1}})"), "surface 2: \"mesh\" \"every\" must be from 0 to 100000"},
        {file(R"({"mesh": {"every": 100001}})"), "\"every\" must be from 0 to 100000"},
        {file(R"({"mesh": {"every": 2.5}})"), "\"every\" must be a whole number"},
        {file(R"({"mesh": {"colour": "black"}})"), "surface 2: \"mesh\" \"colour\" must be a list of 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            app::ParseSceneDocument(c.text, "/tmp");
            ADD_FAILURE() << "accepted";
        } catch (const app::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// A torus and a small sphere above it, on small grids.
SceneDocument TorusAndSphere() {
    // The first surface keeps its start-up expressions and only gets a smaller grid, so rendering
    // stays quick.
    SceneDocument document;
    document.Surfaces[0].GridWidth = 60;
    document.Surfaces[0].GridHeight = 40;
    app::SurfaceDocument sphere;
    sphere.X = "sin(r)*cos(s)";
    sphere.Y = "cos(r)*cos(s)";
    // Lifted by 4 along z so that the sphere sits above the torus rather than inside it.
    sphere.Z = "4+sin(s)";
    sphere.GridWidth = 30;
    sphere.GridHeight = 20;
    document.Surfaces.push_back(sphere);
    return document;
}

}  // namespace

// A hidden surface and the overlays are kept by the file, and written only where they are
// set, so that every other scene keeps its text; a wrong kind is refused naming the member.
TEST(SceneDocument, HiddenSurfacesAndOverlaysTravelThroughTheFileOnlyWhereSet) {
    // With nothing hidden and no overlays, none of the three keys may appear. Scenes that do not
    // use them then keep the text they had before.
    const std::string plainText = app::SceneDocumentText(TorusAndSphere(), "/tmp");
    for (const char* member : {"\"shown\"", "\"axes\"", "\"colour_bar\""})
        EXPECT_EQ(plainText.find(member), std::string::npos) << member;

    SceneDocument document = TorusAndSphere();
    document.Surfaces[1].Shown = false;
    document.Axes = true;
    document.ColourBar = true;
    EXPECT_EQ(app::ParseSceneDocument(app::SceneDocumentText(document, "/tmp"), "/tmp"), document);
    // The second round trip hides the other surface and turns Axes back off, while the colour bar
    // stays on. Each member is then checked on its own.
    document.Surfaces[1].Shown = true;
    document.Surfaces[0].Shown = false;
    document.Axes = false;
    EXPECT_EQ(app::ParseSceneDocument(app::SceneDocumentText(document, "/tmp"), "/tmp"), document);

    const std::string head = R"({"format": "quorvane-scene", "version": 3, )";
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {head + R"("surfaces": [{}, {"shown": 0}]})", "surface 2: \"shown\" must be true or false"},
        {head + R"("axes": "yes"})", "\"axes\" must be true or false"},
        {head + R"("colour_bar": 1})", "\"colour_bar\" must be true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            app::ParseSceneDocument(c.text, "/tmp");
            ADD_FAILURE() << "accepted";
        } catch (const app::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

// A hidden surface draws nothing and stops nothing: the picture is that of the scene
// without it, whichever surface is hidden, and a fault in its expressions is not reached.
TEST(SceneDocument, AHiddenSurfaceIsLeftOutOfThePicture) {
    const SceneDocument both = TorusAndSphere();
    SceneDocument torus = both;
    torus.Surfaces.pop_back();
    SceneDocument sphere = both;
    sphere.Surfaces.erase(sphere.Surfaces.begin());

    SceneDocument sphereHidden = both;
    sphereHidden.Surfaces[1].Shown = false;
    // Hiding the sphere must give exactly the torus alone, and must differ from the picture with
    // both.
    EXPECT_TRUE(Draw(app::RenderSceneOf(sphereHidden)) == Draw(app::RenderSceneOf(torus)));
    EXPECT_FALSE(Draw(app::RenderSceneOf(sphereHidden)) == Draw(app::RenderSceneOf(both)));
    SceneDocument torusHidden = both;
    torusHidden.Surfaces[0].Shown = false;
    EXPECT_TRUE(Draw(app::RenderSceneOf(torusHidden)) == Draw(app::RenderSceneOf(sphere)));

    // An unbalanced expression in the hidden surface: the picture is still the torus alone, so a
    // hidden surface's expressions are not reached.
    sphereHidden.Surfaces[1].Z = "sin(s";
    EXPECT_TRUE(Draw(app::RenderSceneOf(sphereHidden)) == Draw(app::RenderSceneOf(torus)));

    // Nothing shown: the background alone.
    SceneDocument none = both;
    for (app::SurfaceDocument& surface : none.Surfaces) surface.Shown = false;
    // The expected picture is every pixel at 255 in all three channels, which is what the default
    // background draws here.
    platform::Bitmap24 background(120, 120);
    background.Fill(255, 255, 255);
    EXPECT_TRUE(Draw(app::RenderSceneOf(none)) == background);

    // A change of the view after a surface was hidden walks again rather than redrawing the
    // kept walk of both.
    app::Renderer renderer;
    platform::Bitmap24 picture(120, 120);
    app::RenderObserver silent;
    // KeepWalk keeps the walk of the last render for RenderView to reuse. Hiding a surface must
    // make RenderView walk again, or the sphere would still be drawn.
    renderer.KeepWalk = true;
    renderer.Render(app::RenderSceneOf(both), testsupport::BundledTexture(), picture, silent);
    SceneDocument hidden = both;
    hidden.Surfaces[1].Shown = false;
    renderer.RenderView(app::RenderSceneOf(hidden), testsupport::BundledTexture(), picture, silent);
    // The result must equal a fresh drawing of the torus alone.
    EXPECT_TRUE(picture == Draw(app::RenderSceneOf(torus)));
}
