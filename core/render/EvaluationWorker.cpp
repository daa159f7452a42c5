#include "core/render/EvaluationWorker.h"

#include <algorithm>

#include "core/scene/SceneLimits.h"

namespace app {

namespace {

// Tells the processor that this is a busy wait, sparing the other hardware thread.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a thread watches for the next task before it sleeps: some 20,000 pauses, about
// a millisecond, longer than a walk's planning between two chunks.
constexpr int kWatchSpins = 20000;

// More threads than this would only wait for blocks of work.
constexpr int kMostThreads = kMaxRenderThreads;

int ThreadsFor(int asked) {
    if (asked <= 0) asked = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(asked, 1, kMostThreads);
}

}  // namespace

EvaluationWorker::EvaluationWorker(int threads) {
    const int helpers = ThreadsFor(threads) - 1;
    helpers_.reserve(static_cast<size_t>(helpers));
    for (int i = 0; i < helpers; ++i) {
        helpers_.push_back(std::make_unique<Helper>());
        Helper& helper = *helpers_.back();
        helper.Thread = std::thread([this, &helper] { Run(helper); });
    }
}

EvaluationWorker::~EvaluationWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& helper : helpers_) helper->Thread.join();
}

void EvaluationWorker::Offer(Task task, void* context) {
    if (helpers_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = task;
        context_ = context;
        for (auto& helper : helpers_) helper->Status = State::Offered;
    }
    changed_.notify_all();
}

void EvaluationWorker::Share(Task task, void* context) {
    Offer(task, context);
    task(context, callerEvaluator_);
    Settle();
}

void EvaluationWorker::Settle() {
    for (auto& helper : helpers_) {
        // A thread has at most the block in hand left to do, a few microseconds: a short
        // busy wait catches it without sleeping or yielding, either of which can cost a
        // whole time slice on a busy machine.
        for (int spin = 0; spin < 100000; ++spin) {
            if (helper->Status.load(std::memory_order_acquire) != State::Running) break;
            CpuRelax();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (helper->Status == State::Offered) {
            helper->Status = State::Idle;  // never picked up: withdrawn
            continue;
        }
        changed_.wait(lock, [&] { return helper->Status != State::Running; });
        helper->Status = State::Idle;
    }
}

void EvaluationWorker::Run(Helper& helper) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (helper.Status != State::Offered && !stopping_) {
            // A walk offers a task every few milliseconds, with a short pause between to
            // plan the next one. A thread asleep on the condition takes long to wake on
            // some machines (a virtual processor halted until the host delivers the
            // wake-up), long enough to miss a good part of the task: it watches for the
            // next offer a little while first.
            lock.unlock();
            for (int spin = 0; spin < kWatchSpins; ++spin) {
                if (helper.Status.load(std::memory_order_acquire) == State::Offered) break;
                CpuRelax();
            }
            lock.lock();
        }
        changed_.wait(lock, [&] { return helper.Status == State::Offered || stopping_; });
        if (stopping_) return;
        helper.Status = State::Running;
        const Task task = task_;
        void* const context = context_;
        lock.unlock();
        task(context, helper.Evaluator);
        lock.lock();
        helper.Status = State::Done;
        changed_.notify_all();
    }
}

}  // namespace app
