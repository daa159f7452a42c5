// Fuzz target for the expression language: any text must either be rejected with one of the
// language's texts or compile; a compiled program must then evaluate to the same value and
// the same error one point at a time and in a block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/expression/Expression.h"
#include "platform/base/Error.h"

namespace {

// Parameter points that reach the guarded functions' edges: zero, negatives, half pi
// (tangent), beyond one (arcsin, arccos), factorial arguments and very large and small values.
constexpr double kR[] = {0.0, 1.0, -1.0, -3.14, 1.5707963267948966, 2.5, 170.0, 1e10, -1e-300, 4.0};
constexpr double kS[] = {0.0, -1.0, 2.0, 3.14, 0.5, -2.5, 171.0, -1e10, 1e300, -0.0};
constexpr std::size_t kPoints = sizeof(kR) / sizeof(kR[0]);
static_assert(sizeof(kS) == sizeof(kR));

[[noreturn]] void Fail(const char* what, std::size_t point) {
    std::fprintf(stderr, "block and single evaluation disagree at point %zu: %s\n", point, what);
    std::abort();
}

bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

// Bitwise comparison: the block evaluator promises exactly the single result, sign of zero
// included.
bool SameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    graph3d::PostfixProgram program;
    graph3d::ErrorText error;
    try {
        graph3d::CompileExpression(text, program, error);
    } catch (const platform::FloatError&) {
        return 0;  // a number beyond the range of a 64-bit float
    }
    if (!error.Empty()) {
        // The evaluator passes a compile error through, so compile must give only those.
        if (!error.IsCompileError()) {
            std::fprintf(stderr, "compile gave a text that is not a compile error: %s\n", error.CStr());
            std::abort();
        }
        return 0;
    }

    graph3d::Variables state;
    state.X = 2.0;
    state.Y = -3.0;
    state.Z = 0.25;
    state.K = 5.0;
    state.T = -0.5;
    state.N = 7.0;

    // One-at-a-time results: a value with an optional language text, or a floating-point fault.
    double singleValue[kPoints];
    const char* singleError[kPoints];
    std::string faultText[kPoints];
    for (std::size_t i = 0; i < kPoints; ++i) {
        state.R = kR[i];
        state.S = kS[i];
        graph3d::ErrorText pointError;
        singleValue[i] = 0;
        singleError[i] = nullptr;
        try {
            singleValue[i] = graph3d::EvaluateExpression(program, state, pointError);
            if (!pointError.Empty()) singleError[i] = pointError.CStr();
        } catch (const platform::FloatError& e) {
            faultText[i] = e.what();
            singleError[i] = faultText[i].c_str();
        }
    }

    static graph3d::BlockEvaluator block;
    double values[kPoints];
    graph3d::ExprError errors[kPoints];
    block.Evaluate(program, state, kR, kS, kPoints, values, errors);

    for (std::size_t i = 0; i < kPoints; ++i) {
        const char* blockError = errors[i] == graph3d::kNoError ? nullptr : graph3d::ErrorTextOf(errors[i]);
        if (!SameText(blockError, singleError[i])) Fail("error texts", i);
        const bool faulted = !faultText[i].empty();
        if (!faulted && !SameValue(values[i], singleValue[i])) Fail("values", i);
    }
    return 0;
}
