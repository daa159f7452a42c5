/*
 * Checks whether a name may serve as a constant, writes a double as a fixed-point literal, and
 * replaces letter runs in an expression with those literals. All name comparisons go through
 * Upper, so they ignore case. SubstituteParameters builds each replacement with NumberLiteral and
 * can also record, for each output character, the index in the input that it came from.
 */
#include "core/expression/ExpressionParameters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/expression/ExpressionCode.h"

namespace graph3d {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::string ParameterNameProblem(std::string_view name) {
    const std::string quoted = "Parameter \"" + std::string(name) + "\": ";
    if (name.empty()) return "A parameter has no name";
    for (char c : name)
        if (!IsLetter(c)) return quoted + "a name is made of the letters a to z only";
    const std::string upper = Upper(name);
    // Upper makes "r", "R" and "t" all collide with the variables, and makes "Sin" collide with
    // the function name, just as lower case does.
    if (upper == "R" || upper == "S" || upper == "T")
        return quoted + std::string(name) + " is a variable of the expressions";
    if (upper == "PI") return quoted + "pi is the constant 3.14159...";
    for (const FunctionName& function : FunctionNameTable)
        if (upper == function.Name) return quoted + std::string(name) + " is a function name";
    return {};
}

std::string NumberLiteral(double value) {
    // The shortest fixed-point digits that read back to the value: at most 309 before the
    // point, and for a tiny value its leading zeros and 17 digits after it.
#if defined(__EMSCRIPTEN__)
    // The web build's C++ library has no to_chars for floating point: the fewest decimals
    // whose fixed text reads back to the value (a denormal needs up to 1074 of them).
    const double magnitude = std::fabs(value);
    std::string text;
    // 1500 characters hold the 309 digits a value may have before the point, the point itself and
    // all 1080 decimals, so no attempt is cut short.
    std::string wide(1500, '\0');
    for (int decimals = 0; decimals <= 1080; ++decimals) {
        std::snprintf(wide.data(), wide.size(), "%.*f", decimals, magnitude);
        // At 1080 decimals the text is kept even if it does not read back, so the loop always ends
        // with some text.
        if (std::strtod(wide.c_str(), nullptr) == magnitude || decimals == 1080) {
            text = wide.c_str();
            break;
        }
    }
#else
    char buffer[400];
    const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                              std::chars_format::fixed);
    std::string text(buffer, problem == std::errc{} ? end : buffer);
#endif
    // signbit rather than a test for less than zero, so -0.0 becomes "(-0)" and keeps its sign;
    // for example, -0.5 gives "(-0.5)".
    if (std::signbit(value)) return "(-" + text + ")";
    return "(" + text + ")";
}

std::string SubstituteParameters(std::string_view text, std::span<const NamedValue> values,
                                 std::vector<std::size_t>* origins) {
    std::string result;
    if (origins != nullptr) origins->clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Digits, operators and anything else that is not a letter are copied one by one, so in
        // "a2" only the run "a" can be replaced.
        if (!IsLetter(text[pos])) {
            result.push_back(text[pos]);
            if (origins != nullptr) origins->push_back(pos);
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && IsLetter(text[end])) ++end;
        const std::string run = Upper(text.substr(pos, end - pos));
        const NamedValue* match = nullptr;
        // The loop does not stop at the first match, so when names repeat, the last entry in
        // values decides the value.
        for (const NamedValue& named : values)
            if (Upper(named.Name) == run) match = &named;
        const std::string replacement =
            match != nullptr ? NumberLiteral(match->Value) : std::string(text.substr(pos, end - pos));
        result += replacement;
        // A replaced name maps every character of its literal to its first letter. With a = 0.5,
        // "2*a" becomes "2*(0.5)" and origins is 0,1,2,2,2,2,2.
        if (origins != nullptr)
            for (std::size_t k = 0; k < replacement.size(); ++k)
                origins->push_back(match != nullptr ? pos : pos + k);
        pos = end;
    }
    return result;
}

}  // namespace graph3d
