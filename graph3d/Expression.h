#pragma once
// The expression language: checker and normaliser, postfix compiler, evaluator.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graph3d/ViewState.h"

namespace graph3d {

// The language's fixed texts (UTF-8). An error text is one of them or empty. They are
// arrays, not pointers to literals, so that each text is one object in the whole program:
// ErrorText compares texts by address, and two copies of a literal need not share one.
inline constexpr char kTextBadExpression[] = "Chybny vyraz";      // checker, compiler
inline constexpr char kTextBadNumber[] = "Chybne cislo";          // compiler
inline constexpr char kTextSurplusValues[] = "Chybný výraz";      // evaluator
inline constexpr char kTextDivisionByZero[] = "Dělení nulou";
inline constexpr char kTextPowerBase[] = "Nepřípustný základ reálné mocniny";
inline constexpr char kTextLogArgument[] = "Nepřípustný argument logaritmu";
inline constexpr char kTextTangent[] = "Nedefinovaný tangens";
inline constexpr char kTextSqrtArgument[] = "Záporný argument odmocniny";
inline constexpr char kTextArcsinArgument[] = "Nepřípustný argument arcsin";
inline constexpr char kTextArccosArgument[] = "Nepřípustný argument arccos";
inline constexpr char kTextFactorialArgument[] = "Nepřípustný argument faktoriálu";

// The shared error text of a Start command. It only ever points at one of the constant
// texts above, so setting, clearing and testing it cost nothing and allocate nothing.
class ErrorText {
public:
    bool Empty() const { return text_ == nullptr; }
    const char* CStr() const { return text_ ? text_ : ""; }
    std::string Str() const { return CStr(); }
    void Clear() { text_ = nullptr; }
    void Set(const char* constantText) { text_ = constantText; }
    // The two texts of a failed compilation, which the evaluator passes through.
    bool IsCompileError() const { return text_ == kTextBadExpression || text_ == kTextBadNumber; }

private:
    const char* text_ = nullptr;
};

// Code bytes of a CodeString and of PostfixItem::Symbol.
inline constexpr unsigned char kCodeUnaryMinus = 199;
inline constexpr unsigned char kCodeSin = 200;
inline constexpr unsigned char kCodeCos = 201;
inline constexpr unsigned char kCodeExp = 202;
inline constexpr unsigned char kCodeLn = 203;
inline constexpr unsigned char kCodeArctan = 204;
inline constexpr unsigned char kCodeTan = 205;
inline constexpr unsigned char kCodeSqr = 206;
inline constexpr unsigned char kCodeSqrt = 207;
inline constexpr unsigned char kCodeAbs = 208;
inline constexpr unsigned char kCodeArcsin = 209;
inline constexpr unsigned char kCodeArccos = 210;
inline constexpr unsigned char kCodeFa = 211;

struct FunctionName {
    const char* Name;
    unsigned char Code;
};
// The function names in the order the checker tries them.
extern const std::array<FunctionName, 12> FunctionNameTable;

// Checks one expression text and rewrites it into its CodeString, or gives exactly
// "Chybny vyraz". An empty text is rejected.
std::string NormalizeExpression(std::string_view text);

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

// Reads one token of a CodeString at pos. Returns false past the end. A number (kind '$')
// or a malformed number with two or more points (kind '#') sets length; any other
// character is its own kind and the caller moves on by one.
bool ReadToken(std::string_view code, std::size_t pos, unsigned char& kind, double& value,
               std::size_t& length);

// Compiles text into program. On success the error text is emptied; on failure it becomes
// "Chybny vyraz" or "Chybne cislo" and program keeps what it held. A number beyond the
// range of a 64-bit float raises platform::FloatError (overflow).
void CompileExpression(std::string_view text, PostfixProgram& program, ErrorText& error);

// Evaluates program with the variables of state. With a compile error in error nothing is
// evaluated and the text stays. Otherwise error is emptied, then set to the text of the first
// guard that fails. Overflow, invalid operations and the division in IntPower raise
// platform::FloatError.
double EvaluateExpression(const PostfixProgram& program, const ViewState& state, ErrorText& error);

int32_t Factorial(int32_t n);
double IntPower(int32_t n, double x);

}  // namespace graph3d

namespace graph3d {

// Evaluates one program at many parameter points at once, instruction by instruction over
// the block, so that the dispatch of each item is paid once per block instead of once per
// point. Point i evaluates with R = r[i] and S = s[i] and the other variables of state.
// values[i] and errors[i] are exactly what EvaluateExpression would give one point at a
// time: errors[i] is nullptr for a valid value, else the language's error text or the text
// of the platform::FloatError that one-at-a-time evaluation would raise. The language's
// texts may be compared by address; the platform's (platform::kOverflowText and the like)
// by content, since each translation unit may hold its own copy of those literals.
// Nothing is thrown and nothing is allocated.
class BlockEvaluator {
public:
    static constexpr std::size_t kMaxBlock = 64;
    BlockEvaluator();
    ~BlockEvaluator();
    BlockEvaluator(const BlockEvaluator&) = delete;
    BlockEvaluator& operator=(const BlockEvaluator&) = delete;

    // count is at most kMaxBlock. program must have compiled without error.
    void Evaluate(const PostfixProgram& program, const ViewState& state, const double* r,
                  const double* s, std::size_t count, double* values, const char** errors);

private:
    double* stack_;  // kProgramSize rows of kMaxBlock values, allocated once
};

}  // namespace graph3d
