// The text bar the command line draws while a render walks the surface.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/ConsoleProgress.h"
#include "core/render/Render.h"
#include "render/CommandInProcess.h"
#include "support/RenderRig.h"

namespace rendertest {
namespace {

size_t Lines(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

app::Scene SmallScene() {
    app::Scene scene;
    scene.TextureWidth = 30;
    scene.TextureHeight = 30;
    return scene;
}

TEST(ConsoleProgressTest, BarFollowsTheWalkAndEndsItsLineWhenTheGaugeGoes) {
    std::ostringstream out;
    app::ConsoleProgress progress(out);
    platform::Bitmap24 picture(500, 500);
    const app::RenderResult result =
        app::Render(SmallScene(), testsupport::CoordinatePicture(30, 30), picture, progress);
    ASSERT_TRUE(result.Finished);

    const std::string text = out.str();
    // One redraw per shown percentage, rising, and the line ended when the gauge hid.
    EXPECT_EQ(text.rfind("\r[" + std::string(40, '.') + "]   0%", 0), 0u) << text;
    EXPECT_NE(text.find("\r[" + std::string(40, '#') + "] 100%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("]  50%"), std::string::npos);
    EXPECT_LT(text.find("]  10%"), text.find("]  90%"));
    // The walk's last percentages run past 100; the bar holds at 100.
    EXPECT_EQ(text.find("101%"), std::string::npos);
    EXPECT_EQ(Lines(text), 1u);
}

TEST(ConsoleProgressTest, FailedRenderLeavesTheLineForFinishToEndOnce) {
    std::ostringstream out;
    app::ConsoleProgress progress(out);
    app::Scene scene = SmallScene();
    scene.X = "sqrt(r)";  // fails in the first cell, after the bar has appeared
    platform::Bitmap24 picture(500, 500);
    const app::RenderResult result =
        app::Render(scene, testsupport::CoordinatePicture(30, 30), picture, progress);
    ASSERT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(Lines(out.str()), 0u);
    progress.Finish();
    progress.Finish();
    const std::string text = out.str();
    EXPECT_EQ(text, "\r[" + std::string(40, '.') + "]   0%\n");
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// The command's bar on a terminal: a finished run ends it at 100 % with its line ended; a
// failed one ends the line where the bar stood, before the error's line.
TEST(ConsoleProgressTest, CommandEndsTheBarsLineBeforeAnythingElse) {
    const CommandRun done = RunCommand({"--texture-window", "30x30", "--size", "50", "--stats"}, false, true);
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err.rfind("\r[", 0), 0u) << done.err;
    EXPECT_EQ(done.err.substr(done.err.size() - 7), "] 100%\n") << done.err;
    EXPECT_EQ(Lines(done.err), 1u);

    const CommandRun failed = RunCommand({"--texture-window", "30x30", "--size", "50", "--z", "sqrt(r-10)", "--stats"},
                                         false, true);
    ASSERT_EQ(failed.exitCode, 1);
    const size_t message = failed.err.find("quorvane-render: ");
    ASSERT_NE(message, std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.substr(message - 2, 2), "%\n") << failed.err;
    EXPECT_EQ(failed.err.find("100%"), std::string::npos) << failed.err;
    EXPECT_EQ(Lines(failed.err), 2u);

    // Not on a terminal, or with --quiet: no bar.
    EXPECT_EQ(RunCommand({"--texture-window", "30x30", "--size", "50", "--stats"}).err, "");
    EXPECT_EQ(RunCommand({"--texture-window", "30x30", "--size", "50", "--stats", "--quiet"}, false, true).err, "");
}

}  // namespace
}  // namespace rendertest
