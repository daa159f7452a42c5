// Windows metafiles need libwmf's fonts even when they hold no text: without them loading
// says which package to install instead of calling a valid file not valid.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "PictureFiles.h"
#include "platform/base/Error.h"
#include "platform/io/MetafileFonts.h"
#include "platform/io/Picture.h"
#include "support/ErrorTexts.h"

namespace {

namespace fs = std::filesystem;
using picture_files::Bytes;

constexpr const char* kFontsMissing = "Metafile fonts are missing: install fonts-urw-base35";

// The font files of libwmf's built-in font map, all shipped by fonts-urw-base35.
constexpr const char* kFontFiles[] = {
    "NimbusMonoPS-Regular.t1",   "NimbusMonoPS-Italic.t1",    "NimbusMonoPS-Bold.t1",
    "NimbusMonoPS-BoldItalic.t1", "NimbusSans-Regular.t1",    "NimbusSans-Italic.t1",
    "NimbusSans-Bold.t1",        "NimbusSans-BoldItalic.t1",  "NimbusRoman-Regular.t1",
    "NimbusRoman-Italic.t1",     "NimbusRoman-Bold.t1",       "NimbusRoman-BoldItalic.t1",
    "StandardSymbolsPS.t1",
};

void PutWmfWord(Bytes& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A 40 by 30 unit Windows metafile without placeable header, with one rectangle and no
// text. damageRecords cuts the rectangle's record short, which passes the header check and
// fails inside libwmf.
Bytes PlainWmf(bool damageRecords = false) {
    Bytes records;
    const auto record = [&](uint16_t function, std::initializer_list<int> parameters) {
        PutWmfWord(records, static_cast<uint32_t>(3 + parameters.size()));
        PutWmfWord(records, 0);
        PutWmfWord(records, function);
        for (const int p : parameters) PutWmfWord(records, static_cast<uint32_t>(p));
    };
    record(0x020B, {0, 0});          // SETWINDOWORG
    record(0x020C, {30, 40});        // SETWINDOWEXT
    record(0x041B, {25, 30, 5, 10});  // RECTANGLE
    if (damageRecords) records.resize(records.size() - 4);
    record(0x0000, {});  // EOF
    Bytes file;
    for (const uint32_t word : {1u, 9u, 0x0300u}) PutWmfWord(file, word);
    const uint32_t words = static_cast<uint32_t>(9 + records.size() / 2);
    PutWmfWord(file, words & 0xFFFF);
    PutWmfWord(file, words >> 16);
    PutWmfWord(file, 0);                                // objects
    for (const uint32_t word : {7u, 0u, 0u}) PutWmfWord(file, word);  // largest record, unused
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

class MetafileFontsTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/metafile-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string LoadError(const Bytes& bytes) const {
        const std::string path = folder_ + "/drawing.wmf";
        picture_files::WriteFile(path, bytes);
        return testsupport::ErrorTextOf<platform::Error>([&] { platform::LoadPicture(path); },
                                                         "(loaded)");
    }

    std::string folder_;
};

TEST_F(MetafileFontsTest, FontFolderHoldsTheFontsOnlyWhenEveryFileIsThere) {
    EXPECT_FALSE(platform::HoldsWmfFonts(folder_)) << "empty folder";
    EXPECT_FALSE(platform::HoldsWmfFonts(folder_ + "/absent")) << "missing folder";
    for (const char* name : kFontFiles) std::ofstream(folder_ + "/" + name) << "font";
    EXPECT_TRUE(platform::HoldsWmfFonts(folder_));
    for (const char* name : kFontFiles) {
        const std::string path = folder_ + "/" + name;
        fs::rename(path, path + ".away");
        EXPECT_FALSE(platform::HoldsWmfFonts(folder_)) << "without " << name;
        fs::rename(path + ".away", path);
    }
}

// Which branch runs depends on the machine: with fonts-urw-base35 installed the metafile
// is drawn, without it loading names the package. The test command runs on a machine with
// the fonts; the other branch was run with the package removed.
TEST_F(MetafileFontsTest, ValidWmfIsDrawnOrNamesTheMissingFontPackage) {
    const bool fontsInstalled = fs::exists(std::string(platform::kWmfFontFolder) + "/" + kFontFiles[0]);
    ASSERT_EQ(platform::HoldsWmfFonts(platform::kWmfFontFolder), fontsInstalled);
    const std::string error = LoadError(PlainWmf());
    EXPECT_EQ(error, fontsInstalled ? "(loaded)" : kFontsMissing);
    if (fontsInstalled) {
        const std::string path = folder_ + "/drawing.wmf";
        const platform::Bitmap24 picture = platform::LoadPicture(path);
        EXPECT_GE(picture.Width(), 20);
        EXPECT_GE(picture.Height(), 20);
    }
}

TEST_F(MetafileFontsTest, DamagedWmfIsStillNotValidWhenTheFontsAreThere) {
    // A header that libwmf refuses before loading any font is not valid either way.
    Bytes noHeader = PlainWmf();
    noHeader[2] = 5;  // header words
    EXPECT_EQ(LoadError(noHeader), "Metafile image is not valid");

    if (!platform::HoldsWmfFonts(platform::kWmfFontFolder))
        GTEST_SKIP() << "without the fonts libwmf cannot tell a damaged record from a font";
    EXPECT_EQ(LoadError(PlainWmf(/*damageRecords=*/true)), "Metafile image is not valid");
}

}  // namespace
