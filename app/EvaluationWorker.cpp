#include "app/EvaluationWorker.h"

#include <algorithm>

namespace app {

void EvaluateShare(graph3d::BlockEvaluator& evaluator, const EvaluationShare& share) {
    constexpr std::size_t block = graph3d::BlockEvaluator::kMaxBlock;
    for (std::size_t i = share.First; i < share.Last; i += block) {
        const std::size_t count = std::min(block, share.Last - i);
        evaluator.Evaluate(share.Programs->X, *share.State, share.R + i, share.S + i, count,
                           share.X + i, share.ErrorX + i);
        evaluator.Evaluate(share.Programs->Y, *share.State, share.R + i, share.S + i, count,
                           share.Y + i, share.ErrorY + i);
        evaluator.Evaluate(share.Programs->Z, *share.State, share.R + i, share.S + i, count,
                           share.Z + i, share.ErrorZ + i);
    }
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

void EvaluationWorker::Begin(const EvaluationShare& share) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        share_ = share;
        pending_ = true;
    }
    changed_.notify_all();
}

void EvaluationWorker::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
}

void EvaluationWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_) return;
        const EvaluationShare share = share_;
        lock.unlock();
        EvaluateShare(evaluator_, share);
        lock.lock();
        pending_ = false;
        changed_.notify_all();
    }
}

}  // namespace app
