// The picture of the panel's first values with the bundled texture, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppHarness.h"
#include "platform/io/Picture.h"

namespace apptest {
namespace {

using DefaultSurfaceTest = AppHarness;

TEST_F(DefaultSurfaceTest, MatchesTheReferencePicture) {
    LoadTexture(BundledTexturePath());
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    Start();
    ASSERT_TRUE(ui.ErrorBoxes().empty());

    const app::RenderResult& last = Panel().LastStart;
    EXPECT_TRUE(last.Finished);
    EXPECT_EQ(last.Records, 140910);  // 462 columns of 305 cells
    EXPECT_EQ(last.Triangles, 281820);
    EXPECT_EQ(last.Repaints, 1410);
    EXPECT_EQ(application->Draw3DImage->RepaintCount(), 1410);

    const std::string reference = std::string(QUORVANE_TEST_DATA) + "/default_surface.png";
    const bool present = std::filesystem::exists(reference);
    if (!present || !(Picture() == platform::LoadPicture(reference))) {
        // Left behind for a look at what differs.
        const auto actual = std::filesystem::temp_directory_path() / "default_surface_actual.png";
        platform::SavePicture(Picture(), actual.string());
        ADD_FAILURE() << (present ? "the picture differs from " : "there is no ") << reference
                      << "; the picture drawn was written to " << actual;
    }
}

}  // namespace
}  // namespace apptest
