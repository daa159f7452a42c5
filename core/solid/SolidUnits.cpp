/*
 * Turns a length the user typed into a number and a unit. Parse trims blanks and tabs and reads a
 * decimal comma as a point. It reads the number with from_chars and takes what follows, after any
 * blanks and in any case, as the unit, which must be none, mm, cm or in. InMillimetres converts
 * the result. ReadThickness keeps a bare number in the surface's units, while ReadPrintSize takes
 * a bare number as millimetres.
 */
#include "core/solid/SolidUnits.h"

#include <charconv>
#include <cmath>

#include "platform/base/Error.h"

namespace app::solid {

namespace {

struct Parsed {
    double Number = 0;
    std::string Unit;  // "", "mm", "cm" or "in"
    bool Valid = false;
};

Parsed Parse(const std::string& text) {
    Parsed parsed;
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    // Empty or all-blank text; end is npos as well, so this return must come before substr.
    if (begin == std::string::npos) return parsed;
    std::string trimmed = text.substr(begin, end - begin + 1);
    for (char& c : trimmed)
        if (c == ',') c = '.';
    double number = 0;
    const auto [rest, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    // Either nothing was read or the number is out of range.
    if (error != std::errc() || rest == trimmed.data()) return parsed;
    std::string unit(static_cast<const char*>(rest), static_cast<const char*>(trimmed.data() + trimmed.size()));
    unit.erase(0, unit.find_first_not_of(" \t"));
    for (char& c : unit)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!unit.empty() && unit != "mm" && unit != "cm" && unit != "in") return parsed;
    // from_chars also reads inf and nan, which no length may be.
    if (!std::isfinite(number)) return parsed;
    parsed.Number = number;
    parsed.Unit = unit;
    parsed.Valid = true;
    return parsed;
}

double InMillimetres(const Parsed& parsed) {
    if (parsed.Unit == "cm") return parsed.Number * 10;
    if (parsed.Unit == "in") return parsed.Number * 25.4;
    return parsed.Number;
}

}  // namespace

Thickness ReadThickness(const std::string& text) {
    const Parsed parsed = Parse(text);
    if (!parsed.Valid)
        throw platform::Error("Thickness: \"" + text +
                              "\" is not a length: a number in the surface's units, or with mm, cm or in");
    if (!(parsed.Number > 0)) throw platform::Error("Thickness: \"" + text + "\" must be more than 0");
    if (parsed.Unit.empty()) return {parsed.Number, false};
    return {InMillimetres(parsed), true};
}

double ReadPrintSize(const std::string& text) {
    const Parsed parsed = Parse(text);
    if (!parsed.Valid)
        throw platform::Error("Print size: \"" + text + "\" is not a length: a number of millimetres, or with mm, cm or in");
    const double millimetres = InMillimetres(parsed);
    // The bounds are inclusive: for example, "3in" gives 76.2 and passes, while "0.5mm" fails.
    if (!(millimetres >= 1 && millimetres <= 10000))
        throw platform::Error("Print size: \"" + text + "\" must be from 1 mm to 10 m");
    return millimetres;
}

}  // namespace app::solid
