#pragma once
// The desktop program's renders on a thread of their own, so that the windows take input
// while a render runs.
//
// The render thread draws into a picture of its own. The windows hear of a render only
// through handlers posted to the event loop (Ui::Post): the gauge's percentages, the
// repaints, and the end with the whole picture. Each repaint's part is copied on the render
// thread at the moment of the repaint into a picture kept for the purpose; one handler then
// copies the parts of all repaints waiting into the shown picture and reports each repaint.
// The shown picture is thus written only by the event loop's thread and never while it is
// being painted on the screen. The render thread waits for the windows only while a few
// repaints are still waiting, so that input is never stuck behind a pile of them.
//
// The newest request wins: a request made while another waits replaces it, and one made
// with Abandon::Running also stops the render that is running. Stop ends the running
// render and drops the waiting one; the picture keeps what was drawn so far.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/pipeline/Render.h"
#include "app/pipeline/Scene.h"
#include "platform/base/Bitmap24.h"
#include "platform/ui/Ui.h"

namespace app {

struct RenderRequest {
    app::Scene Scene;
    // Shared, so that a texture loaded meanwhile does not change a render that runs.
    std::shared_ptr<const platform::Bitmap24> Texture;
    // Start shows the gauge and repaints after every hundredth record; a change of the view
    // shows only the finished picture.
    bool ShowSteps = false;
};

// What the windows are told; every call comes on the event loop's thread.
class RenderDisplay {
public:
    virtual ~RenderDisplay() = default;
    virtual void ShowProgress(bool visible) = 0;
    virtual void Progress(int32_t percent) = 0;
    // The repaints, in order, that brought these parts of the shown picture up to date.
    virtual void Repaint(const std::vector<PictureRect>& parts) = 0;
    // The render of request id has ended. pictureReplaced: the shown picture now holds the
    // whole picture the render left (false when a newer request superseded it, or when it
    // was stopped before it began).
    virtual void Ended(uint64_t id, const RenderResult& result, bool pictureReplaced) = 0;
};

class RenderThread {
public:
    // Renders with renderer (used by the render thread alone from now on) and keeps shown
    // up to date; shown must keep its size.
    RenderThread(platform::Ui& ui, Renderer& renderer, platform::Bitmap24& shown,
                 RenderDisplay& display);
    // Stops the running render and waits for the thread to end.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    enum class Abandon { Nothing, Running };
    // Queues a render and returns its id (ids rise). The request replaces one still waiting.
    uint64_t Request(RenderRequest request, Abandon abandon);
    // Stops the running render and drops the waiting one.
    void Stop();
    // Stops everything and ends the thread; nothing is reported afterwards.
    void Shutdown();

    // Event loop's thread: a request whose end has not been reported yet.
    bool Busy() const { return lastEnded_ < lastRequested_; }
    uint64_t LastRequested() const { return lastRequested_; }

    // Counted on the render thread: renders that ran to the end of the painter pass, and
    // renders that began and were stopped.
    int64_t RendersFinished() const { return finished_.load(); }
    int64_t RendersStopped() const { return stopped_.load(); }

private:
    class Observer;
    void Loop();
    void Post(platform::Handler handler);
    // Render thread: takes the part's pixels and queues the repaint.
    void QueueRepaint(PictureRect part);
    // Event loop's thread: shows every repaint waiting.
    void ShowRepaints();

    platform::Ui& ui_;
    Renderer& renderer_;
    platform::Bitmap24& shown_;
    RenderDisplay& display_;

    // Tells posted handlers whether the RenderThread still exists.
    std::shared_ptr<RenderThread*> alive_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<RenderRequest> waiting_;
    uint64_t waitingId_ = 0;
    bool quit_ = false;

    // Read by the running render's StopRequested.
    std::atomic<uint64_t> abandonBelow_{0};  // renders with a smaller id stop
    std::atomic<uint64_t> stopThrough_{0};   // renders up to this id stop
    std::atomic<bool> quitting_{false};
    std::atomic<int64_t> finished_{0};
    std::atomic<int64_t> stopped_{0};

    // Repaints made and not yet shown (under repaintMutex_): their parts in order, and
    // their pixels, each part's at its place as it was at its repaint. The painter waits
    // for room on repaintTaken_. Reserved once: no allocation per repaint.
    static constexpr size_t kRepaintsReserved = 128;
    std::mutex repaintMutex_;
    std::condition_variable repaintTaken_;
    std::vector<PictureRect> repaintsWaiting_;
    platform::Bitmap24 repaintPixels_;
    // Event loop's thread: the repaints being shown, swapped with repaintsWaiting_.
    std::vector<PictureRect> repaintsShowing_;
    std::vector<PictureRect> unionScratch_;

    // Render thread's: the picture it draws into.
    platform::Bitmap24 work_;
    // The last whole picture handed to the event loop's thread.
    std::mutex handoffMutex_;
    platform::Bitmap24 handoff_;

    // Event loop's thread.
    uint64_t lastRequested_ = 0;
    uint64_t lastEnded_ = 0;

    std::thread thread_;
};

}  // namespace app
