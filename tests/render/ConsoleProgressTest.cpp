// The text bar that mirrors the panel's gauge while Start runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppHarness.h"
#include "app/cli/ConsoleProgress.h"

namespace rendertest {
namespace {

using ConsoleProgressTest = apptest::AppHarness;

std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST_F(ConsoleProgressTest, BarFollowsTheGaugeAndTheGaugeStillWorks) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    platform::Gauge& gauge = *Panel().Gauge1;
    app::ConsoleProgress progress(gauge, out);
    Panel().Gauge1 = &progress;
    LoadTexture(apptest::CoordinatePicture(30, 30));
    ResizeTexture(30, 30);
    Start();
    ASSERT_TRUE(Panel().LastStart.Finished);
    // The panel's own gauge went through the walk and was hidden at the end, as before.
    EXPECT_EQ(gauge.Progress(), 100);
    EXPECT_FALSE(gauge.IsVisible());

    const std::string text = Contents(out);
    std::fclose(out);
    // One redraw per shown percentage, rising, and the line ended when the gauge hid.
    EXPECT_NE(text.find("\r[" + std::string(40, '#') + "] 100%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("]  50%"), std::string::npos);
    EXPECT_LT(text.find("]  10%"), text.find("]  90%"));
    EXPECT_EQ(text.find("101%"), std::string::npos);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 1u);
}

}  // namespace
}  // namespace rendertest
