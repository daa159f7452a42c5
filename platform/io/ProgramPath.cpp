#include "platform/io/ProgramPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"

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

namespace {

constexpr const char* kTextureName = "TEXTURE.bmp";

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsWritableFolder(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

// Creates a folder and the missing folders above it, private to the user as the XDG rules
// ask for the data home.
bool MakeFolders(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Copies a file to a temporary name beside the target and renames it into place, so a
// reader never sees half a file.
bool CopyFile(const std::string& from, const std::string& to) {
    std::string temporary = to + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    close(fd);
    bool copied = false;
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (in && out) {
            out << in.rdbuf();
            out.flush();
            copied = !in.bad() && out.good();
        }
    }
    // mkstemp makes the file readable by its owner only; the texture is an ordinary file.
    if (copied) copied = chmod(temporary.c_str(), 0644) == 0;
    // On the disk before it takes its name, and the name with it.
    if (copied) {
        const int written = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        copied = written >= 0 && fsync(written) == 0;
        if (written >= 0) close(written);
    }
    if (copied) copied = rename(temporary.c_str(), to.c_str()) == 0;
    if (!copied) unlink(temporary.c_str());
    if (copied) FlushFolderOf(to);
    return copied;
}

}  // namespace

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
    // A base folder with its trailing slashes dropped ("/" stays "").
    const auto base = [](const char* folder) {
        std::string text = folder;
        while (!text.empty() && text.back() == '/') text.pop_back();
        return text;
    };
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return base(xdgDataHome) + "/quorvane/";
    if (home != nullptr && home[0] == '/') return base(home) + "/.local/share/quorvane/";
    return "";
}

std::string UserDataFolder() { return UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string SharedDataFolder(const std::string& programFolder) {
    // The folder above bin/: drop the trailing slashes, then the last name.
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return FolderOf(folder) + "share/quorvane/";
}

std::string WorkFolder(const std::string& programFolder, const std::string& userDataFolder) {
    const bool installed = !IsFile(programFolder + kTextureName) &&
                           IsFile(SharedDataFolder(programFolder) + kTextureName);
    if (!installed && IsWritableFolder(programFolder)) return programFolder;
    if (!userDataFolder.empty() && MakeFolders(userDataFolder)) return userDataFolder;
    return programFolder;
}

bool ProvideDefaultTexture(const std::string& programFolder, const std::string& workFolder) {
    const std::string target = workFolder + kTextureName;
    if (IsFile(target)) return true;
    if (workFolder == programFolder) return false;
    std::string bundled = programFolder + kTextureName;
    if (!IsFile(bundled)) bundled = SharedDataFolder(programFolder) + kTextureName;
    return IsFile(bundled) && CopyFile(bundled, target);
}

}  // namespace platform
