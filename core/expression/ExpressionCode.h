#pragma once
// The inside of the expression language: the code bytes of the normalised text
// (the CodeString) and of the postfix items, the checker and normaliser, the token reader,
// and the integer helpers of the evaluator.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/expression/Expression.h"

namespace graph3d {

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

// Checks one expression text and rewrites it into its CodeString; nothing for a text the
// language does not accept (kBadExpression). An empty text is rejected.
std::optional<std::string> NormalizeExpression(std::string_view text);

// Reads one token of a CodeString at pos. Returns false past the end. A number (kind '$')
// or a malformed number with two or more points (kind '#') sets length; any other
// character is its own kind and the caller moves on by one.
bool ReadToken(std::string_view code, std::size_t pos, unsigned char& kind, double& value,
               std::size_t& length);

int32_t Factorial(int32_t n);

// What the checker found wrong with a text, and where: Position is the 0-based index in
// the text it checked (upper-cased, comma read as a point), Length the extent of a name.
struct TextProblem {
    enum Kind : uint8_t {
        kNone,
        kEmpty,
        kForeignCharacter,
        kOperatorWithoutOperand,
        kMisplacedPoint,
        kUnknownVariable,
        kUnknownName,
        kFunctionWithoutParenthesis,
        kNameStartsBadly,
        kUnbalancedParentheses,
    };
    Kind What = kNone;
    std::size_t Position = 0;
    std::size_t Length = 1;
    explicit operator bool() const { return What != kNone; }
};

// Steps 1 and 2 of the check on text in place (upper case, comma to point), and the first
// character that is not the language's.
TextProblem CheckCharacters(std::string& text);
// Step 3: the first token out of its place, or parentheses that do not pair up.
TextProblem ScanTokens(const std::string& text);

}  // namespace graph3d
