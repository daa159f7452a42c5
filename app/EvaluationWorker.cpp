#include "app/EvaluationWorker.h"

namespace app {

EvaluationWorker& SharedWorker() {
    static EvaluationWorker worker;
    return worker;
}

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

void EvaluationWorker::Settle() {
    // The thread has at most the block in hand left to do: a short spin catches it without
    // going to sleep, which on a busy machine can cost far more than the block itself.
    for (int spin = 0; spin < 4096; ++spin) {
        const State state = state_.load(std::memory_order_acquire);
        if (state == State::Offered || state == State::Done) break;
        if (state == State::Idle) return;
        std::this_thread::yield();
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
