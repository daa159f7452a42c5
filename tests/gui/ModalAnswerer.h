#pragma once
// Answers the modal dialogs a step opens: a timer that runs inside the dialog's own event
// loop, finds the active modal widget and hands it to the test's answer, which accepts,
// fills in or cancels it. A step that opens more dialogs than kMaxPerStep has the rest
// closed, so that a dialog coming back again and again cannot hold a step for ever.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget& dialog, bool lastChance)>;
    explicit ModalAnswerer(Answer answer);

    // A new step: its dialogs are counted from zero.
    void NewStep() { answeredThisStep_ = 0; }
    int AnsweredThisStep() const { return answeredThisStep_; }
    static constexpr int kMaxPerStep = 6;

private:
    void Look();

    Answer answer_;
    QTimer timer_;
    int answeredThisStep_ = 0;
    // The dialog answered last and when: a dialog still closing is not answered twice.
    QPointer<QWidget> lastAnswered_;
    int ticksSinceAnswer_ = 0;
};
