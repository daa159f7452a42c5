/*
 * Draws a 40-character text bar, rewritten in place after a carriage return, and maps a whole
 * drawing onto it. DrawingProgress turns the walk's percentages, the end of the walk and the
 * paint's repaints into one share of all frames. It passes that share to a ConsoleProgress as a
 * percentage kept below 100 until Finish(true) sets 100.
 */
#include "cli/ConsoleProgress.h"

#include <algorithm>
#include <cstdio>

namespace app {

void ConsoleProgress::ShowProgress(bool visible) {
    visible_ = visible;
    if (visible)
        Draw();
    else
        Finish();
}

void ConsoleProgress::Progress(int32_t percent) {
    percent_ = percent;
    if (visible_) Draw();
}

void ConsoleProgress::Draw() {
    // Values outside 0..100 show as the nearer end, as on the panel's gauge.
    const int32_t shown = std::clamp(percent_, 0, 100);
    // Only a changed percentage is written; drawn_ also tells Finish whether a line is open.
    if (shown == drawn_) return;
    drawn_ = shown;
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    // Only whole characters are filled: 50 percent fills 20 of the 40, and 99 fills 39.
    const int filled = shown * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(shown));
    out_ << "\r[" << bar << "] " << percent << std::flush;
}

void ConsoleProgress::Finish() {
    if (drawn_ < 0) return;
    out_ << '\n' << std::flush;
    drawn_ = -1;
}

namespace {
constexpr double kWalkShare = 0.8;
}  // namespace

DrawingProgress::DrawingProgress(ConsoleProgress* bar, int32_t frames, int64_t expectedRecords)
    : bar_(bar), frames_(std::max(frames, 1)), expectedRepaints_(std::max<int64_t>(expectedRecords / 100, 1)) {
    if (bar_ != nullptr) {
        bar_->Progress(0);
        bar_->ShowProgress(true);
    }
}

void DrawingProgress::StartFrame(int32_t frame, bool walks) {
    frame_ = frame;
    walking_ = walks;
    repaints_ = 0;
    Show(walks ? 0.0 : kWalkShare);
}

void DrawingProgress::ShowProgress(bool visible) {
    // The render hides its gauge when the walk has ended: the sort comes next.
    if (!visible) {
        walking_ = false;
        Show(kWalkShare);
    }
}

void DrawingProgress::Progress(int32_t percent) {
    if (walking_) Show(kWalkShare * std::clamp(percent, 0, 100) / 100.0);
}

void DrawingProgress::Repaint(PictureRect) {
    ++repaints_;
    const double painted = std::min(1.0, static_cast<double>(repaints_) / static_cast<double>(expectedRepaints_));
    Show(kWalkShare + (1 - kWalkShare) * painted);
}

void DrawingProgress::Show(double shareOfFrame) {
    if (bar_ == nullptr) return;
    // Frame 1 of 4 at the end of its walk (0.8) gives (1 + 0.8) / 4 = 0.45, shown as 45.
    const double share = (frame_ + std::clamp(shareOfFrame, 0.0, 1.0)) / frames_;
    // 100 only once everything is done.
    bar_->Progress(std::min(99, static_cast<int32_t>(share * 100)));
}

void DrawingProgress::Finish(bool complete) {
    if (bar_ == nullptr) return;
    if (complete) bar_->Progress(100);
    bar_->Finish();
}

}  // namespace app
