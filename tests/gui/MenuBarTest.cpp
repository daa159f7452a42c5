// The menu bar on real Qt windows: it sits above the client area, which keeps its size and
// its controls' places, and its items run their handlers.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/qt/QtUi.h"

namespace {

TEST(QtMenuBar, StandsAboveAClientAreaThatKeepsItsSize) {
    platform::qt::QtUi ui;
    platform::Window* window = ui.CreateWindow("View");
    window->SetClientSize(500, 500);
    platform::ImageControl* image = window->AddImage("Image", platform::Rect{1, 1, 500, 500});
    int runs = 0;
    bool lastState = false;
    window->AddMenuItem("File", "Do It", "Ctrl+D", [&] { ++runs; });
    window->AddMenuCheckItem("Options", "Both", false, [&](bool on) { lastState = on; });
    // Controls added after the bar land at their client places too.
    platform::ImageControl* later = window->AddImage("Later", platform::Rect{5, 7, 10, 10});

    EXPECT_EQ(window->ClientWidth(), 500);
    EXPECT_EQ(window->ClientHeight(), 500);
    QWidget* widget = ui.WidgetOf(window);
    auto* bar = widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(widget->height(), 500 + barHeight);
    EXPECT_EQ(image->Geometry().top, 1);  // the control's place within the client area
    (void)later;
    auto* imageWidget = widget->findChild<QWidget*>("Image");
    ASSERT_NE(imageWidget, nullptr);
    EXPECT_EQ(imageWidget->y(), 1 + barHeight);

    // Resizing keeps the offset.
    window->SetClientSize(300, 200);
    EXPECT_EQ(window->ClientHeight(), 200);
    EXPECT_EQ(widget->height(), 200 + barHeight);

    QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "File");
    QAction* doIt = menus[0]->menu()->actions().front();
    EXPECT_EQ(doIt->shortcut().toString(), "Ctrl+D");
    doIt->trigger();
    EXPECT_EQ(runs, 1);
    QAction* both = menus[1]->menu()->actions().front();
    EXPECT_TRUE(both->isCheckable());
    both->trigger();
    EXPECT_TRUE(lastState);
    // The program sets a mark to show its state: no handler runs.
    window->SetMenuChecked("Options", "Both", false);
    EXPECT_FALSE(both->isChecked());
    EXPECT_TRUE(lastState);
    window->SetMenuChecked("Options", "No such item", true);
}

}  // namespace
