#include "app/pipeline/EvaluationWorker.h"

namespace app {

namespace {

// Tells the processor that this is a busy wait, sparing the other hardware thread.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

EvaluationWorker::EvaluationWorker() : thread_([this] { Run(); }) {}

EvaluationWorker::~EvaluationWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void EvaluationWorker::Offer(Task task, void* context) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = task;
        context_ = context;
        state_ = State::Offered;
    }
    changed_.notify_all();
}

void EvaluationWorker::Share(Task task, void* context) {
    Offer(task, context);
    task(context, callerEvaluator_);
    Settle();
}

void EvaluationWorker::Settle() {
    // The thread has at most the block in hand left to do, a few microseconds: a short busy
    // wait catches it without sleeping or yielding, either of which can cost a whole time
    // slice on a busy machine.
    for (int spin = 0; spin < 100000; ++spin) {
        const State state = state_.load(std::memory_order_acquire);
        if (state != State::Running) break;
        CpuRelax();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Offered) {
        state_ = State::Idle;  // never picked up: withdrawn
        return;
    }
    changed_.wait(lock, [this] { return state_ != State::Running; });
    state_ = State::Idle;
}

void EvaluationWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return state_ == State::Offered || stopping_; });
        if (stopping_) return;
        state_ = State::Running;
        const Task task = task_;
        void* const context = context_;
        lock.unlock();
        task(context, evaluator_);
        lock.lock();
        state_ = State::Done;
        changed_.notify_all();
    }
}

}  // namespace app
