#pragma once
// A seeded random user of the desktop program on real Qt widgets: each step picks one of
// the user's actions (typing good and bad text into the panel's fields, Start, Stop, Esc,
// drags, Shift-drags, the wheel, the arrow keys, Home, the menu commands and the context
// menu with their dialogs answered or cancelled, examples, scenes and pictures opened and
// saved in a scratch folder, textures loaded, the texture window closed, resized and shown
// again, undo and redo) and then checks what must always hold:
//   - the event loop's thread never went more than kMaxBlockMs without running its events;
//   - the panel's fields, the Options marks, the swatch, the texture window, the Start
//     button and the view's title agree with the session's document;
//   - at checkpoints, Start draws exactly the picture a fresh render of the session's
//     document gives with the texture read afresh from its file.
// The same seed picks the same actions, so a failing seed replays the same steps (the
// renders' timing may still differ from run to run).
#include <QPointer>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "desktop/Application.h"
#include "gui/Heartbeat.h"
#include "gui/ModalAnswerer.h"
#include "platform/qt/QtUi.h"

class QAction;
class QLineEdit;
class QWidget;

class RandomUseDriver {
public:
    // Makes a scratch folder with the textures and files the dialogs offer, points the
    // program's settings there and starts the program.
    explicit RandomUseDriver(uint64_t seed);
    ~RandomUseDriver();
    RandomUseDriver(const RandomUseDriver&) = delete;
    RandomUseDriver& operator=(const RandomUseDriver&) = delete;

    // The longest the event loop's thread may go without running its events
    // (QUORVANE_RANDOM_USE_MAX_BLOCK_MS, default 200).
    int64_t MaxBlockMs() const { return maxBlockMs_; }

    // One random action and the checks after it; false once a check has failed.
    bool Step();
    // Waits for every render and save to end, presses Start and compares its picture with a
    // fresh render of the session's document; false when they differ.
    bool Checkpoint();

    // Single actions for scripted sessions; each is followed by the checks.
    bool Drag(bool shift);
    bool PressStart(bool waitForIt);
    bool SaveSceneTo(const std::string& name);
    bool SavePictureTo(const std::string& name);
    // Resizes the texture window, which sets the grid of the next render.
    bool ResizeTextureWindow(int width, int height);
    bool LoadTexture(const std::string& name);

    // Runs the event loop until every render and picture save has ended (at most
    // timeoutMs); false when they have not.
    bool WaitUntilIdle(int timeoutMs = 300000);

    const std::string& Failure() const { return failure_; }
    int64_t Steps() const { return steps_; }
    uint64_t Seed() const { return seed_; }
    // The last actions, one a line, newest last.
    std::string History() const;
    // Counts for the report.
    int64_t Checkpoints() const { return checkpoints_; }
    int64_t StartsCompared() const { return startsCompared_; }
    // Of those, the Starts that finished, whose pictures were compared pixel for pixel.
    int64_t PicturesCompared() const { return picturesCompared_; }
    int64_t DialogsAnswered() const { return dialogsAnswered_; }
    int64_t ErrorBoxes() const { return errorBoxes_; }
    qint64 LongestBlockMs() const { return longestBlockMs_; }
    // The longest block of a step that exported a mesh (walked on the event loop's thread).
    // Gaps over the limit that the thread spent waiting for a core on an overloaded machine.
    int64_t DescheduledGaps() const { return descheduledGaps_; }
    // The error boxes seen, by their text's first line, with how often.
    const std::map<std::string, int>& ErrorBoxTexts() const { return errorBoxTexts_; }

    app::Application& Application() { return *application_; }

private:
    // ---- the actions (RandomUseActions.cpp) ----
    void DoDrag(bool shift);
    void TypeIntoField();
    void TabOutOfField();
    void ClickPanelButton(const char* name);
    void PressKeyOnView();
    void PressKeyOnPanel();
    void Wheel();
    void TriggerMenuItem();
    void TriggerContextAction();
    void CloseWindow();
    void Wait();
    std::string TextFor(const std::string& field);

    // ---- the dialogs (RandomUseDialogs.cpp) ----
    void AnswerDialog(QWidget& dialog, bool lastChance);
    std::string ChooseFile(bool save, const QStringList& filters);

    // ---- the checks (RandomUseChecks.cpp) ----
    // Runs the events waiting, then checks; false (with failure_) when a check fails.
    bool Settle(bool panelTouched);
    bool CheckAgreement(bool panelTouched);
    bool Fail(const std::string& what);

    // ---- helpers ----
    void Note(const std::string& action);
    void BeginStep();
    bool EndStep(bool panelTouched);
    uint32_t Pick(uint32_t count);
    QWidget* PanelWidget() const;
    QWidget* ViewWidget() const;
    QWidget* PictureWidget() const;
    QWidget* TextureWidget() const;
    QLineEdit* Field(const std::string& name) const;
    QAction* MenuAction(const QString& menu, const QString& item) const;
    std::vector<QAction*> MenuActions() const;
    void Activate(QWidget* window);
    std::string Path(const std::string& name) const;

    uint64_t seed_;
    std::mt19937_64 random_;
    // The dialogs' answers draw from a stream of their own, seeded afresh for every step,
    // so that a dialog that comes at another moment (a render's error) changes no other
    // choice.
    std::mt19937_64 dialogRandom_;
    std::filesystem::path folder_;
    platform::qt::QtUi ui_;
    std::unique_ptr<app::Application> application_;
    Heartbeat heartbeat_;
    ModalAnswerer answerer_;
    int startListener_ = 0;
    int64_t startsNoted_ = 0;

    // The file the next file dialog is given (a scripted step), with the shown picture's
    // size for a picture; empty: a random choice.
    std::string forcedFile_;
    // What the driver typed last into each field not yet taken into the document.
    std::map<std::string, std::string> pending_;
    std::string failure_;
    int64_t steps_ = 0;
    int64_t checkpoints_ = 0;
    int64_t startsCompared_ = 0;
    int64_t picturesCompared_ = 0;
    int64_t dialogsAnswered_ = 0;
    int64_t errorBoxes_ = 0;
    qint64 longestBlockMs_ = 0;
    int64_t descheduledGaps_ = 0;
    int64_t maxBlockMs_ = 200;
    std::map<std::string, int> errorBoxTexts_;
    // The boxes of the step that runs: caption and text.
    std::vector<std::pair<std::string, std::string>> boxesThisStep_;

    // The last actions; read by the hang watchdog's thread, hence the lock.
    mutable std::mutex historyMutex_;
    std::deque<std::string> history_;
};
