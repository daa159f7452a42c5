#pragma once
// The caller's thread of a RenderScheduler in the tests: handlers posted from any thread
// wait here until the test runs them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "core/scene/RenderScheduler.h"

namespace scenetest {

class PostQueue {
public:
    app::Poster Poster() {
        return [this](std::function<void()> handler) {
            {
                std::lock_guard lock(mutex_);
                handlers_.push_back(std::move(handler));
            }
            ready_.notify_all();
        };
    }
    // Runs the handlers waiting, and those they lead to, until done() holds; false when it
    // does not within the time.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> handler;
            {
                std::unique_lock lock(mutex_);
                if (!ready_.wait_until(lock, end, [&] { return !handlers_.empty(); })) return done();
                handler = std::move(handlers_.front());
                handlers_.pop_front();
            }
            handler();
        }
        return true;
    }
    // Runs what waits now, without waiting for more.
    void RunWaiting() {
        for (;;) {
            std::function<void()> handler;
            {
                std::lock_guard lock(mutex_);
                if (handlers_.empty()) return;
                handler = std::move(handlers_.front());
                handlers_.pop_front();
            }
            handler();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> handlers_;
};

}  // namespace scenetest
