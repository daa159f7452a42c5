/*
 * Raises the platform's floating-point faults and forms error-box text. A non-finite value counts
 * as an invalid operation when NaN and as an overflow otherwise.
 */
#include "platform/base/Error.h"

namespace platform {

void RaiseInvalidOperation() { throw FloatError(kInvalidOperationText); }
void RaiseDivisionByZero() { throw FloatError(kDivisionByZeroText); }
void RaiseOverflow() { throw FloatError(kOverflowText); }

void RaiseForNonFinite(long double value) {
    if (std::isnan(value)) RaiseInvalidOperation();
    RaiseOverflow();
}

std::string ErrorBoxText(const std::string& text) {
    // Compared as unsigned bytes, so text ending in '.', '!', ')' or a space gets no stop, while
    // "Out of memory" does; empty text stays empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        return text + ".";
    return text;
}

}  // namespace platform
