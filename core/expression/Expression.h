#pragma once
// The expression language: x(r, s), y(r, s) and z(r, s) as the user types them.
//
//   PostfixProgram program;
//   ErrorText error;
//   CompileExpression("sin(r)*(4+2*cos(s))", program, error);   // error.Empty() if valid
//   double x = EvaluateExpression(program, Variables{.R = 1, .S = 2}, error);
//
// The language: the variables r and s (x, y, z, k, t and n are accepted and read from
// Variables, 0 unless set), numbers with a point or a comma, + - * / ^, parentheses, pi, and
// the functions abs sin sqr (the square) sqrt cos arctan arcsin arccos exp ln tan fa
// (the factorial); letters in either case.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace graph3d {

// Why a compile or an evaluation failed. The first two come from the compiler, the next
// nine from the evaluator's guards; the last three are floating-point faults, which the
// one-at-a-time evaluator raises as platform::FloatError and the block evaluator reports.
enum ExprError : uint8_t {
    kNoError = 0,
    kBadExpression,      // "Chybny vyraz"
    kBadNumber,          // "Chybne cislo"
    kSurplusValues,      // "Chybný výraz": the values left on the stack do not make one
    kDivisionByZero,
    kPowerBase,
    kLogArgument,
    kTangent,
    kSqrtArgument,
    kArcsinArgument,
    kArccosArgument,
    kFactorialArgument,
    kFloatOverflow,
    kFloatInvalid,
    kFloatDivisionByZero,
};

// The text of an error (UTF-8), as the program shows it; "" for kNoError.
const char* ErrorTextOf(ExprError error);
// The same error in English words, e.g. "square root of a negative number".
const char* ExplanationOf(ExprError error);

// The English words for a floating-point fault raised by an evaluation, from its text
// (platform::FloatError's), e.g. "Floating point overflow" gives kFloatOverflow's words;
// "" for another text.
const char* ExplanationOfFault(std::string_view faultText);

// The text without its spaces and tabs: the language has no use for them, so a program
// compiles the expression as typed with the blanks taken out.
std::string RemoveBlanks(std::string_view text);

// Why a text does not compile, in words, and where it shows: Position is the 1-based
// character of the text as typed (blanks counted), or 0 where the problem is the text as a
// whole. For a text whose blanks removed CompileExpression refuses.
struct CompileProblem {
    std::size_t Position = 0;
    std::string Explanation;
};
CompileProblem ExplainCompileError(std::string_view typed);

// The error of a Start command's compiles and evaluations. It holds one code, so setting,
// clearing and testing it cost nothing and allocate nothing.
class ErrorText {
public:
    bool Empty() const { return code_ == kNoError; }
    ExprError Code() const { return code_; }
    const char* CStr() const { return ErrorTextOf(code_); }
    std::string Str() const { return CStr(); }
    void Clear() { code_ = kNoError; }
    void Set(ExprError code) { code_ = code; }
    // The two errors of a failed compilation, which the evaluator passes through.
    bool IsCompileError() const { return code_ == kBadExpression || code_ == kBadNumber; }

private:
    ExprError code_ = kNoError;
};

// The values of the expression variables at one point.
struct Variables {
    double R = 0;
    double S = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
    double K = 0;
    double T = 0;
    double N = 0;
};

struct PostfixItem {
    unsigned char Symbol = '%';  // '$' number, a variable letter, an operator, 199..211, '%' end
    double Value = 0;            // the number of a '$' item, else 0
};

inline constexpr std::size_t kProgramSize = 256;

// At most 255 items followed by '%'; every entry after the last item is '%' with Value 0.
struct PostfixProgram {
    std::array<PostfixItem, kProgramSize> Items{};
    bool operator==(const PostfixProgram& other) const;
};

// The longest text CompileExpression reads, blanks taken out. A program holds 255 items, so
// only a number of thousands of digits could come near it; a longer text is refused as
// kBadExpression before any copy of it is made.
inline constexpr std::size_t kMaxExpressionLength = 65536;

// Compiles text into program. On success the error is emptied; on failure it becomes
// kBadExpression or kBadNumber and program keeps what it held. A number beyond the range
// of a 64-bit float raises platform::FloatError (overflow).
void CompileExpression(std::string_view text, PostfixProgram& program, ErrorText& error);

// Evaluates program at vars. With a compile error in error nothing is evaluated and the
// error stays. Otherwise error is emptied, then set to the first guard that fails.
// Overflow and invalid operations raise platform::FloatError.
double EvaluateExpression(const PostfixProgram& program, const Variables& vars, ErrorText& error);

// Evaluates one program at many parameter points at once, instruction by instruction over
// the block, so that the dispatch of each item is paid once per block instead of once per
// point. Point i evaluates with R = r[i] and S = s[i] and the other variables of vars.
// values[i] and errors[i] are exactly what EvaluateExpression would give one point at a
// time: errors[i] is kNoError for a valid value, else the language's error or the
// floating-point fault that one-at-a-time evaluation would raise.
// Nothing is thrown and nothing is allocated.
class BlockEvaluator {
public:
    static constexpr std::size_t kMaxBlock = 64;
    BlockEvaluator();
    ~BlockEvaluator();
    BlockEvaluator(const BlockEvaluator&) = delete;
    BlockEvaluator& operator=(const BlockEvaluator&) = delete;

    // count is at most kMaxBlock. program must have compiled without error.
    void Evaluate(const PostfixProgram& program, const Variables& vars, const double* r,
                  const double* s, std::size_t count, double* values, ExprError* errors);

    // One program of several evaluated at the same points, and where its results go.
    struct Output {
        const PostfixProgram* Program;
        double* Values;
        ExprError* Errors;
    };
    // Evaluates every output's program at the same points, each exactly as Evaluate would.
    // The sines and cosines of r and of s themselves are looked up once for all of them: a
    // surface's x, y and z mostly take them (sin(r) * (4 + 2 * cos(s)), cos(r) * ...).
    void EvaluateAll(const Output* outputs, std::size_t outputCount, const Variables& vars,
                     const double* r, const double* s, std::size_t count);

    // Remembered sines and cosines: a walk meets the same thousand or so values of r and s
    // again and again (every column repeats the s of the one before), so most calls find
    // their argument here, bit for bit, with the results the functions gave.
    struct TrigMemo;
    struct ConstantRows;

private:
    void EvaluateOne(const PostfixProgram& program, const Variables& vars, const double* r,
                     const double* s, std::size_t count, double* values, ExprError* errors);

    double* stack_;  // kProgramSize rows of kMaxBlock values, allocated once
    TrigMemo* trig_;
    ConstantRows* constants_;
};

}  // namespace graph3d
