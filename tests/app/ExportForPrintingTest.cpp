// File > Export for Printing on the headless backend: the dialog opens with a picture of
// the solid, writes the file its extension names, refuses a surface that crosses itself
// with the map, answers bad values in its status line, and Stop ends an export with
// nothing written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AppHarness.h"
#include "core/render/Examples.h"
#include "support/ReadSolidFiles.h"

namespace {

using apptest::AppHarness;

// Fixture for the Export for Printing dialog: each helper drives the headless UI through `ui` and
// then waits with Finish, so every check after it reads a settled dialog.
class ExportForPrintingTest : public AppHarness {
protected:
    // Opens the dialog through the view window's File menu and waits for its first preview before
    // returning, so callers can read the preview and status at once.
    app::ExportForPrintingDialog& Open() {
        EXPECT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "File", "Export for Printing..."));
        app::ExportForPrintingDialog* dialog = application->PrintExport.get();
        EXPECT_NE(dialog, nullptr);
        Finish(*dialog);
        return *dialog;
    }
    // Runs events until the dialog is no longer Busy, for at most two minutes; every click that
    // starts work in the dialog is followed by this before its result is checked.
    void Finish(app::ExportForPrintingDialog& dialog) {
        ASSERT_TRUE(ui.RunEventsUntil([&] { return !dialog.Busy(); }, std::chrono::minutes(2)))
            << "the dialog's work did not end";
    }
    // Pixels of the preview other than its pale ground.
    static int Drawn(const platform::Bitmap24& picture) {
        int drawn = 0;
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x) {
                const uint8_t* p = picture.ScanLine(y) + 3 * x;
                // A pixel counts as drawn unless all three bytes exactly equal the ground's
                // values, so shaded and edge pixels of the solid all count.
                if (!(p[0] == 244 && p[1] == 248 && p[2] == 248)) ++drawn;
            }
        return drawn;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Both parameters run over a full turn, giving the figure-eight Klein surface, which passes
    // through itself and so must be refused.
    void TypeFigureEightKlein() {
        Type(Panel().EditExpressionX, "1.3*(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*cos(s)");
        Type(Panel().EditExpressionY, "1.3*(3+cos(s/2)*sin(r)-sin(s/2)*sin(2*r))*sin(s)");
        Type(Panel().EditExpressionZ, "1.3*(sin(s/2)*sin(r)+cos(s/2)*sin(2*r))");
        Type(Panel().EditRMin, "0");
        Type(Panel().EditRMax, "2*pi");
        Type(Panel().EditSMin, "0");
        Type(Panel().EditSMax, "2*pi");
    }
};

TEST_F(ExportForPrintingTest, PreviewsTheSolidAndWritesTheFormatItsExtensionNames) {
    app::ExportForPrintingDialog& dialog = Open();
    EXPECT_TRUE(dialog.Window->IsVisible());
    EXPECT_EQ(dialog.PreviewShows(), app::ExportForPrintingDialog::Shows::Solid);
    // rfind with start 0 is a starts-with test: it returns 0 only when the caption begins with the
    // text.
    EXPECT_EQ(dialog.Status->Caption().rfind("The solid: 80 x ", 0), 0u) << dialog.Status->Caption();
    EXPECT_NE(dialog.Status->Caption().find("2 mm thick"), std::string::npos);
    EXPECT_NE(dialog.Status->Caption().find("2 shells"), std::string::npos);  // the torus: outside and inside
    const platform::Bitmap24* preview = dialog.PreviewImage->Picture();
    ASSERT_NE(preview, nullptr);
    // More than a fifth of the preview must be drawn; for a 400 x 300 picture that is over 24,000
    // pixels.
    EXPECT_GT(Drawn(*preview), preview->Width() * preview->Height() / 5);
    EXPECT_TRUE(dialog.ExportButton->IsEnabled());
    EXPECT_FALSE(dialog.StopButton->IsEnabled());

    // The file comes from the save dialog; its extension chooses the format.
    for (const char* name : {"torus.stl", "torus.obj"}) {
        SCOPED_TRACE(name);
        const std::string path = scratch.File(name);
        // The queued answer is what the save dialog opened by Browse returns, so the path lands in
        // FilePath.
        ui.saveDialogAnswers.push_back(path);
        ui.Click(dialog.BrowseButton);
        EXPECT_EQ(ui.lastDialogFilter, app::ExportForPrintingDialog::kSolidFilter);
        EXPECT_EQ(dialog.FilePath->Text(), path);
        ui.Click(dialog.ExportButton);
        // Checked before Finish: while the export runs, Export is off and Stop is on.
        EXPECT_FALSE(dialog.ExportButton->IsEnabled());
        EXPECT_TRUE(dialog.StopButton->IsEnabled());
        Finish(dialog);
        EXPECT_EQ(dialog.Status->Caption().rfind("Written " + path + ": 80 x ", 0), 0u) << dialog.Status->Caption();
        const std::string bytes = Bytes(path);
        // The reader is chosen by the same suffix that chose the written format.
        const app::solid::TriangleMesh mesh = std::string(name).ends_with(".stl") ? testsupport::ReadStl(bytes)
                                                                                   : testsupport::ReadObj(bytes);
        EXPECT_GT(mesh.Triangles.size(), 100000u);
        // The triangle count in the status line must equal the count read back from the file.
        EXPECT_NE(dialog.Status->Caption().find(std::to_string(mesh.Triangles.size()) + " triangles"),
                  std::string::npos);
    }
}

TEST_F(ExportForPrintingTest, ASurfaceThatCrossesItselfIsRefusedWithTheMapAndNothingWritten) {
    TypeFigureEightKlein();
    app::ExportForPrintingDialog& dialog = Open();
    EXPECT_EQ(dialog.PreviewShows(), app::ExportForPrintingDialog::Shows::CrossingMap);
    EXPECT_EQ(dialog.Status->Caption().rfind("Refused: The surface crosses itself along ", 0), 0u)
        << dialog.Status->Caption();
    // The map's red crossing lines are in the preview.
    const platform::Bitmap24& map = *dialog.PreviewImage->Picture();
    int red = 0;
    for (int32_t y = 0; y < map.Height(); ++y)
        for (int32_t x = 0; x < map.Width(); ++x) {
            const uint8_t* p = map.ScanLine(y) + 3 * x;
            // Only exact values count as the map's red; the bytes are compared in the reverse
            // order from the one Drawn uses.
            if (p[2] == 220 && p[1] == 30 && p[0] == 30) ++red;
        }
    EXPECT_GT(red, 100);

    const std::string path = scratch.File("klein.stl");
    Type(dialog.FilePath, path);
    ui.Click(dialog.ExportButton);
    Finish(dialog);
    EXPECT_EQ(dialog.Status->Caption().rfind("Refused, nothing was written: The surface crosses itself", 0), 0u)
        << dialog.Status->Caption();
    // A refused export must leave no file at the path, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportForPrintingTest, BadValuesAreAnsweredInTheStatusLineAndTheLastPreviewStays) {
    app::ExportForPrintingDialog& dialog = Open();
    // A copy of the first preview, compared at the end to show a failed preview leaves the picture
    // unchanged.
    const platform::Bitmap24 shown = *dialog.PreviewImage->Picture();
    const std::string path = scratch.File("bad.stl");
    Type(dialog.FilePath, path);
    struct Case {
        const char* Thickness;
        const char* PrintSize;
        const char* FilePath;  // nullptr: path
        const char* StatusStart;
    };
    const Case cases[] = {
        {"", "80mm", nullptr, "Thickness: give the solid's thickness"},
        {"2 furlongs", "80mm", nullptr, "Thickness: "},
        {"2mm", "-5mm", nullptr, "Print size: "},
        {"2mm", "80mm", "", "Choose the file first"},
        {"2mm", "80mm", "solid.png", "solid.png: a solid's file ends in .stl, .3mf or .obj"},
    };
    // Each case sets all three fields, so a bad value from one case never carries into the next;
    // after each, no file exists and Export is enabled again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Thickness) + " | " + c.PrintSize);
        Type(dialog.Thickness, c.Thickness);
        Type(dialog.PrintSize, c.PrintSize);
        // A null FilePath in the case means the valid scratch path, so only the other field is
        // bad.
        Type(dialog.FilePath, c.FilePath != nullptr ? c.FilePath : path);
        ui.Click(dialog.ExportButton);
        Finish(dialog);
        EXPECT_EQ(dialog.Status->Caption().rfind(c.StatusStart, 0), 0u) << dialog.Status->Caption();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(dialog.ExportButton->IsEnabled());
    }
    // A preview with a bad value says why and keeps the picture it showed.
    Type(dialog.Thickness, "-1");
    ui.Click(dialog.PreviewButton);
    Finish(dialog);
    EXPECT_EQ(dialog.Status->Caption().rfind("Thickness: ", 0), 0u) << dialog.Status->Caption();
    // The preview after the refused request must equal, pixel for pixel, the one copied at the
    // start.
    EXPECT_TRUE(*dialog.PreviewImage->Picture() == shown);
}

TEST_F(ExportForPrintingTest, ASceneOfSeveralSurfacesMakesASolidOfEach) {
    // Copies the built TEXTURE.bmp into the program folder, overwriting any earlier copy, before
    // the example replaces the scene.
    std::filesystem::copy_file(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp",
                               application->ProgramFolder + "TEXTURE.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    application->SceneSession->Replace(app::FindExample("sphere-torus")->Document);
    app::ExportForPrintingDialog& dialog = Open();
    EXPECT_EQ(dialog.PreviewShows(), app::ExportForPrintingDialog::Shows::Solid);
    const std::string status = dialog.Status->Caption();
    EXPECT_EQ(status.rfind("The solid: ", 0), 0u) << status;
    // With two surfaces the status names the count, and the single-surface wording checked next
    // must not appear.
    EXPECT_NE(status.find(" mm thick, 2 surfaces: "), std::string::npos) << status;
    EXPECT_EQ(status.find("Only surface"), std::string::npos) << status;
}

TEST_F(ExportForPrintingTest, StopEndsAnExportWithNothingWrittenAndTheFileAsItWas) {
    app::ExportForPrintingDialog& dialog = Open();
    const std::string path = scratch.File("kept.3mf");
    { std::ofstream(path) << "what was there"; }
    Type(dialog.FilePath, path);
    ui.Click(dialog.ExportButton);
    // Stop is clicked before any events run, so the export is ended before it can have written
    // anything.
    ui.Click(dialog.StopButton);
    Finish(dialog);
    EXPECT_EQ(dialog.Status->Caption(), "Stopped: nothing was written");
    // The earlier content must survive byte for byte: a stopped export neither truncates nor
    // replaces the file.
    EXPECT_EQ(Bytes(path), "what was there");
    EXPECT_FALSE(dialog.StopButton->IsEnabled());
    EXPECT_TRUE(dialog.ExportButton->IsEnabled());
}

}  // namespace
