#pragma once
// The render's progress as a text bar on a terminal.
#include <cstdint>
#include <ostream>

#include "core/render/RenderObserver.h"

namespace app {

class ConsoleProgress final : public RenderObserver {
public:
    // The bar is written to out.
    explicit ConsoleProgress(std::ostream& out) : out_(out) {}

    void ShowProgress(bool visible) override;
    void Progress(int32_t percent) override;

    // Ends the bar's line if one is showing.
    void Finish();

private:
    void Draw();

    std::ostream& out_;
    bool visible_ = false;
    int32_t percent_ = 0;
    int32_t drawn_ = -1;  // the percentage on the terminal, -1 when no bar is showing
};

// The progress of a whole drawing on one bar: within a frame the walk fills the first 80
// percent and the sort and the paint the rest, the paint measured by its repaints (one per
// hundred records) against the records the grid should give; the frames share the bar
// equally. A frame drawn from a kept walk starts at the sort.
class DrawingProgress final : public RenderObserver {
public:
    // bar may be null: nothing is shown. expectedRecords: the cells of the grid, W x H.
    DrawingProgress(ConsoleProgress* bar, int32_t frames, int64_t expectedRecords);

    void StartFrame(int32_t frame, bool walks);
    void ShowProgress(bool visible) override;
    void Progress(int32_t percent) override;
    void Repaint(PictureRect changed) override;
    // The bar counts repaints; the picture is written once the render has returned.
    bool WatchesPicture() const override { return false; }
    // Ends the bar's line: at 100 when the drawing is complete, else where it stood.
    void Finish(bool complete);

private:
    void Show(double shareOfFrame);

    ConsoleProgress* bar_;
    int32_t frames_;
    int64_t expectedRepaints_;
    int32_t frame_ = 0;
    bool walking_ = false;
    int64_t repaints_ = 0;
};

}  // namespace app
