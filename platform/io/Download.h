#pragma once
// Download of one resource into a local file.
#include <string>

namespace platform {

struct DownloadLimits {
    long connectTimeoutSeconds = 5;
    long totalTimeoutSeconds = 20;
    long long maxBytes = 64LL * 1024 * 1024;
};

// Copies the resource at url (http or https only, redirects only to http or https) into
// the file at path. The body goes to a temporary file in the same folder, which is renamed
// over path only after a complete transfer with HTTP status 200; on any failure the file at
// path is left exactly as it was and the temporary file is removed. Returns true on success.
bool DownloadToFile(const std::string& url, const std::string& path,
                    const DownloadLimits& limits = DownloadLimits{});

}  // namespace platform
