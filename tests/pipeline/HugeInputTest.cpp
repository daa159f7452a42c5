// Inputs far too big for what they describe are refused with a message at once: an
// expression of a megabyte in a render, in a field and in the explanation of its error.
// (A scene file of a megabyte and more: tests/scene/SceneFileTest.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/render/Render.h"
#include "core/render/Scene.h"
#include "core/expression/Expression.h"
#include "support/ReadBmp.h"

namespace {

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t k = 0; k < times; ++k) text += piece;
    return text;
}

// A megabyte of each shape: a long sum, deep parentheses, one long number, blanks.
std::vector<std::pair<const char*, std::string>> MegabyteExpressions() {
    return {
        {"sum", Repeat("r+", 512 * 1024) + "r"},
        {"parentheses", Repeat("(", 512 * 1024) + "r" + Repeat(")", 512 * 1024)},
        {"number", "1." + std::string(1024 * 1024, '5')},
        {"functions", Repeat("sin(", 256 * 1024) + "r" + std::string(256 * 1024, ')')},
    };
}

TEST(HugeInput, AMegabyteExpressionIsRefusedWithAMessageWithoutAHang) {
    const auto start = std::chrono::steady_clock::now();
    app::Renderer renderer;
    for (const auto& [name, text] : MegabyteExpressions()) {
        SCOPED_TRACE(name);
        app::Scene scene;
        scene.TextureWidth = 40;
        scene.TextureHeight = 30;
        scene.Z = text;
        platform::Bitmap24 picture(100, 100);
        app::RenderObserver silent;
        const app::RenderResult result =
            renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
        EXPECT_EQ(result.Error, app::RenderError::Message);
        EXPECT_EQ(result.ErrorText, "Chybny vyraz");
        EXPECT_EQ(result.Records, 0);
        EXPECT_NE(result.Explanation.find("z(r,s)"), std::string::npos);
        EXPECT_LT(result.Explanation.size(), 200u) << "the explanation quotes the text whole";
        // In a limit field it is no number, named with its field (the long number is a
        // number there, read as the number reader always read it).
        if (std::string(name) == "number") continue;
        try {
            app::ReadFieldNumber(app::kFieldRMax, text);
            ADD_FAILURE() << "accepted";
        } catch (const app::FieldError& e) {
            EXPECT_EQ(e.Field, app::kFieldRMax);
        }
    }
    // Blanks are taken out before anything else: a megabyte of them costs one pass.
    app::Scene padded;
    padded.TextureWidth = 40;
    padded.TextureHeight = 30;
    padded.Z = "r" + std::string(1024 * 1024, ' ') + "+s";
    platform::Bitmap24 picture(100, 100);
    app::RenderObserver silent;
    EXPECT_EQ(renderer.Render(padded, testsupport::BundledTexture(), picture, silent).Error,
              app::RenderError::None);
    EXPECT_DOUBLE_EQ(app::ReadFieldNumber(app::kFieldRMax, "1" + std::string(1024 * 1024, ' ') + "+1"), 2);
    // The long number's reason in words.
    EXPECT_EQ(graph3d::ExplainCompileError("1." + std::string(1024 * 1024, '5')).Explanation,
              "the expression is 1048578 characters long without its blanks; at most 65536 are "
              "read");
    // Linear work on a few megabytes: far below this; a quadratic step would take hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
