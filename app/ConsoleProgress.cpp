/*
 * Mirrors the wrapped gauge as a 40-column text bar rewritten in place with a carriage return,
 * redrawing only when the clamped percentage changes and ending the line when the gauge is hidden.
 */
#include "app/ConsoleProgress.h"

#include <algorithm>

namespace app {

void ConsoleProgress::SetVisible(bool visible) {
    gauge_.SetVisible(visible);
    if (visible)
        Draw();
    else
        Finish();
}

void ConsoleProgress::SetProgress(int32_t progress) {
    gauge_.SetProgress(progress);
    if (gauge_.IsVisible()) Draw();
}

void ConsoleProgress::Draw() {
    // The gauge shows values outside 0..100 as the nearer end; so does the bar.
    const int32_t shown = std::clamp(gauge_.Progress(), 0, 100);
    if (shown == drawn_) return;
    drawn_ = shown;
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    // Integer division floors the filled count: 37 percent gives 37*40/100 = 14 cells of '#'.
    const int filled = shown * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(out_, "\r[%s] %3d%%", bar, static_cast<int>(shown));
    std::fflush(out_);
}

void ConsoleProgress::Finish() {
    if (drawn_ < 0) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = -1;
}

}  // namespace app
