#include "platform/io/Download.h"

#include <curl/curl.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/FileWrite.h"
#include "platform/io/ProgramPath.h"

namespace platform {

namespace {

// Redirects followed at most; more than a few means a loop or a misconfigured server.
constexpr long kMaxRedirects = 5;
// A transfer slower than this many bytes per second for kLowSpeedSeconds is abandoned,
// so a server that stalls or trickles ends the wait before the total timeout.
constexpr long kLowSpeedBytesPerSecond = 64;
constexpr long kLowSpeedSeconds = 10;

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The temporary file that receives the body; removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder) {
        name_ = folder + ".download-XXXXXX";
        std::vector<char> buffer(name_.begin(), name_.end());
        buffer.push_back('\0');
        fd_ = mkstemp(buffer.data());
        created_ = fd_ >= 0;
        if (created_) name_.assign(buffer.data());
    }
    ~TemporaryFile() {
        Close();
        if (created_ && !renamed_) unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }

    bool Write(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = write(fd_, data, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                failed_ = true;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // Flushes the bytes to the disk before the file is renamed into place; false when that
    // fails (a full disk can show only here).
    bool Flush() {
        if (fd_ < 0) return !failed_;
        while (fsync(fd_) != 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        return !failed_;
    }

    // Closes the file; false when a write could not be completed.
    bool Close() {
        if (fd_ < 0) return !failed_;
        if (close(fd_) != 0) failed_ = true;
        fd_ = -1;
        return !failed_;
    }

    // Gives the file the mode a newly created file would have had.
    void SetMode(mode_t mode) {
        if (fd_ >= 0) fchmod(fd_, mode);
    }

    bool RenameTo(const std::string& path) {
        if (rename(name_.c_str(), path.c_str()) != 0) return false;
        renamed_ = true;
        return true;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
    bool failed_ = false;
    bool renamed_ = false;
};

struct Transfer {
    CURL* curl = nullptr;
    TemporaryFile* file = nullptr;
    long long maxBytes = 0;
    long long received = 0;
};

// Stores one piece of the body. Returning less than was offered makes curl abort the
// transfer: done for a body too large, an answer other than 200 and a failed write.
size_t WriteBody(char* data, size_t size, size_t count, void* userData) {
    Transfer& transfer = *static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return 0;
    if (static_cast<long long>(bytes) > transfer.maxBytes - transfer.received) return 0;
    transfer.received += static_cast<long long>(bytes);
    return transfer.file->Write(data, bytes) ? bytes : 0;
}

// The mode the target keeps: its own when it exists, else read-write for the owner and
// readable for the others.
mode_t TargetMode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0644;
}

}  // namespace

bool DownloadToFile(const std::string& url, const std::string& path, const DownloadLimits& limits) {
    InitialiseCurlOnce();

    TemporaryFile file(FolderOf(path));
    if (!file.IsOpen()) return false;

    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;

    Transfer transfer;
    transfer.curl = curl;
    transfer.file = &file;
    transfer.maxBytes = std::max(limits.maxBytes, 0LL);

    // A limit of 0 means "none" to curl; the caller's 0 or less means the shortest wait.
    const long connectSeconds = std::max(limits.connectTimeoutSeconds, 1L);
    const long totalSeconds = std::max(limits.totalTimeoutSeconds, 1L);

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::min(kLowSpeedSeconds, totalSeconds));
    if (transfer.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (result != CURLE_OK || status != 200) return false;
    file.SetMode(TargetMode(path));
    if (!file.Flush() || !file.Close()) return false;
    if (!file.RenameTo(path)) return false;
    FlushFolderOf(path);  // the file is in place; a folder that cannot be flushed loses nothing
    return true;
}

}  // namespace platform
