#pragma once
// A solid's export or crossing search called off from another thread (the desktop's Stop):
// the work reads a flag between its steps and ends with SolidStopped, writing nothing.
#include <atomic>

#include "platform/base/Error.h"

namespace app::solid {

class SolidStopped : public platform::Error {
public:
    SolidStopped() : platform::Error("Stopped: nothing was written") {}
};

// Raises SolidStopped once stop (when given) is true.
inline void StopPoint(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw SolidStopped();
}

}  // namespace app::solid
