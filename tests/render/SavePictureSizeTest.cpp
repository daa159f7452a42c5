// File > Save Picture with a size: 500 writes the picture on screen byte for byte; another
// size or antialiasing draws the panel's scene on a thread of its own and writes exactly
// what quorvane-render --size --antialias writes; a cancel writes nothing; a bad size, a
// scene that cannot be drawn and a file that cannot be written are said and lose nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "core/render/Scene.h"
#include "platform/io/Picture.h"
#include "render/RenderProcess.h"

namespace rendertest {
namespace {

class SavePictureSizeTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        std::filesystem::create_directories(scratch.Path() / "run");
        LoadTexture(apptest::CoordinatePicture(40, 30));
        ResizeTexture(40, 30);
    }

    // Chooses File > Save Picture with the given answers of the two dialogs, and lets the
    // save that it starts end.
    void SaveAs(const std::string& sizeText, int antialias, const std::string& path) {
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{sizeText, antialias});
        ui.saveDialogAnswers.push_back(path);
        ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
        FinishSaves();
    }
    void FinishSaves() {
        ASSERT_TRUE(ui.RunEventsUntil([&] { return !application->Renders->SaveBusy(); },
                                      std::chrono::minutes(2)))
            << "the save did not end";
    }

    // quorvane-render with the panel's texts, texture and texture window.
    std::string CommandLinePicture(int size, int antialias, const std::string& name,
                                   const std::vector<std::string>& more = {}) {
        std::vector<std::string> args;
        const app::SceneTexts texts = Panel().FieldTexts();
        for (int field = 0; field < app::kSceneFieldCount; ++field)
            args.push_back(std::string("--") + app::kSceneFields[field].Option + "=" +
                           texts[static_cast<size_t>(field)]);
        const std::string out = scratch.File(name);
        args.insert(args.end(), {"--texture", Panel().Session().TexturePath(), "--texture-window", "40x30",
                                 "--size", std::to_string(size), "--antialias",
                                 std::to_string(antialias), "--out", out});
        args.insert(args.end(), more.begin(), more.end());
        const ProcessResult run = RunRenderer(args, scratch.Path() / "run");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadWholeFile(out);
    }

    // The scratch folder's files besides the texture and the command line's output.
    std::vector<std::string> SavedFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
            if (entry.is_regular_file() && entry.path().filename() != "tex.bmp")
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(SavePictureSizeTest, TheDialogOffersTheShownSizeFirst) {
    ui.pictureSizeAnswers.push_back(std::nullopt);
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    EXPECT_EQ(ui.lastPictureSizeChoice.SizeText, "500");
    EXPECT_EQ(ui.lastPictureSizeChoice.Antialias, 1);
    EXPECT_EQ(ui.lastPictureSizeChoice.MaxAntialias, 4);
    EXPECT_EQ(ui.lastPictureSizeChoice.Sizes,
              (std::vector<std::string>{"500", "1000", "2000", "4000", "8000"}));
}

TEST_F(SavePictureSizeTest, Size500SavesThePictureOnScreenByteForByte) {
    Type(Panel().EditExpressionZ, "r*s/3");
    Start();
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    // The fields change after Start: the picture on screen is saved, not a new render.
    Type(Panel().EditExpressionZ, "0");
    for (const char* name : {"shown.png", "shown.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = scratch.File(name);
        SaveAs("500", 1, path);
        EXPECT_TRUE(ui.ErrorBoxes().empty());
        EXPECT_FALSE(application->Renders->SaveBusy());
        EXPECT_EQ(ReadWholeFile(path), platform::EncodePicture(Picture(), path));
        EXPECT_TRUE(platform::LoadPicture(path) == Picture());
    }
}

// With Options > Show Crossings on, the shown size saves the view with the curves, and
// another size draws them over its picture as --show-crossings does.
TEST_F(SavePictureSizeTest, WithShowCrossingsBothSizesCarryTheCurvesAsTheCommandLineDraws) {
    // The figure-eight Klein bottle, which crosses itself along a circle.
    Type(Panel().EditExpressionX, "(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*cos(s)");
    Type(Panel().EditExpressionY, "(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*sin(s)");
    Type(Panel().EditExpressionZ, "sin(s/2)*sin(r)+cos(s/2)*sin(2*r)");
    for (platform::EditField* field : {Panel().EditRMin, Panel().EditSMin}) Type(field, "0");
    for (platform::EditField* field : {Panel().EditRMax, Panel().EditSMax}) Type(field, "6.283");
    Start();
    FinishRenders();
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "Options", "Show Crossings"));
    ASSERT_TRUE(ui.RunEventsUntil([&] { return application->Crossings->Showing(); }, std::chrono::minutes(2)));
    ASSERT_FALSE(application->Crossings->Overlaid() == Picture());

    const std::string shown = scratch.File("shown.png");
    SaveAs("500", 1, shown);
    EXPECT_TRUE(platform::LoadPicture(shown) == application->Crossings->Overlaid());
    const std::string drawn = scratch.File("drawn.png");
    SaveAs("300", 2, drawn);
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(ReadWholeFile(drawn), CommandLinePicture(300, 2, "command-line.png", {"--show-crossings"}));
}

TEST_F(SavePictureSizeTest, Size1000IsWhatTheCommandLineDrawsForTheScene) {
    Type(Panel().EditExpressionZ, "r*s/3");
    Type(Panel().EditViewAngle, "75");
    const std::string path = scratch.File("big.png");
    SaveAs("1000", 1, path);
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    const platform::Bitmap24 saved = platform::LoadPicture(path);
    EXPECT_EQ(saved.Width(), 1000);
    EXPECT_EQ(saved.Height(), 1000);
    const std::string expected = CommandLinePicture(1000, 1, "cli.png");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ReadWholeFile(path) == expected) << "the saved picture differs from the command line's";
    EXPECT_TRUE(saved == platform::LoadPicture(scratch.File("cli.png")));
    // The view's caption is back as it was; the folder is remembered.
    // The scene has changes not saved (its texture): the caption's mark says so.
    EXPECT_EQ(application->Draw3DWindow->Caption(), "*Application of Quorvane");
    EXPECT_EQ(ui.Setting("folders/last"), scratch.Path().string() + "/");
}

TEST_F(SavePictureSizeTest, AntialiasingIsWhatTheCommandLineDraws) {
    const std::string path = scratch.File("smooth.bmp");
    SaveAs(" 300 ", 2, path);  // blanks around the number are allowed
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(ReadWholeFile(path) == CommandLinePicture(300, 2, "cli.bmp"));
    // The shown size antialiased is drawn too, not the picture on screen.
    const std::string shown = scratch.File("shown-smooth.png");
    SaveAs("500", 3, shown);
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(ReadWholeFile(shown) == CommandLinePicture(500, 3, "cli500.png"));
}

TEST_F(SavePictureSizeTest, TheSaveRunsOffTheEventLoopAndTellsItInTheCaption) {
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"2000", 1});
    const std::string path = scratch.File("later.png");
    ui.saveDialogAnswers.push_back(path);
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    // The handler has returned; the save goes on on its own thread.
    EXPECT_TRUE(application->Renders->SaveBusy());
    EXPECT_EQ(application->Draw3DWindow->Caption(),
              "*Application of Quorvane - saving a picture of 2000 x 2000 pixels...");
    // A second save at a size of its own waits for the first: said, nothing asked.
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"1000", 1});
    ui.saveDialogAnswers.push_back(scratch.File("second.png"));
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("still being saved"), std::string::npos);
    EXPECT_EQ(ui.saveDialogAnswers.size(), 1u);
    ui.saveDialogAnswers.clear();
    ui.ClearErrorBoxes();
    FinishSaves();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(platform::LoadPicture(path).Width(), 2000);
    // The scene has changes not saved (its texture): the caption's mark says so.
    EXPECT_EQ(application->Draw3DWindow->Caption(), "*Application of Quorvane");
}

TEST_F(SavePictureSizeTest, TheCaptionFollowsTheSceneEditedAndSavedWhileThePictureIsSaved) {
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"2000", 1});
    ui.saveDialogAnswers.push_back(scratch.File("later.png"));
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    ASSERT_TRUE(application->Renders->SaveBusy());
    // The scene saved, then edited, while the picture is drawn: the caption says both.
    Panel().Session().Save(scratch.File("mine.json"));
    EXPECT_EQ(application->Draw3DWindow->Caption(),
              "mine.json - Application of Quorvane - saving a picture of 2000 x 2000 pixels...");
    Panel().Session().SetField(app::kFieldZ, "r*s");
    EXPECT_EQ(application->Draw3DWindow->Caption(),
              "*mine.json - Application of Quorvane - saving a picture of 2000 x 2000 pixels...");
    FinishSaves();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    // The end takes away only its own part: the file name and the mark stay.
    EXPECT_EQ(application->Draw3DWindow->Caption(), "*mine.json - Application of Quorvane");
}

TEST_F(SavePictureSizeTest, ACancelledDialogWritesNothing) {
    // The size dialog cancelled: no file dialog, nothing written, nothing said.
    ui.pictureSizeAnswers.push_back(std::nullopt);
    ui.saveDialogAnswers.push_back(scratch.File("never.png"));
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    EXPECT_EQ(ui.saveDialogAnswers.size(), 1u);
    ui.saveDialogAnswers.clear();
    // The file dialog cancelled after a size.
    for (const char* size : {"500", "1000"}) {
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{size, 1});
        ui.saveDialogAnswers.push_back(std::nullopt);
        ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
        EXPECT_FALSE(application->Renders->SaveBusy());
    }
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_TRUE(SavedFiles().empty());
}

TEST_F(SavePictureSizeTest, AnInvalidSizeIsRefusedWithAMessageAndAskedAgain) {
    const std::string bad[] = {"abc", "", "15", "8001", "-500", "1000.5", "1e3", "99999999999"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        ui.ClearErrorBoxes();
        const int dialogsBefore = ui.pictureSizeDialogs;
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{text, 1});
        // The dialog comes back with the text as typed; the user cancels it.
        ui.pictureSizeAnswers.push_back(std::nullopt);
        ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
        EXPECT_EQ(ui.pictureSizeDialogs, dialogsBefore + 2);
        EXPECT_EQ(ui.lastPictureSizeChoice.SizeText, text);
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, "Error");
        EXPECT_EQ(ui.ErrorBoxes()[0].text,
                  "The picture size must be a whole number from 16 to 8000, not \"" + text + "\"");
    }
    // Too large once antialiased; then a good answer is taken and saved.
    ui.ClearErrorBoxes();
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"4000", 3});
    const std::string path = scratch.File("after.png");
    SaveAs("400", 1, path);
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("drawn at 12000 pixels"), std::string::npos);
    EXPECT_EQ(platform::LoadPicture(path).Width(), 400);
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{"after.png"});
}

TEST_F(SavePictureSizeTest, ASceneThatCannotBeDrawnIsSaidAndWritesNothing) {
    // A field that is no number: said before the file is asked for.
    Type(Panel().EditWindowX1, "abc");
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"1000", 1});
    ui.saveDialogAnswers.push_back(scratch.File("never.png"));
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("\"abc\" is not a number"), std::string::npos);
    EXPECT_EQ(ui.saveDialogAnswers.size(), 1u);
    ui.saveDialogAnswers.clear();
    Type(Panel().EditWindowX1, "-8");

    // An expression that fails in the walk: said when the render ends, with its
    // explanation; no file, no temporary file.
    ui.ClearErrorBoxes();
    Type(Panel().EditExpressionZ, "sqrt(r)");
    SaveAs("1000", 1, scratch.File("broken.png"));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].caption, ui.ApplicationTitle());
    EXPECT_EQ(ui.ErrorBoxes()[0].text.rfind("The picture was not saved: ", 0), 0u)
        << ui.ErrorBoxes()[0].text;
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("z(r,s)"), std::string::npos) << ui.ErrorBoxes()[0].text;
    EXPECT_TRUE(SavedFiles().empty());
    // The scene has changes not saved (its texture): the caption's mark says so.
    EXPECT_EQ(application->Draw3DWindow->Caption(), "*Application of Quorvane");
}

TEST_F(SavePictureSizeTest, AFileThatCannotBeWrittenIsSaidBeforeTheRender) {
    const std::string paths[] = {scratch.File("view.gif"), scratch.File("no/such/view.png")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ui.ClearErrorBoxes();
        ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"1000", 1});
        ui.saveDialogAnswers.push_back(path);
        ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
        EXPECT_FALSE(application->Renders->SaveBusy());
        ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
        EXPECT_EQ(ui.ErrorBoxes()[0].caption, ui.ApplicationTitle());
        EXPECT_FALSE(ui.ErrorBoxes()[0].text.empty());
    }
    EXPECT_TRUE(SavedFiles().empty());

    // A write that fails after the render (the name is taken by a folder): said when the
    // save ends; the folder is as it was and no temporary file is left.
    const std::string folder = scratch.File("taken.png");
    std::filesystem::create_directories(folder);
    ui.ClearErrorBoxes();
    SaveAs("1000", 1, folder);
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].text.rfind("The picture was not saved: ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(SavedFiles().empty());
}

using SavePictureWithoutTextureTest = apptest::AppHarness;

TEST_F(SavePictureWithoutTextureTest, AskForATextureBeforeDrawingAnotherSize) {
    // No texture loaded: the shown picture may be saved, a new render cannot be drawn.
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"1000", 1});
    ui.saveDialogAnswers.push_back(scratch.File("never.png"));
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_EQ(ui.ErrorBoxes()[0].text, "Load a texture first.");
    ui.saveDialogAnswers.clear();
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

TEST_F(SavePictureSizeTest, TheProgramEndingDuringASaveWritesNothing) {
    ui.pictureSizeAnswers.push_back(platform::headless::PictureSizeAnswer{"8000", 1});
    const std::string path = scratch.File("cut.png");
    ui.saveDialogAnswers.push_back(path);
    ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Save Picture..."));
    ASSERT_TRUE(application->Renders->SaveBusy());
    application.reset();  // stops the render and waits for the thread
    // The end the thread may have posted finds nobody.
    ui.ProcessPostedEvents();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(SavedFiles().empty());
}

}  // namespace
}  // namespace rendertest
