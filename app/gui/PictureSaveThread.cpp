#include "app/gui/PictureSaveThread.h"

#include <exception>
#include <new>
#include <utility>

#include "app/pipeline/ErrorDescription.h"
#include "app/pipeline/RenderPicture.h"
#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"

namespace app {

namespace {

// Ends the render when the save is called off.
class StopObserver final : public RenderObserver {
public:
    explicit StopObserver(const std::atomic<bool>& stop) : stop_(stop) {}
    // Asked on the render's second thread too: an atomic read only.
    bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stop_;
};

}  // namespace

std::string DrawPictureFile(const Scene& scene, const platform::Bitmap24& texture,
                            PictureSize size, const std::string& path,
                            const std::atomic<bool>& stop) {
    // As quorvane-render draws: at Antialias times the size, then each block averaged.
    StopObserver observer(stop);
    const RenderedPicture done = RenderPicture(scene, texture, {size.Size, size.Antialias}, observer);
    if (done.Result.Stopped || stop.load()) return {};
    const ErrorDescription error = DescribeError(done.Result);
    if (!error.Empty()) throw platform::Error(error.Lines());
    return platform::EncodePicture(done.Picture, path);
}

PictureSaveThread::PictureSaveThread(platform::Ui& ui) : ui_(ui) {}

PictureSaveThread::~PictureSaveThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // An end still waiting in the event loop finds nobody.
    alive_.reset();
}

void PictureSaveThread::Start(Scene scene, platform::Bitmap24 texture, PictureSize size,
                              std::string path, Ended ended) {
    if (busy_) throw platform::Error("A picture is still being saved; try again when it is done");
    // The thread of the last save has posted its end and is over.
    if (thread_.joinable()) thread_.join();
    busy_ = true;
    stop_ = false;
    ended_ = std::move(ended);
    std::weak_ptr<int> alive = alive_;
    thread_ = std::thread([this, alive, scene = std::move(scene), texture = std::move(texture),
                           size, path = std::move(path)] {
        std::string problem;
        try {
            const std::string bytes = DrawPictureFile(scene, texture, size, path, stop_);
            if (stop_.load()) return;  // called off: nothing is written or reported
            platform::WriteFileAtomically(path, bytes);
        } catch (const std::bad_alloc&) {
            problem = "Out of memory";
        } catch (const std::exception& e) {
            problem = e.what();
        }
        // The last thing the thread does; the handler runs on the event loop's thread.
        ui_.Post([this, alive, problem] {
            if (alive.expired()) return;
            Finish(problem);
        });
    });
}

void PictureSaveThread::Finish(const std::string& problem) {
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    Ended ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(problem);
}

}  // namespace app
