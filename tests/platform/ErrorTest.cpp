// The platform's error texts, the floating-point checks and the 24-bit raster.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Bitmap24.h"
#include "platform/base/Error.h"
#include "support/ErrorTexts.h"

namespace {

using platform::Bitmap24;

// '.' is 0x2E in ASCII. Texts ending in '5' (0x35), '?' (0x3F) or '/' (0x2F) get a full stop,
// while those ending in '!' (0x21), ',' (0x2C), ')' (0x29) or '.' itself do not. An empty text
// stays empty.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersAboveThePoint) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Unknown picture file extension (.txt)", "Unknown picture file extension (.txt)"},
        {"Done.", "Done."},
        {"Value 5", "Value 5."},      // digits sort above "."
        {"Really?", "Really?."},
        {"Stop!", "Stop!"},           // "!" sorts below "."
        {"Path /", "Path /."},        // "/" is the first character above "."
        {"Wait,", "Wait,"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ErrorBoxText(c.text), c.shown) << c.text;
}

using testsupport::FloatErrorText;

TEST(FloatChecks, RaiseTheFaultOfTheFailingOperation) {
    // Dividing the largest long double by 0.5 doubles it past the range.
    const long double huge = LDBL_MAX;
    EXPECT_EQ(FloatErrorText([] { platform::Divide(1.0L, 0.0L); }), "Floating point division by zero");
    EXPECT_EQ(FloatErrorText([] { platform::Divide(0.0, 0.0); }), "Invalid floating point operation");
    EXPECT_EQ(FloatErrorText([&] { platform::Divide(huge, 0.5L); }), "Floating point overflow");
    EXPECT_EQ(FloatErrorText([] { platform::SquareRoot(-1.0L); }), "Invalid floating point operation");
    // The value is beyond the double range, so converting it overflows.
    EXPECT_EQ(FloatErrorText([] { platform::ToDouble(1e400L); }), "Floating point overflow");
    // 2^31 is one above INT32_MAX.
    EXPECT_EQ(FloatErrorText([] { platform::RoundToInt32(2147483648.0L); }),
              "Invalid floating point operation");
    EXPECT_EQ(FloatErrorText([] { platform::Checked(std::nan("")); }), "Invalid floating point operation");
    // Within range nothing is raised, and underflow is no fault.
    EXPECT_EQ(FloatErrorText([] { platform::ToDouble(1e-400L); }), "(no error)");
    // Halves go to the even neighbour, as nearbyint does in the default rounding mode.
    EXPECT_EQ(platform::RoundToInt32(2.5L), 2);
    EXPECT_EQ(platform::RoundToInt32(-2147483648.0L), INT32_MIN);
}

// The inline rounding must agree with the library's nearbyint everywhere: halves, values a
// hair either side of them, the ends of the 32-bit range, and a spread of random values at
// every scale; beyond the range, infinities and NaN it must fault.
TEST(CheckedArithmetic, RoundingToInt32AgreesWithNearbyint) {
    std::vector<long double> values = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L,
                                       0.49999999999999999L, 1e-30L, -1e-30L, 123456.5L,
                                       -123457.5L, 2147483647.0L, 2147483647.4L,
                                       -2147483648.0L, -2147483648.4L, 2147483646.5L,
                                       -2147483647.5L};
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        // The exponent runs from -8 to 31, so the scale runs from 1/256 up to 2^31, past the ends
        // of the int32 range.
        const long double scale = std::ldexp(1.0L, static_cast<int>(random() % 40) - 8);
        // Dividing the 64-bit draw by 2^64 gives a fraction in [0, 1).
        const long double unit = static_cast<long double>(random()) / 18446744073709551616.0L;
        values.push_back((unit * 2 - 1) * scale);
        // Exact halves and their neighbours at this scale.
        const long double half = std::floor(unit * scale) + 0.5L;
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0L));
        values.push_back(-std::nextafter(half, 1e30L));
    }
    for (long double v : values) {
        const long double expected = std::nearbyint(v);
        // Only values that nearbyint leaves inside int32 are compared. For example, 2147483647.4
        // rounds to 2147483647 and is compared, while 2147483647.5 rounds to the even 2147483648
        // and must throw.
        if (expected >= -2147483648.0L && expected <= 2147483647.0L)
            ASSERT_EQ(platform::RoundToInt32(v), static_cast<int32_t>(expected)) << static_cast<double>(v);
        else
            ASSERT_THROW(platform::RoundToInt32(v), platform::FloatError) << static_cast<double>(v);
    }
    // 4611686018427387904 is 2^62; it and 6.9e18 fit in 64 bits but not in 32. The rest lie beyond
    // both ranges or are not numbers at all.
    for (long double v : {2147483647.5L, -2147483648.6L, 4611686018427387904.0L,
                          -4611686018427387904.0L, 6.9e18L, -6.9e18L, 1e30L, -1e4000L,
                          std::numeric_limits<long double>::infinity(),
                          -std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN()})
        EXPECT_THROW(platform::RoundToInt32(v), platform::FloatError) << static_cast<double>(v);
}

TEST(Bitmap24, RowsAreBlueGreenRedPaddedToFourBytes) {
    Bitmap24 picture(5, 2);
    // 5 pixels of 3 bytes each is 15 bytes, rounded up to 16.
    EXPECT_EQ(picture.Stride(), 16);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(picture.ScanLine(y)[i], 255);  // starts white
    picture.Fill(10, 20, 30);
    // Pixel 4 of row 1 occupies bytes 12 to 14 in blue, green, red order, so Fill's three
    // arguments are red, green and blue.
    EXPECT_EQ(picture.ScanLine(1)[12], 30);
    EXPECT_EQ(picture.ScanLine(1)[13], 20);
    EXPECT_EQ(picture.ScanLine(1)[14], 10);

    // A negative width gives an empty raster of width 0, not an error.
    Bitmap24 negative(-3, 4);
    EXPECT_TRUE(negative.Empty());
    EXPECT_EQ(negative.Width(), 0);
}

TEST(Bitmap24, RowOutsideTheRasterIsAnError) {
    Bitmap24 picture(3, 3);
    const Bitmap24& constant = picture;
    for (const int32_t row : {-1, 3, INT32_MIN, INT32_MAX}) {
        // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
        // error.
        EXPECT_THROW(
            {
                try {
                    picture.ScanLine(row);
                } catch (const platform::Error& e) {
                    EXPECT_STREQ(e.what(), "Scan line index out of range");
                    throw;
                }
            },
            platform::Error);
        // The const overload of ScanLine keeps the same bounds.
        EXPECT_THROW(constant.ScanLine(row), platform::Error);
    }
    // A default-constructed raster has no rows, so even row 0 is out of range.
    EXPECT_THROW(Bitmap24().ScanLine(0), platform::Error);
}

}  // namespace
