// The checker and normaliser: validates a typed expression and rewrites it into the
// one-character-per-token CodeString that the postfix compiler reads.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/expression/ExpressionCode.h"

namespace graph3d {

const std::array<FunctionName, 12> FunctionNameTable = {{
    {"ABS", kCodeAbs},
    {"SIN", kCodeSin},
    {"SQR", kCodeSqr},
    {"SQRT", kCodeSqrt},
    {"COS", kCodeCos},
    {"ARCTAN", kCodeArctan},
    {"ARCSIN", kCodeArcsin},
    {"ARCCOS", kCodeArccos},
    {"EXP", kCodeExp},
    {"LN", kCodeLn},
    {"TAN", kCodeTan},
    {"FA", kCodeFa},
}};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

// B, I, O and Q may only continue a name, never start one.
bool IsNameLetter(char c) {
    switch (c) {
    case 'A': case 'B': case 'C': case 'E': case 'F': case 'I': case 'K': case 'L': case 'N':
    case 'O': case 'P': case 'Q': case 'R': case 'S': case 'T': case 'X': case 'Y': case 'Z':
        return true;
    default:
        return false;
    }
}

bool IsNameStart(char c) { return IsNameLetter(c) && c != 'B' && c != 'I' && c != 'O' && c != 'Q'; }

bool IsVariableLetter(char c) {
    switch (c) {
    case 'K': case 'N': case 'R': case 'S': case 'T': case 'X': case 'Y': case 'Z':
        return true;
    default:
        return false;
    }
}

bool IsAllowed(char c) {
    return IsDigit(c) || IsNameLetter(c) || IsOperator(c) || c == '(' || c == ')' || c == '.';
}

// Length of the name that starts at pos: the maximal run of name letters.
std::size_t NameLength(const std::string& text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && IsNameLetter(text[end])) ++end;
    return end - pos;
}

// The code byte of a function name, or 0 when the name is not in the table.
unsigned char FunctionCode(std::string_view name) {
    for (const FunctionName& entry : FunctionNameTable) {
        if (name == entry.Name) return entry.Code;
    }
    return 0;
}

}  // namespace

// Step 3 of the check: every token in its place. Parentheses are only counted here.
TextProblem ScanTokens(const std::string& text) {
    std::size_t opened = 0;
    std::size_t closed = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '(') {
            ++opened;
        } else if (c == ')') {
            ++closed;
        } else if (IsOperator(c)) {
            if (pos + 1 < text.size()) {
                const char next = text[pos + 1];
                if (next == ')' || IsOperator(next)) return {TextProblem::kOperatorWithoutOperand, pos + 1};
            }
        } else if (c == '.') {
            if (pos == 0 || pos + 1 >= text.size()) return {TextProblem::kMisplacedPoint, pos};
            const char before = text[pos - 1];
            const char after = text[pos + 1];
            if (!(IsDigit(before) || before == '.') || !(IsDigit(after) || after == '.'))
                return {TextProblem::kMisplacedPoint, pos};
        } else if (IsDigit(c)) {
            // a digit stands on its own
        } else if (IsNameStart(c)) {
            const std::size_t length = NameLength(text, pos);
            const std::string_view name(text.data() + pos, length);
            if (length == 1) {
                if (!IsVariableLetter(c)) return {TextProblem::kUnknownVariable, pos};
            } else if (name != "PI") {
                if (FunctionCode(name) == 0) return {TextProblem::kUnknownName, pos, length};
                const bool followedByParen = pos + length < text.size() && text[pos + length] == '(';
                if (!followedByParen) return {TextProblem::kFunctionWithoutParenthesis, pos + length};
            }
            pos += length;
            continue;
        } else {
            return {TextProblem::kNameStartsBadly, pos};
        }
        ++pos;
    }
    if (opened != closed) return {TextProblem::kUnbalancedParentheses, text.size()};
    return {};
}

TextProblem CheckCharacters(std::string& text) {
    if (text.empty()) return {TextProblem::kEmpty, 0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ',') c = '.';
        if (!IsAllowed(c)) return {TextProblem::kForeignCharacter, i};
    }
    return {};
}

std::optional<std::string> NormalizeExpression(std::string_view typed) {
    // Steps 1 and 2: upper case, comma to point, and only the language's characters.
    std::string text(typed);
    if (CheckCharacters(text)) return std::nullopt;

    // Steps 3 and 4.
    if (ScanTokens(text)) return std::nullopt;

    // Step 5: names become single bytes, unary signs are resolved.
    std::string code;
    code.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        const bool unaryPlace = pos == 0 || text[pos - 1] == '(';
        if (c == '+' && unaryPlace) {
            ++pos;
            continue;
        }
        if (c == '-' && unaryPlace) {
            code.push_back(static_cast<char>(kCodeUnaryMinus));
            ++pos;
            continue;
        }
        if (IsNameStart(c)) {
            const std::size_t length = NameLength(text, pos);
            if (length == 1) {
                code.push_back(c);
            } else {
                const std::string_view name(text.data() + pos, length);
                code.push_back(name == "PI" ? 'P' : static_cast<char>(FunctionCode(name)));
            }
            pos += length;
            continue;
        }
        code.push_back(c);
        ++pos;
    }
    return code;
}

}  // namespace graph3d
