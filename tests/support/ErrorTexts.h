#pragma once
// The text of the error an operation raises, so that tests compare error texts in tables.
#include <string>

#include "platform/base/Error.h"

namespace testsupport {

// The text of the ErrorType that operation raises, or noError when it raises none.
template <typename ErrorType, typename Operation>
std::string ErrorTextOf(Operation operation, const char* noError) {
    try {
        operation();
    } catch (const ErrorType& e) {
        return e.what();
    }
    return noError;
}

// The text of the floating-point fault operation raises, or "(no error)".
template <typename Operation>
std::string FloatErrorText(Operation operation) {
    return ErrorTextOf<platform::FloatError>(operation, "(no error)");
}

}  // namespace testsupport
