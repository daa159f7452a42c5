/*
 * Turns a render result's error into the text shown to the user, and joins it to any explanation:
 * in parentheses on one line, or on a line of its own.
 */
#include "core/render/ErrorDescription.h"

#include "platform/base/Error.h"

namespace app {

std::string ErrorDescription::OneLine() const {
    return Explanation.empty() ? Text : Text + " (" + Explanation + ")";
}

std::string ErrorDescription::Lines() const {
    return Explanation.empty() ? Text : Text + "\n" + Explanation;
}

ErrorDescription DescribeError(const RenderResult& result) {
    switch (result.Error) {
        case RenderError::None: return {};
        case RenderError::Message: return {result.ErrorText, result.Explanation};
        case RenderError::Fault: return {platform::ErrorBoxText(result.ErrorText), result.Explanation};
    }
    // An error value outside the listed cases gives an empty description, the same as no error.
    return {};
}

}  // namespace app
