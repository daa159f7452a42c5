// Loading pictures of every supported kind into the 24-bit raster, refusing broken ones,
// and saving rasters.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "PictureFiles.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"
#include "platform/io/QtPictures.h"
#include "support/ErrorTexts.h"

namespace {

using namespace picture_files;
using platform::Bitmap24;

class PictureTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/picture-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        WriteFile(Path(name), bytes);
        return Path(name);
    }

    std::string folder_;
};

// The text of the error that loading path raises, or "(loaded)".
std::string LoadError(const std::string& path) {
    return testsupport::ErrorTextOf<platform::Error>([&] { platform::LoadPicture(path); }, "(loaded)");
}

void ExpectPixels(const Bitmap24& picture, int width, int height, const Pattern& pattern) {
    ASSERT_EQ(picture.Width(), width);
    ASSERT_EQ(picture.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = pattern(x, y);
            const uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            ASSERT_EQ(pixel[0], c.blue) << "blue at " << x << "," << y;
            ASSERT_EQ(pixel[1], c.green) << "green at " << x << "," << y;
            ASSERT_EQ(pixel[2], c.red) << "red at " << x << "," << y;
        }
}

// Colours a 16-bit bitmap holds exactly: multiples of 8, which the decoder widens from five
// bits by a shift (31 becomes 248).
Colour Steps(int x, int y) {
    const Colour c = Stripes(x, y);
    return Colour{static_cast<uint8_t>(c.red & 0xf8), static_cast<uint8_t>(c.green & 0xf8),
                  static_cast<uint8_t>(c.blue & 0xf8), 255};
}

// Colours with every alpha from opaque to fully transparent.
Colour Translucent(int x, int y) {
    Colour c = Stripes(x, y);
    c.alpha = static_cast<uint8_t>((x * 97 + y * 31) % 256);
    if (x == 0) c.alpha = 0;
    return c;
}

// Few colours, for palettes.
Colour FourColours(int x, int y) {
    const Colour colours[] = {{255, 0, 0, 255}, {0, 128, 0, 255}, {1, 2, 3, 255}, {250, 240, 230, 255}};
    return colours[(x + 2 * y) % 4];
}

TEST_F(PictureTest, LoadsEveryBitmapLayout) {
    const struct {
        const char* name;
        int width, height;
        BmpKind kind;
        Pattern pattern;
        bool topDown;
    } cases[] = {
        {"one.bmp", 1, 1, BmpKind::Rgb24, Stripes, false},
        {"rgb.bmp", 7, 5, BmpKind::Rgb24, Stripes, false},  // rows need padding
        {"topdown.bmp", 6, 4, BmpKind::Rgb24, Stripes, true},
        {"palette.bmp", 5, 3, BmpKind::Palette8, FourColours, false},
        {"sixteen.bmp", 5, 4, BmpKind::Rgb555, Steps, false},
        {"alpha.bmp", 6, 3, BmpKind::Argb32, Translucent, false},
        {"alpha-topdown.bmp", 3, 6, BmpKind::Argb32, Translucent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, MakeBmp(c.width, c.height, c.kind, c.pattern, c.topDown));
        ExpectPixels(platform::LoadPicture(path), c.width, c.height, c.pattern);
    }
}

// A plain 24-bit bitmap: the 40-byte header, `gap` bytes before the pixels (a colour table
// the header counts, or bytes it does not), rows of random bytes (the padding too), and
// `tail` bytes after the last row.
Bytes PlainBmp(int32_t width, int32_t height, bool topDown, uint32_t colours, int gap, int tail,
               std::mt19937& random) {
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelOffset = 54 + static_cast<uint32_t>(gap);
    const uint32_t fileSize = pixelOffset + rowBytes * static_cast<uint32_t>(height) + tail;
    Bytes bytes;
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put('B' | 'M' << 8, 2);
    put(fileSize, 4);
    put(0, 4);
    put(pixelOffset, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(topDown ? -height : height), 4);
    put(1, 2);   // planes
    put(24, 2);  // bits per pixel
    put(0, 4);   // uncompressed
    put(rowBytes * static_cast<uint32_t>(height), 4);
    put(2835, 4);
    put(2835, 4);
    put(colours, 4);
    put(0, 4);
    while (bytes.size() < fileSize) bytes.push_back(static_cast<uint8_t>(random()));
    return bytes;
}

// The plain bitmaps the program reads with its own code give, pixel for pixel, what Qt's
// reader gives for the same file.
TEST_F(PictureTest, PlainBitmapsReadHereAreWhatQtReads) {
    std::mt19937 random(7);
    const struct {
        int32_t width, height;
        bool topDown;
        uint32_t colours;
        int gap, tail;
    } cases[] = {
        {1, 1, false, 0, 0, 0},   {2, 3, false, 0, 0, 0},  {3, 2, true, 0, 0, 0},
        {4, 5, false, 0, 0, 0},   {5, 4, true, 0, 0, 0},   {7, 1, false, 0, 0, 5},
        {1, 9, true, 0, 3, 0},    {6, 6, false, 2, 8, 0},  {9, 7, false, 256, 1024, 17},
        {301, 3, false, 0, 0, 0}, {3, 301, true, 0, 1, 2},
    };
    const auto acceptAll = [](int64_t, int64_t) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.topDown ? " top-down" : "")
                                        << " gap " << c.gap << " tail " << c.tail);
        const std::string path =
            Write("plain.bmp", PlainBmp(c.width, c.height, c.topDown, c.colours, c.gap, c.tail, random));
        const Bitmap24 ours = platform::LoadPicture(path);
        const Bitmap24 qts = platform::qtpictures::DecodeImage(open(path.c_str(), O_RDONLY), "bmp", acceptAll);
        ASSERT_FALSE(qts.Empty());
        EXPECT_EQ(ours.Width(), c.width);
        EXPECT_EQ(ours.Height(), c.height);
        EXPECT_TRUE(ours == qts);
    }
}

TEST_F(PictureTest, LoadsIconsAndPngFiles) {
    // Icons are decoded with premultiplied alpha, so only opaque icon pixels keep their
    // exact colour; bitmaps and PNG files keep it whatever their alpha.
    ExpectPixels(platform::LoadPicture(Write("icon.ico", MakeIco(16, 16, Stripes))), 16, 16, Stripes);
    ExpectPixels(platform::LoadPicture(Write("rgb.png", MakePng(9, 4, PngKind::Rgb, Stripes))), 9, 4, Stripes);
    ExpectPixels(platform::LoadPicture(Write("rgba.png", MakePng(5, 5, PngKind::Rgba, Translucent))), 5, 5,
                 Translucent);
    ExpectPixels(platform::LoadPicture(Write("palette.png", MakePng(4, 3, PngKind::Palette, Stripes))), 4, 3,
                 Stripes);
}

TEST_F(PictureTest, ExtensionIsReadInAnyCase) {
    const Bytes bitmap = MakeBmp(2, 2, BmpKind::Rgb24, Stripes);
    for (const char* name : {"a.BMP", "b.Bmp", "c.d.bmp"})
        ExpectPixels(platform::LoadPicture(Write(name, bitmap)), 2, 2, Stripes);
    ExpectPixels(platform::LoadPicture(Write("e.PNG", MakePng(2, 2, PngKind::Rgb, Stripes))), 2, 2, Stripes);
    ExpectPixels(platform::LoadPicture(Write("f.IcO", MakeIco(2, 2, Stripes))), 2, 2, Stripes);
}

TEST_F(PictureTest, UnknownExtensionsAreRefusedByName) {
    // The extension is judged before the file is looked at: none of these files exist.
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"picture.txt", "Unknown picture file extension (.txt)"},
        {"picture.TIFF", "Unknown picture file extension (.TIFF)"},
        {"picture.bmp.gz", "Unknown picture file extension (.gz)"},
        {"noextension", "Unknown picture file extension (.)"},
        {"folder.bmp/picture", "Unknown picture file extension (.)"},
        {"picture.", "Unknown picture file extension (.)"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(Path(c.name)), c.error) << c.name;
}

TEST_F(PictureTest, JpegAndGifPicturesAreRead) {
    // A GIF of one red pixel, the smallest the format allows.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const std::string gifPath = Path("red.GIF");
    std::ofstream(gifPath, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    const platform::Bitmap24 red = platform::LoadPicture(gifPath);
    ASSERT_EQ(red.Width(), 1);
    ASSERT_EQ(red.Height(), 1);
    EXPECT_EQ(red.ScanLine(0)[2], 255);
    EXPECT_EQ(red.ScanLine(0)[1], 0);
    EXPECT_EQ(red.ScanLine(0)[0], 0);

    // A JPEG of a flat grey comes back grey, give or take the compression.
    QImage grey(32, 16, QImage::Format_RGB888);
    grey.fill(QColor(100, 150, 200));
    const std::string jpegPath = Path("grey.jpeg");
    ASSERT_TRUE(grey.save(QString::fromStdString(jpegPath), "JPEG", 95));
    const platform::Bitmap24 back = platform::LoadPicture(jpegPath);
    ASSERT_EQ(back.Width(), 32);
    ASSERT_EQ(back.Height(), 16);
    const uint8_t* pixel = back.ScanLine(8) + 3 * 16;
    EXPECT_NEAR(pixel[2], 100, 3);
    EXPECT_NEAR(pixel[1], 150, 3);
    EXPECT_NEAR(pixel[0], 200, 3);

    // A file that is not what its name says is refused by its format's text.
    std::ofstream(Path("fake.jpg")) << "not a picture";
    EXPECT_EQ(LoadError(Path("fake.jpg")), "JPEG image is not valid");
}

TEST_F(PictureTest, FilesThatCannotBeOpened) {
    const std::string missing = Path("missing.bmp");
    EXPECT_EQ(LoadError(missing), "Cannot open file " + missing);

    const std::string directory = Path("folder.png");
    std::filesystem::create_directory(directory);
    EXPECT_EQ(LoadError(directory), "Cannot open file " + directory);

    // A named pipe with no writer would block a plain open for ever.
    const std::string pipe = Path("pipe.ico");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(LoadError(pipe), "Cannot open file " + pipe);

    if (geteuid() != 0) {  // the superuser reads every file
        const std::string locked = Write("locked.bmp", MakeBmp(2, 2, BmpKind::Rgb24, Stripes));
        chmod(locked.c_str(), 0);
        EXPECT_EQ(LoadError(locked), "Cannot open file " + locked);
    }
}

TEST_F(PictureTest, BrokenOrMislabelledFilesAreNotValid) {
    const Bytes bitmap = MakeBmp(8, 8, BmpKind::Rgb24, Stripes);
    const Bytes png = MakePng(8, 8, PngKind::Rgb, Stripes);
    const Bytes icon = MakeIco(8, 8, Stripes);
    Bytes badDepth = bitmap;
    badDepth[28] = 7;  // 7 bits per pixel
    Bytes zeroWidth = bitmap;
    zeroWidth[18] = 0;
    Bytes damagedPng = png;
    damagedPng[damagedPng.size() - 30] ^= 0xff;  // inside the pixel data, breaking its checksum

    const struct {
        std::string name;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"empty.bmp", {}, "Bitmap image is not valid"},
        {"empty.png", {}, "PNG image is not valid"},
        {"empty.ico", {}, "Icon image is not valid"},
        {"truncated.bmp", Bytes(bitmap.begin(), bitmap.end() - 20), "Bitmap image is not valid"},
        {"header-only.bmp", Bytes(bitmap.begin(), bitmap.begin() + 30), "Bitmap image is not valid"},
        {"depth.bmp", badDepth, "Bitmap image is not valid"},
        {"zero-width.bmp", zeroWidth, "Bitmap image is not valid"},
        {"png-inside.bmp", png, "Bitmap image is not valid"},
        {"bitmap-inside.png", bitmap, "PNG image is not valid"},
        {"bitmap-inside.ico", bitmap, "Icon image is not valid"},
        {"truncated.png", Bytes(png.begin(), png.begin() + 60), "PNG image is not valid"},
        {"damaged.png", damagedPng, "PNG image is not valid"},
        {"truncated.ico", Bytes(icon.begin(), icon.begin() + 30), "Icon image is not valid"},
        {"text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}, "Bitmap image is not valid"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        EXPECT_EQ(LoadError(path), c.error) << c.name;
    }
}

// A GIF whose screen and one image declare width by height, with the image's data one
// pixel long.
Bytes MakeGifHeaderOnly(uint16_t width, uint16_t height) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&gif](uint16_t v) {
        gif.push_back(static_cast<uint8_t>(v & 0xff));
        gif.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(width);
    put16(height);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // a 2-colour table
    gif.push_back(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.insert(gif.end(), {0, 2, 2, 0x44, 0x01, 0, ';'});
    return gif;
}

// A real JPEG of 8 by 8 pixels whose frame header is changed to declare width by height.
Bytes MakeJpegDeclaring(uint16_t width, uint16_t height) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG"));
    Bytes jpeg(encoded.begin(), encoded.end());
    for (size_t k = 2; k + 9 < jpeg.size(); ++k) {
        if (jpeg[k] != 0xff || (jpeg[k + 1] != 0xc0 && jpeg[k + 1] != 0xc2)) continue;
        // FF C0, length (2), precision (1), height (2), width (2), big-endian.
        jpeg[k + 5] = static_cast<uint8_t>(height >> 8);
        jpeg[k + 6] = static_cast<uint8_t>(height & 0xff);
        jpeg[k + 7] = static_cast<uint8_t>(width >> 8);
        jpeg[k + 8] = static_cast<uint8_t>(width & 0xff);
        return jpeg;
    }
    ADD_FAILURE() << "no frame header in the encoded JPEG";
    return jpeg;
}

// Headers that declare enormous pictures are refused before any pixel memory is taken.
TEST_F(PictureTest, HugeDeclaredSizesAreRefusedAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const struct {
        std::string name;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"huge.bmp", MakeBmpHeaderOnly(100000, 100000), "Bitmap image is not valid"},
        {"huge-topdown.bmp", MakeBmpHeaderOnly(100000, -100000), "Bitmap image is not valid"},
        {"most-negative.bmp", MakeBmpHeaderOnly(INT32_MIN, INT32_MIN), "Bitmap image is not valid"},
        {"tall.bmp", MakeBmpHeaderOnly(1, 20000), "Bitmap image is not valid"},
        {"huge.png", MakePngHeaderOnly(100000, 100000), "PNG image is not valid"},
        {"wide.png", MakePngHeaderOnly(0x7fffffff, 1), "PNG image is not valid"},
        {"area.png", MakePngHeaderOnly(16000, 16000), "PNG image is not valid"},
        {"huge.gif", MakeGifHeaderOnly(60000, 60000), "GIF image is not valid"},
        {"wide.gif", MakeGifHeaderOnly(65535, 1), "GIF image is not valid"},
        {"huge.jpg", MakeJpegDeclaring(60000, 60000), "JPEG image is not valid"},
        {"area.jpeg", MakeJpegDeclaring(16000, 16000), "JPEG image is not valid"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(Write(c.name, c.bytes)), c.error) << c.name;
    // The same headers at a small size load: it is the size alone they are refused for.
    const Bitmap24 gif = platform::LoadPicture(Write("small.gif", MakeGifHeaderOnly(1, 1)));
    EXPECT_EQ(gif.Width(), 1);
    EXPECT_EQ(gif.Height(), 1);
    const Bitmap24 jpeg = platform::LoadPicture(Write("small.jpg", MakeJpegDeclaring(8, 8)));
    EXPECT_EQ(jpeg.Width(), 8);
    EXPECT_EQ(jpeg.Height(), 8);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PictureTest, SavedPicturesLoadBackUnchanged) {
    Bitmap24 picture(7, 3);  // rows with padding
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const Colour c = Stripes(x, y);
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            pixel[0] = c.blue;
            pixel[1] = c.green;
            pixel[2] = c.red;
        }
    for (const char* name : {"saved.png", "saved.bmp", "SAVED.BMP"}) {
        platform::SavePicture(picture, Path(name));
        ExpectPixels(platform::LoadPicture(Path(name)), 7, 3, Stripes);
    }
    EXPECT_EQ(ReadFile(Path("saved.png")).at(1), 'P');
    EXPECT_EQ(ReadFile(Path("saved.bmp")).at(0), 'B');
}

// PNG files of random pixels, narrow, wide and tall, read back by Qt's decoder as written;
// the largest compresses to more than one IDAT chunk.
TEST_F(PictureTest, PngFilesReadBackExactly) {
    std::mt19937 random(11);
    for (const auto& [width, height] : {std::pair{1, 1}, {2, 5}, {37, 23}, {301, 3}, {3, 301}, {700, 600}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Bitmap24 picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3 * width; ++x) picture.ScanLine(y)[x] = static_cast<uint8_t>(random());
        platform::SavePicture(picture, Path("random.png"));
        const Bitmap24 back = platform::LoadPicture(Path("random.png"));
        ASSERT_EQ(back.Width(), width);
        ASSERT_EQ(back.Height(), height);
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(0, std::memcmp(back.ScanLine(y), picture.ScanLine(y), 3 * static_cast<size_t>(width)))
                << "row " << y;
    }
}

// A saved picture gets the permissions the user's mask allows, as every other file the
// program writes: a mask of 077 keeps it from other users.
TEST_F(PictureTest, SavedPicturesFollowTheUsersMask) {
    const Bitmap24 picture(3, 2);
    const mode_t before = umask(077);
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{077, 0600}, {022, 0644}}) {
        umask(mask);
        for (const char* name : {"masked.png", "masked.bmp"}) {
            SCOPED_TRACE(name);
            const std::string path = Path(std::to_string(mask) + name);
            platform::SavePicture(picture, path);
            struct stat info {};
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, expected) << std::oct << mask;
        }
    }
    umask(before);
}

TEST_F(PictureTest, SaveFailuresRaiseAndLeaveNoPartialFile) {
    const Bitmap24 picture(2, 2);
    EXPECT_THROW(platform::SavePicture(picture, Path("picture.jpg")), platform::Error);
    EXPECT_THROW(platform::SavePicture(Bitmap24(), Path("empty.png")), platform::Error);
    EXPECT_THROW(platform::SavePicture(picture, Path("no-such-folder/picture.png")), platform::Error);
    // A directory in the way: the rename fails and no temporary file stays behind.
    std::filesystem::create_directory(Path("taken.bmp"));
    std::filesystem::create_directory(Path("taken.bmp/inside"));
    EXPECT_THROW(platform::SavePicture(picture, Path("taken.bmp")), platform::Error);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
