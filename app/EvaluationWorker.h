#pragma once
// A second thread for the walk's evaluations: started once, it waits for a share of points,
// evaluates x, y and z there with its own block evaluator, and signals when it is done.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "app/Tessellation.h"
#include "graph3d/Expression.h"

namespace app {

// x, y and z of the compiled programs at the points first..last-1 of the position arrays.
struct EvaluationShare {
    const SurfacePrograms* Programs = nullptr;
    const graph3d::ViewState* State = nullptr;
    const double* R = nullptr;
    const double* S = nullptr;
    double* X = nullptr;
    double* Y = nullptr;
    double* Z = nullptr;
    const char** ErrorX = nullptr;
    const char** ErrorY = nullptr;
    const char** ErrorZ = nullptr;
    std::size_t First = 0;
    std::size_t Last = 0;
};

// Evaluates a share in blocks; nothing is thrown, failures land in the error arrays.
void EvaluateShare(graph3d::BlockEvaluator& evaluator, const EvaluationShare& share);

class EvaluationWorker {
public:
    EvaluationWorker();
    ~EvaluationWorker();
    EvaluationWorker(const EvaluationWorker&) = delete;
    EvaluationWorker& operator=(const EvaluationWorker&) = delete;

    // Hands a share to the thread; the arrays must stay untouched until Wait returns.
    void Begin(const EvaluationShare& share);
    void Wait();

private:
    void Run();

    graph3d::BlockEvaluator evaluator_;
    std::mutex mutex_;
    std::condition_variable changed_;
    EvaluationShare share_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts after everything it reads
};

}  // namespace app
