// Named parameters: checked names, their values put into the expressions as numbers, and a
// picture that is the picture of the expression with the value typed in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render/Render.h"
#include "core/render/SceneParameters.h"
#include "core/expression/Expression.h"
#include "core/expression/ExpressionParameters.h"
#include "support/ReadBmp.h"

namespace {

TEST(Parameters, NamesAreLettersOtherThanTheLanguagesOwn) {
    const struct {
        const char* Name;
        const char* Problem;
    } cases[] = {
        {"tube", ""},
        {"a", ""},
        {"Twist", ""},
        {"x", ""},  // x, y, z, k and n are otherwise 0: a parameter may give them a value
        {"", "A parameter has no name"},
        {"a1", "Parameter \"a1\": a name is made of the letters a to z only"},
        {"b_c", "Parameter \"b_c\": a name is made of the letters a to z only"},
        {"r", "Parameter \"r\": r is a variable of the expressions"},
        {"S", "Parameter \"S\": S is a variable of the expressions"},
        {"t", "Parameter \"t\": t is a variable of the expressions"},
        {"Pi", "Parameter \"Pi\": pi is the constant 3.14159..."},
        {"sin", "Parameter \"sin\": sin is a function name"},
        {"ARCTAN", "Parameter \"ARCTAN\": ARCTAN is a function name"},
        {"fa", "Parameter \"fa\": fa is a function name"},
    };
    for (const auto& c : cases) EXPECT_EQ(graph3d::ParameterNameProblem(c.Name), c.Problem) << c.Name;
}

TEST(Parameters, TheScenesDeclarationsAreChecked) {
    app::Scene scene;
    EXPECT_EQ(app::SceneParameterProblem(scene), "");
    scene.Parameters = {{"a", 1, 0, 2, 0.1}, {"A", 2, 0, 2, 0.1}};
    EXPECT_EQ(app::SceneParameterProblem(scene),
              "Parameter \"A\": declared twice (names are read without case)");
    scene.Parameters = {{"a", 1, 3, 2, 0.1}};
    EXPECT_EQ(app::SceneParameterProblem(scene),
              "Parameter \"a\": the range needs finite ends, the lower not above the upper");
    scene.Parameters = {{"a", 1, 0, 2, -1}};
    EXPECT_EQ(app::SceneParameterProblem(scene),
              "Parameter \"a\": the step must be a finite number not below 0");
    scene.Parameters = {{"a", std::nan(""), 0, 2, 1}};
    EXPECT_EQ(app::SceneParameterProblem(scene), "Parameter \"a\": the value is not a finite number");

    // A render names the bad parameter and draws nothing.
    scene.Parameters = {{"sin", 1, 0, 2, 0.1}};
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    const app::RenderResult result =
        app::Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.Error, app::RenderError::Message);
    EXPECT_EQ(result.ErrorText, "Parameter \"sin\": sin is a function name");
    EXPECT_EQ(result.Records, 0);
}

TEST(Parameters, NamesAreReplacedByNumbersThatReadBackExactly) {
    const graph3d::NamedValue values[] = {{"tube", 0.5}, {"a", -1.25}, {"s", 99}};
    // Whole runs of letters only, in either case; "s" is left in "sin" and "cos".
    EXPECT_EQ(graph3d::SubstituteParameters("2*tube+TUBE*sin(a)-cos(s)", values),
              "2*(0.5)+(0.5)*sin((-1.25))-cos((99))");
    EXPECT_EQ(graph3d::SubstituteParameters("tubes+at", values), "tubes+at");
    for (const double value : {0.1, 1.0 / 3, 1e-7, 123456789.125, 1e22, -0.0, 5e-324}) {
        SCOPED_TRACE(value);
        const std::string literal = graph3d::NumberLiteral(value);
        graph3d::PostfixProgram program;
        graph3d::ErrorText error;
        graph3d::CompileExpression(literal, program, error);
        ASSERT_TRUE(error.Empty()) << literal;
        const double read = graph3d::EvaluateExpression(program, graph3d::Variables{}, error);
        EXPECT_EQ(read, value);
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
}

// The picture of an expression with a parameter is the picture of the same expression
// with the value typed in its place, for every value the parameter takes.
TEST(Parameters, APictureEqualsTheOneWithTheValueTypedIn) {
    app::Renderer renderer;
    app::RenderObserver silent;
    auto draw = [&](const app::Scene& scene) {
        platform::Bitmap24 picture(500, 500);
        const app::RenderResult result =
            renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
        EXPECT_TRUE(result.Finished) << result.ErrorText << " " << result.Explanation;
        return picture;
    };
    app::Scene declared;
    declared.Parameters = {{"tube", 2, 0.5, 3, 0.1}};
    declared.X = "sin(r)*(4+tube*cos(s))";
    declared.Y = "cos(r)*(4+Tube*cos(s))";
    declared.Z = "tube*sin(s)";
    const struct {
        double Value;
        const char* Typed;
    } values[] = {{2, "2"}, {0.7, "0.7"}, {1.35, "1,35"}, {-0.5, "(-0.5)"}};
    platform::Bitmap24 previous;
    for (const auto& v : values) {
        SCOPED_TRACE(v.Typed);
        ASSERT_TRUE(app::SetSceneValue(declared, "TUBE", v.Value));
        app::Scene typed;
        typed.X = std::string("sin(r)*(4+") + v.Typed + "*cos(s))";
        typed.Y = std::string("cos(r)*(4+") + v.Typed + "*cos(s))";
        typed.Z = std::string(v.Typed) + "*sin(s)";
        const platform::Bitmap24 withParameter = draw(declared);
        EXPECT_TRUE(withParameter == draw(typed));
        EXPECT_FALSE(withParameter == previous);  // the value does change the picture
        previous = withParameter;
    }
}

TEST(Parameters, SetSceneValueSetsAParameterOrT) {
    app::Scene scene;
    scene.Parameters = {{"twist", 1, 0, 4, 0.5}};
    EXPECT_TRUE(app::SetSceneValue(scene, "Twist", 3));
    EXPECT_EQ(scene.Parameters[0].Value, 3);
    EXPECT_TRUE(app::SetSceneValue(scene, "t", 0.25));
    EXPECT_EQ(scene.T, 0.25);
    const app::Scene before = scene;
    EXPECT_FALSE(app::SetSceneValue(scene, "radius", 2));
    EXPECT_EQ(scene.Parameters, before.Parameters);
}

TEST(Parameters, AnAnimationSweepsFromItsFirstValueToItsLast) {
    EXPECT_EQ(app::SweepValue(0.5, 3.5, 0, 1), 0.5);
    EXPECT_EQ(app::SweepValue(0.1, 0.7, 0, 7), 0.1);
    EXPECT_EQ(app::SweepValue(0.1, 0.7, 6, 7), 0.7);  // the last frame at to
    EXPECT_EQ(app::SweepValue(2, -2, 2, 5), 0);
    EXPECT_EQ(app::SweepValue(0, 1, 1, 3), 0.5);
}

// Without parameters a letter the language does not know stays an error, and x stays 0;
// a compile error with parameters is placed in the text as typed.
TEST(Parameters, ErrorsStayAsTheLanguageGivesThem) {
    platform::Bitmap24 picture(500, 500);
    app::RenderObserver silent;
    app::Renderer renderer;
    app::Scene scene;
    scene.Z = "a*sin(s)";
    app::RenderResult result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.ErrorText, "Chybny vyraz");
    const std::string undeclared = result.Explanation;

    scene.Z = "x * * sin(s)";
    result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    const std::string plain = result.Explanation;
    EXPECT_NE(plain.find("character"), std::string::npos) << plain;
    scene.Parameters = {{"x", 2.5, 0, 5, 0.5}};
    result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.ErrorText, "Chybny vyraz");
    EXPECT_EQ(result.Explanation, plain);

    // A parameter named b, the expression using a: a is still unknown.
    scene.Parameters = {{"b", 2.5, 0, 5, 0.5}};
    scene.Z = "a*sin(s)";
    result = renderer.Render(scene, testsupport::BundledTexture(), picture, silent);
    EXPECT_EQ(result.ErrorText, "Chybny vyraz");
    EXPECT_EQ(result.Explanation, undeclared);
}

}  // namespace
