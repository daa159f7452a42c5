// Files written under a temporary name and renamed: the content, the permissions the
// process's file-creation mask allows, and the mask itself left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/FileWrite.h"
#include "support/ScratchFolder.h"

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
