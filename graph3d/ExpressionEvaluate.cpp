// The postfix evaluator, one point at a time: one pass over the program with a fixed stack.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graph3d/Expression.h"
#include "graph3d/ExpressionOps.h"
#include "platform/Error.h"

namespace graph3d {

namespace {

// Turns a fault text of the shared arithmetic into the evaluator's two ways of failing:
// a floating-point fault is raised, a language text goes into the error text.
[[noreturn]] void RaiseFloatFault(const char* text) {
    if (std::strcmp(text, platform::kOverflowText) == 0) platform::RaiseOverflow();
    if (std::strcmp(text, platform::kDivisionByZeroText) == 0) platform::RaiseDivisionByZero();
    platform::RaiseInvalidOperation();
}

double Fail(const char* text, ErrorText& error) {
    if (ops::IsFloatFault(text)) RaiseFloatFault(text);
    error.Set(text);
    return 0;
}

}  // namespace

int32_t Factorial(int32_t n) {
    // 32-bit two's-complement wrap-around, done in unsigned arithmetic where it is defined.
    // Once 32 factors of two have gathered the product stays 0, so the loop may stop there.
    uint32_t product = 1;
    for (int32_t k = n; k >= 2 && product != 0; --k) product *= static_cast<uint32_t>(k);
    return static_cast<int32_t>(product);
}

double IntPower(int32_t n, double x) {
    double result = 0;
    if (const char* fault = ops::IntPowerChecked(n, x, result)) RaiseFloatFault(fault);
    return result;
}

double EvaluateExpression(const PostfixProgram& program, const ViewState& state, ErrorText& error) {
    if (error.IsCompileError()) return 0;
    error.Clear();

    double stack[kProgramSize];
    std::size_t depth = 0;  // values on the stack; the top is stack[depth - 1]
    for (std::size_t i = 0; i < kProgramSize; ++i) {
        const PostfixItem& item = program.Items[i];
        const unsigned char symbol = item.Symbol;
        switch (symbol) {
        case '%':
            if (depth == 0) return Fail(kTextSurplusValues, error);
            if (depth > 1) error.Set(kTextSurplusValues);
            return stack[depth - 1];
        case '$': stack[depth++] = item.Value; continue;
        case 'R': stack[depth++] = state.ParamR.Value; continue;
        case 'S': stack[depth++] = state.ParamS.Value; continue;
        case 'X': stack[depth++] = state.VarX; continue;
        case 'Y': stack[depth++] = state.VarY; continue;
        case 'Z': stack[depth++] = state.VarZ; continue;
        case 'K': stack[depth++] = state.VarK; continue;
        case 'T': stack[depth++] = state.VarT; continue;
        case 'N': stack[depth++] = state.VarN; continue;
        case '+':
            if (depth < 2) return Fail(kTextSurplusValues, error);
            --depth;
            stack[depth - 1] += stack[depth];
            if (!std::isfinite(stack[depth - 1])) return Fail(ops::NonFiniteFault(stack[depth - 1]), error);
            continue;
        case '-':
            if (depth < 2) return Fail(kTextSurplusValues, error);
            --depth;
            stack[depth - 1] -= stack[depth];
            if (!std::isfinite(stack[depth - 1])) return Fail(ops::NonFiniteFault(stack[depth - 1]), error);
            continue;
        case '*':
            if (depth < 2) return Fail(kTextSurplusValues, error);
            --depth;
            stack[depth - 1] *= stack[depth];
            if (!std::isfinite(stack[depth - 1])) return Fail(ops::NonFiniteFault(stack[depth - 1]), error);
            continue;
        case '/':
        case '^': {
            if (depth < 2) return Fail(kTextSurplusValues, error);
            --depth;
            double result = 0;
            if (const char* fault = ops::ApplyBinary(symbol, stack[depth - 1], stack[depth], result)) {
                return Fail(fault, error);
            }
            stack[depth - 1] = result;
            continue;
        }
        case kCodeSin:
            if (depth < 1) return Fail(kTextSurplusValues, error);
            stack[depth - 1] = ops::Sine(stack[depth - 1]);
            continue;
        case kCodeCos:
            if (depth < 1) return Fail(kTextSurplusValues, error);
            stack[depth - 1] = ops::Cosine(stack[depth - 1]);
            continue;
        default: {
            // The other functions, the unary minus, and any byte that is no symbol of the
            // language (which ApplyUnary reports).
            if (depth < 1) return Fail(kTextSurplusValues, error);
            double result = 0;
            if (const char* fault = ops::ApplyUnary(symbol, stack[depth - 1], result)) {
                return Fail(fault, error);
            }
            stack[depth - 1] = result;
            continue;
        }
        }
    }
    // A program without an end marker in its 256 entries is not one the compiler makes.
    return Fail(kTextSurplusValues, error);
}

}  // namespace graph3d
