// Randomized properties: generated well-formed expressions always compile, and evaluate to
// either a value with an empty error text, a language error text or a floating-point fault;
// the block evaluator gives exactly the one-at-a-time results at every point; random texts
// over the language's alphabet never do anything but compile or get rejected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/expression/ExpressionCode.h"
#include "platform/base/Error.h"

namespace {

using graph3d::ErrorText;
using graph3d::PostfixProgram;
using graph3d::Variables;

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Below(uint32_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33) % n;
    }
    bool Chance(uint32_t percent) { return Below(100) < percent; }

private:
    uint64_t state_;
};

// Numbers picked to reach the guards' edges and the factorial's and power's special cases.
const char* const kNumbers[] = {"0", "1", "2", "3", "0.5", "2,5", "13", "40", "100", "1000",
                                "0.000000000000001", "0.0000000000000001", "3.14", "1.000001", "170"};
const char* const kFunctions[] = {"sin", "COS", "Sqr", "sqrt", "abs", "arctan", "arcsin",
                                  "ARCCOS", "exp", "ln", "tan", "fa"};
const char* const kVariables[] = {"r", "s", "R", "S", "x", "y", "z", "k", "t", "n"};

// Grammar: sum of products of powers of signed primaries, as the language reads it.
class Generator {
public:
    explicit Generator(Random& random) : random_(random) {}

    std::string Expression(int depth, bool mayStartWithSign = true) {
        std::string text = (mayStartWithSign && random_.Chance(15) ? "-" : "") + Term(depth);
        const int terms = static_cast<int>(random_.Below(3));
        for (int i = 0; i < terms; ++i) text += (random_.Chance(50) ? "+" : "-") + Term(depth);
        return text;
    }

private:
    std::string Term(int depth) {
        std::string text = Factor(depth);
        const int factors = static_cast<int>(random_.Below(3));
        for (int i = 0; i < factors; ++i) text += (random_.Chance(50) ? "*" : "/") + Factor(depth);
        return text;
    }
    std::string Factor(int depth) {
        std::string text = Primary(depth);
        if (random_.Chance(20)) text += "^" + Primary(depth);
        return text;
    }
    std::string Primary(int depth) {
        const uint32_t pick = depth <= 0 ? random_.Below(3) : random_.Below(6);
        switch (pick) {
        case 0: return kNumbers[random_.Below(std::size(kNumbers))];
        case 1: return kVariables[random_.Below(std::size(kVariables))];
        case 2: return random_.Chance(50) ? "pi" : "PI";
        case 3: return std::string(kFunctions[random_.Below(std::size(kFunctions))]) + "(" + Expression(depth - 1) + ")";
        case 4: return "(" + Expression(depth - 1) + ")";
        default: return std::string("(") + (random_.Chance(50) ? "-" : "+") + Expression(depth - 1, false) + ")";
        }
    }
    Random& random_;
};

bool IsEvaluatorText(const char* text) {
    for (const char* known :
         {graph3d::ErrorTextOf(graph3d::kSurplusValues), graph3d::ErrorTextOf(graph3d::kDivisionByZero), graph3d::ErrorTextOf(graph3d::kPowerBase),
          graph3d::ErrorTextOf(graph3d::kLogArgument), graph3d::ErrorTextOf(graph3d::kTangent), graph3d::ErrorTextOf(graph3d::kSqrtArgument),
          graph3d::ErrorTextOf(graph3d::kArcsinArgument), graph3d::ErrorTextOf(graph3d::kArccosArgument), graph3d::ErrorTextOf(graph3d::kFactorialArgument)}) {
        if (text == known) return true;
    }
    return false;
}

bool IsFloatText(const std::string& text) {
    return text == platform::kOverflowText || text == platform::kInvalidOperationText ||
           text == platform::kDivisionByZeroText;
}

// Parameter values that make guards and faults fire as well as ordinary ones.
const double kPoints[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, -3.14, 1.5707963267948966, 13.0, 1e-15,
                          1e-16, 1e300, -1e300, 3e9, 170.0, 1.000001, 9223372036854775808.0, 42.25};

struct Single {
    double value = 0;
    const char* error = nullptr;  // language text
    std::string fault;            // FloatError text
};

Single EvaluateOne(const PostfixProgram& program, Variables& state, double r, double s) {
    state.R = r;
    state.S = s;
    Single single;
    ErrorText error;
    try {
        single.value = EvaluateExpression(program, state, error);
        single.error = error.Empty() ? nullptr : error.CStr();
    } catch (const platform::FloatError& e) {
        single.fault = e.what();
    }
    return single;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ExpressionProperties, GeneratedExpressionsCompileAndEvaluateSafely) {
    Random random(2024);
    Generator generator(random);
    graph3d::BlockEvaluator block;
    Variables state;
    state.X = 2;
    state.Y = -3;
    state.Z = 0.25;
    state.K = 5;
    state.T = -0.5;
    state.N = 7;

    std::set<std::string> outcomesSeen;
    int compiled = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::string text = generator.Expression(static_cast<int>(random.Below(4)));
        PostfixProgram program;
        ErrorText error;
        try {
            CompileExpression(text, program, error);
        } catch (const platform::FloatError&) {
            FAIL() << "no generated number is out of range: " << text;
        }
        // A well-formed text is only ever rejected for size.
        if (!error.Empty()) {
            ASSERT_STREQ(error.CStr(), graph3d::ErrorTextOf(graph3d::kBadExpression)) << text;
            ASSERT_GT(text.size(), 255u) << text;
            continue;
        }
        ++compiled;

        // One block over random parameter points; each point also one at a time.
        const std::size_t count = 1 + random.Below(graph3d::BlockEvaluator::kMaxBlock);
        double r[graph3d::BlockEvaluator::kMaxBlock];
        double s[graph3d::BlockEvaluator::kMaxBlock];
        for (std::size_t i = 0; i < count; ++i) {
            r[i] = kPoints[random.Below(std::size(kPoints))];
            s[i] = kPoints[random.Below(std::size(kPoints))];
        }
        double values[graph3d::BlockEvaluator::kMaxBlock];
        graph3d::ExprError codes[graph3d::BlockEvaluator::kMaxBlock];
        block.Evaluate(program, state, r, s, count, values, codes);
        // The block's errors as texts, nullptr for a value.
        const char* errors[graph3d::BlockEvaluator::kMaxBlock];
        for (std::size_t i = 0; i < count; ++i)
            errors[i] = codes[i] == graph3d::kNoError ? nullptr : graph3d::ErrorTextOf(codes[i]);

        for (std::size_t i = 0; i < count; ++i) {
            const Single single = EvaluateOne(program, state, r[i], s[i]);
            const std::string where = text + " at r=" + std::to_string(r[i]) + " s=" + std::to_string(s[i]);
            if (!single.fault.empty()) {
                ASSERT_TRUE(IsFloatText(single.fault)) << where;
                ASSERT_NE(errors[i], nullptr) << where;
                ASSERT_EQ(single.fault, errors[i]) << where;
                outcomesSeen.insert(single.fault);
                continue;
            }
            if (single.error == nullptr) {
                ASSERT_TRUE(std::isfinite(single.value)) << where;
            } else {
                ASSERT_TRUE(IsEvaluatorText(single.error)) << where << ": " << single.error;
            }
            ASSERT_EQ(errors[i], single.error) << where;  // the very same text
            ASSERT_TRUE(SameBits(values[i], single.value)) << where << ": " << values[i] << " vs " << single.value;
            outcomesSeen.insert(single.error ? single.error : "value");
        }
    }
    // The generator reaches the evaluator's paths, not only the plain one.
    EXPECT_GT(compiled, 2500);
    EXPECT_GE(outcomesSeen.size(), 8u);
    for (const char* expected : {"value", graph3d::ErrorTextOf(graph3d::kDivisionByZero), graph3d::ErrorTextOf(graph3d::kLogArgument),
                                 graph3d::ErrorTextOf(graph3d::kFactorialArgument), platform::kOverflowText}) {
        EXPECT_TRUE(outcomesSeen.count(expected)) << expected;
    }
}

// Several programs evaluated over the same points at once, as a walk evaluates x, y and z:
// each gets exactly its own one-at-a-time results, although they share the sines and
// cosines of r and s. The points' buffers are refilled in place between calls, so a row
// kept from the call before would show.
TEST(ExpressionProperties, SeveralProgramsAtOnceGiveEachItsOwnResults) {
    Random random(515);
    Generator generator(random);
    graph3d::BlockEvaluator block;
    Variables state;
    state.X = 0.75;
    // Each program takes sines and cosines of the leaves, beside a generated part.
    const char* const kLeafTrig[] = {"sin(r)", "cos(r)", "sin(s)", "COS(S)", "sin(r)*cos(s)",
                                     "cos(sin(r))", "sin(s)^2+cos(s)^2"};
    constexpr std::size_t kMax = graph3d::BlockEvaluator::kMaxBlock;
    double r[kMax];
    double s[kMax];
    int checked = 0;
    for (int trial = 0; trial < 600; ++trial) {
        constexpr std::size_t kPrograms = 3;
        PostfixProgram programs[kPrograms];
        std::string texts[kPrograms];
        bool compiled = true;
        for (std::size_t k = 0; k < kPrograms && compiled; ++k) {
            const char* leaf = kLeafTrig[random.Below(std::size(kLeafTrig))];
            const std::string part = generator.Expression(static_cast<int>(random.Below(3)));
            texts[k] = random.Chance(50) ? std::string(leaf) + "*(" + part + ")"
                                         : "(" + part + ")-" + leaf;
            ErrorText error;
            CompileExpression(texts[k], programs[k], error);
            compiled = error.Empty();
        }
        if (!compiled) continue;
        // Runs of equal values, as a walk's points have, and every special point.
        const std::size_t count = 1 + random.Below(kMax);
        for (std::size_t i = 0; i < count; ++i) {
            r[i] = i > 0 && random.Chance(40) ? r[i - 1] : kPoints[random.Below(std::size(kPoints))];
            s[i] = i > 0 && random.Chance(40) ? s[i - 1] : kPoints[random.Below(std::size(kPoints))];
        }
        double values[kPrograms][kMax];
        graph3d::ExprError codes[kPrograms][kMax];
        graph3d::BlockEvaluator::Output outputs[kPrograms];
        for (std::size_t k = 0; k < kPrograms; ++k) outputs[k] = {&programs[k], values[k], codes[k]};
        block.EvaluateAll(outputs, kPrograms, state, r, s, count);
        for (std::size_t k = 0; k < kPrograms; ++k) {
            for (std::size_t i = 0; i < count; ++i) {
                const Single single = EvaluateOne(programs[k], state, r[i], s[i]);
                const char* expected = !single.fault.empty() ? nullptr : single.error;
                const std::string where = texts[k] + " at r=" + std::to_string(r[i]) + " s=" + std::to_string(s[i]);
                if (!single.fault.empty()) {
                    ASSERT_NE(codes[k][i], graph3d::kNoError) << where;
                    ASSERT_EQ(single.fault, graph3d::ErrorTextOf(codes[k][i])) << where;
                    continue;
                }
                const char* got = codes[k][i] == graph3d::kNoError ? nullptr : graph3d::ErrorTextOf(codes[k][i]);
                ASSERT_EQ(got, expected) << where;
                ASSERT_TRUE(SameBits(values[k][i], single.value)) << where << ": " << values[k][i] << " vs " << single.value;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 400);
}

TEST(ExpressionProperties, BlockReportsMissingOperandsAndEmptyProgramsForEveryPoint) {
    graph3d::BlockEvaluator block;
    Variables state;
    const double r[3] = {1, 0, -1};
    const double s[3] = {0, 0, 0};
    for (const char* text : {"()", "*r", "r+", "sin()", "2r", "ln(r)+1/s"}) {
        PostfixProgram program;
        ErrorText error;
        CompileExpression(text, program, error);
        ASSERT_TRUE(error.Empty()) << text;
        double values[3];
        graph3d::ExprError codes[3];
        block.Evaluate(program, state, r, s, 3, values, codes);
        for (std::size_t i = 0; i < 3; ++i) {
            const char* errors[3] = {nullptr, nullptr, nullptr};
            if (codes[i] != graph3d::kNoError) errors[i] = graph3d::ErrorTextOf(codes[i]);
            const Single single = EvaluateOne(program, state, r[i], s[i]);
            EXPECT_EQ(errors[i], single.error) << text << " point " << i;
            EXPECT_TRUE(SameBits(values[i], single.value)) << text << " point " << i;
            EXPECT_NE(errors[i], nullptr) << text << " point " << i;
        }
    }
}

TEST(ExpressionProperties, RandomTextsAreCompiledOrRejected) {
    // Characters of the language and a few outside it, so that every check is reached.
    const std::string alphabet = "()*+-./^,0123456789ABCEFIKLNOPQRSTXYZabcefiklnopqrstxyz \xc8\xff";
    Random random(77);
    Variables state;
    int accepted = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        const uint32_t length = random.Below(trial % 100 == 0 ? 600 : 24);
        for (uint32_t i = 0; i < length; ++i) text += alphabet[random.Below(alphabet.size())];
        PostfixProgram program;
        ErrorText error;
        try {
            CompileExpression(text, program, error);
        } catch (const platform::FloatError& e) {
            ASSERT_STREQ(e.what(), platform::kOverflowText) << text;
            continue;
        }
        if (!error.Empty()) {
            ASSERT_TRUE(error.IsCompileError()) << text;
            continue;
        }
        ++accepted;
        std::size_t end = 0;
        while (end < graph3d::kProgramSize && program.Items[end].Symbol != '%') ++end;
        ASSERT_LT(end, graph3d::kProgramSize) << text;
        const Single single = EvaluateOne(program, state, 0.5, -2);
        if (single.fault.empty() && single.error == nullptr) {
            ASSERT_TRUE(std::isfinite(single.value)) << text;
        }
    }
    EXPECT_GT(accepted, 100);
}

}  // namespace

// The block evaluator remembers sines and cosines by argument, both made at once by the
// first of the two asked for: over many more distinct arguments than it keeps (so entries
// are replaced and slots collide), met again in another order, sine first or cosine first,
// in runs of equal neighbouring lanes, and applied in place to a row of results, every
// result must still be the library's sin or cos for that very argument, bit for bit.
TEST(ExpressionProperties, RememberedSinesAndCosinesAreTheFunctionsOwn) {
    // Called through pointers the compiler cannot see through, so that it cannot merge the
    // two references into the one call the evaluator makes.
    double (*volatile librarySine)(double) = std::sin;
    double (*volatile libraryCosine)(double) = std::cos;
    PostfixProgram sine, cosine, nested;
    ErrorText error;
    graph3d::CompileExpression("sin(r)", sine, error);
    graph3d::CompileExpression("cos(s)", cosine, error);
    graph3d::CompileExpression("cos(sin(r))", nested, error);
    ASSERT_TRUE(error.Empty());
    std::vector<double> arguments = {0.0, -0.0, 1e-300, -1e-300, 4.9e-324, 9223372036854775807.0,
                                     9223372036854775808.0, -9223372036854775808.0, 1e300};
    std::uint64_t state = 99;
    for (int i = 0; i < 40000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // Small and walk-sized arguments, large ones up to the 2^63 limit, and the
        // neighbours of multiples of pi/2, where the results come near 0.
        const double scales[] = {8.0, 1e6, 1e12, 1.8e19};
        arguments.push_back((unit - 0.5) * scales[i % 4]);
        const double quarter = std::round((unit - 0.5) * 2e6) * 1.5707963267948966;
        arguments.push_back(std::nextafter(quarter, i % 2 == 0 ? 1e300 : -1e300));
        // Runs of one argument in neighbouring lanes, as a cell's points give them.
        if (i % 5 == 0) arguments.insert(arguments.end(), 1 + i % 3, arguments.back());
    }
    // Every argument twice, the second time in reverse order.
    std::vector<double> sequence = arguments;
    sequence.insert(sequence.end(), arguments.rbegin(), arguments.rend());
    graph3d::BlockEvaluator block;
    constexpr std::size_t kBlock = graph3d::BlockEvaluator::kMaxBlock;
    for (std::size_t first = 0; first < sequence.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, sequence.size() - first);
        const double* points = sequence.data() + first;
        double values[kBlock];
        graph3d::ExprError codes[kBlock];
        const auto check = [&](const PostfixProgram& program, double (*function)(double), const char* name) {
            block.Evaluate(program, Variables{}, points, points, count, values, codes);
            for (std::size_t i = 0; i < count; ++i) {
                const double x = points[i];
                const double expected = std::fabs(x) >= 9223372036854775808.0 ? 0.0 : function(x);
                ASSERT_TRUE(SameBits(values[i], expected)) << name << " " << x;
            }
        };
        // Odd blocks ask for the cosine first.
        const bool sineFirst = (first / kBlock) % 2 == 0;
        check(sineFirst ? sine : cosine, sineFirst ? librarySine : libraryCosine, sineFirst ? "sin" : "cos");
        check(sineFirst ? cosine : sine, sineFirst ? libraryCosine : librarySine, sineFirst ? "cos" : "sin");
        block.Evaluate(nested, Variables{}, points, points, count, values, codes);
        for (std::size_t i = 0; i < count; ++i) {
            const double x = points[i];
            const double inner = std::fabs(x) >= 9223372036854775808.0 ? 0.0 : librarySine(x);
            ASSERT_TRUE(SameBits(values[i], libraryCosine(inner))) << "cos(sin " << x << ")";
        }
    }
}
