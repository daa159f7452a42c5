#include "desktop/RenderHintLine.h"

#include "core/render/RenderHints.h"

namespace app {

namespace {

// The view's label does not wrap its lines: a hint is broken at blanks into lines of at most
// kHintLineCharacters, which fit the view's width.
constexpr std::size_t kHintLineCharacters = 76;

std::string WrappedHintLine(const std::string& line) {
    std::string text;
    std::size_t start = 0;
    while (line.size() - start > kHintLineCharacters) {
        std::size_t cut = line.rfind(' ', start + kHintLineCharacters);
        if (cut == std::string::npos || cut <= start) cut = start + kHintLineCharacters;
        text += line.substr(start, cut - start) + "\n";
        start = cut < line.size() && line[cut] == ' ' ? cut + 1 : cut;
    }
    return text + line.substr(start);
}

}  // namespace

std::string RenderHintText(const Scene& scene, const Renderer& renderer,
                           const RenderResult& result, const platform::Bitmap24& picture) {
    if (!result.Finished || result.Records <= 0) return {};
    const RenderHints hints =
        FindRenderHints(scene, renderer.Mesh().PatchList + 1, result.Records, picture);
    std::string text;
    for (const std::string& line : HintLines(hints)) text += (text.empty() ? "" : "\n") + WrappedHintLine(line);
    return text;
}

}  // namespace app
