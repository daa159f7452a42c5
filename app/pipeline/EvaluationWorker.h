#pragma once
// A second thread for the walk and the painter's mapping: started once, it waits for a task, runs it with its own
// block evaluator, and signals when it is done. A task that the thread has not yet picked
// up when the caller has finished the work itself is withdrawn instead of waited for, so a
// busy machine that leaves the thread unscheduled costs no waiting.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "graph3d/expression/Expression.h"

namespace app {

class EvaluationWorker {
public:
    using Task = void (*)(void* context, graph3d::BlockEvaluator& evaluator);

    EvaluationWorker();
    ~EvaluationWorker();
    EvaluationWorker(const EvaluationWorker&) = delete;
    EvaluationWorker& operator=(const EvaluationWorker&) = delete;

    // Offers task(context) to the thread. The task must share its work with the caller
    // safely (each piece taken once), since the caller does the same work meanwhile.
    void Offer(Task task, void* context);
    // Returns once the thread is no longer in the task: withdrawn if not yet begun, else
    // after it has finished.
    void Settle();
    // Offers task(context) to the thread, runs it on the calling thread too with an
    // evaluator of its own, and settles: the work is done when it returns.
    void Share(Task task, void* context);
    // Runs task(context) on the calling thread alone.
    void RunHere(Task task, void* context) { task(context, callerEvaluator_); }

private:
    enum class State { Idle, Offered, Running, Done };
    void Run();

    graph3d::BlockEvaluator evaluator_;
    graph3d::BlockEvaluator callerEvaluator_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Written under the mutex; read without it by Settle's short spin.
    std::atomic<State> state_{State::Idle};
    Task task_ = nullptr;
    void* context_ = nullptr;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts after everything it reads
};

}  // namespace app
