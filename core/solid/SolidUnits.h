#pragma once
// The lengths a user types for a solid: its thickness and its print size.
#include <string>

namespace app::solid {

struct Thickness {
    double Value = 0;
    bool Millimetres = false;  // else in the surface's own units
};

// "0.3" in the surface's units, or "1.5mm", "0.2cm", "0.05in" (blanks allowed between
// the number and the unit, a decimal comma too). Raises platform::Error with the text
// quoted and what is wanted, for text that is no such length or a length not above 0.
Thickness ReadThickness(const std::string& text);

// The longest side of the printed solid in millimetres: "80mm", "80" (millimetres),
// "8cm", "3in"; from 1 mm to 10 m. Raises platform::Error as ReadThickness does.
double ReadPrintSize(const std::string& text);

}  // namespace app::solid
