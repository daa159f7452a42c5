/*
 * Sends a render's state from the worker to the page as messages: the percent, pictures converted
 * to RGBA, and a stop query through a function the page defines. Progress posts only when the
 * percent differs from the last one sent. ShowProgress resets that, so the next percent always
 * goes out. Repaint ignores the changed rectangle and sends the whole picture, at most once every
 * 150 ms.
 */
#include "web/src/WebObserver.h"

#include <emscripten.h>


namespace web {

namespace {

// The worker's side of the messages (web/page/render-worker.js defines the receivers).
EM_JS(void, PostProgress, (int visible, int percent), {
    postMessage({kind: 'progress', visible: visible != 0, percent: percent});
});
// slice copies out of the module heap and the copy's buffer is transferred, so rgba_ can be
// overwritten at the next repaint.
EM_JS(void, PostPartialPicture, (const uint8_t* rgba, int width, int height), {
    const bytes = HEAPU8.slice(rgba, rgba + width * height * 4);
    postMessage({kind: 'partial', width: width, height: height, rgba: bytes.buffer}, [bytes.buffer]);
});
// Returns 0 when the page has set no such function.
EM_JS(int, PageAskedToStop, (), {
    const asked = globalThis.quorvaneStopRequested;
    return asked && asked() ? 1 : 0;
});

// A drawing picture is sent at most this often: each costs a copy of the whole picture.
constexpr double kPartialEveryMs = 150;

}  // namespace

void ToRgba(const platform::Bitmap24& picture, uint8_t* rgba) {
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x, rgba += 4) {
            // The bitmap holds blue, green, red, and the canvas wants red first: a stored 30, 20,
            // 10 becomes 10, 20, 30, 255.
            rgba[0] = row[3 * x + 2];
            rgba[1] = row[3 * x + 1];
            rgba[2] = row[3 * x];
            rgba[3] = 255;
        }
    }
}

void WebObserver::ShowProgress(bool visible) {
    lastPercent_ = -1;
    PostProgress(visible ? 1 : 0, 0);
}

void WebObserver::Progress(int32_t percent) {
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    PostProgress(1, percent);
}

void WebObserver::Repaint(app::PictureRect /*changed*/) {
    const double now = emscripten_get_now();
    // lastPictureMs_ starts at 0, so a repaint is dropped until 150 ms have passed since the last
    // one sent.
    if (now - lastPictureMs_ < kPartialEveryMs) return;
    lastPictureMs_ = now;
    ToRgba(picture_, rgba_);
    PostPartialPicture(rgba_, picture_.Width(), picture_.Height());
}

bool WebObserver::StopRequested() { return PageAskedToStop() != 0; }

}  // namespace web
