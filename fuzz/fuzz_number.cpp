// Fuzz target for the number texts of the panel's fields: any text converts to a finite
// number (or raises the overflow fault), reports an error position inside the text, and a
// finite number written back as text reads again without error to a value within rounding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, detail.c_str());
    std::abort();
}

bool IsFixedPointText(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digitsStart || i + 3 != text.size() || text[i] != '.') return false;
    return text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] >= '0' && text[i + 2] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    int errorPos = -1;
    double value = 0;
    try {
        value = platform::TextToNumber(text, errorPos);
    } catch (const platform::FloatError&) {
        return 0;  // beyond the range of a 64-bit float
    }
    if (!std::isfinite(value)) Fail("conversion returned a non-finite value", std::string(text));
    if (errorPos < 0 || static_cast<std::size_t>(errorPos) > size + 1)
        Fail("error position outside the text", std::string(text));
    if (size == 0 && errorPos != 1) Fail("empty text not reported at position 1", "");

    const std::string written = platform::NumberToText(value);
    if (!IsFixedPointText(written)) Fail("number text is not fixed-point with 2 decimals", written);

    // The written text is the number rounded to two decimals; it must read back cleanly.
    int backPos = -1;
    const double back = platform::TextToNumber(written, backPos);
    if (backPos != 0) Fail("written number does not read back", written);
    const double tolerance = 0.0050001 + std::fabs(value) * 1e-15;
    if (!(std::fabs(back - value) <= tolerance)) Fail("written number reads back to another value", written);
    return 0;
}
