#pragma once
// The Qt 6 Widgets backend of the Ui interface: real top-level windows and controls.
// A QApplication must exist before a QtUi is made.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

class QObject;
class QWidget;

namespace platform::qt {

class QtWindow;

// A file dialog filter "text|patterns|text|patterns..." (patterns separated by ";") as Qt's
// name filters, one "text (pattern pattern)" entry per pair.
std::vector<std::string> FileDialogFilters(const std::string& filter);

class QtUi : public Ui {
public:
    QtUi();
    ~QtUi() override;

    Window* CreateWindow(const std::string& name) override;
    bool RunOpenDialog(const std::string& filter, const std::string& initialFolder,
                       std::string& chosenPath) override;
    bool RunSaveDialog(const std::string& filter, const std::string& initialFolder,
                       std::string& chosenPath) override;
    bool ChooseColour(Rgb initial, Rgb& chosen) override;
    // A small modal dialog (QtPictureSizeDialog.cpp).
    bool ChoosePictureSize(PictureSizeChoice& choice) override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;
    void ShowPage(const std::string& caption, const std::string& html) override;
    // The primary screen's available geometry.
    Rect AvailableScreenArea() const override;
    std::string Setting(const std::string& key) const override;
    void SetSetting(const std::string& key, const std::string& value) override;
    void Post(Handler handler) override;
    int Run() override;
    void ExitProcess() override;

    // The widget behind a window, for tests on the offscreen platform.
    QWidget* WidgetOf(Window* window) const;
    // True once the main window was closed or ExitProcess was called.
    bool Ended() const { return ended_; }

    // Ends the event loop, or makes Run return at once if it is not running yet.
    void EndEventLoop();

private:
    // Receives the posted handlers on the event loop's thread.
    std::unique_ptr<QObject> postReceiver_;
    std::vector<std::unique_ptr<QtWindow>> windows_;
    bool ended_ = false;
};

}  // namespace platform::qt
