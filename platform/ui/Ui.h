#pragma once
// The narrow windowing interface the program is written against. Two backends implement
// it: platform/qt (real Qt 6 Widgets windows) and platform/headless (the same controls held
// in memory, for tests and the command-line renderer). Nothing here includes Qt.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"

namespace platform {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

using Handler = std::function<void()>;

// The keys the program reacts to beyond what the controls do with them.
enum class Key { Escape, Left, Right, Up, Down, Home, Enter };
// Runs when a key reaches the window (a control that has the focus and uses the key, as an
// edit field the arrows, keeps it); returns whether the key was used.
using KeyHandler = std::function<bool(Key key)>;

// The left mouse button and the wheel over an image control. The right button is not
// reported: it keeps the window's context menu.
struct PointerEvent {
    enum class Kind { Press, Move, Release, Wheel };
    Kind kind = Kind::Press;
    int32_t x = 0;  // in the control's pixels
    int32_t y = 0;
    bool shift = false;
    // Wheel: the turn in eighths of a degree, 120 per notch of a common wheel, positive
    // away from the user.
    int32_t wheel = 0;
};
using PointerHandler = std::function<void(const PointerEvent& event)>;

class Control {
public:
    virtual ~Control() = default;
    virtual const std::string& Name() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // Place and size within the window's client area.
    virtual Rect Geometry() const = 0;
    // Moves the control within the client area (rows that follow a list's length).
    virtual void SetGeometry(Rect place) = 0;
    virtual void SetFont(const std::string& family, int pixelHeight) = 0;
};

class EditField : public Control {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // The exit event: runs whenever the focus moves from this field to another control of
    // the same window, also when the text did not change, and before the click of the button
    // that takes the focus. Switching to another window does not leave the field.
    virtual void SetOnExit(Handler handler) = 0;
};

class Button : public Control {
public:
    virtual std::string Caption() const = 0;
    virtual void SetOnClick(Handler handler) = 0;
};

class Label : public Control {
public:
    virtual std::string Caption() const = 0;
    // Shows another text; a label taller than one line wraps it at blanks.
    virtual void SetCaption(const std::string& caption) = 0;
    // Fills the label's area with a colour of its own behind the text, with a small margin
    // inside, so that it can be read over a picture; the window's background until set.
    virtual void SetBacking(Rgb colour) = 0;
};

// Shows a 24-bit raster from the control's top-left corner at its natural size. The control
// shows the raster as it was when it was last told of a change (SetPicture, Repaint,
// RepaintPart): a raster changed without telling it keeps showing the old pixels.
class ImageControl : public Control {
public:
    // The raster is not owned; it must outlive the control or be replaced first. Also tells
    // the control that the whole raster changed (its size too).
    virtual void SetPicture(const Bitmap24* picture) = 0;
    virtual const Bitmap24* Picture() const = 0;
    // The whole raster has changed: the control takes it up now and paints what changed on
    // the screen with the window's next paint. Repaints asked for faster than the screen
    // shows them are painted together, so that asking costs little.
    virtual void Repaint() = 0;
    // Only the given part of the raster (in its pixels) has changed; as Repaint otherwise.
    virtual void RepaintPart(Rect part) = 0;
    // A repaint of each of the parts, in order, taken up together: where parts overlap the
    // pixels are taken up once.
    virtual void RepaintParts(const std::vector<Rect>& parts) = 0;
    // How many repaints were asked for (Repaint, RepaintPart, and each part of RepaintParts).
    virtual int64_t RepaintCount() const = 0;
    // Presses, moves with the left button held, releases and wheel turns over the control.
    virtual void SetOnPointer(PointerHandler handler) = 0;
};

// A horizontal progress bar with its percentage written on it: blue bar, silver background,
// lime text, range 0 to 100, disabled for input.
class Gauge : public Control {
public:
    // Values outside 0..100 are shown as the nearer end. A change of the shown percentage
    // repaints the gauge with the window's next paint; several changes before it cost one
    // paint.
    virtual void SetProgress(int32_t progress) = 0;
    virtual int32_t Progress() const = 0;
};

// A horizontal slider over whole positions from a minimum to a maximum.
class Slider : public Control {
public:
    // The positions the slider offers; the value is brought into them.
    virtual void SetRange(int32_t minimum, int32_t maximum) = 0;
    virtual int32_t Minimum() const = 0;
    virtual int32_t Maximum() const = 0;
    // Moves the slider without calling the change handler, so that it shows a value.
    virtual void SetValue(int32_t value) = 0;
    virtual int32_t Value() const = 0;
    // The user moved the slider (by the mouse, the keys or the wheel) to a new position.
    virtual void SetOnChange(std::function<void(int32_t value)> handler) = 0;
    // The user took hold of the slider's handle, and let it go: a drag between them.
    virtual void SetOnPress(Handler handler) = 0;
    virtual void SetOnRelease(Handler handler) = 0;
};

// A choice of one among texts: a drop-down box (AddChoiceBox) or a list always shown
// (AddListBox). The current item is -1 when there is none.
class ChoiceControl : public Control {
public:
    // Replaces the items; the current item stays where it is when it still exists. Calls
    // no handler.
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    virtual std::vector<std::string> Items() const = 0;
    // A small picture shown before an item's text (a drop-down box's previews).
    virtual void SetItemPicture(int32_t index, const Bitmap24& picture) = 0;
    // Selects an item without calling the change handler.
    virtual void SetCurrent(int32_t index) = 0;
    virtual int32_t Current() const = 0;
    // The user chose another item.
    virtual void SetOnChange(std::function<void(int32_t index)> handler) = 0;
    // A list's items with a check box each (AddListBox only; a drop-down box ignores it):
    // the marks, one per item, set without calling a handler. An item beyond the marks
    // given has no check box.
    virtual void SetItemChecks(const std::vector<bool>& checks) = 0;
    virtual std::vector<bool> ItemChecks() const = 0;
    // The user turned an item's check box on (checked) or off.
    virtual void SetOnCheck(std::function<void(int32_t index, bool checked)> handler) = 0;
};

class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& Name() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    // Left and top of the window's outer frame on the screen.
    virtual void Move(int32_t left, int32_t top) = 0;
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    // Whether the user may resize the window; a fixed window keeps the client size it is
    // given (SetClientSize still sets it).
    virtual void SetResizable(bool resizable) = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    virtual void SetBackground(Rgb colour) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;

    // Controls, placed in client coordinates; the window owns them.
    virtual EditField* AddEdit(const std::string& name, Rect place, const std::string& text) = 0;
    virtual Button* AddButton(const std::string& name, Rect place, const std::string& caption) = 0;
    virtual Label* AddLabel(const std::string& name, Rect place, const std::string& caption) = 0;
    virtual ImageControl* AddImage(const std::string& name, Rect place) = 0;
    // An image control that fills the client area and follows it when the window is resized.
    virtual ImageControl* AddFillingImage(const std::string& name) = 0;
    virtual Gauge* AddGauge(const std::string& name, Rect place) = 0;
    virtual Slider* AddSlider(const std::string& name, Rect place) = 0;
    virtual ChoiceControl* AddChoiceBox(const std::string& name, Rect place) = 0;
    virtual ChoiceControl* AddListBox(const std::string& name, Rect place) = 0;
    // The order of the Tab key; controls not listed take no focus from it.
    virtual void SetTabOrder(const std::vector<Control*>& order) = 0;
    // An entry of the window's context menu (right click).
    virtual void AddContextAction(const std::string& text, Handler handler) = 0;

    // The window's menu bar, above the client area, which keeps its size: the item text in
    // the menu of that title, with a keyboard shortcut such as "Ctrl+Shift+S" (or none).
    virtual void AddMenuItem(const std::string& menu, const std::string& text,
                             const std::string& shortcut, Handler handler) = 0;
    // An item the user turns on and off; toggled receives the new state.
    virtual void AddMenuCheckItem(const std::string& menu, const std::string& text, bool checked,
                                  std::function<void(bool)> toggled) = 0;
    // Sets a check item's mark without calling its toggled handler, so that the mark shows
    // the state it stands for; an item that is not there is left alone.
    virtual void SetMenuChecked(const std::string& menu, const std::string& text,
                                bool checked) = 0;
    // Keys pressed while the window is active that its focused control does not use.
    virtual void SetOnKey(KeyHandler handler) = 0;
};

// A saved file's name with the extension of the chosen filter ("text|patterns|..." pairs,
// filterIndex counting the pairs) added when the name has none: "picture" with the PNG
// filter chosen becomes "picture.png".
std::string WithFilterExtension(const std::string& path, const std::string& filter,
                                int filterIndex);

// The picture-size dialog's content: what it shows first and offers, and, once the user
// has pressed OK, what was chosen.
struct PictureSizeChoice {
    // The size field's text: shown first, and on return as typed or picked from Sizes,
    // unchecked (the caller reads it and says what is wrong with it).
    std::string SizeText = "500";
    // The sizes the field's list offers.
    std::vector<std::string> Sizes;
    // A line under the field telling the range and what the sizes mean.
    std::string Note;
    // Antialiasing, 1 (none) to MaxAntialias: shown first, and on return the choice.
    int32_t Antialias = 1;
    int32_t MaxAntialias = 4;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Creates a hidden top-level window. The first window created is the main window:
    // closing it ends the program; closing any other only hides it.
    virtual Window* CreateWindow(const std::string& name) = 0;

    // The open-file dialog; false when the user cancels. filter is "text|patterns|..." pairs.
    virtual bool RunOpenDialog(const std::string& filter, const std::string& initialFolder,
                               std::string& chosenPath) = 0;
    // The save-file dialog; false when the user cancels.
    virtual bool RunSaveDialog(const std::string& filter, const std::string& initialFolder,
                               std::string& chosenPath) = 0;
    // The colour chooser; false when the user cancels.
    virtual bool ChooseColour(Rgb initial, Rgb& chosen) = 0;
    // The picture-size dialog: a size field that takes a typed number or one of
    // choice.Sizes, and a choice of antialiasing; false when the user cancels, leaving
    // choice as it was.
    virtual bool ChoosePictureSize(PictureSizeChoice& choice) = 0;

    // A modal box with an error icon, the text and one "OK" button, centred on the screen.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
    // A page of help or information: a window with the text (simple HTML) and a close
    // button.
    virtual void ShowPage(const std::string& caption, const std::string& html) = 0;

    // The part of the screen windows may take (the screen without its panels and docks),
    // in screen coordinates: where the program places its secondary windows.
    virtual Rect AvailableScreenArea() const = 0;

    // Small values the program keeps between runs (the last scene file, the last folders);
    // "" for a key never set.
    virtual std::string Setting(const std::string& key) const = 0;
    virtual void SetSetting(const std::string& key, const std::string& value) = 0;

    // Runs handler on the event loop's thread after the events already waiting, through
    // RunHandler. Safe to call from any thread: a worker thread hands its results to the
    // windows this way. Handlers still waiting when the program ends do not run.
    virtual void Post(Handler handler) = 0;

    // Runs the event loop until the program ends; returns the exit code.
    virtual int Run() = 0;
    // Ends the program at once.
    virtual void ExitProcess() = 0;

    // Title of the error boxes of errors that no handler catches.
    void SetApplicationTitle(const std::string& title) { title_ = title; }
    const std::string& ApplicationTitle() const { return title_; }

    // Runs an event handler. An error that escapes it ends the handler and is shown in an
    // error box titled with the application's title; the program goes on. Both backends run
    // every event through this. Returns false when the handler ended with an error, so that
    // a failed exit event can keep the focus in its field.
    bool RunHandler(const Handler& handler);

private:
    std::string title_;
};

}  // namespace platform
