// Where the program keeps its default texture: its own folder in a build or unpacked copy,
// the user's data folder once installed or when its own folder is read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/io/ProgramPath.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder laid out as a program prefix: prefix/bin/ and, where a test asks,
// prefix/share/quorvane/; the user's data home is home/.
class WorkFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("quorvane_work_" + std::string(info->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        bin = (root_ / "prefix/bin").string() + "/";
        share = (root_ / "prefix/share/quorvane").string() + "/";
        user = (root_ / "home/quorvane").string() + "/";
    }
    void TearDown() override {
        fs::permissions(root_ / "prefix/bin", fs::perms::owner_all, fs::perm_options::add);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
    std::string bin;
    std::string share;
    std::string user;
};

TEST(UserDataFolder, FollowsTheXdgRules) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data", "/home/ann", "/data/quorvane/"},
        {"/data//", "/home/ann", "/data/quorvane/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/quorvane/"},
        {"", "/home/ann/", "/home/ann/.local/share/quorvane/"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/quorvane/"},  // ignored
        {"/", "/home/ann", "/quorvane/"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::UserDataFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(SharedDataFolder, IsShareBesideBin) {
    EXPECT_EQ(platform::SharedDataFolder("/usr/bin/"), "/usr/share/quorvane/");
    EXPECT_EQ(platform::SharedDataFolder("/opt/q/bin//"), "/opt/q/share/quorvane/");
    EXPECT_EQ(platform::SharedDataFolder("/bin/"), "/share/quorvane/");
}

TEST_F(WorkFolderTest, BuildFolderWithItsTextureIsKept) {
    Write(bin + "TEXTURE.bmp", "built");
    EXPECT_EQ(platform::WorkFolder(bin, user), bin);
    EXPECT_TRUE(platform::ProvideDefaultTexture(bin, bin));
    EXPECT_FALSE(fs::exists(user)) << "the user's folder is made only when it is used";
}

TEST_F(WorkFolderTest, WritableFolderWithoutAnyTextureIsKept) {
    // A copy of the program alone in a folder, as the tests run it.
    EXPECT_EQ(platform::WorkFolder(bin, user), bin);
    EXPECT_FALSE(platform::ProvideDefaultTexture(bin, bin));
}

TEST_F(WorkFolderTest, InstalledProgramWorksInTheUserFolderWithACopyOfTheBundledTexture) {
    Write(share + "TEXTURE.bmp", "bundled bytes");
    // Installed: the program folder is writable here (as /usr/bin is for root) but still
    // not used.
    const std::string work = platform::WorkFolder(bin, user);
    ASSERT_EQ(work, user);
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);

    ASSERT_TRUE(platform::ProvideDefaultTexture(bin, work));
    EXPECT_EQ(Read(user + "TEXTURE.bmp"), "bundled bytes");
    EXPECT_EQ(fs::status(user + "TEXTURE.bmp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Only the texture: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(bin + "TEXTURE.bmp"));
}

TEST_F(WorkFolderTest, TextureAlreadyInTheUserFolderIsNotReplaced) {
    // A downloaded default texture stays; the bundled one is only a first copy.
    Write(share + "TEXTURE.bmp", "bundled");
    Write(user + "TEXTURE.bmp", "downloaded");
    ASSERT_EQ(platform::WorkFolder(bin, user), user);
    EXPECT_TRUE(platform::ProvideDefaultTexture(bin, user));
    EXPECT_EQ(Read(user + "TEXTURE.bmp"), "downloaded");
}

TEST_F(WorkFolderTest, ReadOnlyProgramFolderUsesTheUserFolderAndCopiesTheTextureBesideIt) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    Write(bin + "TEXTURE.bmp", "beside");
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(platform::WorkFolder(bin, user), user);
    ASSERT_TRUE(platform::ProvideDefaultTexture(bin, user));
    EXPECT_EQ(Read(user + "TEXTURE.bmp"), "beside");
}

TEST_F(WorkFolderTest, ProgramFolderStaysWhenTheUserFolderCannotBeMade) {
    Write(share + "TEXTURE.bmp", "bundled");
    // A file where the folder should be.
    Write((root_ / "home").string(), "not a folder");
    EXPECT_EQ(platform::WorkFolder(bin, user), bin);
    EXPECT_EQ(platform::WorkFolder(bin, ""), bin);
}

TEST_F(WorkFolderTest, NoBundledTextureMeansNoCopy) {
    EXPECT_FALSE(platform::ProvideDefaultTexture(bin, user));
    EXPECT_FALSE(fs::exists(user + "TEXTURE.bmp"));
}

}  // namespace
