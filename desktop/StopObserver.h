#pragma once
// A render observer that ends the render when a job of the session's save thread is
// called off (Stop, or the program closing).
#include <atomic>

#include "core/render/RenderObserver.h"

namespace app {

class StopObserver final : public RenderObserver {
public:
    explicit StopObserver(const std::atomic<bool>& stop) : stop_(stop) {}
    // Asked on the render's second thread too: an atomic read only.
    bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stop_;
};

}  // namespace app
