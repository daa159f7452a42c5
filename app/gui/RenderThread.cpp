#include "app/gui/RenderThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace app {

namespace {

// The rows of part copied out of picture, tightly packed.
std::vector<uint8_t> CopyPart(const platform::Bitmap24& picture, PictureRect part) {
    std::vector<uint8_t> pixels(static_cast<size_t>(part.Width) * 3 *
                                static_cast<size_t>(part.Height));
    const size_t rowBytes = static_cast<size_t>(part.Width) * 3;
    for (int32_t row = 0; row < part.Height; ++row)
        std::memcpy(pixels.data() + row * rowBytes,
                    picture.ScanLine(part.Top + row) + static_cast<size_t>(part.Left) * 3,
                    rowBytes);
    return pixels;
}

void PastePart(platform::Bitmap24& picture, PictureRect part, const std::vector<uint8_t>& pixels) {
    const size_t rowBytes = static_cast<size_t>(part.Width) * 3;
    for (int32_t row = 0; row < part.Height; ++row)
        std::memcpy(picture.ScanLine(part.Top + row) + static_cast<size_t>(part.Left) * 3,
                    pixels.data() + row * rowBytes, rowBytes);
}

// A repaint's part, or an empty one when it does not lie inside the picture.
PictureRect Inside(PictureRect part, const platform::Bitmap24& picture) {
    if (part.Width <= 0 || part.Height <= 0 || part.Left < 0 || part.Top < 0 ||
        part.Left > picture.Width() - part.Width || part.Top > picture.Height() - part.Height)
        return PictureRect{};
    return part;
}

}  // namespace

// The render's observer on the render thread: passes the steps of a Start on to the event
// loop and answers StopRequested from the thread's flags.
class RenderThread::Observer final : public RenderObserver {
public:
    Observer(RenderThread& owner, uint64_t id, bool showSteps)
        : owner_(owner), id_(id), showSteps_(showSteps) {}

    void ShowProgress(bool visible) override {
        if (!showSteps_) return;
        owner_.Post([&display = owner_.display_, visible] { display.ShowProgress(visible); });
    }
    void Progress(int32_t percent) override {
        if (!showSteps_) return;
        // The gauge shows whole percentages from 0 to 100: only a change is worth a handler,
        // and the gauge repaints exactly as often as before.
        const int32_t shown = std::clamp<int32_t>(percent, 0, 100);
        if (shown == lastPercent_) return;
        lastPercent_ = shown;
        owner_.Post([&display = owner_.display_, shown] { display.Progress(shown); });
    }
    void Repaint(PictureRect part) override {
        if (!showSteps_) return;
        WaitForRoom();
        // The copy is taken now: by the time the handler runs the painter has gone on.
        const PictureRect inside = Inside(part, owner_.work_);
        std::vector<uint8_t> pixels;
        if (inside.Width > 0) pixels = CopyPart(owner_.work_, inside);
        ++owner_.repaintsWaiting_;
        owner_.Post([&owner = owner_, part, inside, pixels = std::move(pixels)] {
            if (inside.Width > 0) PastePart(owner.shown_, inside, pixels);
            owner.display_.Repaint(part);
            {
                // Under the lock, so that the painter cannot miss the wake-up between its
                // look at the count and its wait.
                std::lock_guard lock(owner.roomMutex_);
                --owner.repaintsWaiting_;
            }
            owner.repaintTaken_.notify_all();
        });
    }
    bool StopRequested() override {
        return owner_.quitting_.load(std::memory_order_relaxed) ||
               id_ <= owner_.stopThrough_.load(std::memory_order_relaxed) ||
               id_ < owner_.abandonBelow_.load(std::memory_order_relaxed);
    }

private:
    // Each repaint paints on the screen at once, which takes longer than painting the next
    // hundred records: without a limit the repaints would pile up in the event queue, and a
    // click on Exit or a key would wait behind all of them. The painter waits while a few
    // are queued, unless it is to stop.
    void WaitForRoom() {
        std::unique_lock lock(owner_.roomMutex_);
        while (owner_.repaintsWaiting_.load() >= kRepaintsQueued && !StopRequested())
            owner_.repaintTaken_.wait_for(lock, std::chrono::milliseconds(5));
    }
    static constexpr int kRepaintsQueued = 4;

    RenderThread& owner_;
    uint64_t id_;
    bool showSteps_;
    int32_t lastPercent_ = -1;
};

RenderThread::RenderThread(platform::Ui& ui, Renderer& renderer, platform::Bitmap24& shown,
                           RenderDisplay& display)
    : ui_(ui), renderer_(renderer), shown_(shown), display_(display),
      alive_(std::make_shared<RenderThread*>(this)) {
    // A change of the view draws the records of the last walk again when it can.
    renderer_.KeepWalk = true;
    // Sized once here: the render thread never looks at the shown picture.
    work_.SetSize(shown.Width(), shown.Height());
    handoff_.SetSize(shown.Width(), shown.Height());
    thread_ = std::thread([this] { Loop(); });
}

RenderThread::~RenderThread() { Shutdown(); }

void RenderThread::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    quitting_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // After the join: the render thread reads alive_ in Post until it ends. No handler can
    // run in between, for handlers run on this thread.
    alive_.reset();
}

uint64_t RenderThread::Request(RenderRequest request, Abandon abandon) {
    const uint64_t id = ++lastRequested_;
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(request);
        waitingId_ = id;
        if (abandon == Abandon::Running) abandonBelow_ = id;
    }
    wake_.notify_all();
    return id;
}

void RenderThread::Stop() { stopThrough_ = lastRequested_; }

void RenderThread::Post(platform::Handler handler) {
    // The handler runs only while the RenderThread exists: a Shutdown drops what is queued.
    ui_.Post([alive = std::weak_ptr<RenderThread*>(alive_), handler = std::move(handler)] {
        if (alive.lock()) handler();
    });
}

void RenderThread::Loop() {
    for (;;) {
        RenderRequest request;
        uint64_t id = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || waiting_.has_value(); });
            if (quit_) return;
            request = std::move(*waiting_);
            waiting_.reset();
            id = waitingId_;
        }

        RenderResult result;
        Observer observer(*this, id, request.ShowSteps);
        const bool ran = !observer.StopRequested();
        if (ran) {
            static const platform::Bitmap24 kNoTexture;
            const platform::Bitmap24& texture = request.Texture ? *request.Texture : kNoTexture;
            try {
                result = request.ShowSteps
                             ? renderer_.Render(request.Scene, texture, work_, observer)
                             : renderer_.RenderView(request.Scene, texture, work_, observer);
            } catch (const std::exception& e) {
                // Render turns its own faults into results; anything else (memory) is
                // reported the same way instead of ending the thread.
                result = RenderResult{};
                result.Error = RenderError::Fault;
                result.ErrorText = e.what();
            }
            if (result.Stopped)
                ++stopped_;
            else if (result.Finished)
                ++finished_;
        } else {
            result.Stopped = true;
        }

        // A render that a newer one abandoned leaves nothing worth showing; any other, a
        // stopped or failed one too, is shown as it was left.
        const bool superseded = id < abandonBelow_.load();
        const bool replace = ran && !superseded;
        if (replace) {
            std::lock_guard lock(handoffMutex_);
            handoff_ = work_;
        }
        Post([this, id, result, replace] {
            if (replace) {
                std::lock_guard lock(handoffMutex_);
                // Both have the shown picture's size: the copy reuses the storage.
                shown_ = handoff_;
            }
            lastEnded_ = std::max(lastEnded_, id);
            display_.Ended(id, result, replace);
        });
    }
}

}  // namespace app
