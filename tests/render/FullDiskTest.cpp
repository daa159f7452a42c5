// quorvane-render saving onto a file system that is full or read-only: every kind of file
// it writes (picture, scene, mesh, animation) fails with one line naming the file and the
// system's reason, leaves no temporary file, and keeps a file that was there before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "render/RenderProcess.h"
#include "support/SmallDisk.h"

namespace rendertest {
namespace {

// Fills the disk to its last byte with one file.
void FillUp(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    for (size_t size = block.size(); size > 0;) {
        if (write(fd, block.data(), size) < 0) size /= 2;  // smaller pieces for the last room
    }
    close(fd);
}

TEST(FullDisk, EveryFileTheCommandLineWritesFailsCleanlyWhenTheDiskIsFull) {
    apptest::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "run");
    testsupport::SmallDisk disk(scratch.Path() / "disk", 256);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    // Files from before, which the failed saves must leave as they were.
    for (const char* name : {"old.png", "old.json", "old.stl", "old.gif"})
        std::ofstream(disk.File(name)) << "kept " << name;
    FillUp(disk.File("filler"));
    const std::string names = disk.Names();

    const std::string space = ": No space left on device";
    const struct {
        std::vector<std::string> args;
        std::string file;  // the file the message names
        std::string end = "\n";  // the scene's message comes as the error box shows it
    } cases[] = {
        {{"--out", disk.File("new.png")}, disk.File("new.png")},
        {{"--out", disk.File("old.png")}, disk.File("old.png")},
        {{"--out", scratch.File("fine.png"), "--save-scene", disk.File("old.json")},
         disk.File("old.json"), ".\n"},
        {{"--export", disk.File("old.stl")}, disk.File("old.stl")},
        {{"--export", disk.File("mesh.obj")}, disk.File("mesh.mtl")},  // the material comes first
        {{"--frames", "3", "--out", disk.File("old.gif")}, disk.File("old.gif")},
        {{"--frames", "2", "--out", disk.File("frame_%03d.png")}, disk.File("frame_000.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--texture-window", "40x30", "--quiet"});
        const ProcessResult run = RunRenderer(args, scratch.Path() / "run");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quorvane-render: " + c.file + space + c.end);
        EXPECT_EQ(disk.Names(), names) << "a file was left behind or removed";
    }
    for (const char* name : {"old.png", "old.json", "old.stl", "old.gif"})
        EXPECT_EQ(ReadWholeFile(disk.File(name)), std::string("kept ") + name);
    // With the filler gone the same save goes through.
    std::filesystem::remove(disk.File("filler"));
    const ProcessResult saved =
        RunRenderer({"--out", disk.File("old.png"), "--texture-window", "40x30", "--quiet"},
                    scratch.Path() / "run");
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_NE(ReadWholeFile(disk.File("old.png")), "kept old.png");
}

TEST(FullDisk, AReadOnlyFileSystemIsRefusedBeforeTheRender) {
    apptest::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "run");
    testsupport::SmallDisk disk(scratch.Path() / "readonly", 64, true);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--out", disk.File("p.png")},
          std::vector<std::string>{"--export", disk.File("m.ply")},
          std::vector<std::string>{"--frames", "2", "--out", disk.File("a.webp")}}) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--texture-window", "40x30", "--quiet"});
        const ProcessResult run = RunRenderer(all, scratch.Path() / "run");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quorvane-render: " + args.back() + ": Read-only file system\n");
        EXPECT_EQ(disk.Names(), "");
    }
}

}  // namespace
}  // namespace rendertest
