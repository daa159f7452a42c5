#include "platform/io/ProgramPath.h"

#include <unistd.h>

#include <vector>

#include "platform/base/Error.h"

namespace platform {

std::string ExecutablePath() {
    // The link's length is not known beforehand: grow the buffer until the whole target fits.
    std::vector<char> buffer(256);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) throw Error("Cannot determine the program's own path");
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 4);
    }
    throw Error("Cannot determine the program's own path");
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare file name lies in the current folder.
    if (slash == std::string::npos) return "./";
    size_t end = slash;
    while (end > 0 && path[end - 1] == '/') --end;
    return path.substr(0, end) + "/";
}

std::string ApplicationTitle(const std::string& executablePath) {
    const size_t slash = executablePath.rfind('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // Only ASCII letters change case; other bytes pass through as they are.
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

}  // namespace platform
