// The expression evaluator's inner loop: the x program of the default surface,
// sin(r)*(4+2*cos(s)), over the parameter points of the default grid (462 by 305 points,
// r and s from -3.14 on by 6.28/460 and 6.28/303), evaluated one point at a time, in blocks
// of 64, by muparser, and as plain compiled C++. ns_per_eval is the time of one evaluation.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/expression/Expression.h"

namespace {

// On a shared machine the fastest repetition is the one least disturbed by other work;
// run with --benchmark_repetitions and compare the min aggregates.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

constexpr const char* kExpression = "sin(r)*(4+2*cos(s))";
constexpr int kColumns = 462;
constexpr int kRows = 305;

struct Grid {
    std::vector<double> r;
    std::vector<double> s;
    Grid() {
        const double stepR = 6.28 / 460;
        const double stepS = 6.28 / 303;
        for (int i = 0; i < kColumns; ++i) {
            for (int j = 0; j < kRows; ++j) {
                r.push_back(-3.14 + i * stepR);
                s.push_back(-3.14 + j * stepS);
            }
        }
    }
    std::size_t Size() const { return r.size(); }
};

const Grid& DefaultGrid() {
    static const Grid grid;
    return grid;
}

graph3d::PostfixProgram CompileOrDie(benchmark::State& state) {
    graph3d::PostfixProgram program;
    graph3d::ErrorText error;
    graph3d::CompileExpression(kExpression, program, error);
    if (!error.Empty()) state.SkipWithError(error.CStr());
    return program;
}

// Items per second, and its inverse scaled to nanoseconds per evaluation.
void Report(benchmark::State& state, std::size_t points) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points));
    state.counters["ns_per_eval"] = benchmark::Counter(
        static_cast<double>(points) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EvaluateOneAtATime(benchmark::State& state) {
    const Grid& grid = DefaultGrid();
    const graph3d::PostfixProgram program = CompileOrDie(state);
    graph3d::Variables view;
    graph3d::ErrorText error;
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < grid.Size(); ++i) {
            view.R = grid.r[i];
            view.S = grid.s[i];
            sum += graph3d::EvaluateExpression(program, view, error);
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, grid.Size());
}
BENCHMARK(BM_EvaluateOneAtATime)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_BlockEvaluator(benchmark::State& state) {
    const Grid& grid = DefaultGrid();
    const graph3d::PostfixProgram program = CompileOrDie(state);
    graph3d::Variables view;
    graph3d::BlockEvaluator block;
    constexpr std::size_t kBlock = graph3d::BlockEvaluator::kMaxBlock;
    double values[kBlock];
    graph3d::ExprError errors[kBlock];
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t first = 0; first < grid.Size(); first += kBlock) {
            const std::size_t count = std::min(kBlock, grid.Size() - first);
            block.Evaluate(program, view, grid.r.data() + first, grid.s.data() + first, count, values, errors);
            for (std::size_t i = 0; i < count; ++i) sum += values[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, grid.Size());
}
BENCHMARK(BM_BlockEvaluator)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Muparser(benchmark::State& state) {
    const Grid& grid = DefaultGrid();
    double r = 0;
    double s = 0;
    mu::Parser parser;
    parser.DefineVar("r", &r);
    parser.DefineVar("s", &s);
    parser.SetExpr(kExpression);
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < grid.Size(); ++i) {
            r = grid.r[i];
            s = grid.s[i];
            sum += parser.Eval();
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, grid.Size());
}
BENCHMARK(BM_Muparser)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_CompiledCpp(benchmark::State& state) {
    const Grid& grid = DefaultGrid();
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < grid.Size(); ++i) {
            const double r = grid.r[i];
            const double s = grid.s[i];
            sum += std::sin(r) * (4 + 2 * std::cos(s));
        }
        benchmark::DoNotOptimize(sum);
    }
    Report(state, grid.Size());
}
BENCHMARK(BM_CompiledCpp)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
