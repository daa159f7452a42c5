// The expression language's errors in words, and where in the typed text a compile error
// shows. Only run once something has failed, so it may take its time and allocate.
#include <string>
#include <vector>

#include "core/expression/ExpressionCode.h"

namespace graph3d {

// The English text for each code. ExplainCompileError uses it for kBadNumber, and
// ExplanationOfFault uses it for the three floating-point faults.
const char* ExplanationOf(ExprError error) {
    switch (error) {
        case kNoError: return "";
        case kBadExpression: return "the expression is not well formed";
        case kBadNumber: return "a number with more than one decimal point";
        case kSurplusValues: return "the expression does not combine into one value";
        case kDivisionByZero: return "division by zero (or by a number closer to it than 1e-15)";
        case kPowerBase:
            // Both rules of the evaluator: a base under 1e-15 (0 included) with an exponent
            // that is not whole, e.g. r^0.5 at r = 0; a base within 1e-15 of 0 with a
            // negative exponent.
            return "a power of 0 (or of a number below 1e-15, negative numbers included) to an "
                   "exponent that is not whole, such as r^0.5 at r = 0, or of a number within "
                   "1e-15 of 0 to a negative exponent";
        case kLogArgument: return "logarithm of a number that is not positive";
        case kTangent: return "tangent where the cosine is 0";
        case kSqrtArgument: return "square root of a negative number";
        case kArcsinArgument: return "arcsin of a number outside -1 to 1";
        case kArccosArgument: return "arccos of a number outside -1 to 1";
        case kFactorialArgument: return "factorial of a number that is not a whole number from 0 up";
        case kFloatOverflow: return "a value beyond the range of 64-bit numbers";
        case kFloatInvalid: return "an operation with no defined result";
        case kFloatDivisionByZero: return "division by zero";
    }
    return "";
}

// Compares the text with ErrorTextOf of each floating-point fault in turn; any other text, a
// language error's included, gives "".
const char* ExplanationOfFault(std::string_view faultText) {
    for (ExprError fault : {kFloatOverflow, kFloatInvalid, kFloatDivisionByZero})
        if (faultText == ErrorTextOf(fault)) return ExplanationOf(fault);
    return "";
}

// Drops only spaces and tabs; other whitespace such as a newline is kept, and the character check
// rejects it.
std::string RemoveBlanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t') kept.push_back(c);
    return kept;
}

namespace {

// Continuation bytes have the form 10xxxxxx, so counting the bytes that are not continuations
// counts UTF-8 characters.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character at pos of a text as it can be shown: a whole UTF-8 character as it is, a
// control character or a stray byte by its code.
std::string ShowCharacter(const std::string& text, std::size_t pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    // 0xC2 to 0xF4 are the lead bytes that can begin a multibyte character, and the lead byte
    // fixes the expected length, e.g. 0xC3 expects 2. A shorter or longer run of continuations
    // falls through and shows the lead byte by its code.
    if (c >= 0xC2 && c <= 0xF4) {
        std::size_t end = pos + 1;
        while (end < text.size() && IsContinuationByte(text[end])) ++end;
        const std::size_t expected = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (end - pos == expected) return "\"" + text.substr(pos, end - pos) + "\"";
    }
    // Lone lead bytes, stray continuation bytes and DEL land here, e.g. "the character with code
    // 195".
    if (c < 0x20 || c >= 0x7F) return "the character with code " + std::to_string(c);
    return "\"" + text.substr(pos, 1) + "\"";
}

std::string Explain(const TextProblem& problem, const std::string& text) {
    // substr clamps Length at the end; a Position at or past the end, as for unbalanced
    // parentheses, gives an empty text.
    const std::string at = problem.Position < text.size()
                               ? text.substr(problem.Position, problem.Length)
                               : std::string();
    switch (problem.What) {
        case TextProblem::kNone: break;
        case TextProblem::kEmpty: return "the expression is empty";
        case TextProblem::kForeignCharacter:
            // Uses ShowCharacter rather than at, since a foreign character can take several bytes
            // while Length stays 1.
            return ShowCharacter(text, problem.Position) +
                   " is not part of the language (numbers, r, s, pi, + - * / ^, parentheses and "
                   "the functions)";
        case TextProblem::kOperatorWithoutOperand:
            return "an operator must be followed by a number, a variable, a function or \"(\"";
        case TextProblem::kMisplacedPoint: return "a decimal point must stand between digits";
        case TextProblem::kUnknownVariable:
            return "\"" + at + "\" is not a variable: the parameters are r and s";
        case TextProblem::kUnknownName:
            return "\"" + at + "\" is not a function (abs sin sqr sqrt cos arctan arcsin arccos "
                   "exp ln tan fa) nor pi";
        case TextProblem::kFunctionWithoutParenthesis:
            return "a function's name must be followed directly by \"(\"";
        case TextProblem::kNameStartsBadly:
            return "\"" + at + "\" cannot begin a name";
        case TextProblem::kUnbalancedParentheses:
            return "the parentheses do not pair up";
    }
    return "";
}

}  // namespace

// Runs the checks again on the typed text to find its first problem. Position is the 1-based
// character in the typed text; a problem with no single place (empty text, parentheses that do not
// pair up, a too-long or too-deeply nested text) gets none.
CompileProblem ExplainCompileError(std::string_view typed) {
    std::size_t kept = 0;
    // Counts non-blank bytes, so a UTF-8 character counts as its bytes, as it does in the length
    // check of the compile.
    for (char c : typed) kept += c == ' ' || c == '\t' ? 0 : 1;
    if (kept > kMaxExpressionLength)
        return {0, "the expression is " + std::to_string(kept) +
                       " characters long without its blanks; at most " +
                       std::to_string(kMaxExpressionLength) + " are read"};
    // Where each kept character stands in the typed text.
    std::string text;
    // origin[k] is the typed index of the k-th kept byte, e.g. "r + 1" gives text "r+1" and origin
    // {0, 2, 4}.
    std::vector<std::size_t> origin;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == ' ' || typed[i] == '\t') continue;
        text.push_back(typed[i]);
        origin.push_back(i);
    }
    // The 1-based character of the typed text, a UTF-8 character counting once.
    auto typedPosition = [&](std::size_t position) {
        // A position past the kept text maps to the end of the typed text, one character past its
        // last. For "é+1" the "+" at byte 2 is character 2, because byte 1 is a continuation.
        const std::size_t byte = position < origin.size() ? origin[position] : typed.size();
        std::size_t characters = 1;
        for (std::size_t i = 0; i < byte; ++i)
            if (!IsContinuationByte(typed[i])) ++characters;
        return characters;
    };

    CompileProblem result;
    // Upper-cases text in place and turns commas into points, one byte for one byte, so origin
    // still fits and Explain quotes the upper-cased form.
    TextProblem problem = CheckCharacters(text);
    if (!problem) problem = ScanTokens(text);
    if (problem) {
        if (problem.What != TextProblem::kEmpty) result.Position = typedPosition(problem.Position);
        // Overrides the position set just above, since unbalanced parentheses belong to no single
        // character.
        if (problem.What == TextProblem::kUnbalancedParentheses) result.Position = 0;
        result.Explanation = Explain(problem, text);
        return result;
    }

    // The checks passed, so a failure now comes from compiling: two points in one number (the
    // point check lets "1..2" through), too many items, too many pending entries, or a ")" before
    // its "(", since the checks only count parentheses.
    PostfixProgram program;
    ErrorText error;
    CompileExpression(text, program, error);
    if (error.Code() == kBadNumber) {
        // The first number with a second decimal point.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '.') continue;
            std::size_t end = i + 1;
            while (end < text.size() && (text[end] == '.' || (text[end] >= '0' && text[end] <= '9'))) {
                if (text[end] == '.') {
                    std::size_t start = i;
                    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
                    result.Position = typedPosition(start);
                    result.Explanation = ExplanationOf(kBadNumber);
                    return result;
                }
                ++end;
            }
            // Skips past the run; the loop's ++i then also passes the byte after it, which is no
            // digit or point.
            i = end;
        }
        // Reached only if no run with two points was found.
        result.Explanation = ExplanationOf(kBadNumber);
        return result;
    }
    if (error.Code() == kBadExpression) {
        // Every token but the parentheses takes one item of the program.
        const std::string code = NormalizeExpression(text).value_or("");
        std::size_t items = 0, pos = 0, length = 0;
        unsigned char kind = 0;
        double value = 0;
        while (ReadToken(code, pos, kind, value, length)) {
            // Counts the items as the compiler appends them; a unary plus is gone from the code
            // and a unary minus counts.
            if (kind != '(' && kind != ')') ++items;
            pos += (kind == '$' || kind == '#') ? length : 1;
        }
        // The compiler holds kProgramSize - 1 items and keeps the last entry for '%', so this many
        // cannot fit.
        if (items >= kProgramSize) {
            result.Explanation = "the expression is too long (at most 255 numbers, variables, "
                                 "operators and functions)";
            return result;
        }
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A running count of open parentheses; its first drop below 0 is the ")" the compiler
            // rejects.
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            if (depth < 0) {
                result.Position = typedPosition(i);
                result.Explanation = "a \")\" closes no \"(\" before it";
                return result;
            }
        }
        // What remains is the compiler's operator stack filling up with pending parentheses,
        // operators and functions.
        result.Explanation = "the expression is nested too deeply";
    }
    return result;
}

}  // namespace graph3d
