// Files written under a temporary name and renamed: the content, the permissions the
// process's file-creation mask allows, and the mask itself left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/Bitmap24.h"
#include "platform/base/FileWrite.h"
#include "platform/io/Picture.h"
#include "support/ScratchFolder.h"
#include "support/SmallDisk.h"

namespace {

TEST(WriteFileAtomically, GivesThePermissionsTheMaskAllowsAndKeepsTheMask) {
    testsupport::ScratchFolder folder;
    const mode_t before = umask(022);
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644},
                                         std::pair<mode_t, mode_t>{027, 0640},
                                         std::pair<mode_t, mode_t>{077, 0600}}) {
        umask(mask);
        const std::string path = folder.File("out" + std::to_string(mask));
        platform::WriteFileAtomically(path, "bytes");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, expected) << std::oct << mask;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
        // The mask is as it was: the writer only reads it.
        EXPECT_EQ(umask(mask), mask);
    }
    umask(before);
    EXPECT_THROW(platform::WriteFileAtomically(folder.File("missing/out"), "x"), platform::Error);
}

// The flushed write: the bytes replace an earlier file, no temporary name is left, and a
// folder that is not there is named in the error without touching anything.
TEST(WriteFileDurably, ReplacesTheFileWholeAndLeavesNothingElse) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.File("solid.stl");
    platform::WriteFileDurably(path, "an earlier, longer file");
    platform::WriteFileDurably(path, std::string("new\0bytes", 9));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("new\0bytes", 9));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    try {
        platform::WriteFileDurably(folder.File("missing/solid.stl"), "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()), folder.File("missing/solid.stl") + ": No such file or directory");
    }
}

}  // namespace

namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ErrorOf(const std::string& path, const std::string& bytes) {
    try {
        platform::WriteFileAtomically(path, bytes);
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "";
}

// A write that does not fit: the file and the reason named, no temporary file left, and a
// file already there kept as it was.
TEST(WriteFileAtomically, AFullDiskLeavesNothingAndKeepsTheFileThatWasThere) {
    testsupport::ScratchFolder folder;
    testsupport::SmallDisk disk(folder.Path() / "disk", 64);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    const std::string fresh = disk.File("fresh.png");
    EXPECT_EQ(ErrorOf(fresh, std::string(256 * 1024, 'x')), fresh + ": No space left on device");
    EXPECT_EQ(disk.Names(), "");

    const std::string kept = disk.File("kept.json");
    platform::WriteFileAtomically(kept, "the first version");
    EXPECT_EQ(ErrorOf(kept, std::string(256 * 1024, 'y')), kept + ": No space left on device");
    EXPECT_EQ(Content(kept), "the first version");
    EXPECT_EQ(disk.Names(), "kept.json ");
    // A picture saved there says the same after its own words.
    const std::string picture = disk.File("big.bmp");
    EXPECT_THROW(
        try { platform::SavePicture(platform::Bitmap24(400, 400), picture); } catch (
            const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file " + picture + ": No space left on device");
            throw;
        },
        platform::Error);
    EXPECT_EQ(disk.Names(), "kept.json ");
    // With room again, the same write goes through.
    platform::WriteFileAtomically(kept, "the second version");
    EXPECT_EQ(Content(kept), "the second version");
}

TEST(WriteFileAtomically, AReadOnlyOrVanishedFolderIsNamedWithTheReason) {
    testsupport::ScratchFolder folder;
    // Read-only: a file system mounted so (root passes any permission bits), else a folder
    // without write permission.
    std::string readOnlyReason = "Read-only file system";
    testsupport::SmallDisk disk(folder.Path() / "readonly", 64, true);
    if (!disk.Mounted()) {
        if (geteuid() == 0) GTEST_SKIP() << disk.Reason();
        std::filesystem::permissions(folder.Path() / "readonly", std::filesystem::perms::owner_read |
                                                                     std::filesystem::perms::owner_exec);
        readOnlyReason = "Permission denied";
    }
    const std::string inReadOnly = disk.File("picture.bmp");
    EXPECT_EQ(ErrorOf(inReadOnly, "bytes"), inReadOnly + ": " + readOnlyReason);
    EXPECT_EQ(disk.Names(), "");

    // A folder removed before the save.
    std::filesystem::create_directories(folder.Path() / "gone");
    std::filesystem::remove(folder.Path() / "gone");
    const std::string inVanished = folder.File("gone/scene.json");
    EXPECT_EQ(ErrorOf(inVanished, "bytes"), inVanished + ": No such file or directory");
}

}  // namespace
