// Loading wmf and emf pictures: drawn on white at their own size, damaged files refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "PictureFiles.h"
#include "platform/base/Error.h"
#include "platform/io/Picture.h"
#include "support/ErrorTexts.h"

namespace {

using picture_files::Bytes;
using platform::Bitmap24;

void PutLittle16(Bytes& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutLittle32(Bytes& bytes, uint32_t value) {
    PutLittle16(bytes, value & 0xFFFF);
    PutLittle16(bytes, value >> 16);
}

// The fill colour of every test drawing, as a Windows COLORREF (0x00bbggrr); its channels
// all differ, so a swap of red and blue shows.
constexpr uint32_t kFill = 0x00336699;
constexpr uint8_t kFillRed = 0x99, kFillGreen = 0x66, kFillBlue = 0x33;

// A Windows metafile drawing one filled rectangle without outline, left-top-right-bottom in
// logical units relative to origin (the window origin, and the placeable box's corner).
struct WmfDrawing {
    int16_t origin = 0;
    int16_t width = 40, height = 30;  // window extent and placeable box
    uint16_t unitsPerInch = 96;
    int16_t left = 10, top = 5, right = 30, bottom = 25;
    bool placeable = true;
};

Bytes MakeWmf(const WmfDrawing& d) {
    Bytes records;
    auto record = [&](uint16_t function, std::initializer_list<int> parameters) {
        PutLittle32(records, static_cast<uint32_t>(3 + parameters.size()));  // size in 16-bit words
        PutLittle16(records, function);
        for (const int p : parameters) PutLittle16(records, static_cast<uint16_t>(p));
    };
    const int o = d.origin;
    record(0x020B, {o, o});                                      // SETWINDOWORG y, x
    record(0x020C, {d.height, d.width});                         // SETWINDOWEXT y, x
    record(0x02FA, {5, 0, 0, 0, 0});                             // CREATEPENINDIRECT null pen
    record(0x012D, {0});                                         // SELECTOBJECT
    record(0x02FC, {0, kFill & 0xFFFF, kFill >> 16, 0});         // CREATEBRUSHINDIRECT solid
    record(0x012D, {1});                                         // SELECTOBJECT
    record(0x041B, {o + d.bottom, o + d.right, o + d.top, o + d.left});  // RECTANGLE
    record(0x0000, {});                                          // EOF

    Bytes file;
    if (d.placeable) {
        PutLittle32(file, 0x9AC6CDD7);
        PutLittle16(file, 0);  // handle
        PutLittle16(file, static_cast<uint16_t>(o));
        PutLittle16(file, static_cast<uint16_t>(o));
        PutLittle16(file, static_cast<uint16_t>(o + d.width));
        PutLittle16(file, static_cast<uint16_t>(o + d.height));
        PutLittle16(file, d.unitsPerInch);
        PutLittle32(file, 0);  // reserved
        uint16_t checksum = 0;
        for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(file[i] | file[i + 1] << 8);
        PutLittle16(file, checksum);
    }
    PutLittle16(file, 1);       // in memory
    PutLittle16(file, 9);       // header words
    PutLittle16(file, 0x0300);  // version
    PutLittle32(file, static_cast<uint32_t>(9 + records.size() / 2));
    PutLittle16(file, 2);  // objects
    PutLittle32(file, 8);  // largest record, words
    PutLittle16(file, 0);
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

// An enhanced metafile of the given device bounds holding records (count of them) after its
// header, and an end record.
Bytes MakeEmfFile(int32_t boundsRight, int32_t boundsBottom, Bytes records, uint32_t count) {
    PutLittle32(records, 14);  // EOF
    PutLittle32(records, 20);
    for (const uint32_t v : {0u, 16u, 20u}) PutLittle32(records, v);
    count += 2;  // the header and the end

    Bytes file;
    PutLittle32(file, 1);   // HEADER
    PutLittle32(file, 88);  // its size
    for (const int32_t v : {0, 0, boundsRight, boundsBottom}) PutLittle32(file, static_cast<uint32_t>(v));
    // Frame in hundredths of a millimetre, on a reference device of 0.3125 mm pixels.
    for (const int32_t v : {0, 0, boundsRight * 3125 / 100, boundsBottom * 3125 / 100})
        PutLittle32(file, static_cast<uint32_t>(v));
    PutLittle32(file, 0x464D4520);  // " EMF"
    PutLittle32(file, 0x10000);     // version
    PutLittle32(file, static_cast<uint32_t>(88 + records.size()));
    PutLittle32(file, count);
    PutLittle16(file, 2);  // handles, with the reserved one
    PutLittle16(file, 0);
    for (const uint32_t v : {0u, 0u, 0u, 1024u, 768u, 320u, 240u}) PutLittle32(file, v);
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

// An enhanced metafile drawing one filled rectangle without outline.
Bytes MakeEmf(int32_t boundsRight, int32_t boundsBottom) {
    Bytes records;
    uint32_t count = 0;
    auto record = [&](uint32_t type, std::initializer_list<uint32_t> parameters) {
        PutLittle32(records, type);
        PutLittle32(records, static_cast<uint32_t>(8 + 4 * parameters.size()));
        for (const uint32_t p : parameters) PutLittle32(records, p);
        ++count;
    };
    record(39, {1, 0, kFill, 0});     // CREATEBRUSHINDIRECT: handle 1, solid
    record(37, {1});                  // SELECTOBJECT the brush
    record(37, {0x80000008});         // SELECTOBJECT the stock null pen
    record(43, {10, 5, 30, 25});      // RECTANGLE
    return MakeEmfFile(boundsRight, boundsBottom, records, count);
}

// An enhanced metafile writing "Hi" with the default font.
Bytes MakeEmfWithText() {
    Bytes text;
    PutLittle32(text, 84);  // EXTTEXTOUTW
    PutLittle32(text, 88);
    for (const uint32_t v : {0u, 0u, 39u, 29u}) PutLittle32(text, v);  // bounds
    PutLittle32(text, 1);                                              // compatible graphics mode
    PutLittle32(text, 0x3F800000);                                     // x scale 1.0f
    PutLittle32(text, 0x3F800000);                                     // y scale 1.0f
    for (const uint32_t v : {5u, 20u, 2u, 76u, 0u}) PutLittle32(text, v);  // at, chars, offset, options
    for (const uint32_t v : {0u, 0u, 39u, 29u}) PutLittle32(text, v);      // clip rectangle
    PutLittle32(text, 80);                                                 // advances offset
    PutLittle16(text, 'H');
    PutLittle16(text, 'i');
    PutLittle32(text, 8);
    PutLittle32(text, 8);
    return MakeEmfFile(40, 30, text, 1);
}

class MetafileTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/metafile-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const Bytes& bytes) const {
        picture_files::WriteFile(folder_ + "/" + name, bytes);
        return folder_ + "/" + name;
    }

    std::string folder_;
};

// The text of the error that loading path raises, or "(loaded)".
std::string MetafileLoadError(const std::string& path) {
    return testsupport::ErrorTextOf<platform::Error>([&] { platform::LoadPicture(path); }, "(loaded)");
}

enum class Expect { Fill, White };

void ExpectPixel(const Bitmap24& picture, int x, int y, Expect expected) {
    const uint8_t* pixel = picture.ScanLine(y) + 3 * x;
    const uint8_t blue = expected == Expect::Fill ? kFillBlue : 255;
    const uint8_t green = expected == Expect::Fill ? kFillGreen : 255;
    const uint8_t red = expected == Expect::Fill ? kFillRed : 255;
    EXPECT_EQ(pixel[0], blue) << "blue at " << x << "," << y;
    EXPECT_EQ(pixel[1], green) << "green at " << x << "," << y;
    EXPECT_EQ(pixel[2], red) << "red at " << x << "," << y;
}

TEST_F(MetafileTest, PlaceableWmfIsDrawnInItsBoxAt96PixelsPerInch) {
    const struct {
        const char* what;
        WmfDrawing drawing;
        int width, height;
        int insideX, insideY;
    } cases[] = {
        {"pixels as units", {}, 40, 30, 20, 15},
        {"origin away from zero", {.origin = 100}, 40, 30, 20, 15},
        {"192 units per inch", {.unitsPerInch = 192}, 20, 15, 10, 7},
        {"rectangle in the corner", {.left = 0, .top = 0, .right = 8, .bottom = 6}, 40, 30, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap24 picture = platform::LoadPicture(Write("drawing.wmf", MakeWmf(c.drawing)));
        ASSERT_EQ(picture.Width(), c.width);
        ASSERT_EQ(picture.Height(), c.height);
        ExpectPixel(picture, c.insideX, c.insideY, Expect::Fill);
        // Outside the rectangle the picture stays white, also in the far corner: the picture
        // keeps its box and is not cropped to what was drawn.
        ExpectPixel(picture, c.width - 1, c.height - 1, Expect::White);
        ExpectPixel(picture, c.width - 2, 1, Expect::White);
    }
}

TEST_F(MetafileTest, WmfWithoutPlaceableHeaderTakesTheSizeOfItsDrawing) {
    // Without a box the drawing's own extent is the picture: 20 by 20 units, at 96 per inch.
    const Bitmap24 picture =
        platform::LoadPicture(Write("plain.WMF", MakeWmf({.placeable = false})));
    EXPECT_GE(picture.Width(), 20);
    EXPECT_LE(picture.Width(), 30);
    ExpectPixel(picture, picture.Width() / 2, picture.Height() / 2, Expect::Fill);
}

TEST_F(MetafileTest, EmfIsDrawnOnWhiteAtItsBoundsSize) {
    const Bitmap24 picture = platform::LoadPicture(Write("drawing.emf", MakeEmf(40, 30)));
    ASSERT_EQ(picture.Width(), 40);
    ASSERT_EQ(picture.Height(), 30);
    ExpectPixel(picture, 20, 15, Expect::Fill);
    ExpectPixel(picture, 12, 7, Expect::Fill);
    ExpectPixel(picture, 2, 2, Expect::White);
    ExpectPixel(picture, 35, 15, Expect::White);
    ExpectPixel(picture, 20, 28, Expect::White);
}

TEST_F(MetafileTest, EmfWithTextLoadsInAProgramWithoutAGuiApplication) {
    // Drawing text needs the font database, which lives in a GUI application; this test
    // program has none. A fresh process runs the load, so no earlier test has made one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = Write("text.emf", MakeEmfWithText());
    EXPECT_EXIT(
        {
            const Bitmap24 picture = platform::LoadPicture(path);
            std::exit(picture.Width() == 40 && picture.Height() == 30 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MetafileTest, DamagedEmptyAndMislabelledFilesAreNotValid) {
    const Bytes wmf = MakeWmf({});
    const Bytes emf = MakeEmf(40, 30);
    Bytes emfBadSignature = emf;
    emfBadSignature[40] ^= 0xFF;
    Bytes wmfHugeRecord = wmf;  // the largest record said to be 2 GB long
    wmfHugeRecord[22 + 15] = 0x40;
    Bytes wmfZeroUnits = wmf;
    wmfZeroUnits[14] = wmfZeroUnits[15] = 0;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty.wmf", {}},
        {"empty.emf", {}},
        {"header-only.wmf", Bytes(wmf.begin(), wmf.begin() + 22)},
        {"half.wmf", Bytes(wmf.begin(), wmf.begin() + 50)},
        {"half.emf", Bytes(emf.begin(), emf.begin() + 100)},
        {"header-only.emf", Bytes(emf.begin(), emf.begin() + 40)},
        {"signature.emf", emfBadSignature},
        {"zero-units-per-inch.wmf", wmfZeroUnits},
        {"huge-record.wmf", wmfHugeRecord},
        {"text.wmf", Bytes(200, 'x')},
        {"text.emf", Bytes(200, 'x')},
        {"emf-named.wmf", emf},
        {"wmf-named.emf", wmf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetafileLoadError(Write(c.name, c.bytes)), "Metafile image is not valid") << c.name;
}

TEST_F(MetafileTest, SizesBeyondTheRasterLimitsAreRefused) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        // 30000 units at one per inch: 2.88 million pixels a side.
        {"wide.wmf", MakeWmf({.width = 30000, .height = 30, .unitsPerInch = 1})},
        {"wide.emf", MakeEmf(16385, 10)},
        {"tall.emf", MakeEmf(10, 16385)},
        {"too-many-bytes.emf", MakeEmf(16000, 16000)},  // 768 MB of pixels
        {"negative.emf", MakeEmf(-40, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetafileLoadError(Write(c.name, c.bytes)), "Metafile image is not valid") << c.name;
}

TEST_F(MetafileTest, MissingFilesCannotBeOpened) {
    for (const char* name : {"missing.wmf", "missing.EMF"}) {
        const std::string path = folder_ + "/" + name;
        EXPECT_EQ(MetafileLoadError(path), "Cannot open file " + path);
    }
}

}  // namespace
