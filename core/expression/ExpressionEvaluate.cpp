// The postfix evaluator, one point at a time: one pass over the program with a fixed stack.
#include <cstddef>
#include <cstdint>

#include "core/expression/ExpressionOps.h"
#include "platform/base/Error.h"

namespace graph3d {

namespace {

// Turns a fault of the shared arithmetic into the evaluator's two ways of failing:
// a floating-point fault is raised, a language error goes into the error text.
[[noreturn]] void RaiseFloatFault(ExprError fault) {
    if (fault == kFloatOverflow) platform::RaiseOverflow();
    if (fault == kFloatDivisionByZero) platform::RaiseDivisionByZero();
    platform::RaiseInvalidOperation();
}

double Fail(ExprError text, ErrorText& error) {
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

double EvaluateExpression(const PostfixProgram& program, const Variables& vars, ErrorText& error) {
    if (error.IsCompileError()) return 0;
    error.Clear();

    // The top value lives in a register; below[1 .. depth-1] hold the values under it
    // (below[0] takes the meaningless push of the empty stack's top), so a push or an
    // operation touches memory once.
    double below[kProgramSize + 1];
    double top = 0;
    std::size_t depth = 0;  // values on the stack, the top included
    auto push = [&](double v) {
        below[depth] = top;
        top = v;
        ++depth;
    };
    const PostfixItem* next = program.Items.data();
    const PostfixItem* const end = next + kProgramSize;
    while (next != end) {
        const PostfixItem& item = *next++;
        const unsigned char symbol = item.Symbol;
        switch (symbol) {
        case '%':
            if (depth == 0) return Fail(kSurplusValues, error);
            if (depth > 1) error.Set(kSurplusValues);
            return top;
        case '$': push(item.Value); continue;
        case 'R': push(vars.R); continue;
        case 'S': push(vars.S); continue;
        case 'X': push(vars.X); continue;
        case 'Y': push(vars.Y); continue;
        case 'Z': push(vars.Z); continue;
        case 'K': push(vars.K); continue;
        case 'T': push(vars.T); continue;
        case 'N': push(vars.N); continue;
        case '+':
            if (depth < 2) return Fail(kSurplusValues, error);
            top = below[--depth] + top;
            if (!std::isfinite(top)) return Fail(ops::NonFiniteFault(top), error);
            continue;
        case '-':
            if (depth < 2) return Fail(kSurplusValues, error);
            top = below[--depth] - top;
            if (!std::isfinite(top)) return Fail(ops::NonFiniteFault(top), error);
            continue;
        case '*':
            if (depth < 2) return Fail(kSurplusValues, error);
            top = below[--depth] * top;
            if (!std::isfinite(top)) return Fail(ops::NonFiniteFault(top), error);
            continue;
        case '/':
        case '^': {
            if (depth < 2) return Fail(kSurplusValues, error);
            double result = 0;
            if (ExprError fault = ops::ApplyBinary(symbol, below[--depth], top, result)) {
                return Fail(fault, error);
            }
            top = result;
            continue;
        }
        case kCodeSin:
            if (depth < 1) return Fail(kSurplusValues, error);
            top = ops::Sine(top);
            continue;
        case kCodeCos:
            if (depth < 1) return Fail(kSurplusValues, error);
            top = ops::Cosine(top);
            continue;
        case kCodeUnaryMinus:
            if (depth < 1) return Fail(kSurplusValues, error);
            top = -top;
            continue;
        default: {
            // The other functions, and any byte that is no symbol of the language (which
            // ApplyUnary reports).
            if (depth < 1) return Fail(kSurplusValues, error);
            double result = 0;
            if (ExprError fault = ops::ApplyUnary(symbol, top, result)) return Fail(fault, error);
            top = result;
            continue;
        }
        }
    }
    // A program without an end marker in its 256 entries is not one the compiler makes.
    return Fail(kSurplusValues, error);
}

}  // namespace graph3d
