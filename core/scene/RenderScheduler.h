#pragma once
// The renders of a session off the caller's thread, with no toolkit: Start with its gauge
// and repaints, the changes of the view while the user drags (the newest request wins),
// pictures saved at other sizes, Stop, and an orderly shutdown.
//
// Everything the caller hears comes through the Poster it gives: a function that runs a
// handler later on the caller's own thread (the event loop's, in the desktop; a queue the
// test runs, in the tests). Every public function is called on that thread too.
//
// The render thread draws into a picture of its own. Each repaint's part is copied on the
// render thread at the moment of the repaint into a picture kept for the purpose; one
// handler then copies the parts of all repaints waiting into the shown picture and reports
// each repaint. The shown picture is thus written only on the caller's thread. The render
// thread waits for the caller only while a few dozen repaints are still waiting, so that
// input is never stuck behind a pile of them.
//
// Start replaces whatever the view was drawing or about to draw and stops the render that
// runs. A change of the view waits for the Start that runs and for the change being drawn;
// the newest change waiting replaces any older one, so that a drag shows picture after
// picture instead of abandoning each before it is done. Stop ends the running render and
// drops the waiting one; the picture keeps what was drawn so far.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "platform/base/Bitmap24.h"

namespace app {

// How a change of the view is drawn: the exact picture, or, while the pointer is down in a
// drag, a lighter one (Renderer::RenderPreview) when the last walk is large enough to need
// it, with the stride chosen from its size and from the time of the last pictures.
enum class ViewDetail { Exact, Preview };

// Runs a handler later on the caller's thread; safe to call from any thread.
using Poster = std::function<void(std::function<void()>)>;

class RenderScheduler {
public:
    // What the caller is told, on its own thread.
    class Display {
    public:
        virtual ~Display() = default;
        virtual void ShowProgress(bool visible) = 0;
        virtual void Progress(int32_t percent) = 0;
        // The repaints, in order, that brought these parts of the shown picture up to date.
        virtual void Repaint(const std::vector<PictureRect>& parts) = 0;
        // A Start (start) or a change of the view has ended. pictureReplaced: the shown
        // picture now holds the whole picture the render left. report: the render's error,
        // if any, is the one to show (no newer request is waiting to replace it).
        virtual void Ended(bool start, const RenderResult& result, bool pictureReplaced,
                           bool report) = 0;
    };

    // A picture saved at a size of its own: draws and writes, returning "" when done or
    // the problem; ends early, writing nothing, when stop becomes true. An exception it
    // raises is the problem too.
    using SaveJob = std::function<std::string(const std::atomic<bool>& stop)>;
    // On the caller's thread: problem is empty when the save was done.
    using SaveEnded = std::function<void(const std::string& problem)>;

    // Renders with renderer (used by the render thread alone from now on) and keeps shown
    // up to date; shown must keep its size.
    RenderScheduler(Poster post, Renderer& renderer, platform::Bitmap24& shown, Display& display);
    // Shutdown.
    ~RenderScheduler();
    RenderScheduler(const RenderScheduler&) = delete;
    RenderScheduler& operator=(const RenderScheduler&) = delete;

    // Starts drawing scene with the gauge and the repaints. False (nothing done) while a
    // Start runs: a second click before the end does nothing.
    bool Start(Scene scene, std::shared_ptr<const platform::Bitmap24> texture);
    // Draws scene as a change of the view: only the finished picture is shown.
    void View(Scene scene, std::shared_ptr<const platform::Bitmap24> texture,
              ViewDetail detail = ViewDetail::Exact);
    // Whether the last change of the view requested was asked for as a preview and is drawn,
    // or is to be drawn, lighter than exact: the end of a drag then asks for the exact one.
    bool ShowsPreview() const;
    // Ends the running render and drops the waiting change of the view.
    void Stop();
    // Runs job on a thread of its own; raises platform::Error while another save runs.
    void Save(SaveJob job, SaveEnded ended);
    // Stops everything, waits for the threads and drops what is still to be reported:
    // nothing is reported afterwards.
    void Shutdown();

    bool StartRunning() const { return startRunning_; }
    // A render requested here has not ended yet.
    bool Busy() const { return lastEnded_ < lastRequested_; }
    bool SaveBusy() const { return saveBusy_; }
    // How many renders have been requested (Start and changes of the view sent to the
    // render thread; a change that waited and was replaced is not counted).
    uint64_t LastRequested() const { return lastRequested_; }

    // Counted on the render thread: renders that ran to the end of the painter pass, and
    // renders that began and were stopped.
    int64_t RendersFinished() const { return finished_.load(); }
    int64_t RendersStopped() const { return stopped_.load(); }

private:
    struct Request {
        app::Scene Scene;
        std::shared_ptr<const platform::Bitmap24> Texture;
        bool ShowSteps = false;
        int32_t Stride = 1;  // above 1: a preview at this stride
    };
    class Observer;
    uint64_t Queue(Request request, bool abandonRunning);
    void RequestView(Scene scene, std::shared_ptr<const platform::Bitmap24> texture,
                     ViewDetail detail);
    // Notes a finished render's size and time for the choice of the next preview's stride.
    void NoteForPreviews(bool start, const RenderResult& result);
    void Loop();
    void Post(std::function<void()> handler);
    // Render thread: takes the part's pixels and queues the repaint.
    void QueueRepaint(PictureRect part);
    // Caller's thread: shows every repaint waiting; the end of render id.
    void ShowRepaints();
    void Ended(uint64_t id, const RenderResult& result, bool replaced);
    void FinishSave(const std::string& problem);

    Poster post_;
    Renderer& renderer_;
    platform::Bitmap24& shown_;
    Display& display_;

    // Tells posted handlers whether the scheduler still takes reports.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> waiting_;
    uint64_t waitingId_ = 0;
    bool quit_ = false;

    // Read by the running render's StopRequested.
    std::atomic<uint64_t> abandonBelow_{0};  // renders with a smaller id stop
    std::atomic<uint64_t> stopThrough_{0};   // renders up to this id stop
    std::atomic<bool> quitting_{false};
    std::atomic<int64_t> finished_{0};
    std::atomic<int64_t> stopped_{0};

    // Repaints made and not yet shown (under repaintMutex_): their parts in order, and
    // their pixels, each part's at its place as it was at its repaint. Reserved once: no
    // allocation per repaint.
    static constexpr size_t kRepaintsReserved = 128;
    std::mutex repaintMutex_;
    std::condition_variable repaintTaken_;
    std::vector<PictureRect> repaintsWaiting_;
    platform::Bitmap24 repaintPixels_;
    std::vector<PictureRect> repaintsShowing_;
    std::vector<PictureRect> unionScratch_;

    // Render thread's: the picture it draws into; the last whole picture handed over.
    platform::Bitmap24 work_;
    std::mutex handoffMutex_;
    platform::Bitmap24 handoff_;

    // Caller's thread.
    uint64_t lastRequested_ = 0;
    uint64_t lastEnded_ = 0;
    uint64_t startId_ = 0;       // the last Start's request
    bool startRunning_ = false;
    uint64_t viewInFlight_ = 0;  // the change of view being drawn, or 0
    struct WaitingView {
        app::Scene Scene;
        std::shared_ptr<const platform::Bitmap24> Texture;
        ViewDetail Detail = ViewDetail::Exact;
    };
    // For the previews: the records of the last walk drawn exactly, the stride and time of
    // the last change of the view drawn, and the stride the last one sent was asked at.
    int32_t walkRecords_ = 0;
    int32_t drawnStride_ = 0;
    double drawnMs_ = 0;
    int32_t sentStride_ = 1;
    std::optional<WaitingView> viewWaiting_;
    bool saveBusy_ = false;
    SaveEnded saveEnded_;
    std::atomic<bool> saveStop_{false};

    std::thread saveThread_;
    std::thread thread_;
};

}  // namespace app
