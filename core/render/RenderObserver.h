#pragma once
// What a render tells its caller while it runs: the desktop program moves its gauge and
// repaints the picture, the command line draws a text bar, a test counts.
#include <cstdint>

namespace app {

// A part of the picture in pixels; empty when width or height is 0.
struct PictureRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const PictureRect&) const = default;
};

class RenderObserver {
public:
    virtual ~RenderObserver() = default;
    // The gauge appears before the walk and goes once the walk has ended without an error.
    virtual void ShowProgress(bool /*visible*/) {}
    // After every record of the walk: the share of the cells done, in percent, truncated;
    // it may run past 100.
    virtual void Progress(int32_t /*percent*/) {}
    // After every hundredth record of the painter pass and once at its end: the part of the
    // picture that changed since the last call (the first call covers the whole picture).
    virtual void Repaint(PictureRect /*changed*/) {}
    // Asked before every chunk of the walk, before every piece of the painter's corner
    // mapping that the rendering thread takes itself and after every hundredth record's
    // repaint: true ends the render there, leaving the picture as drawn so far
    // (RenderResult::Stopped). Every call of the observer comes from the thread that runs
    // the render; an observer that another thread asks to stop answers from an atomic flag.
    virtual bool StopRequested() { return false; }
    // Whether Repaint looks at the picture. An observer that does not (a text bar, a
    // counter) lets the painter's threads paint on while it is called: a repaint may then
    // come before every record up to it is in the picture. The picture at the end of the
    // pass, and after a stop, is the same either way.
    virtual bool WatchesPicture() const { return true; }
};

// An observer that shows nothing, never stops a render and does not watch the picture: a
// batch render's, which wants only the finished picture.
class SilentObserver final : public RenderObserver {
public:
    bool WatchesPicture() const override { return false; }
};

}  // namespace app
