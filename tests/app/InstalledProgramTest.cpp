// An installed program (in <prefix>/bin/ with its texture in <prefix>/share/quorvane/)
// works in the user's data folder: the texture dialog opens there and offers the bundled
// texture, and the default texture drawn from there is the bundled one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AppHarness.h"
#include "platform/io/Picture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object and puts back the old value.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(InstalledProgram, WorksInTheUserDataFolderWithTheBundledTexture) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "usr/bin");
    fs::create_directories(scratch.Path() / "usr/share/quorvane");
    fs::copy_file(BundledTexturePath(), scratch.Path() / "usr/share/quorvane/TEXTURE.bmp");
    const ScopedEnvironment dataHome("XDG_DATA_HOME", scratch.File("data"));

    platform::headless::HeadlessUi ui;
    app::ApplicationOptions options;
    options.ExecutablePath = scratch.File("usr/bin/quorvane");
    options.DownloadDefaultTexture = false;
    app::Application application(ui, options);

    const std::string userFolder = scratch.File("data") + "/quorvane/";
    EXPECT_EQ(application.ProgramFolder, userFolder);
    EXPECT_FALSE(fs::exists(scratch.Path() / "usr/bin/TEXTURE.bmp")) << "nothing is written into bin/";

    // The dialog opens in the user's folder, where the bundled texture now lies.
    ui.openDialogAnswers.push_back(userFolder + "TEXTURE.bmp");
    ui.Click(application.Control_Panel->TextureLoadButton);
    EXPECT_EQ(ui.lastDialogFolder, userFolder);
    ASSERT_TRUE(ui.ErrorBoxes().empty());
    EXPECT_EQ(application.TexturePane->Picture, platform::LoadPicture(BundledTexturePath()));
    EXPECT_TRUE(application.Control_Panel->StartButton->IsEnabled());
}

}  // namespace
}  // namespace apptest
