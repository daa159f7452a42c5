#pragma once
// The headless backend: every window and control held in memory with its texts, place,
// visibility and enabled state. Error boxes are recorded instead of shown, repaints are
// counted, dialogs answer from a queue the caller fills. Tests and the command-line renderer
// drive the program through it without a display.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace platform::headless {

struct ErrorBoxRecord {
    std::string caption;
    std::string text;
};

class HeadlessWindow;

// The user's answer in the picture-size dialog.
struct PictureSizeAnswer {
    std::string sizeText;
    int32_t antialias = 1;
};

class HeadlessUi : public Ui {
public:
    HeadlessUi();
    ~HeadlessUi() override;

    Window* CreateWindow(const std::string& name) override;
    bool RunOpenDialog(const std::string& filter, const std::string& initialFolder,
                       std::string& chosenPath) override;
    bool RunSaveDialog(const std::string& filter, const std::string& initialFolder,
                       std::string& chosenPath) override;
    bool ChooseColour(Rgb initial, Rgb& chosen) override;
    // Answers from pictureSizeAnswers; what it was given is kept in lastPictureSizeChoice.
    bool ChoosePictureSize(PictureSizeChoice& choice) override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;
    // Recorded in Pages().
    void ShowPage(const std::string& caption, const std::string& html) override;
    std::string Setting(const std::string& key) const override;
    void SetSetting(const std::string& key, const std::string& value) override;
    // Returns at once with 0: there are no user events to wait for.
    int Run() override;
    // Records the request and hides nothing more; ExitRequested() tells.
    void ExitProcess() override;
    // Queues the handler; it runs when the driver processes events (below).
    void Post(Handler handler) override;

    // ---- for the driver ----
    // Answers of the next dialogs: a path, or std::nullopt for a cancel. An empty queue cancels.
    std::deque<std::optional<std::string>> openDialogAnswers;
    std::deque<std::optional<std::string>> saveDialogAnswers;
    std::deque<std::optional<Rgb>> colourAnswers;
    std::deque<std::optional<PictureSizeAnswer>> pictureSizeAnswers;
    // What the last picture-size dialog was given, and how many have been shown.
    PictureSizeChoice lastPictureSizeChoice;
    int pictureSizeDialogs = 0;
    // The filter the user picks in the next save dialogs, counting the filter's pairs.
    int saveFilterIndex = 0;
    // What the last open and save dialogs were given.
    std::string lastDialogFilter;
    std::string lastDialogFolder;

    const std::vector<ErrorBoxRecord>& ErrorBoxes() const { return errorBoxes_; }
    void ClearErrorBoxes() { errorBoxes_.clear(); }
    bool ExitRequested() const { return exitRequested_; }
    // True once the main window has been closed (the program would end).
    bool Ended() const { return ended_; }

    Window* FindWindow(const std::string& name) const;
    Control* FindControl(const std::string& name) const;  // searches every window

    // Moves the keyboard focus to a control, as a mouse click or the Tab key would: the exit
    // event of the edit field that had the focus runs first, if the new control is another
    // control of the same window. nullptr takes the focus away (switching to another
    // application), which runs no exit event.
    void SetFocus(Control* control);
    Control* FocusedControl() const { return focused_; }
    // The Tab key: the focus moves to the next control of the window's tab order.
    void PressTab();
    // A click of a button: the button takes the focus (running the exit event of the field
    // that had it), then its click handler runs. Disabled or hidden buttons ignore it.
    void Click(Button* button);
    // A choice from a window's context menu, by its text; false if there is no such entry.
    bool ChooseContextAction(Window* window, const std::string& text);
    // A choice from a window's menu bar, by the menu's title and the item's text; a check
    // item changes its state. False if there is no such item.
    bool ChooseMenuItem(Window* window, const std::string& menu, const std::string& text);
    // The state of a check item; false for an item that is not there.
    bool MenuItemChecked(Window* window, const std::string& menu, const std::string& text) const;
    // The items of a window's menu, in order.
    std::vector<std::string> MenuItems(Window* window, const std::string& menu) const;
    // The pages shown: caption and text.
    const std::vector<ErrorBoxRecord>& Pages() const { return pages_; }
    // The user closes a window with its frame's close button.
    void CloseWindow(Window* window);
    // The user resizes a window's client area; a window that is not resizable keeps its size.
    void ResizeWindow(Window* window, int32_t clientWidth, int32_t clientHeight);
    // A key pressed while window is active: an edit field with the focus uses the arrows
    // and Home itself; every other key, and every key when no field has the focus, goes to
    // the window's key handler.
    void PressKey(Window* window, Key key);
    // The mouse over an image control, as the Qt backend reports it.
    void Pointer(ImageControl* image, const PointerEvent& event);

    // A drag of a slider's handle through the positions, in order: the press, a change for
    // each position that moves it, the release. Hidden or disabled sliders ignore it.
    void DragSlider(Slider* slider, const std::vector<int32_t>& positions);
    // The user picks an item of a drop-down box or a list.
    void Choose(ChoiceControl* choice, int32_t index);
    // The user clicks the check box of a list's item (one that has a check box).
    void ToggleItemCheck(ChoiceControl* choice, int32_t index);
    // The screen's part windows may take (AvailableScreenArea): a 1280 by 900 screen
    // unless a test sets another.
    Rect screenArea{0, 0, 1280, 900};
    Rect AvailableScreenArea() const override { return screenArea; }

    // The event loop, step by step: runs the handlers posted so far, and those they post,
    // on the calling thread; returns how many ran.
    int ProcessPostedEvents();
    // Runs posted handlers as they arrive until done() holds; false when timeout passed
    // first. done() is asked on the calling thread, before each wait.
    bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // Counts how often the gauges changed their shown percentage.
    int64_t GaugeRepaints() const { return gaugeRepaints_; }

private:
    friend class HeadlessWindow;
    friend class HeadlessGauge;
    std::vector<std::unique_ptr<HeadlessWindow>> windows_;
    std::vector<ErrorBoxRecord> errorBoxes_;
    std::vector<ErrorBoxRecord> pages_;
    std::map<std::string, std::string> settings_;
    Control* focused_ = nullptr;
    bool exitRequested_ = false;
    bool ended_ = false;
    int64_t gaugeRepaints_ = 0;
    std::mutex postedMutex_;
    std::condition_variable postedArrived_;
    std::deque<Handler> posted_;
};

}  // namespace platform::headless
