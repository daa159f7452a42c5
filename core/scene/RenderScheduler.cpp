#include "core/scene/RenderScheduler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "core/render/PictureOverlays.h"
#include "core/scene/PartUnion.h"
#include "platform/base/Error.h"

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

// The render's observer on the render thread: passes the steps of a Start on to the
// caller's thread and answers StopRequested from the scheduler's flags.
class RenderScheduler::Observer final : public RenderObserver {
public:
    Observer(RenderScheduler& owner, uint64_t id, bool showSteps)
        : owner_(owner), id_(id), showSteps_(showSteps) {}

    void ShowProgress(bool visible) override {
        if (!showSteps_) return;
        owner_.Post([&display = owner_.display_, visible] { display.ShowProgress(visible); });
    }
    void Progress(int32_t percent) override {
        if (!showSteps_) return;
        // The gauge shows whole percentages from 0 to 100: only a change is worth a handler.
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
    // A change of the view shows only its finished picture, so its pass need not hold every
    // hundred records whole for a repaint: it paints in shares on every core. A Start's
    // repaints show the picture as it grows.
    bool WatchesPicture() const override { return showSteps_; }
    bool StopRequested() override {
        return owner_.quitting_.load(std::memory_order_relaxed) ||
               id_ <= owner_.stopThrough_.load(std::memory_order_relaxed) ||
               id_ < owner_.abandonBelow_.load(std::memory_order_relaxed);
    }

private:
    // The caller shows the waiting repaints together (the union of their parts, at most
    // the whole picture). If it falls behind, the painter goes on only while a few dozen
    // repaints wait, so that a click on Exit or a key never waits behind more than that.
    void WaitForRoom() {
        std::unique_lock lock(owner_.repaintMutex_);
        while (owner_.repaintsWaiting_.size() >= kRepaintsQueued && !StopRequested())
            owner_.repaintTaken_.wait_for(lock, std::chrono::milliseconds(5));
    }
    static constexpr size_t kRepaintsQueued = 64;

    RenderScheduler& owner_;
    uint64_t id_;
    bool showSteps_;
    int32_t lastPercent_ = -1;
};

RenderScheduler::RenderScheduler(Poster post, Renderer& renderer, platform::Bitmap24& shown,
                                 Display& display)
    : post_(std::move(post)), renderer_(renderer), shown_(shown), display_(display) {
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

RenderScheduler::~RenderScheduler() { Shutdown(); }

void RenderScheduler::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    quitting_ = true;
    saveStop_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (saveThread_.joinable()) saveThread_.join();
    // After the joins: the threads read alive_ in Post until they end. No handler runs in
    // between, for handlers run on this thread.
    alive_.reset();
    viewWaiting_.reset();
    startRunning_ = false;
    saveBusy_ = false;
}

void RenderScheduler::Post(std::function<void()> handler) {
    // The handler runs only while the scheduler takes reports: Shutdown drops what waits.
    post_([alive = std::weak_ptr<int>(alive_), handler = std::move(handler)] {
        if (alive.lock()) handler();
    });
}

uint64_t RenderScheduler::Queue(Request request, bool abandonRunning) {
    const uint64_t id = ++lastRequested_;
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(request);
        waitingId_ = id;
        if (abandonRunning) abandonBelow_ = id;
    }
    wake_.notify_all();
    return id;
}

bool RenderScheduler::Start(Scene scene, std::shared_ptr<const platform::Bitmap24> texture) {
    if (startRunning_ || quitting_) return false;
    startRunning_ = true;
    // Start replaces whatever the view was drawing or about to draw.
    viewWaiting_.reset();
    viewInFlight_ = 0;
    sentStride_ = 1;
    startId_ = Queue(Request{std::move(scene), std::move(texture), true}, true);
    return true;
}

void RenderScheduler::View(Scene scene, std::shared_ptr<const platform::Bitmap24> texture,
                           ViewDetail detail) {
    if (quitting_) return;
    RequestView(std::move(scene), std::move(texture), detail);
}

bool RenderScheduler::ShowsPreview() const {
    if (viewWaiting_) return viewWaiting_->Detail == ViewDetail::Preview;
    return sentStride_ > 1;
}

void RenderScheduler::RequestView(Scene scene, std::shared_ptr<const platform::Bitmap24> texture,
                                  ViewDetail detail) {
    // A change of the view waits for the Start that runs (it would otherwise replace a
    // Start the render thread has not taken up yet) and for the change being drawn.
    if (viewInFlight_ != 0 || startRunning_) {
        viewWaiting_ = WaitingView{std::move(scene), std::move(texture), detail};
        return;
    }
    // The stride is chosen when the request is sent, from the pictures drawn until then.
    sentStride_ = detail == ViewDetail::Preview
                      ? ChoosePreviewStride(walkRecords_, drawnStride_, drawnMs_)
                      : 1;
    viewInFlight_ =
        Queue(Request{std::move(scene), std::move(texture), false, sentStride_}, false);
}

void RenderScheduler::NoteForPreviews(bool start, const RenderResult& result) {
    if (!result.Finished || result.Error != RenderError::None) return;
    if (result.Stride == 1) walkRecords_ = result.Records;
    // A Start's time is mostly its walk, which a change of the view that can be previewed
    // does not make.
    if (start) return;
    drawnStride_ = result.Stride;
    drawnMs_ = result.WalkMs + result.SortMs + result.PaintMs;
}

void RenderScheduler::Stop() {
    viewWaiting_.reset();
    stopThrough_ = lastRequested_;
}

void RenderScheduler::Save(SaveJob job, SaveEnded ended) {
    if (saveBusy_) throw platform::Error("A picture is still being saved; try again when it is done");
    // The thread of the last save has posted its end and is over.
    if (saveThread_.joinable()) saveThread_.join();
    saveBusy_ = true;
    saveStop_ = false;
    saveEnded_ = std::move(ended);
    saveThread_ = std::thread([this, job = std::move(job)] {
        std::string problem;
        try {
            problem = job(saveStop_);
        } catch (const std::bad_alloc&) {
            problem = "Out of memory";
        } catch (const std::exception& e) {
            problem = e.what();
        }
        // The last thing the thread does; the handler runs on the caller's thread.
        Post([this, problem] { FinishSave(problem); });
    });
}

void RenderScheduler::FinishSave(const std::string& problem) {
    if (saveThread_.joinable()) saveThread_.join();
    saveBusy_ = false;
    SaveEnded ended = std::move(saveEnded_);
    saveEnded_ = nullptr;
    if (ended) ended(problem);
}

void RenderScheduler::QueueRepaint(PictureRect part) {
    // The part's pixels are taken now: by the time the caller shows them the painter has
    // gone on. They go to the same place in repaintPixels_, whose other pixels are left.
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

void RenderScheduler::ShowRepaints() {
    {
        // Taken and copied under one lock, so that no later repaint changes repaintPixels_
        // in between: the shown picture becomes exactly the picture at the last repaint
        // taken. The union of the parts is copied once.
        std::lock_guard lock(repaintMutex_);
        repaintsShowing_.swap(repaintsWaiting_);
        CopyUnionOfParts(repaintPixels_, shown_, repaintsShowing_, unionScratch_);
    }
    repaintTaken_.notify_all();
    // Every repaint is reported, in order: the windows count them and take up their parts.
    display_.Repaint(repaintsShowing_);
    repaintsShowing_.clear();
}

void RenderScheduler::Loop() {
    for (;;) {
        Request request;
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
                if (request.ShowSteps)
                    result = renderer_.Render(request.Scene, texture, work_, observer);
                else if (request.Stride > 1)
                    result = renderer_.RenderPreview(request.Scene, texture, work_, observer,
                                                     request.Stride);
                else
                    result = renderer_.RenderView(request.Scene, texture, work_, observer);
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
            // What the scene asks to be drawn over its finished picture; a Start shows it as a
            // last repaint, a change of the view with its finished picture.
            if (result.Finished && result.Error == RenderError::None &&
                (request.Scene.Axes || request.Scene.ColourBar)) {
                try {
                    DrawPictureOverlays(work_, request.Scene, renderer_.Mesh().PatchList + 1,
                                        result.Records, result);
                } catch (const platform::Error&) {
                    // A view that cannot be set up drew no surface to measure.
                }
                observer.Repaint({0, 0, work_.Width(), work_.Height()});
            }
        } else {
            result.Stopped = true;
        }

        // A render that a newer one abandoned leaves nothing worth showing; any other, a
        // stopped or failed one too, is shown as it was left.
        const bool replace = ran && id >= abandonBelow_.load();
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
            Ended(id, result, replace);
        });
    }
}

void RenderScheduler::Ended(uint64_t id, const RenderResult& result, bool replaced) {
    const bool newest = id == lastRequested_;
    const bool start = id == startId_;
    if (!start && id != viewInFlight_) return;  // a change of the view that Start replaced
    if (start)
        startRunning_ = false;
    else
        viewInFlight_ = 0;
    NoteForPreviews(start, result);
    // The picture shown is the one this change left, exact or not.
    if (!start && replaced) sentStride_ = result.Stride;
    // The change of the view that waited goes first: the display may raise the error it
    // reports. A Start's error is reported even then; a change of the view's only when no
    // newer one replaces it.
    const bool next = viewWaiting_.has_value();
    if (next) {
        WaitingView view = std::move(*viewWaiting_);
        viewWaiting_.reset();
        RequestView(std::move(view.Scene), std::move(view.Texture), view.Detail);
    }
    display_.Ended(start, result, replaced, newest && (start || !next));
}

}  // namespace app
