#include "platform/base/FileWrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/base/Error.h"

namespace platform {

namespace {

[[noreturn]] void RaiseFileError(const std::string& path, int error) {
    throw Error(path + ": " + std::strerror(error));
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The process's file-creation mask. Asking umask() for it means setting it, and another
// thread creating a file in between would get the mask set meanwhile; the kernel shows the
// mask in /proc/self/status instead. Only where that line is missing is it asked the old way.
mode_t CurrentUmask() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[4096];
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got > 0) {
            text[got] = '\0';
            if (const char* line = std::strstr(text, "\nUmask:"))
                return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

namespace {

void WriteThroughTemporary(const std::string& path, std::string_view bytes) {
    std::string name = path + ".XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0) RaiseFileError(path, errno);
    name = pattern.data();
    // mkstemp makes the file readable by the owner only; give it the usual permissions.
    fchmod(fd, 0666 & ~CurrentUmask());
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(written);
    }
    // The bytes reach the disk before the name does: renamed first, a power cut could
    // leave the file under its name with nothing in it on some file systems. A full disk
    // that the write itself did not notice (delayed allocation) shows here too.
    while (error == 0 && fsync(fd) != 0) {
        if (errno != EINTR) error = errno;
    }
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(name.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(name.c_str());
        RaiseFileError(path, error);
    }
    // The rename is an entry in the folder: flushed too, the save survives a power cut.
    // Success is reported only when both are on the disk. The file is complete and in
    // place by now, so a folder that cannot be flushed is reported but keeps the file.
    if (const int folderError = FlushFolderOf(path)) RaiseFileError(path, folderError);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    WriteThroughTemporary(path, bytes);
}

void WriteFileDurably(const std::string& path, std::string_view bytes) {
    WriteThroughTemporary(path, bytes);
}

int FlushFolderOf(const std::string& path) {
    const int folder = open(FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno;
    int error = 0;
    while (fsync(folder) != 0) {
        // Some file systems cannot flush a folder at all; nothing is lost by skipping it.
        if (errno == EINVAL || errno == EROFS) break;
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    close(folder);
    return error;
}

std::string FolderProblem(const std::string& path) {
    const std::string folder = FolderOfPath(path);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

}  // namespace platform
