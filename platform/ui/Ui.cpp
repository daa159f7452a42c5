/*
 * Adds a file extension taken from a file dialog filter, and runs event handlers so that an error
 * they throw is shown in an error box instead of escaping.
 */
#include "platform/ui/Ui.h"

#include <exception>
#include <new>

#include "platform/base/Error.h"

namespace platform {

std::string WithFilterExtension(const std::string& path, const std::string& filter,
                                int filterIndex) {
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only a name without any dot gets an extension, and an empty name is left as it is.
    if (name.empty() || name.find('.') != std::string::npos) return path;
    // The patterns of the chosen pair: the part after its text.
    size_t start = 0;
    // Skips 2*filterIndex+1 bars: for "Bitmap|*.bmp|PNG|*.png" with index 1, start ends at
    // "*.png", giving ".png".
    for (int part = 0; part < 2 * filterIndex + 1; ++part) {
        start = filter.find('|', start);
        if (start == std::string::npos) return path;
        ++start;
    }
    const std::string patterns = filter.substr(start, filter.find('|', start) - start);
    const size_t dot = patterns.find("*.");
    if (dot == std::string::npos) return path;
    const size_t end = patterns.find_first_of(";| ", dot);
    const std::string extension = patterns.substr(dot + 1, end == std::string::npos ? end : end - dot - 1);
    // Rejects "*.*" and a bare ".".
    if (extension.find('*') != std::string::npos || extension.size() < 2) return path;
    return path + extension;
}

bool Ui::RunHandler(const Handler& handler) {
    if (!handler) return true;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        ShowErrorBox(title_, ErrorBoxText("Out of memory"));
    } catch (const std::exception& e) {
        ShowErrorBox(title_, ErrorBoxText(e.what()));
    }
    return false;
}

}  // namespace platform
