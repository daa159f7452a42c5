// File > Export Mesh from the desktop: the walk and the writing run on the session's save
// thread, so the menu command returns at once with the caption saying so; the file written
// is the mesh of the panel's scene; a scene that cannot be walked is told in a box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>

#include "app/AppHarness.h"

namespace apptest {
namespace {

class ExportMeshTest : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        LoadTexture(CoordinatePicture(40, 30));
        ResizeTexture(40, 30);
    }
    bool Export(const std::string& path) {
        ui.saveDialogAnswers.push_back(path);
        return ui.ChooseMenuItem(application->Draw3DWindow, "File", "Export Mesh...");
    }
    void FinishSaves() {
        ASSERT_TRUE(ui.RunEventsUntil([&] { return !application->Renders->SaveBusy(); },
                                      std::chrono::minutes(2)))
            << "the export did not end";
    }
};

TEST_F(ExportMeshTest, RunsOffTheEventLoopAndWritesThePanelsSurface) {
    const std::string path = scratch.File("surface.stl");
    ASSERT_TRUE(Export(path));
    // The command has returned: the export runs on, and the caption says so.
    EXPECT_TRUE(application->Renders->SaveBusy());
    EXPECT_NE(application->Draw3DWindow->Caption().find("exporting a mesh"), std::string::npos);
    FinishSaves();
    EXPECT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(application->Draw3DWindow->Caption().find("exporting a mesh"), std::string::npos);
    // A whole binary STL of the 40 x 30 grid: its triangle count matches its size, and
    // every cell of the grid gave its two triangles.
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream file(path, std::ios::binary);
    char header[84] = {};
    ASSERT_TRUE(file.read(header, sizeof header));
    const uint32_t triangles = static_cast<uint8_t>(header[80]) |
                               static_cast<uint8_t>(header[81]) << 8 |
                               static_cast<uint8_t>(header[82]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(header[83])) << 24;
    EXPECT_EQ(std::filesystem::file_size(path), 84u + 50u * triangles);
    EXPECT_GE(triangles, 2u * 39 * 29);
}

TEST_F(ExportMeshTest, ASurfaceThatCannotBeWalkedIsToldAndWritesNothing) {
    Type(Panel().EditExpressionX, "ln(r-100)");
    const std::string path = scratch.File("none.obj");
    ASSERT_TRUE(Export(path));
    FinishSaves();
    ASSERT_EQ(ui.ErrorBoxes().size(), 1u);
    EXPECT_NE(ui.ErrorBoxes()[0].text.find("The mesh was not exported"), std::string::npos)
        << ui.ErrorBoxes()[0].text;
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace apptest
