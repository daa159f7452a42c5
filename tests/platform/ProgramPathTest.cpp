// The executable's path and the folder and title derived from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/io/ProgramPath.h"

namespace {

// The path must be absolute, must end in the test binary's name test_platform, and must be
// executable by the caller.
TEST(ProgramPath, ExecutablePathIsThisTestProgram) {
    const std::string path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform");
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

// FolderOf keeps everything up to and including the last slash, collapsing only the run of slashes
// just before the name into one. A path with no slash gives "./".
TEST(ProgramPath, FolderEndsInExactlyOneSlash) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/opt/quorvane/bin/quorvane", "/opt/quorvane/bin/"},
        {"/quorvane", "/"},
        {"//quorvane", "/"},
        {"/", "/"},
        {"/usr//bin//quorvane", "/usr//bin/"},
        {"/usr/bin/", "/usr/bin/"},
        {"quorvane", "./"},
        {"bin/quorvane", "bin/"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::FolderOf(c.path), c.folder) << c.path;
}

// The title is the part after the last slash, up to its first point, with the first byte kept and
// the rest lowered. A leading point gives an empty title, and points in folder names do not count.
TEST(ProgramPath, TitleIsTheNameUpToItsFirstPointInLowerCase) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/opt/bin/QUORVANE.EXE", "Quorvane"},
        {"/opt/bin/quorvane", "quorvane"},
        {"/opt/bin/QuorVane.tar.gz", "Quorvane"},
        {"/opt/some.dir/Q2D-VIEW", "Q2d-view"},
        {"/opt/bin/.hidden", ""},
        {"Plain", "Plain"},
        {"/opt/bin/\xc3\x89TUDE", "\xc3\x89tude"},  // bytes outside ASCII stay as they are
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ApplicationTitle(c.path), c.title) << c.path;
}

}  // namespace
