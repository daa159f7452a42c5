#pragma once
// A small file system of its own for a test: a tmpfs of a few kilobytes mounted in a scratch
// folder, to be filled up or mounted read-only. Mounting needs root (CAP_SYS_ADMIN); where
// it is refused, Reason() says why and the test skips itself with it.
#include <errno.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallDisk {
public:
    // A tmpfs of kilobytes at folder (made if missing), read-only when readOnly.
    SmallDisk(const std::filesystem::path& folder, int kilobytes, bool readOnly = false)
        : folder_(folder) {
        std::filesystem::create_directories(folder_);
        if (geteuid() != 0) {
            reason_ = "mounting a small file system needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        const unsigned long flags = readOnly ? MS_RDONLY : 0;
        if (mount("quorvane-test", folder_.c_str(), "tmpfs", flags, options.c_str()) != 0) {
            reason_ = std::string("mount of a tmpfs refused: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    // The names in the folder, for checking that nothing was left behind.
    std::string Names() const {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names += entry.path().filename().string() + " ";
        return names;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace testsupport
