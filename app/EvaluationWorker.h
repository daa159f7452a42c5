#pragma once
// A second thread for the walk: started once, it waits for a task, runs it with its own
// block evaluator, and signals when it is done. A task that the thread has not yet picked
// up when the caller has finished the work itself is withdrawn instead of waited for, so a
// busy machine that leaves the thread unscheduled costs no waiting.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "graph3d/Expression.h"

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

private:
    enum class State { Idle, Offered, Running, Done };
    void Run();

    graph3d::BlockEvaluator evaluator_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Written under the mutex; read without it by Settle's short spin.
    std::atomic<State> state_{State::Idle};
    Task task_ = nullptr;
    void* context_ = nullptr;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts after everything it reads
};

// The program's one second thread, started on first use.
EvaluationWorker& SharedWorker();

}  // namespace app
