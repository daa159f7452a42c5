#pragma once
// A menu item of a window's menu bar found by its menu's and its own text, as a user finds it.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace testsupport {

// The item, or nullptr when the window has no menu bar, menu or item of those texts.
inline QAction* MenuAction(QWidget* window, const QString& menu, const QString& item) {
    auto* bar = window->findChild<QMenuBar*>();
    if (bar == nullptr) return nullptr;
    for (QAction* title : bar->actions())
        if (title->text() == menu)
            for (QAction* action : title->menu()->actions())
                if (action->text() == item) return action;
    return nullptr;
}

}  // namespace testsupport
