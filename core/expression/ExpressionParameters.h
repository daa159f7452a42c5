#pragma once
// Named constants in the expressions: a name made of letters stands for a number the scene
// declares. The expression is compiled with each name replaced by its value written as a
// number, so that it compiles to exactly the program the number typed in its place gives.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graph3d {

struct NamedValue {
    std::string_view Name;
    double Value = 0;
};

// Why a name cannot name a constant, as a whole sentence naming it, e.g.
// Parameter "sin": sin is a function name
// or "" for a name that can. A name is one or more letters a to z (either case, compared
// without case) other than the variables r, s and t, the constant pi and the function names.
std::string ParameterNameProblem(std::string_view name);

// A finite value as a number the language reads back to the same value: the shortest
// decimal digits that do, without an exponent, in parentheses when negative ("(-0.5)").
std::string NumberLiteral(double value);

// text (blanks removed) with every maximal run of letters that equals a name (without case)
// replaced by NumberLiteral of its value; other runs are left as they are. origins, when
// given, receives for each character of the result the index in text it stands for (the
// name's first letter for a replaced name).
std::string SubstituteParameters(std::string_view text, std::span<const NamedValue> values,
                                 std::vector<std::size_t>* origins = nullptr);

}  // namespace graph3d
