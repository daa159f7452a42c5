#pragma once
// One piece of long work at a time on a thread of its own (the export dialog's preview and
// export), so the windows take input meanwhile; it can be stopped, and its end is handed to
// the event loop's thread.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/Ui.h"

namespace app {

class BackgroundJob {
public:
    explicit BackgroundJob(platform::Ui& ui);
    // Stops a job that runs and waits for its thread; its end is not reported.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // The work, run on the job's thread: it reads stop now and then and returns what is to
    // be done with its outcome on the event loop's thread. An exception that escapes it is
    // raised there instead, for the Ui to show.
    using Work = std::function<platform::Handler(const std::atomic<bool>& stop)>;

    // Starts work; returns at once. Raises platform::Error while another job runs.
    void Start(Work work);
    // Asks the running job to stop; it ends at its next look at the flag.
    void Stop() { stop_ = true; }
    // Event loop's thread: a job has started and its end has not been handled yet.
    bool Busy() const { return busy_; }

private:
    void Finish(const platform::Handler& ended);

    platform::Ui& ui_;
    // Tells the posted end whether this object still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::atomic<bool> stop_{false};
    bool busy_ = false;  // event loop's thread
    std::thread thread_;
};

}  // namespace app
