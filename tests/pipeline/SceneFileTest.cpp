// Scene files: what is written reads back the same, relative textures move with the scene,
// and every kind of damaged or hostile file is refused with a message naming the problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/pipeline/SceneFile.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScratchFolder;

// Binary mode writes the text byte for byte. The temporary stream is destroyed at the end of the
// statement, which flushes and closes the file before anything reads it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SceneFile, WhatIsWrittenReadsBackTheSame) {
    ScratchFolder folder;
    fs::create_directories(folder.Path() / "pictures");
    // The reader refuses a texture that does not exist, as a later test shows. So a file must be
    // there, but its bytes are never read as a picture.
    WriteText(folder.File("pictures/stone.bmp"), "not read here");
    app::SceneFile scene;
    // Trailing spaces, a decimal comma, quotes and a backslash must all survive the JSON escaping
    // and come back unchanged.
    scene.Texts[app::kFieldX] = "5*cos(s)*cos(r)  ";
    scene.Texts[app::kFieldRMax] = "1,5";           // kept as typed, comma and all
    scene.Texts[app::kFieldZ] = "\"quoted\" \\ text";
    scene.TexturePath = folder.File("pictures/stone.bmp");
    scene.TextureWidth = 120;
    scene.TextureHeight = 7;
    scene.Background = app::Colour{1, 2, 3};
    scene.LightBothSides = true;
    scene.SkipUndefinedCells = true;
    const std::string path = folder.File("scene.json");
    app::WriteSceneFile(path, scene);

    const app::SceneFile back = app::ReadSceneFile(path);
    EXPECT_EQ(back.Texts, scene.Texts);
    // The paths are compared as paths rather than strings, since the read-back path is rebuilt
    // from the relative name and the scene's folder.
    EXPECT_EQ(fs::path(back.TexturePath), fs::path(scene.TexturePath));
    EXPECT_EQ(back.TextureWidth, 120);
    EXPECT_EQ(back.TextureHeight, 7);
    EXPECT_EQ(back.Background, (app::Colour{1, 2, 3}));
    EXPECT_TRUE(back.LightBothSides);
    EXPECT_TRUE(back.SkipUndefinedCells);

    // The texture inside the scene's folder is written relative to it, so the two move
    // together.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"texture\": \"pictures/stone.bmp\""), std::string::npos) << text;
    // After the pictures folder is renamed and the scene is moved into another folder,
    // "pictures/stone.bmp" no longer resolves from the scene's folder, so the read is refused.
    fs::rename(folder.Path() / "pictures", folder.Path() / "moved");
    fs::create_directories(folder.Path() / "elsewhere");
    fs::rename(path, folder.File("elsewhere/scene.json"));
    EXPECT_THROW(app::ReadSceneFile(folder.File("elsewhere/scene.json")), app::SceneFileError);
}

TEST(SceneFile, MissingMembersKeepTheStartUpScene) {
    // The second argument is the folder that relative texture names resolve against. The unknown
    // member is ignored, and every member left out keeps its start-up value.
    const app::SceneFile scene = app::ParseSceneFile(
        R"({"format": "quorvane-scene", "version": 1, "fields": {"z": "r*s"}, "unknown": [1]})",
        "/tmp");
    app::SceneTexts expected = app::InitialSceneTexts();
    expected[app::kFieldZ] = "r*s";
    EXPECT_EQ(scene.Texts, expected);
    EXPECT_TRUE(scene.TexturePath.empty());
    EXPECT_EQ(scene.TextureWidth, 461);
    EXPECT_EQ(scene.Background, app::Colour{});
    EXPECT_FALSE(scene.LightBothSides);
}

TEST(SceneFile, DamagedAndHostileFilesAreRefusedWithTheirProblem) {
    // Every case built on head adds one member and closes the object, so the format and version
    // checks pass and only that member is judged.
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
    // Only SceneFileError is caught, so any other exception or a crash fails the test. For the
    // deep-nesting case the problem text is empty, so any message matches, and the case only
    // proves refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            app::ParseSceneFile(c.text, "/tmp");
            ADD_FAILURE() << "accepted";
        } catch (const app::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST(SceneFile, AFileThatIsNotThereOrNamesNoTextureIsRefusedWithItsName) {
    ScratchFolder folder;
    const std::string missing = folder.File("missing.json");
    try {
        app::ReadSceneFile(missing);
        ADD_FAILURE() << "accepted";
    } catch (const app::SceneFileError& e) {
        // The message is the file's path followed by the system's text for the failed open.
        EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
    }
    const std::string path = folder.File("scene.json");
    // "gone.bmp" is resolved against the scene's folder, where no such file exists.
    const std::string text =
        R"({"format": "quorvane-scene", "version": 1, "texture": "gone.bmp"})";
    WriteText(path, text);
    try {
        app::ReadSceneFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const app::SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("gone.bmp does not exist"), std::string::npos) << e.what();
    }
    // Reading never changes the file.
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
}

}  // namespace
