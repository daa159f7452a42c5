// The evaluator: values and error texts of compiled texts, the floating-point faults, the
// pass-through of a compile error, and the two arithmetic routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/expression/ExpressionCode.h"
#include "core/expression/ExpressionOps.h"
#include "platform/base/Error.h"

namespace {

using graph3d::ErrorText;
using graph3d::PostfixProgram;
using graph3d::Variables;

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwo63 = 9223372036854775808.0;

struct Outcome {
    double value = 0;
    std::string error;  // the language's text, or the FloatError's text
    bool raised = false;
};

Outcome Evaluate(const std::string& text, double r, double s, const Variables* base = nullptr) {
    PostfixProgram program;
    ErrorText error;
    CompileExpression(text, program, error);
    EXPECT_TRUE(error.Empty()) << text << ": " << error.CStr();
    Variables state = base ? *base : Variables{};
    state.R = r;
    state.S = s;
    Outcome outcome;
    try {
        outcome.value = EvaluateExpression(program, state, error);
        outcome.error = error.Str();
    } catch (const platform::FloatError& e) {
        outcome.error = e.what();
        outcome.raised = true;
    }
    return outcome;
}

struct Case {
    const char* text;
    double r;
    double s;
    double value;
    const char* error;  // "" for a valid value
};

constexpr const char* kOk = "";

TEST(EvaluateExpression, ComputesValuesAndLanguageErrors) {
    using namespace graph3d;
    const Case cases[] = {
        {"sin(r)*(4+2*cos(s))", 0, 0, 0, kOk},
        {"sin(r)*(4+2*cos(s))", kHalfPi, 0, 6, kOk},
        {"x*y", 3, 4, 0, kOk},  // X and Y are never set
        {"r-s-1", 1, 2, -2, kOk},
        {"-r^2", 3, 0, -9, kOk},
        {"2^3^2", 0, 0, 64, kOk},
        {"sin(r)^2", kHalfPi, 0, 1, kOk},
        {"2r", 5, 0, 5, graph3d::ErrorTextOf(graph3d::kSurplusValues)},  // two values: the top one comes back with the text
        // Division and its guard.
        {"1/0", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kDivisionByZero)},
        {"r/s", 1, 1e-16, 0, graph3d::ErrorTextOf(graph3d::kDivisionByZero)},
        {"r/s", 1, -1e-16, 0, graph3d::ErrorTextOf(graph3d::kDivisionByZero)},
        {"r/s", 1, 1e-15, 1 / 1e-15, kOk},  // exactly 1e-15 divides
        {"r/s", 3, -4, -0.75, kOk},
        // The power rules in their order.
        {"0^0", 0, 0, 1, kOk},
        {"0^(-1)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kPowerBase)},
        {"0^0.5", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kPowerBase)},
        {"(-2)^3", 0, 0, -8, kOk},
        {"2^(-2)", 0, 0, 0.25, kOk},
        {"(-8)^(1/3)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kPowerBase)},
        {"r^s", 1e-16, 2, 1e-16 * 1e-16, kOk},  // a tiny base with a whole exponent
        {"r^s", 1e-16, -2, 0, graph3d::ErrorTextOf(graph3d::kPowerBase)},
        {"r^s", 1e-15, -1, 1 / 1e-15, kOk},     // the base guard is strict
        {"r^s", -0.5, 3, -0.125, kOk},
        {"r^s", 0, -3e9, 0, graph3d::ErrorTextOf(graph3d::kPowerBase)},    // rule 1 comes before the exponent's range
        {"2^0.5", 0, 0, static_cast<double>(std::exp(0.5L * std::log(2.0L))), kOk},
        {"r^s", 10, 0.5, static_cast<double>(std::exp(0.5L * std::log(10.0L))), kOk},
        // The guarded functions.
        {"ln(0)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kLogArgument)},
        {"ln(r)", 1e-15, 0, std::log(1e-15), kOk},
        {"ln(r)", 9.99e-16, 0, 0, graph3d::ErrorTextOf(graph3d::kLogArgument)},
        {"sqrt(0)", 0, 0, 0, kOk},
        {"sqrt(r)", 2, 0, std::sqrt(2.0), kOk},
        {"sqrt(-1)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kSqrtArgument)},
        {"tan(pi/2)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kTangent)},
        {"tan(r)", 1, 0, std::sin(1.0) / std::cos(1.0), kOk},
        {"tan(r)", kTwo63, 0, 0, graph3d::ErrorTextOf(graph3d::kTangent)},
        {"arcsin(1)", 0, 0, kHalfPi, kOk},
        {"arcsin(-1)", 0, 0, -kHalfPi, kOk},
        {"arccos(-1)", 0, 0, 3.141592653589793, kOk},
        {"arccos(1)", 0, 0, 0, kOk},
        {"arccos(0)", 0, 0, kHalfPi, kOk},
        {"arcsin(1.000001)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kArcsinArgument)},
        {"arccos(1.000001)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kArccosArgument)},
        {"arccos(-r)", 1.000001, 0, 0, graph3d::ErrorTextOf(graph3d::kArccosArgument)},
        {"fa(0)", 0, 0, 1, kOk},
        {"fa(5)", 0, 0, 120, kOk},
        {"fa(13)", 0, 0, 1932053504, kOk},
        {"fa(17)", 0, 0, -288522240, kOk},
        {"fa(40)", 0, 0, 0, kOk},
        {"fa(r)", 2147483647, 0, 0, kOk},  // the largest argument wraps to 0, and quickly
        {"fa(-1)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kFactorialArgument)},
        {"fa(2.5)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kFactorialArgument)},
        {"fa(r)", -3e9, 0, 0, graph3d::ErrorTextOf(graph3d::kFactorialArgument)},
        // Unguarded functions.
        {"exp(r)", 1, 0, std::exp(1.0), kOk},
        {"exp(r)", -1000, 0, 0, kOk},  // too small: 0 without error
        {"sqr(r)", -3, 0, 9, kOk},
        {"abs(r)", -3, 0, 3, kOk},
        {"arctan(r)", 1, 0, std::atan(1.0), kOk},
        {"sin(r)", kTwo63, 0, 0, kOk},  // 0 from a magnitude of 2^63 on
        {"sin(r)", -kTwo63, 0, 0, kOk},
        {"cos(r)", 1e300, 0, 0, kOk},
        {"cos(r)", 0, 0, 1, kOk},
        {"r*s", 1e-200, 1e-200, 0, kOk},
        // Operators and functions without their operands, and empty programs.
        {"*r", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        {"r+", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        {"sin()", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        {"-()", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        {"()", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        {"+", 1, 0, 0, graph3d::ErrorTextOf(graph3d::kSurplusValues)},
        // The first failure ends the evaluation: the later guard is not reached.
        {"ln(0)+1/0", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kLogArgument)},
        {"1/0+ln(0)", 0, 0, 0, graph3d::ErrorTextOf(graph3d::kDivisionByZero)},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Evaluate(c.text, c.r, c.s);
        const std::string where = std::string(c.text) + " at r=" + std::to_string(c.r) + " s=" + std::to_string(c.s);
        EXPECT_FALSE(outcome.raised) << where << ": " << outcome.error;
        EXPECT_EQ(outcome.error, c.error) << where;
        EXPECT_EQ(outcome.value, c.value) << where;
    }
}

TEST(EvaluateExpression, ArcFunctionsMatchTheLibrary) {
    for (double x : {-0.999999, -0.5, -1e-10, 0.25, 0.5, 0.9, 0.999999}) {
        EXPECT_NEAR(Evaluate("arcsin(r)", x, 0).value, std::asin(x), 1e-15) << x;
        EXPECT_NEAR(Evaluate("arccos(r)", x, 0).value, std::acos(x), 1e-15) << x;
    }
}

TEST(EvaluateExpression, ReadsEachVariableFromItsField) {
    Variables state;
    state.K = 1;
    state.N = 2;
    state.T = 3;
    state.X = 4;
    state.Y = 5;
    state.Z = 6;
    const struct {
        const char* text;
        double value;
    } cases[] = {{"k", 1}, {"n", 2}, {"t", 3}, {"x", 4}, {"y", 5}, {"z", 6}, {"r", 7}, {"s", 8}};
    for (const auto& c : cases) EXPECT_EQ(Evaluate(c.text, 7, 8, &state).value, c.value) << c.text;
}

TEST(EvaluateExpression, RaisesFloatingPointFaults) {
    const struct {
        const char* text;
        double r;
        double s;
        const char* fault;
    } cases[] = {
        {"exp(r)", 1000, 0, platform::kOverflowText},
        {"r*s", 1e200, 1e200, platform::kOverflowText},
        {"r+s", 1.7e308, 1.7e308, platform::kOverflowText},
        {"r-s", -1.7e308, 1.7e308, platform::kOverflowText},
        {"r/s", 1e300, 1e-10, platform::kOverflowText},
        {"sqr(r)", 1e200, 0, platform::kOverflowText},
        {"r^s", 10, 400, platform::kOverflowText},        // a whole power beyond the range
        {"r^s", 10, -400, platform::kOverflowText},       // its product overflows before the division
        {"r^s", 10, 400.5, platform::kOverflowText},      // rule 3 beyond the range
        {"r^s", 1e-14, -400, platform::kDivisionByZeroText},  // the product has become 0
        {"r^s", 2, 3e9, platform::kInvalidOperationText},     // exponent outside 32 bits
        {"r^s", 2, -3e9, platform::kInvalidOperationText},
        {"r^s", 0.5, 1e10 + 0.5, platform::kInvalidOperationText},
        {"fa(r)", 3e9, 0, platform::kInvalidOperationText},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Evaluate(c.text, c.r, c.s);
        EXPECT_TRUE(outcome.raised) << c.text << " r=" << c.r << " s=" << c.s;
        EXPECT_EQ(outcome.error, c.fault) << c.text << " r=" << c.r << " s=" << c.s;
    }
}

TEST(EvaluateExpression, PassesACompileErrorThrough) {
    PostfixProgram program;
    ErrorText error;
    CompileExpression("1/0", program, error);
    Variables state;
    for (graph3d::ExprError compileError : {graph3d::kBadNumber, graph3d::kBadExpression}) {
        error.Set(compileError);
        EXPECT_EQ(EvaluateExpression(program, state, error), 0);
        EXPECT_EQ(error.Code(), compileError);
    }
    // Any other text is a leftover of an earlier evaluation and is cleared.
    CompileExpression("r+1", program, error);
    error.Set(graph3d::kLogArgument);
    EXPECT_EQ(EvaluateExpression(program, state, error), 1);
    EXPECT_TRUE(error.Empty());
}

TEST(EvaluateExpression, LeavesTheProgramUnchanged) {
    PostfixProgram program;
    ErrorText error;
    CompileExpression("sin(r)*(4+2*cos(s))/s", program, error);
    const PostfixProgram copy = program;
    Variables state;
    state.S = 0;  // fails with a division by zero
    EvaluateExpression(program, state, error);
    EXPECT_EQ(error.CStr(), std::string(graph3d::ErrorTextOf(graph3d::kDivisionByZero)));
    EXPECT_TRUE(program == copy);
}

TEST(Factorial, WrapsAroundIn32Bits) {
    const struct {
        int32_t n;
        int32_t value;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {12, 479001600}, {13, 1932053504},
                 {17, -288522240}, {33, -2147483648}, {34, 0}, {40, 0}, {2147483647, 0}};
    for (const auto& c : cases) EXPECT_EQ(graph3d::Factorial(c.n), c.value) << c.n;
}

// The whole power x^n of the evaluator's arithmetic, its fault raised as the evaluator
// raises it.
double IntPower(int32_t n, double x) {
    double result = 0;
    if (const graph3d::ExprError fault = graph3d::ops::IntPowerChecked(n, x, result))
        throw platform::FloatError(graph3d::ErrorTextOf(fault));
    return result;
}

TEST(IntPower, MultipliesOncePerUnitOfTheExponent) {
    EXPECT_EQ(IntPower(0, 0.0), 1);
    EXPECT_EQ(IntPower(3, -2.0), -8);
    EXPECT_EQ(IntPower(-2, 2.0), 0.25);
    EXPECT_EQ(IntPower(-2, -2.0), 0.25);
    EXPECT_EQ(IntPower(std::numeric_limits<int32_t>::min(), -1.0), 1);
    EXPECT_EQ(IntPower(std::numeric_limits<int32_t>::max(), -1.0), -1);
    EXPECT_EQ(IntPower(std::numeric_limits<int32_t>::max(), 0.5), 0);
    EXPECT_THROW(IntPower(-1, 0.0), platform::FloatError);
    EXPECT_THROW(IntPower(std::numeric_limits<int32_t>::min(), 0.5), platform::FloatError);

    // The early stops must not change any result: compare with the plain loop, whose
    // rounding after every product differs from a closed form.
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    for (int trial = 0; trial < 2000; ++trial) {
        const double base = (next() % 2 ? -1.0 : 1.0) * (0.5 + static_cast<double>(next() % 1000) / 1000.0);
        const int32_t n = static_cast<int32_t>(next() % 3000);
        double plain = 1;
        bool overflowed = false;
        for (int32_t k = 0; k < n; ++k) {
            plain *= base;
            if (std::isinf(plain)) overflowed = true;
        }
        if (overflowed) {
            EXPECT_THROW(IntPower(n, base), platform::FloatError);
        } else {
            const double got = IntPower(n, base);
            EXPECT_EQ(std::signbit(got), std::signbit(plain)) << base << "^" << n;
            EXPECT_EQ(got, plain) << base << "^" << n;
        }
    }
}

// A base near 1 never settles, so 2^31 multiplications would take seconds per evaluation:
// past 65536 steps the rest of the power is taken at once, close to the exact value.
TEST(IntPower, HugeExponentOfABaseNearOneEndsQuickly) {
    const double base = 1.0000001;
    const double expected = std::exp(2000000000.0 * std::log1p(1e-7));
    EXPECT_NEAR(IntPower(2000000000, base) / expected, 1.0, 1e-6);
    EXPECT_NEAR(IntPower(-2000000000, base) * expected, 1.0, 1e-6);
    EXPECT_THROW(IntPower(2000000000, 1.000001), platform::FloatError);  // e^2000
    // Below the limit every product is still rounded on its own.
    double plain = 1;
    for (int k = 0; k < 65536; ++k) plain *= base;
    EXPECT_EQ(IntPower(65536, base), plain);
}

}  // namespace
