// Scene files on disk and in the oldest version: a texture inside the scene's folder moves
// with it and one outside is kept by its absolute path, a version-1 file that leaves
// members out keeps the start-up scene, every kind of damaged or hostile file is refused
// with a message naming the problem, and a file that is not there is refused with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/scene/SceneJson.h"
#include "support/FileText.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using app::SceneDocument;
using app::TextureReference;
using testsupport::ScratchFolder;

using testsupport::ReadFileText;
using testsupport::WriteFileText;

std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// A texture inside the scene's folder is written relative to it, so that the folder can be
// moved whole; one outside it is written whole. Moved away from its picture, the scene
// names the picture it no longer finds.
TEST(SceneFile, TexturePathsAreRelativeInsideTheFolderAndAbsoluteOutside) {
    ScratchFolder folder;
    fs::create_directories(folder.Path() / "project/pictures");
    fs::create_directories(folder.Path() / "shared");
    WriteFileText(folder.File("project/pictures/stone.bmp"), "not read here");
    WriteFileText(folder.File("shared/wood.bmp"), "not read here");
    SceneDocument document;
    document.Surfaces.resize(2);
    document.Surfaces[0].Texture = {TextureReference::Source::File, folder.File("project/pictures/stone.bmp")};
    document.Surfaces[1].Texture = {TextureReference::Source::File, folder.File("shared/wood.bmp")};
    const std::string path = folder.File("project/scene.json");
    app::WriteSceneDocument(path, document);

    const std::string text = ReadFileText(path);
    EXPECT_NE(text.find("\"file\": \"pictures/stone.bmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"file\": \"" + Normal(folder.File("shared/wood.bmp")) + "\""), std::string::npos)
        << text;

    // The whole folder moved: the scene finds its picture at the new place, and the one
    // outside where it was.
    fs::rename(folder.Path() / "project", folder.Path() / "moved");
    SceneDocument moved = app::ReadSceneDocument(folder.File("moved/scene.json"));
    EXPECT_EQ(Normal(moved.Surfaces[0].Texture.Path), Normal(folder.File("moved/pictures/stone.bmp")));
    EXPECT_EQ(Normal(moved.Surfaces[1].Texture.Path), Normal(folder.File("shared/wood.bmp")));
    EXPECT_TRUE(app::ReplaceMissingTextures(moved).empty());

    // The scene alone moved elsewhere: its relative picture is not there.
    fs::create_directories(folder.Path() / "elsewhere");
    fs::rename(folder.File("moved/scene.json"), folder.File("elsewhere/scene.json"));
    SceneDocument alone = app::ReadSceneDocument(folder.File("elsewhere/scene.json"));
    EXPECT_EQ(Normal(alone.Surfaces[0].Texture.Path), Normal(folder.File("elsewhere/pictures/stone.bmp")));
    const std::vector<std::string> notes = app::ReplaceMissingTextures(alone);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("stone.bmp"), std::string::npos) << notes[0];
}

// A version-1 file keeps the start-up value of every member it leaves out, and ignores
// members it does not know.
TEST(SceneFile, AVersion1FileWithMembersLeftOutKeepsTheStartUpScene) {
    const SceneDocument document = app::ParseSceneDocument(
        R"({"format": "quorvane-scene", "version": 1, "fields": {"z": "r*s"}, "unknown": [1]})", "/tmp");
    SceneDocument expected;
    expected.Surfaces[0].Z = "r*s";
    EXPECT_EQ(document, expected);
    EXPECT_EQ(document.Surfaces[0].Texture.From, TextureReference::Source::None);
    EXPECT_EQ(document.Surfaces[0].GridWidth, 461);
    EXPECT_EQ(document.Background, app::Colour{});
    EXPECT_FALSE(document.Options.LightBothSides);
}

TEST(SceneFile, DamagedAndHostileFilesAreRefusedWithTheirProblem) {
    const std::string head = R"({"format": "quorvane-scene", "version": 1, )";
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"", "it is not JSON"},
        {"{\"format\": \"quorvane-scene\", \"version\": 1", "it is not JSON"},
        {"[1, 2]", "no JSON object"},
        {R"({"version": 1})", "\"format\" is not"},
        {R"({"format": "something else", "version": 1})", "\"format\" is not"},
        {R"({"format": "quorvane-scene"})", "\"version\" must be a whole number"},
        {R"({"format": "quorvane-scene", "version": 7})", "a later version"},
        {head + R"("fields": [1])" + "}", "\"fields\" must be an object"},
        {head + R"("fields": {"x": 3})" + "}", "field x must be a text"},
        {head + R"("texture": 12)" + "}", "\"texture\" must be a file name"},
        {head + R"("texture": "")" + "}", "\"texture\" must be a file name"},
        {head + R"("texture_window": [0, 10])" + "}", "from 1 to 100000"},
        {head + R"("texture_window": [10])" + "}", "a list of 2 whole numbers"},
        {head + R"("texture_window": [1e9, 10])" + "}", "must be a whole number"},
        {head + R"("background": [1, 2, 300])" + "}", "from 0 to 255"},
        {head + R"("background": "red")" + "}", "a list of 3 whole numbers"},
        {head + R"("options": {"light_both_sides": "yes"})" + "}", "must be true or false"},
        {head + R"("fields": {"x": ")" + std::string(11 << 20, 'r') + "\"}}", "larger than"},
        {std::string(100000, '[') + std::string(100000, ']'), ""},  // deep nesting: refused, not a crash
        {head + R"("background": [255, 2555565.5e000509128910, 25]})", "a number out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            app::ParseSceneDocument(c.text, "/tmp");
            ADD_FAILURE() << "accepted";
        } catch (const app::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

// A file that is not there is refused with its name and the system's reason; one that
// names a picture that is gone still opens (the picture is replaced with a note, see
// SceneDocumentTest), and reading never changes the file.
TEST(SceneFile, AFileThatIsNotThereIsRefusedWithItsNameAndReadingChangesNothing) {
    ScratchFolder folder;
    const std::string missing = folder.File("missing.json");
    try {
        app::ReadSceneDocument(missing);
        ADD_FAILURE() << "accepted";
    } catch (const app::SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
    }
    const std::string path = folder.File("scene.json");
    const std::string text = R"({"format": "quorvane-scene", "version": 1, "texture": "gone.bmp"})";
    WriteFileText(path, text);
    const SceneDocument document = app::ReadSceneDocument(path);
    EXPECT_EQ(Normal(document.Surfaces[0].Texture.Path), Normal(folder.File("gone.bmp")));
    EXPECT_EQ(ReadFileText(path), text);
}

}  // namespace
