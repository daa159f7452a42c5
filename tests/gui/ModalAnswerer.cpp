#include "gui/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>

namespace {

constexpr int kLookMs = 5;
// A dialog answered once and still open after this many looks (a save dialog whose
// overwrite question was answered No) is answered again.
constexpr int kLooksBeforeAgain = 4;

}  // namespace

ModalAnswerer::ModalAnswerer(Answer answer) : answer_(std::move(answer)) {
    timer_.setInterval(kLookMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
}

void ModalAnswerer::Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (modal == lastAnswered_ && ++ticksSinceAnswer_ < kLooksBeforeAgain) return;
    lastAnswered_ = modal;
    ticksSinceAnswer_ = 0;
    ++answeredThisStep_;
    const bool lastChance = answeredThisStep_ >= kMaxPerStep;
    // Answered from an event of its own rather than from this timer's: an answer that opens
    // a further dialog (the question before a file is replaced) runs a nested event loop,
    // in which this timer must tick again to answer that one too.
    QPointer<QWidget> target = modal;
    QTimer::singleShot(0, &timer_, [this, target, lastChance] {
        if (target == nullptr || !target->isVisible()) return;
        answer_(*target, lastChance);
        // Past the limit whatever is still open is closed.
        if (lastChance && target != nullptr && target->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                dialog->reject();
            else
                target->close();
        }
    });
}
