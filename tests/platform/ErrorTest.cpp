// The platform's error texts, the floating-point checks and the 24-bit raster.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Bitmap24.h"
#include "platform/base/Error.h"
#include "support/ErrorTexts.h"

namespace {

using platform::Bitmap24;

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
    const long double huge = LDBL_MAX;
    EXPECT_EQ(FloatErrorText([] { platform::Divide(1.0L, 0.0L); }), "Floating point division by zero");
    EXPECT_EQ(FloatErrorText([] { platform::Divide(0.0, 0.0); }), "Invalid floating point operation");
    EXPECT_EQ(FloatErrorText([&] { platform::Divide(huge, 0.5L); }), "Floating point overflow");
    EXPECT_EQ(FloatErrorText([] { platform::SquareRoot(-1.0L); }), "Invalid floating point operation");
    EXPECT_EQ(FloatErrorText([] { platform::ToDouble(1e400L); }), "Floating point overflow");
    EXPECT_EQ(FloatErrorText([] { platform::RoundToInt32(2147483648.0L); }),
              "Invalid floating point operation");
    EXPECT_EQ(FloatErrorText([] { platform::Checked(std::nan("")); }), "Invalid floating point operation");
    // Within range nothing is raised, and underflow is no fault.
    EXPECT_EQ(FloatErrorText([] { platform::ToDouble(1e-400L); }), "(no error)");
    EXPECT_EQ(platform::RoundToInt32(2.5L), 2);
    EXPECT_EQ(platform::RoundToInt32(-2147483648.0L), INT32_MIN);
}

TEST(Bitmap24, RowsAreBlueGreenRedPaddedToFourBytes) {
    Bitmap24 picture(5, 2);
    EXPECT_EQ(picture.Stride(), 16);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(picture.ScanLine(y)[i], 255);  // starts white
    picture.Fill(10, 20, 30);
    EXPECT_EQ(picture.ScanLine(1)[12], 30);
    EXPECT_EQ(picture.ScanLine(1)[13], 20);
    EXPECT_EQ(picture.ScanLine(1)[14], 10);

    Bitmap24 negative(-3, 4);
    EXPECT_TRUE(negative.Empty());
    EXPECT_EQ(negative.Width(), 0);
}

TEST(Bitmap24, RowOutsideTheRasterIsAnError) {
    Bitmap24 picture(3, 3);
    const Bitmap24& constant = picture;
    for (const int32_t row : {-1, 3, INT32_MIN, INT32_MAX}) {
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
        EXPECT_THROW(constant.ScanLine(row), platform::Error);
    }
    EXPECT_THROW(Bitmap24().ScanLine(0), platform::Error);
}

}  // namespace
