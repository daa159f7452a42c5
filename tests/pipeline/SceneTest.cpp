// Reading the scene's fields: valid number texts give the values they always gave, the
// others are refused with the field's name and the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/pipeline/Scene.h"
#include "platform/base/Error.h"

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
