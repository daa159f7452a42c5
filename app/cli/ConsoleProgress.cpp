/*
 * Shows the render's progress as a 40-character bar redrawn in place with a carriage return, and
 * ends its line when the bar is hidden.
 */
#include "app/cli/ConsoleProgress.h"

#include <algorithm>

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
    // Rewrites the terminal only when the clamped percentage changes.
    if (shown == drawn_) return;
    drawn_ = shown;
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    // For example, 55% fills 55 * 40 / 100 = 22 cells.
    const int filled = shown * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(out_, "\r[%s] %3d%%", bar, static_cast<int>(shown));
    std::fflush(out_);
}

void ConsoleProgress::Finish() {
    // Hiding an already hidden bar writes no second newline.
    if (drawn_ < 0) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = -1;
}

}  // namespace app
