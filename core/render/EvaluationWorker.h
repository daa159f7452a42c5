#pragma once
// The threads beside the caller that the walk and the painter's mapping share their work
// with: started once, each waits for a task, runs it with its own block evaluator, and
// signals when it is done. A task that a thread has not yet picked up when the caller has
// finished the work is withdrawn instead of waited for, so a busy machine that leaves a
// thread unscheduled costs no waiting.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/expression/Expression.h"

namespace app {

class EvaluationWorker {
public:
    using Task = void (*)(void* context, graph3d::BlockEvaluator& evaluator);

    // threads counts the caller too: 1 runs everything on the caller; 0 (the default) takes
    // every core the machine has.
    explicit EvaluationWorker(int threads = 0);
    ~EvaluationWorker();
    EvaluationWorker(const EvaluationWorker&) = delete;
    EvaluationWorker& operator=(const EvaluationWorker&) = delete;

    // The threads that work on a shared task, the caller included.
    int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

    // Offers task(context) to every thread. The task must share its work with the caller
    // safely (each piece taken once), since the caller does the same work meanwhile.
    void Offer(Task task, void* context);
    // Returns once no thread is in the task any more: withdrawn where not yet begun, else
    // after it has finished.
    void Settle();
    // Offers task(context) to the threads, runs it on the calling thread too with an
    // evaluator of its own, and settles: the work is done when it returns.
    void Share(Task task, void* context);
    // Runs task(context) on the calling thread alone.
    void RunHere(Task task, void* context) { task(context, callerEvaluator_); }

private:
    enum class State { Idle, Offered, Running, Done };
    struct Helper {
        graph3d::BlockEvaluator Evaluator;
        // Written under the mutex; read without it by Settle's short spin.
        std::atomic<State> Status{State::Idle};
        std::thread Thread;
    };
    void Run(Helper& helper);

    graph3d::BlockEvaluator callerEvaluator_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Task task_ = nullptr;
    void* context_ = nullptr;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Helper>> helpers_;  // last: started after everything they read
};

}  // namespace app
