#include "app/gui/RenderThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "app/scene/PartUnion.h"

namespace app {

namespace {

// Copies part (inside both) from one picture into another of the same size.
void CopyPart(const platform::Bitmap24& from, platform::Bitmap24& to, PictureRect part) {
    const size_t rowBytes = static_cast<size_t>(part.Width) * 3;
    const size_t offset = static_cast<size_t>(part.Left) * 3;
    for (int32_t row = 0; row < part.Height; ++row)
        std::memcpy(to.ScanLine(part.Top + row) + offset, from.ScanLine(part.Top + row) + offset,
                    rowBytes);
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
        owner_.QueueRepaint(part);
    }
    // A view drawn for a drag, the wheel or a slider shows only its finished picture, so
    // its pass need not hold every hundred records whole for a repaint: it paints in shares
    // on every core. A Start's repaints show the picture as it grows.
    bool WatchesPicture() const override { return showSteps_; }
    bool StopRequested() override {
        return owner_.quitting_.load(std::memory_order_relaxed) ||
               id_ <= owner_.stopThrough_.load(std::memory_order_relaxed) ||
               id_ < owner_.abandonBelow_.load(std::memory_order_relaxed);
    }

private:
    // The event loop shows the waiting repaints together: it copies and converts the union
    // of their parts, at most the whole picture, well under a millisecond. If it falls
    // behind (another program has the processor), the painter goes on only while a few
    // dozen repaints wait, so that a click on Exit or a key never waits behind more than
    // that. The painter waits unless it is to stop.
    void WaitForRoom() {
        std::unique_lock lock(owner_.repaintMutex_);
        while (owner_.repaintsWaiting_.size() >= kRepaintsQueued && !StopRequested())
            owner_.repaintTaken_.wait_for(lock, std::chrono::milliseconds(5));
    }
    static constexpr size_t kRepaintsQueued = 64;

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
    repaintPixels_.SetSize(shown.Width(), shown.Height());
    repaintsWaiting_.reserve(kRepaintsReserved);
    repaintsShowing_.reserve(kRepaintsReserved);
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

void RenderThread::QueueRepaint(PictureRect part) {
    // The part's pixels are taken now: by the time the event loop shows them the painter
    // has gone on. They go to the same place in repaintPixels_, whose other pixels are left.
    const PictureRect inside = ClippedPart(part, work_.Width(), work_.Height());
    bool first = false;
    {
        std::lock_guard lock(repaintMutex_);
        if (inside.Width > 0) CopyPart(work_, repaintPixels_, inside);
        first = repaintsWaiting_.empty();
        repaintsWaiting_.push_back(part);
    }
    // One handler shows every repaint queued until it runs.
    if (first) Post([this] { ShowRepaints(); });
}

void RenderThread::ShowRepaints() {
    {
        // The parts are taken and copied under one lock, so that no later repaint changes
        // repaintPixels_ in between. Where two of them overlap, the later one's pixels are
        // in repaintPixels_: the shown picture becomes exactly the picture at the last
        // repaint taken, which is what the screen shows after these repaints in any case
        // (nothing is painted between them). The union of the parts is copied once.
        std::lock_guard lock(repaintMutex_);
        repaintsShowing_.swap(repaintsWaiting_);
        CopyUnionOfParts(repaintPixels_, shown_, repaintsShowing_, unionScratch_);
    }
    repaintTaken_.notify_all();
    // Every repaint is reported, in order: the windows count them and take up their parts.
    display_.Repaint(repaintsShowing_);
    repaintsShowing_.clear();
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
