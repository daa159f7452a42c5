// Leaving an edit field that has no exit event: the focus moves on and the click of the
// button that takes it runs, with no error box.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessUi.h"

namespace reliability {
namespace {

TEST(FieldExitTest, FieldWithoutExitEventPassesTheFocusToTheClickedButton) {
    platform::headless::HeadlessUi ui;
    platform::Window* window = ui.CreateWindow("Panel");
    platform::EditField* plain = window->AddEdit("Plain", {0, 0, 40, 20}, "1");
    platform::Button* button = window->AddButton("Go", {0, 30, 40, 20}, "Go");
    int clicks = 0;
    button->SetOnClick([&] { ++clicks; });
    window->Show();

    ui.SetFocus(plain);
    ui.Click(button);
    ui.Click(button);

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ui.FocusedControl(), button);
    EXPECT_TRUE(ui.ErrorBoxes().empty());
}

}  // namespace
}  // namespace reliability
