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
#include <type_traits>

#include "core/expression/ExpressionOps.h"
#include "platform/base/LargePages.h"

namespace graph3d {

namespace {

constexpr std::size_t kLanes = BlockEvaluator::kMaxBlock;

// Two lanes at a time (one SSE register): element by element the same IEEE operations as
// one lane at a time (no contraction, no reassociation).
using Pack = double __attribute__((vector_size(16)));
constexpr std::size_t kPackLanes = 2;
inline Pack LoadPack(const double* p) {
    Pack v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StorePack(double* p, Pack v) { std::memcpy(p, &v, sizeof v); }

// out[i] = op(a[i], b[i]) for every lane (a may be out); only when some result is not
// finite are the lanes looked at one by one to record their faults. A lane's x - x is 0
// for a finite x and NaN otherwise, so one sum of them tells whether any lane is bad.
template <typename Op>
void BinaryRow(double* out, const double* a, const double* b, std::size_t count,
               ExprError* errors, Op op) {
    Pack bad{};
    std::size_t i = 0;
    for (; i + kPackLanes <= count; i += kPackLanes) {
        const Pack v = op(LoadPack(a + i), LoadPack(b + i));
        StorePack(out + i, v);
        bad += v - v;
    }
    double badTail = 0;
    for (; i < count; ++i) {
        out[i] = op(a[i], b[i]);
        badTail += out[i] - out[i];
    }
    const double anyBad = bad[0] + bad[1] + badTail;
    if (anyBad == 0) [[likely]] return;
    for (std::size_t k = 0; k < count; ++k) {
        if (std::isfinite(out[k])) continue;
        if (errors[k] == kNoError) errors[k] = ops::NonFiniteFault(out[k]);
        out[k] = 0;
    }
}

// Whether any of the first count errors is set, eight at a time.
bool AnyError(const ExprError* errors, std::size_t count) {
    static_assert(sizeof(ExprError) == 1 && kNoError == ExprError{});
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, errors + i, sizeof eight);
        any |= eight;
    }
    for (; i < count; ++i) any |= static_cast<std::uint64_t>(errors[i]);
    return any != 0;
}

constexpr int kMemoBits = 12;
constexpr std::size_t kMemoSets = std::size_t{1} << kMemoBits;

}  // namespace

// A table of arguments (as bit patterns) and results, two ways per set: an argument is looked
// for in both, and one not found goes into the first, the first's moving to the second. A
// walk meets its s positions again in every column, some thousand of them; with one way
// a fifth of them kept pushing each other out. Every slot always holds a true pair: it
// starts as 0 and the function's value there.
// Each argument's sine and cosine together: most expressions that take the sine of a value
// take its cosine too (a torus, a sphere, every rotation), and sincos gives both for little
// more than one, bit for bit what sin and cos give.
struct BlockEvaluator::TrigMemo {
    struct alignas(64) Set {
        std::uint64_t Argument[2];
        double Sine[2];
        double Cosine[2];
    };
    Set Sets[kMemoSets];
    // Within one call of EvaluateAll: the sines and cosines of r (0) and of s (1)
    // themselves, every lane's, once a program has asked for either.
    bool LeafKnown[2] = {false, false};
    alignas(64) double LeafSine[2][kLanes];
    alignas(64) double LeafCosine[2][kLanes];

    TrigMemo() {
        Set start{{Bits(0.0), Bits(0.0)}, {ops::Sine(0.0), ops::Sine(0.0)}, {ops::Cosine(0.0), ops::Cosine(0.0)}};
        std::fill(Sets, Sets + kMemoSets, start);
    }
    static std::uint64_t Bits(double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    // out[i] = sin(x[i]) (kSine) or cos(x[i]). A lane whose argument is the lane before's,
    // bit for bit, takes that lane's result without looking it up: a walk's block holds
    // the points of whole cells, and a cell's neighbouring points often share r or s.
    template <bool kSine>
    void ApplyTo(const double* x, double* out, std::size_t count) {
        double unused;
        if constexpr (kSine) Apply<1, 0>(x, out, &unused, count);
        else Apply<0, 1>(x, &unused, out, count);
    }
    // sine[i] = sin(x[i]) and cosine[i] = cos(x[i]).
    void ApplyBoth(const double* x, double* sine, double* cosine, std::size_t count) {
        Apply<1, 1>(x, sine, cosine, count);
    }

private:
    // The sines go to sine[kSineStride * i], the cosines to cosine[kCosineStride * i]: a
    // stride of 0 sends the results not wanted to one place.
    template <std::size_t kSineStride, std::size_t kCosineStride>
    void Apply(const double* x, double* sine, double* cosine, std::size_t count) {
        std::uint64_t previous = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t bits = Bits(x[i]);
            if (i > 0 && bits == previous) {
                sine[kSineStride * i] = sine[kSineStride * (i - 1)];
                cosine[kCosineStride * i] = cosine[kCosineStride * (i - 1)];
                continue;
            }
            previous = bits;
            Set& set = Sets[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kMemoBits)];
            int way = 0;
            if (set.Argument[1] == bits) {
                way = 1;
            } else if (set.Argument[0] != bits) {
                set.Argument[1] = set.Argument[0];
                set.Sine[1] = set.Sine[0];
                set.Cosine[1] = set.Cosine[0];
                set.Argument[0] = bits;
                ops::SineAndCosine(x[i], set.Sine[0], set.Cosine[0]);
            }
            sine[kSineStride * i] = set.Sine[way];
            cosine[kCosineStride * i] = set.Cosine[way];
        }
    }
};

// Rows holding one value in every lane, for the constants and variables a program pushes:
// found by the value's bit pattern and filled once, instead of a row filled at every push
// (a surface's x, y and z push the same few constants, block after block). No operation
// writes through a level, so a row stays as it was filled. Rows are only ever added within
// a call; a full table is emptied at the start of the next one.
struct BlockEvaluator::ConstantRows {
    static constexpr std::size_t kRows = 16;
    std::uint64_t Bits[kRows];
    std::size_t Used = 0;
    alignas(64) double Rows[kRows][kLanes];

    // The row of v, or nullptr when every row holds another value.
    const double* Find(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (std::size_t i = 0; i < Used; ++i)
            if (Bits[i] == bits) return Rows[i];
        if (Used == kRows) return nullptr;
        std::fill(Rows[Used], Rows[Used] + kLanes, v);
        Bits[Used] = bits;
        return Rows[Used++];
    }
};

// The stack's rows and the memo in one block of large pages: about 400 kB that every
// evaluator fills at once, in one or two page faults instead of about a hundred.
constexpr std::size_t kStackBytes = sizeof(double) * kProgramSize * kLanes;
constexpr std::size_t kTableBytes =
    kStackBytes + sizeof(BlockEvaluator::TrigMemo) + sizeof(BlockEvaluator::ConstantRows);

BlockEvaluator::BlockEvaluator()
    : stack_(static_cast<double*>(platform::ReserveLargePages(kTableBytes))),
      trig_(new (reinterpret_cast<char*>(stack_) + kStackBytes) TrigMemo()),
      constants_(new (reinterpret_cast<char*>(trig_ + 1)) ConstantRows()) {
    // The stack's rows start as the zeroes the system gives.
    static_assert(kStackBytes % alignof(TrigMemo) == 0);
    static_assert(sizeof(TrigMemo) % alignof(ConstantRows) == 0);
    static_assert(std::is_trivially_destructible_v<TrigMemo>);
    static_assert(std::is_trivially_destructible_v<ConstantRows>);
}

BlockEvaluator::~BlockEvaluator() { platform::ReleaseLargePages(stack_, kTableBytes); }

void BlockEvaluator::Evaluate(const PostfixProgram& program, const Variables& vars, const double* r,
                              const double* s, std::size_t count, double* values, ExprError* errors) {
    const Output output{&program, values, errors};
    EvaluateAll(&output, 1, vars, r, s, count);
}

void BlockEvaluator::EvaluateAll(const Output* outputs, std::size_t outputCount,
                                 const Variables& vars, const double* r, const double* s,
                                 std::size_t count) {
    // The leaves' sines and cosines are this call's points'.
    trig_->LeafKnown[0] = trig_->LeafKnown[1] = false;
    if (constants_->Used == ConstantRows::kRows) constants_->Used = 0;
    for (std::size_t k = 0; k < outputCount; ++k)
        EvaluateOne(*outputs[k].Program, vars, r, s, count, outputs[k].Values, outputs[k].Errors);
}

void BlockEvaluator::EvaluateOne(const PostfixProgram& program, const Variables& vars,
                                 const double* r, const double* s, std::size_t count,
                                 double* values, ExprError* errors) {
    count = std::min(count, kLanes);
    for (std::size_t i = 0; i < count; ++i) errors[i] = kNoError;

    // Each stack level's values, read where they lie: the row an operation wrote (its own,
    // or the caller's values for the program's last), the caller's r or s, a kept row of a
    // constant, or the kept sines and cosines of r or s. Operations write only their own
    // rows and values, never through a level.
    const double* level[kProgramSize];
    std::size_t depth = 0;
    bool ended = false;  // the end marker was met with the right stack
    auto row = [this](std::size_t at) { return stack_ + at * kLanes; };
    auto failAll = [&](ExprError text) {
        for (std::size_t i = 0; i < count; ++i) {
            if (errors[i] == kNoError) errors[i] = text;
        }
    };
    // A value for every lane: its kept row, else the stack's row filled (the stack's rows
    // hold kLanes values, so a whole last pack may be written there).
    auto fill = [&](double v) {
        if (const double* kept = constants_->Find(v)) {
            level[depth++] = kept;
            return;
        }
        double* top = row(depth);
        const Pack pack = {v, v};
        for (std::size_t i = 0; i < count; i += kPackLanes) StorePack(top + i, pack);
        level[depth++] = top;
    };

    for (std::size_t k = 0; k < kProgramSize && !ended; ++k) {
        const PostfixItem& item = program.Items[k];
        const unsigned char symbol = item.Symbol;
        // An operation whose result is the program's value writes it where the caller
        // wants it, instead of into a row copied there at the end.
        const bool lastItem = k + 1 < kProgramSize && program.Items[k + 1].Symbol == '%';
        auto resultRow = [&](std::size_t at) { return lastItem && at == 0 ? values : row(at); };
        switch (symbol) {
        case '%':
            ended = true;
            continue;
        case '$': fill(item.Value); continue;
        case 'R': level[depth++] = r; continue;
        case 'S': level[depth++] = s; continue;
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
            const double* a = level[depth - 1];
            const double* b = level[depth];
            double* out = resultRow(depth - 1);
            level[depth - 1] = out;
            switch (symbol) {
            case '+': BinaryRow(out, a, b, count, errors, [](auto x, auto y) { return x + y; }); break;
            case '-': BinaryRow(out, a, b, count, errors, [](auto x, auto y) { return x - y; }); break;
            case '*': BinaryRow(out, a, b, count, errors, [](auto x, auto y) { return x * y; }); break;
            default:
                for (std::size_t i = 0; i < count; ++i) {
                    if (errors[i] != kNoError) {
                        out[i] = a[i];
                        continue;
                    }
                    double result = 0;
                    if (ExprError fault = ops::ApplyBinary(symbol, a[i], b[i], result)) {
                        errors[i] = fault;
                        result = 0;
                    }
                    out[i] = result;
                }
                break;
            }
            continue;
        }

        const double* x = level[depth - 1];
        if ((symbol == kCodeSin || symbol == kCodeCos) && (x == r || x == s)) {
            // Of r or s themselves: both functions' rows, made once in this call and read
            // where they lie (no operation writes through a level).
            const int leaf = x == r ? 0 : 1;
            if (!trig_->LeafKnown[leaf]) {
                trig_->ApplyBoth(x, trig_->LeafSine[leaf], trig_->LeafCosine[leaf], count);
                trig_->LeafKnown[leaf] = true;
            }
            level[depth - 1] = symbol == kCodeSin ? trig_->LeafSine[leaf] : trig_->LeafCosine[leaf];
            continue;
        }
        double* out = resultRow(depth - 1);
        level[depth - 1] = out;
        switch (symbol) {
        case kCodeSin:
            trig_->ApplyTo<true>(x, out, count);
            break;
        case kCodeCos:
            trig_->ApplyTo<false>(x, out, count);
            break;
        case kCodeUnaryMinus:
            for (std::size_t i = 0; i < count; ++i) out[i] = -x[i];
            break;
        case kCodeAbs:
            for (std::size_t i = 0; i < count; ++i) out[i] = std::fabs(x[i]);
            break;
        case kCodeSqr:
            BinaryRow(out, x, x, count, errors, [](auto u, auto v) { return u * v; });
            break;
        default:
            for (std::size_t i = 0; i < count; ++i) {
                if (errors[i] != kNoError) {
                    out[i] = x[i];
                    continue;
                }
                double result = 0;
                if (ExprError fault = ops::ApplyUnary(symbol, x[i], result)) {
                    errors[i] = fault;
                    result = 0;
                }
                out[i] = result;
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
    const double* top = level[depth - 1];
    if (depth == 1 && !AnyError(errors, count)) {
        if (top != values) std::memcpy(values, top, count * sizeof *values);
        return;
    }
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
