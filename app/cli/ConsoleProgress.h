#pragma once
// The render's progress as a text bar on a terminal.
#include <cstdint>
#include <cstdio>

#include "app/pipeline/RenderObserver.h"

namespace app {

class ConsoleProgress final : public RenderObserver {
public:
    // The bar is written to out.
    explicit ConsoleProgress(std::FILE* out) : out_(out) {}

    void ShowProgress(bool visible) override;
    void Progress(int32_t percent) override;

    // Ends the bar's line if one is showing.
    void Finish();

private:
    void Draw();

    std::FILE* out_;
    bool visible_ = false;
    int32_t percent_ = 0;
    int32_t drawn_ = -1;  // the percentage on the terminal, -1 when no bar is showing
};

}  // namespace app
