// The command line works on the scene document: a scene it saves holds every surface with
// its texture, colouring and mesh lines, the options and the parameters, and draws the
// same again; a scene the desktop saves opens with all of it, each surface with its own
// texture; --texture after --surface belongs to that surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/render/Examples.h"
#include "core/render/RenderPicture.h"
#include "core/scene/SceneConversion.h"
#include "core/scene/SceneJson.h"
#include "platform/io/Picture.h"
#include "render/CommandInProcess.h"
#include "support/ReadBmp.h"
#include "support/ScratchFolder.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using app::TextureReference;

// A texture of stripes, unlike the bundled one, written as a BMP file.
std::string WriteStripes(const testsupport::ScratchFolder& scratch, const std::string& name) {
    platform::Bitmap24 stripes(64, 48);  // at least the grids below
    for (int32_t y = 0; y < stripes.Height(); ++y)
        for (int32_t x = 0; x < stripes.Width(); ++x) {
            uint8_t* pixel = stripes.ScanLine(y) + 3 * x;
            pixel[0] = (x / 4) % 2 ? 200 : 20;
            pixel[1] = 90;
            pixel[2] = (y / 4) % 2 ? 30 : 240;
        }
    const std::string path = scratch.File(name);
    std::ofstream(path, std::ios::binary) << platform::EncodePicture(stripes, path);
    return path;
}

app::SceneDocument DocumentOfArgs(const std::vector<std::string>& args) {
    app::RenderOptions options;
    std::string problem;
    EXPECT_TRUE(app::ParseRenderOptions(args, options, problem)) << problem;
    return app::DocumentOf(options, 500);
}

TEST(DocumentCommand, ASavedSceneHoldsEverythingAndDrawsTheSameAgain) {
    testsupport::ScratchFolder scratch;
    const std::string stripes = WriteStripes(scratch, "stripes.bmp");
    const std::string saved = scratch.File("scene.json");
    const std::vector<std::string> scene = {
        "--texture-window", "60x40", "--size", "160", "--quiet", "--depth-test", "--two-sided",
        "--param", "h=1.5", "--colour-map", "plasma", "--colour-by", "r*s", "--surface", "--z", "h",
        "--r-max", "1", "--texture", stripes, "--mesh-lines", "4", "--surface", "--x", "r",
        "--colour", "teal"};
    std::vector<std::string> first = scene;
    first.insert(first.end(), {"--save-scene", saved, "--out", scratch.File("first.bmp")});
    const CommandRun run = RunCommand(first);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const app::SceneDocument document = app::ReadSceneDocument(saved);
    ASSERT_EQ(document.Surfaces.size(), 3u);
    EXPECT_TRUE(document.Options.DepthTest);
    EXPECT_TRUE(document.Options.LightBothSides);
    ASSERT_EQ(document.Parameters.size(), 1u);
    EXPECT_EQ(document.Parameters[0].Name, "h");
    EXPECT_EQ(document.Parameters[0].Value, 1.5);
    const app::SurfaceDocument& one = document.Surfaces[0];
    EXPECT_EQ(one.Texture.From, TextureReference::Source::Bundled) << "kept by name, not by path";
    EXPECT_EQ(one.GridWidth, 60);
    EXPECT_EQ(one.Colours.Source, app::ColourSource::Map);
    EXPECT_EQ(one.Colours.Map, app::ColourMapName::Plasma);
    EXPECT_EQ(one.Colours.By, app::ColourValue::Expression);
    EXPECT_EQ(one.Colours.Expression, "r*s");
    const app::SurfaceDocument& two = document.Surfaces[1];
    EXPECT_EQ(two.Z, "h");
    EXPECT_EQ(two.RMax, "1");
    EXPECT_EQ(two.GridWidth, 60) << "a copy of the first";
    EXPECT_EQ(two.Texture, (TextureReference{TextureReference::Source::File, stripes}));
    EXPECT_EQ(two.Colours, app::Colouring{}) << "its colours are its own";
    EXPECT_EQ(two.Mesh.Every, 4);
    const app::SurfaceDocument& three = document.Surfaces[2];
    EXPECT_EQ(three.X, "r");
    EXPECT_EQ(three.Texture.From, TextureReference::Source::Bundled);
    EXPECT_EQ(three.Colours.Source, app::ColourSource::Solid);
    EXPECT_EQ(three.Colours.Solid, (app::Colour{0, 128, 128}));
    EXPECT_EQ(three.Mesh.Every, 0);

    const CommandRun again =
        RunCommand({"--scene", saved, "--size", "160", "--quiet", "--out", scratch.File("again.bmp")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(testsupport::ReadBmp24(scratch.File("again.bmp")) ==
                testsupport::ReadBmp24(scratch.File("first.bmp")));
}

// A document as the desktop keeps it, each surface with a texture of its own, saved and
// drawn by the command line: the picture the core draws with each surface's texture.
TEST(DocumentCommand, ASceneTheDesktopSavesDrawsWithEachSurfacesTexture) {
    testsupport::ScratchFolder scratch;
    const std::string stripes = WriteStripes(scratch, "stripes.bmp");
    app::SceneDocument document;
    document.Surfaces[0].GridWidth = 50;
    document.Surfaces[0].GridHeight = 30;
    document.Surfaces[0].Texture = {TextureReference::Source::Bundled, {}};
    app::SurfaceDocument plane = document.Surfaces[0];
    plane.X = "r";
    plane.Y = "s";
    plane.Z = "0";
    plane.Texture = {TextureReference::Source::File, stripes};
    plane.Mesh = {5, app::Colour{255, 0, 0}};
    document.Surfaces.push_back(plane);
    document.Options.DepthTest = true;
    document.Options.LightBothSides = true;  // the plane's upper side faces away from the light
    app::WriteSceneDocument(scratch.File("desk.json"), document);

    const CommandRun run = RunCommand(
        {"--scene", scratch.File("desk.json"), "--size", "120", "--quiet", "--out", scratch.File("cli.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const platform::Bitmap24 drawn = testsupport::ReadBmp24(scratch.File("cli.bmp"));

    app::Scene scene = app::RenderSceneOf(document);
    const app::RenderedPicture shared = app::RenderPicture(scene, testsupport::BundledTexture(), {120, 1});
    scene.MoreSurfaces[0].Texture = std::make_shared<const platform::Bitmap24>(platform::LoadPicture(stripes));
    const app::RenderedPicture own = app::RenderPicture(scene, testsupport::BundledTexture(), {120, 1});
    ASSERT_TRUE(own.Result.Finished) << own.Result.ErrorText;
    EXPECT_TRUE(drawn == own.Picture);
    EXPECT_FALSE(drawn == shared.Picture) << "the plane's texture shows";

    // A further surface's texture that is not there is named, as the first's is.
    document.Surfaces[1].Texture.Path = scratch.File("gone.bmp");
    app::WriteSceneDocument(scratch.File("gone.json"), document);
    const CommandRun gone = RunCommand({"--scene", scratch.File("gone.json"), "--out", scratch.File("x.bmp")});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, "quorvane-render: cannot read the scene file " + scratch.File("gone.json") +
                            ": its texture " + scratch.File("gone.bmp") + " does not exist\n");
}

// Options before any --surface change the first surface, even where the starting scene
// holds several; after one, the surface it added.
TEST(DocumentCommand, OptionsChangeTheSurfaceOfTheirGroup) {
    const app::SceneDocument textured =
        DocumentOfArgs({"--texture", "a.png", "--surface", "--texture", "b.png", "--surface"});
    ASSERT_EQ(textured.Surfaces.size(), 3u);
    EXPECT_EQ(textured.Surfaces[0].Texture.Path, "a.png");
    EXPECT_EQ(textured.Surfaces[1].Texture.Path, "b.png");
    EXPECT_EQ(textured.Surfaces[2].Texture.Path, "a.png") << "a copy of the first";
    EXPECT_EQ(DocumentOfArgs({}).Surfaces[0].Texture.From, TextureReference::Source::Bundled);

    const app::SceneDocument example = DocumentOfArgs(
        {"--example", "sphere-torus", "--colour", "red", "--z", "1", "--surface", "--mesh-lines", "3"});
    const app::SceneDocument& original = app::FindExample("sphere-torus")->Document;
    ASSERT_EQ(example.Surfaces.size(), original.Surfaces.size() + 1);
    EXPECT_EQ(example.Surfaces[0].Colours.Source, app::ColourSource::Solid);
    EXPECT_EQ(example.Surfaces[0].Z, "1");
    for (std::size_t k = 1; k < original.Surfaces.size(); ++k)
        EXPECT_EQ(example.Surfaces[k], original.Surfaces[k]) << k;
    EXPECT_EQ(example.Surfaces.back().Mesh.Every, 3);

    // A scene holds at most kMaxSurfaces surfaces, so that its file can be read again.
    std::vector<std::string> many;
    for (std::size_t k = 0; k < app::kMaxSurfaces; ++k) many.push_back("--surface");
    app::RenderOptions options;
    std::string problem;
    EXPECT_FALSE(app::ParseRenderOptions(many, options, problem));
    EXPECT_EQ(problem, "--surface may be given at most 63 times: a scene holds at most 64 surfaces");
}

}  // namespace
}  // namespace rendertest
