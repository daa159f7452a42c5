#pragma once
// A render's progress told to the page: the gauge's percent, a picture drawn so far now and
// then, and the page's Stop, read from memory the page shares with the worker.
#include <cstdint>

#include "core/render/RenderObserver.h"
#include "platform/base/Bitmap24.h"

namespace web {

class WebObserver final : public app::RenderObserver {
public:
    // picture: the one the render draws into, sent to the page now and then while painting,
    // by way of rgba, a buffer of its size in the canvas's byte order (4 bytes a pixel)
    // made once, so that nothing is allocated while the picture is painted.
    WebObserver(const platform::Bitmap24& picture, uint8_t* rgba) : picture_(picture), rgba_(rgba) {}

    void ShowProgress(bool visible) override;
    void Progress(int32_t percent) override;
    void Repaint(app::PictureRect changed) override;
    bool StopRequested() override;
    // The page looks at the picture only between frames it is sent: the painter need not
    // wait for each repaint.
    bool WatchesPicture() const override { return false; }

private:
    const platform::Bitmap24& picture_;
    uint8_t* rgba_;
    int32_t lastPercent_ = -1;
    double lastPictureMs_ = 0;
};

// The picture as the canvas takes it: rows of red, green, blue, alpha (255).
void ToRgba(const platform::Bitmap24& picture, uint8_t* rgba);

}  // namespace web
