/*
 * Sets up, runs and tears down the random user of the program. The constructor fills a scratch
 * folder with good and unreadable files, points the program's settings there, starts the
 * application and listens for Start changes; the destructor undoes this in reverse. Each Step runs
 * BeginStep, one weighted action drawn from random_, then EndStep, which counts the answered
 * dialogs and runs Settle's checks. Note and History share history_ under historyMutex_, because
 * the hang watchdog reads it from another thread. Fail keeps only the first failure, and Step
 * returns false from then on.
 */
#include "gui/RandomUseDriver.h"

#include <QAction>
#include <QFileDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/base/Bitmap24.h"
#include "platform/io/Picture.h"

namespace {

// Note keeps only this many of the newest lines and drops older ones from the front.
constexpr size_t kHistoryLines = 40;

// The process id and the seed in the name keep two running processes from sharing one folder.
std::filesystem::path ScratchFolder(uint64_t seed) {
    return std::filesystem::temp_directory_path() /
           ("quorvane_random_use_" + std::to_string(getpid()) + "_" + std::to_string(seed));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

RandomUseDriver::RandomUseDriver(uint64_t seed)
    : seed_(seed), random_(seed), folder_(ScratchFolder(seed)),
      answerer_([this](QWidget& dialog, bool lastChance) { AnswerDialog(dialog, lastChance); }) {
    // Clearing first removes anything left by an earlier run with the same process id and seed.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "readonly");
    // The files the dialogs offer: the bundled texture (the examples' too), a small one
    // of another format, pictures and scenes that cannot be read.
    std::filesystem::copy_file(std::string(QUORVANE_BIN_DIR) + "/TEXTURE.bmp",
                               folder_ / "TEXTURE.bmp");
    // A gradient, for example pixel x=10, y=3 gets 50, 21 and (10^3)*9=81; the cast wraps larger
    // products modulo 256.
    platform::Bitmap24 small(48, 32);
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            uint8_t* pixel = small.ScanLine(y) + 3 * x;
            pixel[0] = static_cast<uint8_t>(x * 5);
            pixel[1] = static_cast<uint8_t>(y * 7);
            pixel[2] = static_cast<uint8_t>((x ^ y) * 9);
        }
    platform::SavePicture(small, (folder_ / "small.png").string());
    // The file starts like a PNG but holds text after that, so it cannot be read as a picture.
    WriteText(folder_ / "broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
    WriteText(folder_ / "notes.txt", "plain text");
    // The text stops after an open bracket, so it cannot be parsed as JSON.
    WriteText(folder_ / "broken.json", "{\"version\": 2, \"surfaces\": [");
    WriteText(folder_ / "empty.json", "");
    // With owner read and execute only, saves into readonly/ fail; gone/ is never created, so
    // paths in it fail too.
    std::filesystem::permissions(folder_ / "readonly", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
    // The program's settings (the last folder and scene) live in the scratch folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((folder_ / "settings").string()));

    app::ApplicationOptions options;
    options.ExecutablePath = (folder_ / "quorvane").string();
    options.DownloadDefaultTexture = false;
    application_ = std::make_unique<app::Application>(ui_, options);
    // The listener captures this, so the destructor must Unlisten it before the application goes.
    startListener_ = application_->SceneSession->Listen([this](unsigned changes) {
        if (changes & app::kStartChanged) ++startsNoted_;
    });
    // An unset or empty variable keeps the default of 200; text that is not a number makes strtoll
    // return 0.
    if (const char* limit = std::getenv("QUORVANE_RANDOM_USE_MAX_BLOCK_MS"); limit != nullptr && *limit)
        maxBlockMs_ = std::strtoll(limit, nullptr, 10);
    // The toolkit's first file dialog loads its file-system model and icons once per
    // process (a few hundred milliseconds here); that is not the program's work.
    {
        QFileDialog warmUp(nullptr, "", QString::fromStdString(folder_.string()));
        warmUp.show();
        QApplication::processEvents();
        warmUp.hide();
    }
    QApplication::processEvents();
    heartbeat_.Arm();
}

RandomUseDriver::~RandomUseDriver() {
    // This runs before application_.reset(), because the session belongs to the application.
    application_->SceneSession->Unlisten(startListener_);
    application_.reset();
    // Write permission comes back first so that anything saved inside readonly can be deleted;
    // errors are ignored so teardown never throws.
    std::filesystem::permissions(folder_ / "readonly", std::filesystem::perms::owner_all);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string RandomUseDriver::Path(const std::string& name) const {
    return (folder_ / name).string();
}

// count must not be zero; for example Pick(100) gives 0 to 99.
uint32_t RandomUseDriver::Pick(uint32_t count) {
    return static_cast<uint32_t>(random_() % count);
}

void RandomUseDriver::Note(const std::string& action) {
    const std::lock_guard<std::mutex> lock(historyMutex_);
    history_.push_back(std::to_string(steps_) + ": " + action);
    while (history_.size() > kHistoryLines) history_.pop_front();
}

std::string RandomUseDriver::History() const {
    const std::lock_guard<std::mutex> lock(historyMutex_);
    std::string text;
    for (const std::string& line : history_) text += "  " + line + "\n";
    return text;
}

void RandomUseDriver::BeginStep() {
    ++steps_;
    // The stream depends only on the seed and the step number, so a dialog's answers in step n do
    // not depend on how many draws earlier steps used.
    dialogRandom_.seed(seed_ * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(steps_));
    boxesThisStep_.clear();
    answerer_.NewStep();
    heartbeat_.Arm();
}

bool RandomUseDriver::EndStep(bool panelTouched) {
    // The dialogs are counted before Settle, which may itself fail the step.
    dialogsAnswered_ += answerer_.AnsweredThisStep();
    return Settle(panelTouched);
}

bool RandomUseDriver::Step() {
    // After the first failure no more actions are taken.
    if (!failure_.empty()) return false;
    BeginStep();
    bool panelTouched = false;
    // The weights: typing and the view's gestures most, then Start and the waits that let
    // renders end, the menus, the rest now and then.
    const uint32_t roll = Pick(100);
    if (roll < 18) {
        TypeIntoField();
        panelTouched = true;
    } else if (roll < 22) {
        TabOutOfField();
        panelTouched = true;
    } else if (roll < 30) {
        if (Pick(3) == 0) {
            // Enter in the panel presses Start when Start may be pressed.
            Note("Enter in the panel");
            Activate(PanelWidget());
            QWidget* target = QApplication::focusWidget();
            // The key goes to the focused widget only when that widget sits in the panel's window;
            // otherwise it goes to the panel itself.
            QTest::keyClick(target != nullptr && target->window() == PanelWidget() ? target
                                                                                  : PanelWidget(),
                            Qt::Key_Return);
        } else {
            ClickPanelButton("StartButton");
        }
        panelTouched = true;
    } else if (roll < 33) {
        ClickPanelButton(Pick(2) == 0 ? "TextureLoadButton" : "ChangeBackButton");
        panelTouched = true;
    } else if (roll < 47) {
        // One drag in four holds Shift.
        const bool shift = Pick(4) == 0;
        DoDrag(shift);
    } else if (roll < 52) {
        Wheel();
    } else if (roll < 60) {
        PressKeyOnView();
    } else if (roll < 63) {
        PressKeyOnPanel();
        panelTouched = true;
    } else if (roll < 78) {
        TriggerMenuItem();
    } else if (roll < 81) {
        TriggerContextAction();
    } else if (roll < 84) {
        CloseWindow();
    } else if (roll < 86) {
        // The width ranges from 8 to 307 and the height from 8 to 257.
        const int width = 8 + static_cast<int>(Pick(300));
        const int height = 8 + static_cast<int>(Pick(250));
        Note("resize texture window " + std::to_string(width) + "x" + std::to_string(height));
        TextureWidget()->resize(width, height);
    } else if (roll < 97) {
        Wait();
    } else {
        Note("checkpoint");
        // Checkpoint returns straight away, so EndStep and its checks are skipped for this step.
        --steps_;  // counted by Checkpoint itself
        return Checkpoint();
    }
    return EndStep(panelTouched);
}

QWidget* RandomUseDriver::PanelWidget() const {
    return ui_.WidgetOf(application_->Control_Panel->Window);
}
QWidget* RandomUseDriver::ViewWidget() const { return ui_.WidgetOf(application_->Draw3DWindow); }
QWidget* RandomUseDriver::PictureWidget() const {
    return ViewWidget()->findChild<QWidget*>("Image");
}
QWidget* RandomUseDriver::TextureWidget() const {
    return ui_.WidgetOf(application_->TexturePane->Window);
}
QLineEdit* RandomUseDriver::Field(const std::string& name) const {
    return PanelWidget()->findChild<QLineEdit*>(QString::fromStdString(name));
}

// The items of each top-level menu are collected without separators; submenus' own items are not
// descended into.
std::vector<QAction*> RandomUseDriver::MenuActions() const {
    std::vector<QAction*> actions;
    auto* bar = ViewWidget()->findChild<QMenuBar*>();
    if (bar == nullptr) return actions;
    for (QAction* menu : bar->actions())
        if (menu->menu() != nullptr)
            for (QAction* action : menu->menu()->actions())
                if (!action->isSeparator()) actions.push_back(action);
    return actions;
}

// Menu titles and items are matched by their exact text.
QAction* RandomUseDriver::MenuAction(const QString& menu, const QString& item) const {
    auto* bar = ViewWidget()->findChild<QMenuBar*>();
    if (bar == nullptr) return nullptr;
    for (QAction* title : bar->actions())
        if (title->text() == menu && title->menu() != nullptr)
            for (QAction* action : title->menu()->actions())
                if (action->text() == item) return action;
    return nullptr;
}

void RandomUseDriver::Activate(QWidget* window) {
    // A hidden window is left alone; the wait for activation lasts at most 200 ms and its result
    // is ignored.
    if (!window->isVisible()) return;
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window, 200);
}

bool RandomUseDriver::Fail(const std::string& what) {
    // Only the first failure is kept, and the false return lets callers write return Fail(...).
    if (failure_.empty()) failure_ = "step " + std::to_string(steps_) + ": " + what;
    return false;
}
