// Reading and writing the numbers of the panel's fields.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace {

using platform::NumberToText;
using platform::TextToNumber;

struct ReadCase {
    std::string text;
    double value;
    int errorPos;
};

void ExpectReads(const ReadCase& c) {
    int errorPos = -1;
    const double value = TextToNumber(c.text, errorPos);
    EXPECT_EQ(errorPos, c.errorPos) << "text \"" << c.text << "\"";
    EXPECT_EQ(value, c.value) << "text \"" << c.text << "\"";
}

TEST(TextToNumber, AcceptsTheGrammar) {
    const ReadCase cases[] = {
        {"0", 0, 0},
        {"42", 42, 0},
        {".5", 0.5, 0},
        {"5.", 5, 0},
        {"+3", 3, 0},
        {"-0.25", -0.25, 0},
        {"   -1.25e2", -125, 0},
        {"1E-2", 0.01, 0},
        {"2.5e+3", 2500, 0},
        {"0.1", 0.1, 0},
        {"-.5e1", -5, 0},
        {"000123.4500", 123.45, 0},
        {"1e-5000", 0, 0},
        {"1e-400", 0, 0},
        {"1.7976931348623157e308", DBL_MAX, 0},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(), 0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308, 0},
    };
    for (const ReadCase& c : cases) ExpectReads(c);
}

// On failure the position is 1-based and the value is the mantissa's digits taken as one
// whole number, whatever sign, point or exponent surround them.
TEST(TextToNumber, ReportsTheFirstUnfittingCharacter) {
    const ReadCase cases[] = {
        {"1.5 ", 15, 4},
        {"-2x", 2, 3},
        {"2,5", 2, 2},
        {"abc", 0, 1},
        {"", 0, 1},
        {" ", 0, 2},
        {"-", 0, 2},
        {".", 0, 2},
        {"1e", 1, 3},
        {"1e+", 1, 4},
        {"1.5e2x", 15, 6},
        {"-12.34.5", 1234, 7},
        {"1 2", 1, 2},
        {"\t1", 0, 1},
        {"0x10", 0, 2},
        {std::string("7\0" "8", 3), 7, 2},
    };
    for (const ReadCase& c : cases) ExpectReads(c);
}

TEST(TextToNumber, RoundsOnceToTheNearestDouble) {
    // 2^53 + 1 lies half-way between two doubles: ties go to the even one ...
    ExpectReads({"9007199254740993", 9007199254740992.0, 0});
    // ... but a non-zero digit far beyond the first 780 breaks the tie upwards.
    const std::string beyondTie = "9007199254740993." + std::string(2000, '0') + "1";
    ExpectReads({beyondTie, 9007199254740994.0, 0});
    // Thousands of significant digits still round to the double nearest to their value.
    const std::string third = "0." + std::string(5000, '3');
    ExpectReads({third, 1.0 / 3.0, 0});
}

TEST(TextToNumber, ValuesBeyondTheDoubleRangeOverflow) {
    const std::string texts[] = {
        "1e400", "-1e400", "1e5000", "1e5120", "1.8e308",
        "1e99999999999999999999999999", std::string(400, '9'),
        std::string(400, '1') + "x",  // the failure value is beyond the range too
    };
    for (const std::string& text : texts) {
        int errorPos = -1;
        try {
            TextToNumber(text, errorPos);
            ADD_FAILURE() << "no overflow for \"" << text.substr(0, 40) << "\"";
        } catch (const platform::FloatError& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

TEST(TextToNumber, HugeTextsStayExact) {
    // A million digits with a matching exponent: the value is still read exactly.
    const std::string longOne = "1" + std::string(1000000, '0') + "e-1000000";
    ExpectReads({longOne, 1.0, 0});
    const std::string longFraction = "0." + std::string(1000000, '0') + "5e1000001";
    ExpectReads({longFraction, 5.0, 0});
    ExpectReads({"1e-99999999999999999999", 0.0, 0});
}

TEST(TextToNumber, DecimalMarkIsAPointInEveryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ExpectReads({"2.5", 2.5, 0});
    ExpectReads({"2,5", 2, 2});
    EXPECT_EQ(NumberToText(2.5), "2.50");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberToText, TwoDecimalsHalfAwayFromZeroOnTheExactValue) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {6, "6.00"},
        {-0.5, "-0.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.125, "0.13"},    // exactly half: away from zero
        {-0.125, "-0.13"},
        {0.375, "0.38"},
        {0.135, "0.14"},    // stored a little above 0.135
        {0.145, "0.14"},    // stored a little below 0.145
        {2.675, "2.67"},
        {1.005, "1.00"},
        {0.005, "0.01"},
        {-0.004, "0.00"},   // a negative that rounds to zero has no sign
        {-0.005, "-0.01"},
        {99.995, "100.00"}, // stored a little above: the carry runs through every digit
        {9.995, "9.99"},
        {0.999999, "1.00"},
        {1234.5, "1234.50"},
        {-1e22, "-10000000000000000000000.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

TEST(NumberToText, PrintsEveryDigitOfLargeValues) {
    const std::string expected =
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
        "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
        "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
        "6842838115669472196386865459400540160.00";
    EXPECT_EQ(NumberToText(1e300), expected);
    const std::string max = NumberToText(-DBL_MAX);
    EXPECT_EQ(max.size(), 1 + 309 + 3u);
    EXPECT_EQ(max.substr(0, 5), "-1797");
}

TEST(NumberToText, TextReadsBackAsTheRoundedValue) {
    for (const double value : {3.14159, -2.5, 1e6, 0.07, -123.456}) {
        int errorPos = -1;
        const double back = TextToNumber(NumberToText(value), errorPos);
        EXPECT_EQ(errorPos, 0);
        EXPECT_NEAR(back, value, 0.005 + 1e-12) << value;
    }
}

}  // namespace
