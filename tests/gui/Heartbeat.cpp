/*
 * A 5 ms precise timer calls Tick, which takes the wall-clock gap since the last tick and the
 * thread's processor time over it. While armed, it keeps the longest gap and the longest busy gap.
 * The readers also count the gap still open since the last tick.
 */
#include "gui/Heartbeat.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int kTickMs = 5;

}  // namespace

Heartbeat::Heartbeat() {
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
}

qint64 Heartbeat::ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Truncates to whole milliseconds.
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Heartbeat::Arm() {
    lastTick_ = clock_.elapsed();
    lastCpu_ = ThreadCpuMs();
    longest_ = 0;
    longestBusy_ = 0;
    armed_ = true;
}

void Heartbeat::Tick() {
    const qint64 now = clock_.elapsed();
    const qint64 cpu = ThreadCpuMs();
    if (armed_) {
        const qint64 gap = now - lastTick_;
        longest_ = std::max(longest_, gap);
        // A gap is busy when the thread ran for at least half of it: 20 ms with 10 ms of processor
        // time counts, with 9 ms it does not.
        if (2 * (cpu - lastCpu_) >= gap) longestBusy_ = std::max(longestBusy_, gap);
    }
    lastTick_ = now;
    lastCpu_ = cpu;
}

qint64 Heartbeat::LongestGapMs() const {
    if (!armed_) return longest_;
    return std::max(longest_, clock_.elapsed() - lastTick_);
}

qint64 Heartbeat::LongestBusyGapMs() const {
    if (!armed_) return longestBusy_;
    const qint64 open = clock_.elapsed() - lastTick_;
    return 2 * (ThreadCpuMs() - lastCpu_) >= open ? std::max(longestBusy_, open) : longestBusy_;
}
