// Block evaluation: one program over up to kMaxBlock parameter points, item by item, so that
// the dispatch of an item is paid once per block. Each stack level is a row of the block's
// lanes. A point whose evaluation has failed keeps its first fault; its lane goes on being
// computed by the cheap operations (with 0 in place of a failed result, so every value stays
// finite) and is skipped by the costly ones.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "graph3d/expression/ExpressionOps.h"

namespace graph3d {

namespace {

constexpr std::size_t kLanes = BlockEvaluator::kMaxBlock;
constexpr std::align_val_t kRowAlignment{64};

// Applies a cheap binary operation to every lane; only when some result is not finite are
// the lanes looked at one by one to record their faults.
template <typename Op>
void BinaryRow(double* __restrict a, const double* __restrict b, std::size_t count,
               ExprError* errors, Op op) {
    bool bad = false;
    for (std::size_t i = 0; i < count; ++i) {
        a[i] = op(a[i], b[i]);
        bad |= !std::isfinite(a[i]);
    }
    if (!bad) [[likely]] return;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isfinite(a[i])) continue;
        if (errors[i] == kNoError) errors[i] = ops::NonFiniteFault(a[i]);
        a[i] = 0;
    }
}

void SquareRow(double* x, std::size_t count, ExprError* errors) {
    bool bad = false;
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = x[i] * x[i];
        bad |= !std::isfinite(x[i]);
    }
    if (!bad) [[likely]] return;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isfinite(x[i])) continue;
        if (errors[i] == kNoError) errors[i] = ops::NonFiniteFault(x[i]);
        x[i] = 0;
    }
}

constexpr int kMemoBits = 12;
constexpr std::size_t kMemoSlots = std::size_t{1} << kMemoBits;

}  // namespace

// A direct-mapped table of arguments (as bit patterns) and results. Every slot always holds
// a true pair: it starts as 0 and the function's value there.
struct BlockEvaluator::FunctionMemo {
    std::uint64_t Argument[kMemoSlots];
    double Result[kMemoSlots];

    explicit FunctionMemo(double (*function)(double)) {
        std::fill(Argument, Argument + kMemoSlots, Bits(0.0));
        std::fill(Result, Result + kMemoSlots, function(0.0));
    }
    static std::uint64_t Bits(double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    template <double (*Function)(double)>
    void ApplyTo(double* x, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t bits = Bits(x[i]);
            const std::size_t slot = (bits * 0x9E3779B97F4A7C15ull) >> (64 - kMemoBits);
            if (Argument[slot] != bits) {
                Argument[slot] = bits;
                Result[slot] = Function(x[i]);
            }
            x[i] = Result[slot];
        }
    }
};

BlockEvaluator::BlockEvaluator()
    : stack_(static_cast<double*>(::operator new(sizeof(double) * kProgramSize * kLanes, kRowAlignment))),
      sines_(new FunctionMemo(ops::Sine)),
      cosines_(new FunctionMemo(ops::Cosine)) {
    std::fill(stack_, stack_ + kProgramSize * kLanes, 0.0);
}

BlockEvaluator::~BlockEvaluator() {
    ::operator delete(stack_, kRowAlignment);
    delete sines_;
    delete cosines_;
}

void BlockEvaluator::Evaluate(const PostfixProgram& program, const Variables& vars, const double* r,
                              const double* s, std::size_t count, double* values, ExprError* errors) {
    count = std::min(count, kLanes);
    for (std::size_t i = 0; i < count; ++i) errors[i] = kNoError;

    std::size_t depth = 0;
    bool ended = false;  // the end marker was met with the right stack
    auto row = [this](std::size_t level) { return stack_ + level * kLanes; };
    auto failAll = [&](ExprError text) {
        for (std::size_t i = 0; i < count; ++i) {
            if (errors[i] == kNoError) errors[i] = text;
        }
    };
    auto fill = [&](double v) {
        double* top = row(depth++);
        for (std::size_t i = 0; i < count; ++i) top[i] = v;
    };

    for (std::size_t k = 0; k < kProgramSize && !ended; ++k) {
        const PostfixItem& item = program.Items[k];
        const unsigned char symbol = item.Symbol;
        switch (symbol) {
        case '%':
            ended = true;
            continue;
        case '$': fill(item.Value); continue;
        case 'R': std::copy(r, r + count, row(depth++)); continue;
        case 'S': std::copy(s, s + count, row(depth++)); continue;
        case 'X': fill(vars.X); continue;
        case 'Y': fill(vars.Y); continue;
        case 'Z': fill(vars.Z); continue;
        case 'K': fill(vars.K); continue;
        case 'T': fill(vars.T); continue;
        case 'N': fill(vars.N); continue;
        default: break;
        }

        const bool binary = symbol == '+' || symbol == '-' || symbol == '*' || symbol == '/' || symbol == '^';
        if (depth < (binary ? 2u : 1u)) {
            // Too few values: the same for every point, since the depth depends on the
            // program alone.
            failAll(kSurplusValues);
            for (std::size_t i = 0; i < count; ++i) values[i] = 0;
            return;
        }
        if (binary) {
            --depth;
            double* a = row(depth - 1);
            const double* b = row(depth);
            switch (symbol) {
            case '+': BinaryRow(a, b, count, errors, [](double x, double y) { return x + y; }); break;
            case '-': BinaryRow(a, b, count, errors, [](double x, double y) { return x - y; }); break;
            case '*': BinaryRow(a, b, count, errors, [](double x, double y) { return x * y; }); break;
            default:
                for (std::size_t i = 0; i < count; ++i) {
                    if (errors[i] != kNoError) continue;
                    double result = 0;
                    if (ExprError fault = ops::ApplyBinary(symbol, a[i], b[i], result)) {
                        errors[i] = fault;
                        result = 0;
                    }
                    a[i] = result;
                }
                break;
            }
            continue;
        }

        double* x = row(depth - 1);
        switch (symbol) {
        case kCodeSin:
            sines_->ApplyTo<ops::Sine>(x, count);
            break;
        case kCodeCos:
            cosines_->ApplyTo<ops::Cosine>(x, count);
            break;
        case kCodeUnaryMinus:
            for (std::size_t i = 0; i < count; ++i) x[i] = -x[i];
            break;
        case kCodeAbs:
            for (std::size_t i = 0; i < count; ++i) x[i] = std::fabs(x[i]);
            break;
        case kCodeSqr:
            SquareRow(x, count, errors);
            break;
        default:
            for (std::size_t i = 0; i < count; ++i) {
                if (errors[i] != kNoError) continue;
                double result = 0;
                if (ExprError fault = ops::ApplyUnary(symbol, x[i], result)) {
                    errors[i] = fault;
                    result = 0;
                }
                x[i] = result;
            }
            break;
        }
    }

    // The end marker, or 256 entries without one (no program the compiler makes).
    if (!ended || depth == 0) {
        failAll(kSurplusValues);
        for (std::size_t i = 0; i < count; ++i) values[i] = 0;
        return;
    }
    const double* top = row(depth - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (errors[i] != kNoError) {
            values[i] = 0;
        } else {
            values[i] = top[i];
            if (depth > 1) errors[i] = kSurplusValues;
        }
    }
}

}  // namespace graph3d
