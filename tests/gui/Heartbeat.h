#pragma once
// How long the event loop's thread went without running its events: a timer that ticks
// every few milliseconds and keeps the longest gap between two ticks while it is armed.
// A handler that blocks the thread (a render or a file read on it) shows as a long gap.
//
// On a machine with more runnable threads than cores the thread may also be left waiting
// for a core; each gap therefore also records the thread's own processor time over it, so
// that a gap spent working can be told from one spent descheduled.
#include <QElapsedTimer>
#include <QTimer>

class Heartbeat {
public:
    Heartbeat();
    // Starts measuring afresh: the longest gaps are forgotten.
    void Arm();
    // Stops counting, so that the test's own work (a reference render) is not measured.
    void Disarm() { armed_ = false; }
    // The longest gap in milliseconds since Arm, counting the one still open.
    qint64 LongestGapMs() const;
    // The longest gap over which the thread ran on a core for at least half the time: work
    // done on the event loop's thread rather than time waiting for a core.
    qint64 LongestBusyGapMs() const;

private:
    void Tick();
    static qint64 ThreadCpuMs();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longest_ = 0;
    qint64 longestBusy_ = 0;
    bool armed_ = false;
};
