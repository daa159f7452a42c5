// The user's actions of the random-use driver, each through the widgets as a user makes it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "gui/RandomUseDriver.h"

namespace {

// Texts for the fields IsExpressionField picks out; TextFor draws from this pool on four of its
// eight picks, through From with Pick(64).
constexpr std::array kGoodExpressions = {
    "r", "s", "sin(r)*cos(s)", "(2+cos(s))*cos(r)", "(2+cos(s))*sin(r)", "sin(s)", "r*s",
    "sqr(r)-sqr(s)", "exp(-r*r)", "arctan(r)", "abs(r)-s", "cos(r)*sin(s)", "0"};
constexpr std::array kBadExpressions = {
    "", "((", "r+", "q", "ln(r-10)", "sqrt(-1-r*r)", "1/0", "r/(s-s)", "sin", "\u03c0",
    "r^1000", "exp(exp(r*100))", "  ", "\u00e9", "r,s", "arcsin(r+5)", "0/0"};
// Texts for every other line edit, drawn like kGoodExpressions; kBadNumbers is used on two of the
// eight picks.
constexpr std::array kGoodNumbers = {"0",  "1",  "-1", "2*pi", "pi", "-pi/2", "30", "60",
                                     "10", "0.5", "-90", "90",  "45", "360",  "5",  "-3"};
constexpr std::array kBadNumbers = {"",     "abc", "1e999", "1,5",  "pi/0", "r",     "--1",
                                    "0x10", "1e-320", "-1e38", "3.4e39", "nan", "inf", "sqrt(-1)"};

// A field is judged by its widget's name alone: any line edit whose name lacks the prefix is given
// numbers.
bool IsExpressionField(const QString& name) { return name.startsWith("EditRov"); }

template <size_t N>
const char* From(const std::array<const char*, N>& pool, uint32_t index) {
    // The modulo keeps any pick inside the pool; Pick(64) giving 40 on the 13 good expressions
    // yields 40 % 13 = 1, "s". Since 64 = 4 * 13 + 12, the first twelve entries come up slightly
    // more often than the last.
    return pool[index % N];
}

}  // namespace

std::string RandomUseDriver::TextFor(const std::string& field) {
    const bool expression = IsExpressionField(QString::fromStdString(field));
    // Of the eight values, four give a pool text meant to be taken, two one meant to be refused,
    // one a long text and one a single key.
    switch (Pick(8)) {
        case 0:
        case 1:
        case 2:
        case 3: return expression ? From(kGoodExpressions, Pick(64)) : From(kGoodNumbers, Pick(64));
        case 4:
        case 5: return expression ? From(kBadExpressions, Pick(64)) : From(kBadNumbers, Pick(64));
        case 6: {
            // A long text: thousands of terms, or a number of hundreds of digits.
            const int terms = 200 + static_cast<int>(Pick(5000));
            std::string text = expression ? "r" : "1";
            for (int i = 0; i < terms; ++i) text += expression ? "+r" : "0";
            return text;
        }
        default: {
            // A digit or a character typed on top of what is there.
            constexpr const char* kKeys = "0123456789.-+*/()rsp^ e";
            // kKeys holds exactly 23 characters, space included, so Pick(23) indexes within it.
            return std::string(1, kKeys[Pick(23)]);
        }
    }
}

void RandomUseDriver::TypeIntoField() {
    // Every line edit of the panel, in a fixed order, so that fields added later are typed
    // into too.
    QList<QLineEdit*> fields = PanelWidget()->findChildren<QLineEdit*>();
    // Sorting by name makes a given run of picks choose the same field whatever order findChildren
    // returns. Hidden fields are dropped only after sorting, so the pick below ranges over shown
    // fields.
    std::sort(fields.begin(), fields.end(),
              [](QLineEdit* a, QLineEdit* b) { return a->objectName() < b->objectName(); });
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](QLineEdit* field) { return !field->isVisible(); }),
                 fields.end());
    if (fields.isEmpty()) return Note("type: no field shown");
    QLineEdit* chosen = fields[static_cast<int>(Pick(static_cast<uint32_t>(fields.size())))];
    // how 0 selects all and types, 1 goes to the end and appends, 2 only backspaces, 3 selects all
    // and pastes.
    const uint32_t how = Pick(4);
    // The text is drawn and noted even when how is 2 and nothing gets typed.
    const std::string text = TextFor(chosen->objectName().toStdString());
    Note("type into " + chosen->objectName().toStdString() + " (" + std::to_string(how) + "): \"" +
         (text.size() > 40 ? text.substr(0, 40) + "...(" + std::to_string(text.size()) + ")" : text) +
         "\"");
    // The panel is made active first so that the click and the keys that follow reach its window.
    Activate(PanelWidget());
    // The click moves the focus: the exit event of the field left runs first, and when it
    // fails the focus stays there and the typing goes there, as it would for the user.
    QTest::mouseClick(chosen, Qt::LeftButton, {}, QPoint(5, chosen->height() / 2));
    QWidget* focus = QApplication::focusWidget();
    auto* target = qobject_cast<QLineEdit*>(focus);
    // When the focus ended outside the panel, or on no line edit, the keys go to the clicked field
    // instead.
    if (target == nullptr || target->window() != PanelWidget()) target = chosen;
    switch (how) {
        case 0: QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
        case 1: QTest::keyClick(target, Qt::Key_End); break;
        case 2:
            // One to four backspaces remove characters from the click point, and no text follows.
            for (uint32_t i = 0, n = 1 + Pick(4); i < n; ++i) QTest::keyClick(target, Qt::Key_Backspace);
            return;
        default: QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
    }
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 128; });
    // An empty text after Ctrl+A deletes the selection; after End the Delete key is at the end and
    // removes nothing.
    if (text.size() > 64 || how == 3 || !ascii) {
        // Long texts are pasted, as a user would bring them; so are letters beyond ASCII,
        // which the test library's key clicks do not type.
        QApplication::clipboard()->setText(QString::fromStdString(text));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else if (text.empty()) {
        QTest::keyClick(target, Qt::Key_Delete);
    } else {
        QTest::keyClicks(target, QString::fromStdString(text));
    }
}

void RandomUseDriver::TabOutOfField() {
    Activate(PanelWidget());
    QWidget* focus = QApplication::focusWidget();
    // Shift-Tab on one pick in three, Tab otherwise.
    const bool back = Pick(3) == 0;
    Note(std::string(back ? "shift-tab" : "tab") + " from " +
         (focus != nullptr ? focus->objectName().toStdString() : "nothing"));
    // Keys go to the focused widget only when it belongs to the panel, so a step never types into
    // another window.
    QWidget* target = focus != nullptr && focus->window() == PanelWidget() ? focus : PanelWidget();
    QTest::keyClick(target, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
}

void RandomUseDriver::ClickPanelButton(const char* name) {
    auto* button = PanelWidget()->findChild<QPushButton*>(name);
    // A missing button is noted as disabled and gets no click; a disabled one is still clicked.
    Note(std::string("click ") + name + (button != nullptr && button->isEnabled() ? "" : " (disabled)"));
    if (button == nullptr) return;
    Activate(PanelWidget());
    QTest::mouseClick(button, Qt::LeftButton);
}

void RandomUseDriver::DoDrag(bool shift) {
    QWidget* picture = PictureWidget();
    // The start lies in 0 to 499 on each axis, whatever the picture's size.
    QPoint at(static_cast<int>(Pick(500)), static_cast<int>(Pick(500)));
    const int moves = 1 + static_cast<int>(Pick(8));
    Note(std::string(shift ? "shift-drag" : "drag") + " from " + std::to_string(at.x()) + "," +
         std::to_string(at.y()) + " in " + std::to_string(moves) + " moves");
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::mousePress(picture, Qt::LeftButton, modifiers, at);
    for (int i = 0; i < moves; ++i) {
        // Now and then past the picture's edge, as a quick hand goes.
        at += QPoint(static_cast<int>(Pick(121)) - 60, static_cast<int>(Pick(121)) - 60);
        QTest::mouseMove(picture, at);
        // A pause of 0 to 24 ms lets the event loop handle each move before the next.
        QTest::qWait(static_cast<int>(Pick(25)));
    }
    QTest::mouseRelease(picture, Qt::LeftButton, modifiers, at);
}

void RandomUseDriver::Wheel() {
    QWidget* picture = PictureWidget();
    // In Qt's angle delta 120 is one notch; 15 is an eighth of one and 600 five at once.
    constexpr std::array kTurns = {120, -120, 240, -360, 15, -15, 600};
    const int turn = kTurns[Pick(kTurns.size())];
    const bool shift = Pick(5) == 0;
    const QPointF at(Pick(500), Pick(500));
    Note("wheel " + std::to_string(turn) + (shift ? " with shift" : ""));
    // The wheel event is sent straight to the picture with only a vertical angle delta, so it
    // needs neither focus nor a pointer over the widget.
    QWheelEvent event(at, picture->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                      shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &event);
}

void RandomUseDriver::PressKeyOnView() {
    struct Press {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Left and Up are listed twice, so each comes up on 2 of the 13 picks.
    static const std::array<Press, 13> kPresses = {{
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Down", Qt::Key_Down, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Up", Qt::Key_Up, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier},
        {"F1", Qt::Key_F1, Qt::NoModifier},
    }};
    const Press& press = kPresses[Pick(kPresses.size())];
    Note(std::string("key ") + press.name + " on the view");
    Activate(ViewWidget());
    QTest::keyClick(ViewWidget(), press.key, press.modifiers);
}

void RandomUseDriver::PressKeyOnPanel() {
    static const std::array<std::pair<const char*, Qt::Key>, 5> kKeys = {{
        {"Esc", Qt::Key_Escape}, {"Left", Qt::Key_Left}, {"Home", Qt::Key_Home},
        {"Up", Qt::Key_Up}, {"Return", Qt::Key_Return}}};
    const auto& [name, key] = kKeys[Pick(kKeys.size())];
    Note(std::string("key ") + name + " on the panel");
    Activate(PanelWidget());
    QWidget* focus = QApplication::focusWidget();
    // As in TabOutOfField, a focus outside the panel sends the key to the panel window itself.
    QTest::keyClick(focus != nullptr && focus->window() == PanelWidget() ? focus : PanelWidget(), key);
}

void RandomUseDriver::TriggerMenuItem() {
    std::vector<QAction*> actions = MenuActions();
    // Quit ends the program: a step of its own at the end, never in the middle.
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](QAction* action) { return action->text() == "Quit"; }),
                  actions.end());
    if (actions.empty()) return Note("menu: none");
    QAction* action = actions[Pick(static_cast<uint32_t>(actions.size()))];
    // An item with a shortcut is reached by its keys on the view half the time, testing that the
    // key binding reaches the same action.
    const bool byKey = !action->shortcut().isEmpty() && Pick(2) == 0;
    Note("menu " + action->text().toStdString() + (byKey ? " by its key" : ""));
    if (byKey) {
        Activate(ViewWidget());
        QTest::keySequence(ViewWidget(), action->shortcut());
    } else {
        action->trigger();
    }
}

void RandomUseDriver::TriggerContextAction() {
    const QList<QAction*> actions = ViewWidget()->actions();
    if (actions.isEmpty()) return Note("context menu: none");
    // The view's own actions are triggered directly, without opening a menu.
    QAction* action = actions[static_cast<int>(Pick(static_cast<uint32_t>(actions.size())))];
    Note("context menu " + action->text().toStdString());
    action->trigger();
}

void RandomUseDriver::CloseWindow() {
    // The view is the main window: closing it ends the program.
    const bool texture = Pick(3) != 0;
    QWidget* window = texture ? TextureWidget() : PanelWidget();
    Note(std::string("close the ") + (texture ? "texture window" : "panel"));
    window->close();
}

void RandomUseDriver::Wait() {
    if (Pick(3) == 0) {
        Note("wait until idle");
        // Its result is not checked here; the step's checks run after it either way.
        WaitUntilIdle();
        return;
    }
    // A fixed wait of 0 to 399 ms that may leave renders running into the next step.
    const int ms = static_cast<int>(Pick(400));
    Note("wait " + std::to_string(ms) + " ms");
    QTest::qWait(ms);
}
