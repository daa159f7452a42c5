/*
 * Keeps windows and controls in memory and plays the user's part through calls, so UI code runs
 * without a screen. HeadlessUi owns its windows, and each HeadlessWindow owns its controls, which
 * refer back to their window. Simulated actions (focus, Tab, clicks, keys, menus, sliders,
 * choices) first check that the user could reach the control, then run its stored handler through
 * RunHandler. Dialogs consume queued answers, and an empty entry or an empty queue means cancel.
 * Handlers posted from any thread wait in a locked queue until ProcessPostedEvents or
 * RunEventsUntil runs them on the calling thread.
 */
#include "platform/headless/HeadlessUi.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace platform::headless {

// What every in-memory control holds: its name, place, font, visibility and enabled state,
// and the window it sits in (focus moves and exit events depend on it).
template <class Interface>
class HeadlessControl : public Interface {
public:
    HeadlessControl(HeadlessWindow& window, std::string name, Rect place)
        : window_(window), name_(std::move(name)), place_(place) {}

    const std::string& Name() const override { return name_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool IsVisible() const override { return visible_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool IsEnabled() const override { return enabled_; }
    Rect Geometry() const override { return place_; }
    void SetFont(const std::string& family, int pixelHeight) override {
        fontFamily_ = family;
        fontPixelHeight_ = pixelHeight;
    }

    HeadlessWindow& OwnerWindow() const { return window_; }
    void SetGeometry(Rect place) override { place_ = place; }

private:
    // A reference is enough here, because the window owns this control through its controls_ list
    // and so outlives it.
    HeadlessWindow& window_;
    std::string name_;
    Rect place_;
    // Controls start visible and enabled; CanFocus, Click, DragSlider, ToggleItemCheck and Choose
    // all refuse a control that is hidden or disabled.
    bool visible_ = true;
    bool enabled_ = true;
    std::string fontFamily_;
    int fontPixelHeight_ = 0;
};

// A text field; HeadlessUi::SetFocus runs its exit handler when another control of the same window
// takes the focus, and a failed handler keeps the focus here.
class HeadlessEdit final : public HeadlessControl<EditField> {
public:
    HeadlessEdit(HeadlessWindow& window, std::string name, Rect place, std::string text)
        : HeadlessControl(window, std::move(name), place), text_(std::move(text)) {}

    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }
    void SetOnExit(Handler handler) override { onExit_ = std::move(handler); }
    const Handler& OnExit() const { return onExit_; }

private:
    std::string text_;
    Handler onExit_;
};

// OnClick runs through HeadlessUi::Click only after the button has taken the focus.
class HeadlessButton final : public HeadlessControl<Button> {
public:
    HeadlessButton(HeadlessWindow& window, std::string name, Rect place, std::string caption)
        : HeadlessControl(window, std::move(name), place), caption_(std::move(caption)) {}

    std::string Caption() const override { return caption_; }
    void SetOnClick(Handler handler) override { onClick_ = std::move(handler); }
    const Handler& OnClick() const { return onClick_; }

private:
    std::string caption_;
    Handler onClick_;
};

class HeadlessLabel final : public HeadlessControl<Label> {
public:
    HeadlessLabel(HeadlessWindow& window, std::string name, Rect place, std::string caption)
        : HeadlessControl(window, std::move(name), place), caption_(std::move(caption)) {}

    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void SetBacking(Rgb colour) override { backing_ = colour; }

private:
    std::string caption_;
    // Empty until SetBacking is first called.
    std::optional<Rgb> backing_;
};

class HeadlessImage final : public HeadlessControl<ImageControl> {
public:
    HeadlessImage(HeadlessWindow& window, std::string name, Rect place, bool filling)
        : HeadlessControl(window, std::move(name), place), filling_(filling) {}

    // Only the pointer is kept: the bitmap stays the caller's and must live as long as the image
    // shows it.
    void SetPicture(const Bitmap24* picture) override { picture_ = picture; }
    const Bitmap24* Picture() const override { return picture_; }
    void Repaint() override { ++repaints_; }
    void RepaintPart(Rect) override { ++repaints_; }
    // Repaints are only counted: a whole repaint or one part adds 1, and a list of parts adds its
    // length, so three parts add 3 and an empty list adds nothing.
    void RepaintParts(const std::vector<Rect>& parts) override {
        repaints_ += static_cast<int64_t>(parts.size());
    }
    int64_t RepaintCount() const override { return repaints_; }
    void SetOnPointer(PointerHandler handler) override { onPointer_ = std::move(handler); }
    const PointerHandler& OnPointer() const { return onPointer_; }
    bool Filling() const { return filling_; }

private:
    const Bitmap24* picture_ = nullptr;
    PointerHandler onPointer_;
    int64_t repaints_ = 0;
    // True for images made by AddFillingImage, whose geometry SetClientSize keeps equal to the
    // whole client area.
    bool filling_;
};

class HeadlessGauge final : public HeadlessControl<Gauge> {
public:
    HeadlessGauge(HeadlessWindow& window, HeadlessUi& ui, std::string name, Rect place)
        : HeadlessControl(window, std::move(name), place), ui_(ui) {}

    // The shown value is clamped to 0..100, and the UI's gauge repaint count grows only when it
    // changes: SetProgress(150) then SetProgress(120) both show 100, so only the first counts.
    void SetProgress(int32_t progress) override {
        const int32_t shown = std::clamp<int32_t>(progress, 0, 100);
        if (shown == progress_) return;
        progress_ = shown;
        ++ui_.gaugeRepaints_;
    }
    int32_t Progress() const override { return progress_; }

private:
    HeadlessUi& ui_;
    int32_t progress_ = 0;
};

class HeadlessSlider final : public HeadlessControl<Slider> {
public:
    using HeadlessControl::HeadlessControl;

    // A maximum below the minimum is raised to it, and the value is pulled into the new range:
    // SetRange(10, 5) gives 10..10 and moves a value of 0 to 10.
    void SetRange(int32_t minimum, int32_t maximum) override {
        minimum_ = minimum;
        maximum_ = std::max(minimum, maximum);
        value_ = std::clamp(value_, minimum_, maximum_);
    }
    int32_t Minimum() const override { return minimum_; }
    int32_t Maximum() const override { return maximum_; }
    void SetValue(int32_t value) override { value_ = std::clamp(value, minimum_, maximum_); }
    int32_t Value() const override { return value_; }
    void SetOnChange(std::function<void(int32_t)> handler) override { onChange_ = std::move(handler); }
    void SetOnPress(Handler handler) override { onPress_ = std::move(handler); }
    void SetOnRelease(Handler handler) override { onRelease_ = std::move(handler); }

    // Public so that HeadlessUi::DragSlider can run them; empty until set.
    std::function<void(int32_t)> onChange_;
    Handler onPress_;
    Handler onRelease_;

private:
    int32_t minimum_ = 0;
    int32_t maximum_ = 99;
    int32_t value_ = 0;
};

class HeadlessChoice final : public HeadlessControl<ChoiceControl> {
public:
    using HeadlessControl::HeadlessControl;

    // New items clear every picture mark, cut the checks to the new count without growing them,
    // and drop a current index that no longer fits: current 4 with three new items becomes -1.
    void SetItems(const std::vector<std::string>& items) override {
        items_ = items;
        pictures_.assign(items.size(), 0);
        if (checks_.size() > items.size()) checks_.resize(items.size());
        if (current_ >= static_cast<int32_t>(items_.size())) current_ = -1;
    }
    std::vector<std::string> Items() const override { return items_; }
    // Only records that the item has a picture; the bitmap is not kept, and an index out of range
    // is ignored.
    void SetItemPicture(int32_t index, const Bitmap24&) override {
        if (index >= 0 && index < static_cast<int32_t>(pictures_.size())) pictures_[index] = 1;
    }
    // Any index outside the items means no selection, -1.
    void SetCurrent(int32_t index) override {
        current_ = index >= 0 && index < static_cast<int32_t>(items_.size()) ? index : -1;
    }
    int32_t Current() const override { return current_; }
    void SetOnChange(std::function<void(int32_t)> handler) override { onChange_ = std::move(handler); }
    // Keeps at most one check per item: five checks for three items keep the first three, while
    // fewer checks than items leave the rest without an entry, which ToggleItemCheck then refuses.
    void SetItemChecks(const std::vector<bool>& checks) override {
        checks_.assign(checks.begin(),
                       checks.begin() + static_cast<std::ptrdiff_t>(std::min(checks.size(), items_.size())));
    }
    std::vector<bool> ItemChecks() const override { return checks_; }
    void SetOnCheck(std::function<void(int32_t, bool)> handler) override { onCheck_ = std::move(handler); }

    // Public so that HeadlessUi's Choose and ToggleItemCheck can reach them.
    std::function<void(int32_t)> onChange_;
    std::function<void(int32_t, bool)> onCheck_;
    std::vector<bool> checks_;

private:
    std::vector<std::string> items_;
    std::vector<char> pictures_;
    int32_t current_ = -1;
};

class HeadlessWindow final : public Window {
public:
    // isMain is true only for the first window CreateWindow makes; closing that one ends the UI.
    HeadlessWindow(HeadlessUi& ui, std::string name, bool isMain)
        : ui_(ui), name_(std::move(name)), isMain_(isMain) {}

    const std::string& Name() const override { return name_; }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void Move(int32_t left, int32_t top) override {
        left_ = left;
        top_ = top;
    }
    int32_t Left() const override { return left_; }
    int32_t Top() const override { return top_; }
    // Negative sizes become 0, and every filling image is refitted to the new client area: 640 by
    // -5 gives 640 by 0.
    void SetClientSize(int32_t width, int32_t height) override {
        clientWidth_ = std::max<int32_t>(width, 0);
        clientHeight_ = std::max<int32_t>(height, 0);
        for (HeadlessImage* image : fillingImages_)
            image->SetGeometry({0, 0, clientWidth_, clientHeight_});
    }
    void SetResizable(bool resizable) override { resizable_ = resizable; }
    bool Resizable() const { return resizable_; }
    int32_t ClientWidth() const override { return clientWidth_; }
    int32_t ClientHeight() const override { return clientHeight_; }
    void SetBackground(Rgb colour) override { background_ = colour; }
    void Show() override { visible_ = true; }
    void Hide() override {
        visible_ = false;
        // The focus leaves with the window, as when the user switches to another one: no
        // exit event runs, and the window remembers its control for when it comes back.
        if (ui_.focused_ != nullptr && Owns(ui_.focused_)) ui_.focused_ = nullptr;
    }
    bool IsVisible() const override { return visible_; }

    // Each Add method makes the control, hands ownership to controls_ through Keep and returns a
    // pointer that lives as long as this window.
    EditField* AddEdit(const std::string& name, Rect place, const std::string& text) override {
        return Keep(std::make_unique<HeadlessEdit>(*this, name, place, text));
    }
    Button* AddButton(const std::string& name, Rect place, const std::string& caption) override {
        return Keep(std::make_unique<HeadlessButton>(*this, name, place, caption));
    }
    Label* AddLabel(const std::string& name, Rect place, const std::string& caption) override {
        return Keep(std::make_unique<HeadlessLabel>(*this, name, place, caption));
    }
    ImageControl* AddImage(const std::string& name, Rect place) override {
        return Keep(std::make_unique<HeadlessImage>(*this, name, place, false));
    }
    // Starts at the current client size and is listed in fillingImages_, so later SetClientSize
    // calls resize it.
    ImageControl* AddFillingImage(const std::string& name) override {
        auto* image = Keep(std::make_unique<HeadlessImage>(
            *this, name, Rect{0, 0, clientWidth_, clientHeight_}, true));
        fillingImages_.push_back(image);
        return image;
    }
    Gauge* AddGauge(const std::string& name, Rect place) override {
        return Keep(std::make_unique<HeadlessGauge>(*this, ui_, name, place));
    }
    Slider* AddSlider(const std::string& name, Rect place) override {
        return Keep(std::make_unique<HeadlessSlider>(*this, name, place));
    }
    ChoiceControl* AddChoiceBox(const std::string& name, Rect place) override {
        return Keep(std::make_unique<HeadlessChoice>(*this, name, place));
    }
    ChoiceControl* AddListBox(const std::string& name, Rect place) override {
        return Keep(std::make_unique<HeadlessChoice>(*this, name, place));
    }
    // Null entries, controls of other windows and controls that cannot hold the focus are dropped.
    // Once this is called, even with an empty list, the order replaces the default, so an empty
    // list leaves Tab nowhere to go.
    void SetTabOrder(const std::vector<Control*>& order) override {
        tabOrder_.clear();
        for (Control* control : order)
            if (control != nullptr && Owns(control) && TakesFocus(control))
                tabOrder_.push_back(control);
        tabOrderSet_ = true;
    }
    // Texts may repeat; FindContextAction then finds the first entry added.
    void AddContextAction(const std::string& text, Handler handler) override {
        contextActions_.emplace_back(text, std::move(handler));
    }
    void AddMenuItem(const std::string& menu, const std::string& text, const std::string&,
                     Handler handler) override {
        menuItems_.push_back({menu, text, std::move(handler), {}, false, false});
    }
    void AddMenuCheckItem(const std::string& menu, const std::string& text, bool checked,
                          std::function<void(bool)> toggled) override {
        // A check item has no Run handler; ChooseMenuItem flips Checked and calls toggled with the
        // new state.
        menuItems_.push_back({menu, text, {}, std::move(toggled), true, checked});
    }
    // Sets the mark without running Toggled, unlike ChooseMenuItem; plain items and unknown ones
    // are left alone.
    void SetMenuChecked(const std::string& menu, const std::string& text, bool checked) override {
        if (MenuItem* item = FindMenuItem(menu, text); item != nullptr && item->Checkable)
            item->Checked = checked;
    }

    // Plain items use Run; checkable ones use Toggled and Checked.
    struct MenuItem {
        std::string Menu;
        std::string Text;
        Handler Run;
        std::function<void(bool)> Toggled;
        bool Checkable;
        bool Checked;
    };
    // Returns the first item matching both menu and text; the pointer points into menuItems_ and
    // is invalid once another item is added.
    MenuItem* FindMenuItem(const std::string& menu, const std::string& text) {
        for (MenuItem& item : menuItems_)
            if (item.Menu == menu && item.Text == text) return &item;
        return nullptr;
    }
    const std::vector<MenuItem>& MenuItems() const { return menuItems_; }
    void SetOnKey(KeyHandler handler) override { onKey_ = std::move(handler); }
    const KeyHandler& OnKey() const { return onKey_; }

    bool IsMain() const { return isMain_; }
    // Compares addresses, so a control from another window is never owned here.
    bool Owns(const Control* control) const {
        return std::any_of(controls_.begin(), controls_.end(),
                           [&](const auto& owned) { return owned.get() == control; });
    }
    // The first control with that name in creation order, or nullptr.
    Control* FindControl(const std::string& name) const {
        for (const auto& control : controls_)
            if (control->Name() == name) return control.get();
        return nullptr;
    }

    // Edit fields and buttons can hold the focus; labels, images and gauges never do.
    static bool TakesFocus(const Control* control) {
        return dynamic_cast<const EditField*>(control) != nullptr ||
               dynamic_cast<const Button*>(control) != nullptr;
    }
    // Whether the user could put the focus on the control right now.
    bool CanFocus(const Control* control) const {
        // A control of a hidden window fails even when it is itself visible and enabled.
        return visible_ && TakesFocus(control) && control->IsVisible() && control->IsEnabled();
    }

    // The control that follows `from` in the Tab order, skipping those that cannot take the
    // focus now; nullptr when none can.
    Control* NextInTabOrder(const Control* from) const {
        std::vector<Control*> order = tabOrder_;
        // Without SetTabOrder, every control that can hold the focus counts, in the order they
        // were added.
        if (!tabOrderSet_) {
            for (const auto& control : controls_)
                if (TakesFocus(control.get())) order.push_back(control.get());
        }
        if (order.empty()) return nullptr;
        const auto found = std::find(order.begin(), order.end(), from);
        // From a control outside the order the Tab key starts at the order's beginning.
        const size_t start = found == order.end() ? order.size() - 1 : found - order.begin();
        // Up to size steps visit every entry once and end on from itself: with order A, B, C and
        // from B, the loop tries C, then A, then B, so B comes back only when nothing else can
        // take the focus.
        for (size_t step = 1; step <= order.size(); ++step) {
            Control* candidate = order[(start + step) % order.size()];
            if (CanFocus(candidate)) return candidate;
        }
        return nullptr;
    }

    Handler* FindContextAction(const std::string& text) {
        for (auto& [entry, handler] : contextActions_)
            if (entry == text) return &handler;
        return nullptr;
    }

    // The control that had the focus when this window was last active.
    Control* activeControl = nullptr;

private:
    template <class T>
    T* Keep(std::unique_ptr<T> control) {
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

    HeadlessUi& ui_;
    std::string name_;
    bool isMain_;
    std::string caption_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    Rgb background_{255, 255, 255};
    // Windows start hidden until Show, so their controls cannot take the focus before then.
    bool visible_ = false;
    bool resizable_ = true;
    KeyHandler onKey_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<HeadlessImage*> fillingImages_;
    std::vector<Control*> tabOrder_;
    // Set by SetTabOrder; tells NextInTabOrder to use tabOrder_ even when it is empty.
    bool tabOrderSet_ = false;
    std::vector<std::pair<std::string, Handler>> contextActions_;
    std::vector<MenuItem> menuItems_;
};

HeadlessUi::HeadlessUi() = default;
HeadlessUi::~HeadlessUi() = default;

Window* HeadlessUi::CreateWindow(const std::string& name) {
    windows_.push_back(std::make_unique<HeadlessWindow>(*this, name, windows_.empty()));
    return windows_.back().get();
}

namespace {

// Each call consumes one queued answer; an empty queue or an empty entry means the dialog was
// cancelled, and chosenPath is then left as it was.
bool TakeAnswer(std::deque<std::optional<std::string>>& answers, std::string& chosenPath) {
    if (answers.empty()) return false;
    const std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    if (!answer) return false;
    chosenPath = *answer;
    return true;
}

}  // namespace

// The filter and folder are recorded even when the dialog is cancelled.
bool HeadlessUi::RunOpenDialog(const std::string& filter, const std::string& initialFolder,
                               std::string& chosenPath) {
    lastDialogFilter = filter;
    lastDialogFolder = initialFolder;
    return TakeAnswer(openDialogAnswers, chosenPath);
}

bool HeadlessUi::RunSaveDialog(const std::string& filter, const std::string& initialFolder,
                               std::string& chosenPath) {
    lastDialogFilter = filter;
    lastDialogFolder = initialFolder;
    if (!TakeAnswer(saveDialogAnswers, chosenPath)) return false;
    // The answer is passed through WithFilterExtension with saveFilterIndex before the caller sees
    // it.
    chosenPath = WithFilterExtension(chosenPath, filter, saveFilterIndex);
    return true;
}

// Answers come from colourAnswers, one per call, and an empty entry or an empty queue means
// cancel; the starting colour is not read.
bool HeadlessUi::ChooseColour(Rgb, Rgb& chosen) {
    if (colourAnswers.empty()) return false;
    const std::optional<Rgb> answer = colourAnswers.front();
    colourAnswers.pop_front();
    if (!answer) return false;
    chosen = *answer;
    return true;
}

// Every call is counted and the offered choice recorded, even when cancelled; an answer overwrites
// only the size text and the antialias flag.
bool HeadlessUi::ChoosePictureSize(PictureSizeChoice& choice) {
    lastPictureSizeChoice = choice;
    ++pictureSizeDialogs;
    if (pictureSizeAnswers.empty()) return false;
    const std::optional<PictureSizeAnswer> answer = pictureSizeAnswers.front();
    pictureSizeAnswers.pop_front();
    if (!answer) return false;
    choice.SizeText = answer->sizeText;
    choice.Antialias = answer->antialias;
    return true;
}

// Records the box instead of showing it, and returns at once.
void HeadlessUi::ShowErrorBox(const std::string& caption, const std::string& text) {
    errorBoxes_.push_back({caption, text});
}

// No loop runs here: events happen only through the calls below, and the result is 0.
int HeadlessUi::Run() { return 0; }

void HeadlessUi::ExitProcess() { exitRequested_ = true; }

Window* HeadlessUi::FindWindow(const std::string& name) const {
    for (const auto& window : windows_)
        if (window->Name() == name) return window.get();
    return nullptr;
}

// Searches windows in creation order, so when a name is used in two windows the first window's
// control is found.
Control* HeadlessUi::FindControl(const std::string& name) const {
    for (const auto& window : windows_)
        if (Control* control = window->FindControl(name)) return control;
    return nullptr;
}

void HeadlessUi::SetFocus(Control* control) {
    // Clearing the focus runs no exit handler.
    if (control == nullptr) {
        focused_ = nullptr;
        return;
    }
    HeadlessWindow* window = nullptr;
    for (const auto& candidate : windows_)
        if (candidate->Owns(control)) window = candidate.get();
    // A control the user could not click into (label, hidden, disabled, foreign) keeps the
    // focus where it was.
    if (window == nullptr || !window->CanFocus(control)) return;

    // Each window remembers its focused control across window switches, so the field left
    // behind in it is left only now, when another control of the same window takes the focus.
    Control* previous = window->activeControl;
    if (previous != nullptr && previous != control) {
        if (auto* edit = dynamic_cast<HeadlessEdit*>(previous)) {
            // While the exit handler runs, the field being left still holds the focus in both
            // places, so a handler that reads the focus sees it; when RunHandler answers false,
            // the function stops here and the field keeps the focus.
            window->activeControl = previous;
            focused_ = previous;
            if (!RunHandler(edit->OnExit())) return;  // the field keeps the focus
        }
    }
    // Also reached when the previous control is not a field, or when the control is already the
    // active one; no handler runs in those cases.
    window->activeControl = control;
    focused_ = control;
}

// Tab moves only within the focused control's window and goes through SetFocus, so a failing exit
// handler stops it; with no next control, the focus stays.
void HeadlessUi::PressTab() {
    if (focused_ == nullptr) return;
    for (const auto& window : windows_) {
        if (!window->Owns(focused_)) continue;
        if (Control* next = window->NextInTabOrder(focused_)) SetFocus(next);
        return;
    }
}

// Only a button that some window owns and that could take the focus is clicked; every Button a
// window makes is a HeadlessButton, which the cast below relies on.
void HeadlessUi::Click(Button* button) {
    if (button == nullptr) return;
    HeadlessWindow* window = nullptr;
    for (const auto& candidate : windows_)
        if (candidate->Owns(button)) window = candidate.get();
    if (window == nullptr || !window->CanFocus(button)) return;
    SetFocus(button);
    // A failed exit event keeps the focus in its field, and the click does not happen.
    if (focused_ != button) return;
    RunHandler(static_cast<HeadlessButton*>(button)->OnClick());
}

void HeadlessUi::ShowPage(const std::string& caption, const std::string& html) {
    pages_.push_back({caption, html});
}

// A missing key reads as an empty string, the same as a stored empty value.
std::string HeadlessUi::Setting(const std::string& key) const {
    const auto found = settings_.find(key);
    return found == settings_.end() ? std::string() : found->second;
}

void HeadlessUi::SetSetting(const std::string& key, const std::string& value) {
    settings_[key] = value;
}

// Returns false for a window this UI did not make or for an item not found. A check item flips
// before toggled runs, so it gets the new state. Both handlers are copied because one may add
// items and so move the stored ones.
bool HeadlessUi::ChooseMenuItem(Window* window, const std::string& menu, const std::string& text) {
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        HeadlessWindow::MenuItem* item = candidate->FindMenuItem(menu, text);
        if (item == nullptr) return false;
        if (item->Checkable) {
            item->Checked = !item->Checked;
            const bool state = item->Checked;
            const std::function<void(bool)> toggled = item->Toggled;
            RunHandler([&] { toggled(state); });
        } else {
            const Handler run = item->Run;  // a copy: the handler may add items
            RunHandler(run);
        }
        return true;
    }
    return false;
}

// False for unknown windows and items, and for plain items, whose Checked stays false.
bool HeadlessUi::MenuItemChecked(Window* window, const std::string& menu,
                                 const std::string& text) const {
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        for (const auto& item : candidate->MenuItems())
            if (item.Menu == menu && item.Text == text) return item.Checked;
    }
    return false;
}

// Texts in the order they were added, repeats included; empty for an unknown window or menu.
std::vector<std::string> HeadlessUi::MenuItems(Window* window, const std::string& menu) const {
    std::vector<std::string> texts;
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        for (const auto& item : candidate->MenuItems())
            if (item.Menu == menu) texts.push_back(item.Text);
    }
    return texts;
}

// Returns false for a window this UI did not make or for a text not found; otherwise the first
// entry with that text runs.
bool HeadlessUi::ChooseContextAction(Window* window, const std::string& text) {
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        Handler* handler = candidate->FindContextAction(text);
        if (handler == nullptr) return false;
        // A copy: the handler may add entries and so move the stored one.
        const Handler run = *handler;
        RunHandler(run);
        return true;
    }
    return false;
}

void HeadlessUi::CloseWindow(Window* window) {
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        // Hiding drops the focus without an exit event; an unknown window is ignored.
        candidate->Hide();
        if (candidate->IsMain()) ended_ = true;
        return;
    }
}

// A window that is not resizable, or not made by this UI, keeps its size; otherwise SetClientSize
// clamps negatives and refits filling images.
void HeadlessUi::ResizeWindow(Window* window, int32_t clientWidth, int32_t clientHeight) {
    for (const auto& candidate : windows_)
        if (candidate.get() == window && candidate->Resizable())
            window->SetClientSize(clientWidth, clientHeight);
}

void HeadlessUi::PressKey(Window* window, Key key) {
    for (const auto& candidate : windows_) {
        if (candidate.get() != window) continue;
        const bool fieldHasFocus = focused_ != nullptr && candidate->Owns(focused_) &&
                                   dynamic_cast<EditField*>(focused_) != nullptr;
        // The field moves its cursor with the arrows and Home; Esc and Enter pass it by.
        if (fieldHasFocus && key != Key::Escape && key != Key::Enter) return;
        // A window without a key handler drops the key.
        const KeyHandler& handler = candidate->OnKey();
        if (handler) RunHandler([&] { handler(key); });
        return;
    }
}

void HeadlessUi::Pointer(ImageControl* image, const PointerEvent& event) {
    auto* headless = dynamic_cast<HeadlessImage*>(image);
    if (headless == nullptr || !headless->OnPointer()) return;
    // A copy runs, so the handler may replace the image's pointer handler while it runs.
    const PointerHandler handler = headless->OnPointer();
    RunHandler([&] { handler(event); });
}

// May be called from any thread: the lock covers only the push, and notify_all wakes a
// RunEventsUntil that is waiting for work.
void HeadlessUi::Post(Handler handler) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(handler));
    }
    postedArrived_.notify_all();
}

// Takes one handler at a time and runs it with the lock released, so a handler may Post again and
// that work runs in this same call; returns how many ran.
int HeadlessUi::ProcessPostedEvents() {
    int ran = 0;
    for (;;) {
        Handler next;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return ran;
            next = std::move(posted_.front());
            posted_.pop_front();
        }
        RunHandler(next);
        ++ran;
    }
}

// Drains the queue, then asks done, and waits only while nothing is posted: with a zero timeout it
// drains once, checks done and returns false if it is not yet true.
bool HeadlessUi::RunEventsUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        ProcessPostedEvents();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock lock(postedMutex_);
        // The predicate is checked under the lock, so a handler posted between the drain and this
        // wait is not missed; reaching the deadline with nothing posted answers false without a
        // last check of done.
        if (!postedArrived_.wait_until(lock, deadline, [this] { return !posted_.empty(); }))
            return false;
    }
}

// Plays a user's drag as press, moves and release. Each position is clamped, and onChange runs
// only when the value moves: in range 0..99 starting from 0, positions 50, 50, 200 call it with 50
// and then 99.
void HeadlessUi::DragSlider(Slider* slider, const std::vector<int32_t>& positions) {
    auto* held = dynamic_cast<HeadlessSlider*>(slider);
    if (held == nullptr || !held->IsVisible() || !held->IsEnabled()) return;
    if (held->onPress_) RunHandler(held->onPress_);
    for (int32_t position : positions) {
        const int32_t before = held->Value();
        held->SetValue(position);
        if (held->Value() != before && held->onChange_)
            RunHandler([&] { held->onChange_(held->Value()); });
    }
    if (held->onRelease_) RunHandler(held->onRelease_);
}

void HeadlessUi::ToggleItemCheck(ChoiceControl* choice, int32_t index) {
    auto* held = dynamic_cast<HeadlessChoice*>(choice);
    if (held == nullptr || !held->IsVisible() || !held->IsEnabled()) return;
    // The index is bounded by the checks set so far, not by the items, so before SetItemChecks
    // nothing can be toggled.
    if (index < 0 || index >= static_cast<int32_t>(held->checks_.size())) return;
    const bool checked = !held->checks_[static_cast<std::size_t>(index)];
    held->checks_[static_cast<std::size_t>(index)] = checked;
    if (held->onCheck_) RunHandler([&] { held->onCheck_(index, checked); });
}

// The index must fit the items; onChange runs even when the index was already current.
void HeadlessUi::Choose(ChoiceControl* choice, int32_t index) {
    auto* held = dynamic_cast<HeadlessChoice*>(choice);
    if (held == nullptr || !held->IsVisible() || !held->IsEnabled()) return;
    if (index < 0 || index >= static_cast<int32_t>(held->Items().size())) return;
    held->SetCurrent(index);
    if (held->onChange_) RunHandler([&] { held->onChange_(index); });
}

}  // namespace platform::headless
