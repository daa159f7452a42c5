// An example chosen in the desktop's Examples menu draws, in the view, exactly the picture
// quorvane-render --example NAME writes: the same scene drawn by two front ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/AppHarness.h"
#include "core/render/Examples.h"
#include "platform/io/Picture.h"
#include "render/CommandInProcess.h"

namespace rendertest {
namespace {

class ExampleAsCommandLineTest : public apptest::AppHarness {};

// Under ThreadSanitizer (scripts/tsan.sh), where every picture takes many times longer, one
// example of each way of drawing (the painter's sort, the depth test): the threads are the
// same for every example.
bool Checked(const app::Example& example) {
#if defined(__SANITIZE_THREAD__)
    return std::string(example.Name) == "torus" || std::string(example.Name) == "boy";
#else
    (void)example;
    return true;
#endif
}

TEST_F(ExampleAsCommandLineTest, EveryMenuExampleDrawsTheCommandLinesPicture) {
    const std::string texture = std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp";
    std::filesystem::copy_file(texture, application->ProgramFolder + "TEXTURE.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    for (const app::Example& example : app::Examples()) {
        if (!Checked(example)) continue;
        SCOPED_TRACE(example.Name);
        ASSERT_TRUE(ui.ChooseMenuItem(application->Draw3DWindow, "Examples", example.Title));
        FinishRenders();
        ASSERT_TRUE(Panel().LastStart.Finished);
        const std::string out = scratch.File(std::string(example.Name) + ".bmp");
        const CommandRun run =
            RunCommand({"--example", example.Name, "--texture", texture, "--out", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(platform::LoadPicture(out) == Picture())
            << "the desktop draws another picture than the command line";
    }
}

}  // namespace
}  // namespace rendertest
