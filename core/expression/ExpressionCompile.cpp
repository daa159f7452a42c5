// The postfix compiler: reads a CodeString token by token and reorders it with an operator
// stack (shunting-yard) into a fixed-size PostfixProgram.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/expression/ExpressionCode.h"
#include "platform/base/NumberText.h"

namespace graph3d {

namespace {

// The float nearest to pi, which the constant PI compiles to.
constexpr double kPi = 3.141592653589793;

// Both arrays keep their last place free: a program ends with '%' in every case.
constexpr std::size_t kMaxItems = kProgramSize - 1;
constexpr std::size_t kMaxPending = 255;

bool IsDigitOrPoint(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsFunctionCode(unsigned char c) { return c >= kCodeSin && c <= kCodeFa; }
bool IsBinaryOperator(unsigned char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}
bool IsVariable(unsigned char c) {
    switch (c) {
    case 'K': case 'N': case 'R': case 'S': case 'T': case 'X': case 'Y': case 'Z':
        return true;
    default:
        return false;
    }
}

// Whether the pending entry on top of the stack leaves before the arriving token is pushed.
// These sets are the whole precedence and associativity of the language.
bool Pops(unsigned char arriving, unsigned char top) {
    switch (arriving) {
    case '+':
    case '-':
        return IsBinaryOperator(top) || top == kCodeUnaryMinus || IsFunctionCode(top);
    case '*':
    case '/':
        return top == '*' || top == '/' || top == '^' || IsFunctionCode(top);
    case '^':
        return top == '^' || IsFunctionCode(top);
    case kCodeUnaryMinus:
        return IsBinaryOperator(top) || IsFunctionCode(top);
    default:  // a function code
        return IsFunctionCode(top);
    }
}

// The working state of one compilation; the caller's program is written only at the end.
class Compiler {
public:
    // False when the program or the operator stack would overflow its fixed array.
    bool Append(unsigned char symbol, double value) {
        if (count_ >= kMaxItems) return false;
        work_.Items[count_].Symbol = symbol;
        work_.Items[count_].Value = value;
        ++count_;
        return true;
    }
    bool Push(unsigned char symbol) {
        if (pending_ >= kMaxPending) return false;
        stack_[pending_++] = symbol;
        return true;
    }
    bool Empty() const { return pending_ == 0; }
    unsigned char Top() const { return stack_[pending_ - 1]; }
    void Drop() { --pending_; }
    bool MoveTopToOutput() { return Append(stack_[--pending_], 0); }

    const PostfixProgram& Program() const { return work_; }

private:
    PostfixProgram work_{};  // every entry starts as '%' with Value 0
    std::size_t count_ = 0;
    unsigned char stack_[kMaxPending] = {};
    std::size_t pending_ = 0;
};

}  // namespace

bool PostfixProgram::operator==(const PostfixProgram& other) const {
    for (std::size_t i = 0; i < kProgramSize; ++i) {
        if (Items[i].Symbol != other.Items[i].Symbol || Items[i].Value != other.Items[i].Value) {
            return false;
        }
    }
    return true;
}

bool ReadToken(std::string_view code, std::size_t pos, unsigned char& kind, double& value,
               std::size_t& length) {
    if (pos >= code.size()) return false;
    const unsigned char first = static_cast<unsigned char>(code[pos]);
    if (!IsDigitOrPoint(first)) {
        kind = first;
        return true;
    }
    std::size_t end = pos;
    int points = 0;
    while (end < code.size() && IsDigitOrPoint(static_cast<unsigned char>(code[end]))) {
        if (code[end] == '.') ++points;
        ++end;
    }
    length = end - pos;
    if (points >= 2) {
        kind = '#';
        return true;
    }
    // A CodeString's numbers always fit the conversion's grammar, so its position is not
    // looked at; a number beyond the 64-bit range raises the overflow fault from here.
    int errorPos = 0;
    value = platform::TextToNumber(code.substr(pos, length), errorPos);
    kind = '$';
    return true;
}

void CompileExpression(std::string_view text, PostfixProgram& program, ErrorText& error) {
    if (text.size() > kMaxExpressionLength) {
        error.Set(kBadExpression);
        return;
    }
    const std::optional<std::string> normalized = NormalizeExpression(text);
    if (!normalized) {
        error.Set(kBadExpression);
        return;
    }
    const std::string& code = *normalized;

    Compiler compiler;
    std::size_t pos = 0;
    unsigned char kind = 0;
    double value = 0;
    std::size_t length = 0;
    while (ReadToken(code, pos, kind, value, length)) {
        bool fits = true;
        if (kind == '#') {
            error.Set(kBadNumber);
            return;
        }
        if (kind == '$') {
            if (!compiler.Append('$', value)) {
                error.Set(kBadExpression);  // more items than a program holds
                return;
            }
            pos += length;
            continue;
        }
        if (kind == 'P') {
            fits = compiler.Append('$', kPi);
        } else if (IsVariable(kind)) {
            fits = compiler.Append(kind, 0);
        } else if (kind == '(') {
            fits = compiler.Push('(');
        } else if (kind == ')') {
            while (fits && !compiler.Empty() && compiler.Top() != '(') fits = compiler.MoveTopToOutput();
            if (fits && compiler.Empty()) {
                error.Set(kBadExpression);  // a ")" with no "(" open before it
                return;
            }
            if (fits) compiler.Drop();
        } else if (IsBinaryOperator(kind) || kind == kCodeUnaryMinus || IsFunctionCode(kind)) {
            while (fits && !compiler.Empty() && Pops(kind, compiler.Top())) fits = compiler.MoveTopToOutput();
            if (fits) fits = compiler.Push(kind);
        } else {
            fits = false;  // a character no CodeString holds
        }
        if (!fits) {
            // More items than a program holds, more pending entries than the stack holds,
            // or a character that no CodeString contains.
            error.Set(kBadExpression);
            return;
        }
        ++pos;
    }
    while (!compiler.Empty()) {
        if (!compiler.MoveTopToOutput()) {
            error.Set(kBadExpression);
            return;
        }
    }
    program = compiler.Program();
    error.Clear();
}

}  // namespace graph3d
