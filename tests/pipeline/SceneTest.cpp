// Reading the scene's fields: valid number texts give the values they always gave, the
// others are refused with the field's name and the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/render/Scene.h"
#include "platform/base/Error.h"
#include "platform/base/NumberText.h"

namespace {

TEST(SceneFields, NumberTextsAreReadWholeOrRefused) {
    const struct {
        const char* text;
        double value;  // for a valid text
        bool valid;
    } cases[] = {
        {"3.14", 3.14, true},
        {"-3.14", -3.14, true},
        {"  7", 7, true},
        {"1.5 ", 1.5, true},      // a trailing blank once made this 15
        {"\t2\t", 2, true},
        {"1,5", 1.5, true},       // a decimal comma, as in the expressions; once read as 1
        {"1e2", 100, true},
        {"-0", -0.0, true},
        {"abc", 0, false},        // once read as 0 without a word
        {"-10x", 0, false},       // once read as 10, the sign lost
        {"", 0, false},
        {"   ", 0, false},
        {"1..2", 0, false},
        {"1 2", 0, false},
        {"--1", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        if (c.valid) {
            EXPECT_EQ(app::ReadFieldNumber(app::kFieldRMax, c.text), c.value);
        } else {
            try {
                app::ReadFieldNumber(app::kFieldRMax, c.text);
                ADD_FAILURE() << "accepted";
            } catch (const app::FieldError& e) {
                EXPECT_EQ(e.Field, app::kFieldRMax);
                EXPECT_EQ(std::string(e.what()),
                          std::string("Upper limit of r: \"") + c.text + "\" is not a number");
            }
        }
    }
    // Beyond the float range it is still the overflow it always was.
    EXPECT_THROW(app::ReadFieldNumber(app::kFieldDist, "1e999"), platform::FloatError);
}

TEST(SceneFields, TheFirstBadFieldInReadingOrderIsReported) {
    app::SceneTexts texts = app::InitialSceneTexts();
    texts[app::kFieldBetaLight] = "x";
    texts[app::kFieldX2] = "y";
    app::Scene scene;
    try {
        app::ReadSceneTexts(texts, scene);
        ADD_FAILURE() << "accepted";
    } catch (const app::FieldError& e) {
        EXPECT_EQ(e.Field, app::kFieldX2);
        EXPECT_STREQ(e.what(), "Right edge of the picture window: \"y\" is not a number");
    }
    // Every field has words of its own.
    for (int a = 0; a < app::kSceneFieldCount; ++a)
        for (int b = a + 1; b < app::kSceneFieldCount; ++b)
            EXPECT_STRNE(app::kSceneFields[a].Title, app::kSceneFields[b].Title);
}

TEST(SceneFields, TheInitialTextsGiveTheInitialScene) {
    app::Scene scene;
    scene.RMin = scene.WinY2 = scene.BetaLight = 0;
    app::ReadSceneTexts(app::InitialSceneTexts(), scene);
    const app::Scene initial;
    EXPECT_EQ(scene.RMin, initial.RMin);
    EXPECT_EQ(scene.WinY2, initial.WinY2);
    EXPECT_EQ(scene.BetaLight, initial.BetaLight);
    EXPECT_EQ(scene.X, initial.X);
    // The panel's top for its 500 by 500 view window: -10 + 500 x 16 / 500.
    EXPECT_EQ(app::TopOfWindowText(app::InitialSceneTexts(), 500, 500), "6.00");
}

}  // namespace

namespace {

// The limits and the picture window take expressions of constants; a text that reads as a
// number reads as it always did, bit for bit, and the other fields stay numbers only.
TEST(SceneFields, LimitAndWindowFieldsTakeConstantExpressions) {
    const double pi = 3.141592653589793;
    const struct {
        app::SceneField field;
        const char* text;
        double value;
        const char* error;  // the message after the field's title, or nullptr
    } cases[] = {
        {app::kFieldRMax, "2*pi", 2 * pi, nullptr},
        {app::kFieldSMin, "-pi/2", -pi / 2, nullptr},
        {app::kFieldRMin, " -pi ", -pi, nullptr},
        {app::kFieldX1, "PI*1,5", pi * 1.5, nullptr},
        {app::kFieldY2, "2 * pi", 2 * pi, nullptr},
        {app::kFieldX2, "(1+2)^2", 9, nullptr},
        {app::kFieldY1, "1-3", -2, nullptr},
        {app::kFieldSMax, "sqrt(2)", 1.4142135623730951, nullptr},
        // Numbers stay numbers, read as before.
        {app::kFieldRMax, "3.5e2", 350, nullptr},
        {app::kFieldRMax, "6.28", 6.28, nullptr},
        {app::kFieldRMax, "1e-300", 1e-300, nullptr},
        // r and s have no value here.
        {app::kFieldRMax, "2*r", 0,
         ": \"2*r\" uses r or s: this field takes a number or an expression of constants, such "
         "as 2*pi"},
        {app::kFieldSMin, "-s", 0,
         ": \"-s\" uses r or s: this field takes a number or an expression of constants, such "
         "as 2*pi"},
        // An expression without a value says why.
        {app::kFieldX1, "1/0", 0,
         ": \"1/0\" has no value: division by zero (or by a number closer to it than 1e-15)"},
        {app::kFieldX1, "ln(0)", 0, ": \"ln(0)\" has no value: logarithm of a number that is not positive"},
        // Letters that would read as 0, texts that do not compile, and signs alone stay texts
        // that are no number.
        {app::kFieldRMax, "2*x", 0, ": \"2*x\" is not a number"},
        {app::kFieldRMax, "2*(pi", 0, ": \"2*(pi\" is not a number"},
        {app::kFieldRMax, "--1", 0, ": \"--1\" is not a number"},
        {app::kFieldRMax, "1 2", 0, ": \"1 2\" is not a number"},
        {app::kFieldRMax, "1 +", 0, ": \"1 +\" is not a number"},
        // Angles and the distance take numbers only.
        {app::kFieldAlfaView, "pi", 0, ": \"pi\" is not a number"},
        {app::kFieldDist, "2*5", 0, ": \"2*5\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.error == nullptr) {
            const double value = app::ReadFieldNumber(c.field, c.text);
            EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0) << value;
            continue;
        }
        try {
            app::ReadFieldNumber(c.field, c.text);
            ADD_FAILURE() << "accepted";
        } catch (const app::FieldError& e) {
            EXPECT_EQ(e.Field, c.field);
            EXPECT_EQ(std::string(e.what()), std::string(app::kSceneFields[c.field].Title) + c.error);
        }
    }
    // An expression beyond the float range overflows as a number beyond it does.
    EXPECT_THROW(app::ReadFieldNumber(app::kFieldRMax, "exp(1000)"), platform::FloatError);
}

// Every text the number reader takes gives the same double through the field, bit for bit:
// decimal texts of many shapes, with either decimal mark.
TEST(SceneFields, NumbersReadAsTheNumberReaderReadsThem) {
    const char* const texts[] = {"0", "-0", "0.1", "-3.14", "3,14", "1e308", "4.9e-324",
                                 "123456789012345678901234567890", "6.2831853071795862",
                                 "+7", ".5", "5.", "1E+2", "2.5e-3"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string number = text;
        for (char& c : number)
            if (c == ',') c = '.';
        int errorPos = 0;
        const double expected = platform::TextToNumber(number, errorPos);
        if (errorPos != 0) continue;  // not a number for the reader: nothing to compare
        for (app::SceneField field : {app::kFieldRMin, app::kFieldY2, app::kFieldDist}) {
            const double value = app::ReadFieldNumber(field, text);
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0);
        }
    }
}

}  // namespace
