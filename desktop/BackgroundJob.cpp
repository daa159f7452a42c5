#include "desktop/BackgroundJob.h"

#include <exception>
#include <utility>

#include "platform/base/Error.h"

namespace app {

BackgroundJob::BackgroundJob(platform::Ui& ui) : ui_(ui) {}

BackgroundJob::~BackgroundJob() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // An end still waiting in the event loop finds nobody.
    alive_.reset();
}

void BackgroundJob::Start(Work work) {
    if (busy_) throw platform::Error("Still working on the last request; wait for it or press Stop");
    // The thread of the last job has posted its end and is over.
    if (thread_.joinable()) thread_.join();
    busy_ = true;
    stop_ = false;
    std::weak_ptr<int> alive = alive_;
    thread_ = std::thread([this, alive, work = std::move(work)] {
        platform::Handler ended;
        try {
            ended = work(stop_);
        } catch (...) {
            ended = [failure = std::current_exception()] { std::rethrow_exception(failure); };
        }
        // The last thing the thread does; the handler runs on the event loop's thread.
        ui_.Post([this, alive, ended = std::move(ended)] {
            if (alive.expired()) return;
            Finish(ended);
        });
    });
}

void BackgroundJob::Finish(const platform::Handler& ended) {
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    if (ended) ended();
}

}  // namespace app
