#pragma once
// A render's error in words, the same for every front end: the text the user is shown
// and, where an expression caused it, the line in English that says which, where and why.
#include <string>

#include "core/render/Render.h"

namespace app {

struct ErrorDescription {
    // The error's text: the render's own message as it is, a platform fault as the
    // program's error box shows it (with its full stop). Empty when there was no error.
    std::string Text;
    // E.g. "z(r,s): square root of a negative number at r = -3.14, s = 0.5"; may be empty.
    std::string Explanation;

    bool Empty() const { return Text.empty(); }
    // "TEXT (EXPLANATION)", for a line on a terminal.
    std::string OneLine() const;
    // "TEXT", then the explanation on a line of its own, for a message box.
    std::string Lines() const;
};

ErrorDescription DescribeError(const RenderResult& result);

}  // namespace app
