// The checker and normaliser: accepted texts with their CodeStrings, rejected texts.
#include <gtest/gtest.h>

#include <string>

#include "expression/ProgramText.h"
#include "core/expression/ExpressionCode.h"

namespace {

using graph3d::NormalizeExpression;

struct Accepted {
    const char* text;
    const char* code;  // code bytes written as <n>
};

TEST(NormalizeExpression, RewritesAcceptedTexts) {
    const Accepted cases[] = {
        {"sin(r)*(4+2*cos(s))", "<200>(R)*(4+2*<201>(S))"},
        {"Sin(R)*(4+2*COS(S))", "<200>(R)*(4+2*<201>(S))"},
        {"SIN(r)*(4+2*cos(S))", "<200>(R)*(4+2*<201>(S))"},
        {"2,5*x", "2.5*X"},
        {"-x", "<199>X"},
        {"(-x)", "(<199>X)"},
        {"+x", "X"},
        {"(+x)", "(X)"},
        {"x-y", "X-Y"},
        {"x-(-y)", "X-(<199>Y)"},
        {"-(-x)", "<199>(<199>X)"},
        {"s*r", "S*R"},
        {"s+n", "S+N"},
        {"k*t*z", "K*T*Z"},
        {"pi", "P"},
        {"2*pi", "2*P"},
        {"pi(2)", "P(2)"},
        {"sqrt(sqr(x))", "<207>(<206>(X))"},
        {"arctan(arcsin(arccos(x)))", "<204>(<209>(<210>(X)))"},
        {"abs(exp(ln(tan(fa(x)))))", "<208>(<202>(<203>(<205>(<211>(X)))))"},
        {"x2y", "X2Y"},
        {"12.50", "12.50"},
        // Accepted here and dealt with by the compiler or the evaluator.
        {"2x", "2X"},
        {"x+", "X+"},
        {"*x", "*X"},
        {"x^", "X^"},
        {"1..2", "1..2"},
        {")(", ")("},
        {"()", "()"},
        {"+", ""},
    };
    for (const Accepted& c : cases) {
        EXPECT_EQ(CodeText(NormalizeExpression(c.text).value_or("<rejected>")), c.code) << c.text;
    }
}

TEST(NormalizeExpression, EveryFunctionNameBecomesItsCode) {
    for (const graph3d::FunctionName& entry : graph3d::FunctionNameTable) {
        std::string lower = entry.Name;
        for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
        const std::string expected = std::string(1, static_cast<char>(entry.Code)) + "(X)";
        EXPECT_EQ(NormalizeExpression(std::string(entry.Name) + "(x)"), expected) << entry.Name;
        EXPECT_EQ(NormalizeExpression(lower + "(X)"), expected) << lower;
        // A function name must be followed directly by "(".
        EXPECT_EQ(NormalizeExpression(std::string(entry.Name) + "x"), std::nullopt);
        EXPECT_EQ(NormalizeExpression(entry.Name), std::nullopt) << entry.Name;
    }
}

TEST(NormalizeExpression, RejectsMalformedTexts) {
    const char* cases[] = {
        "",             // empty text
        "sin x",        // blank
        "x\t",          // tab
        "sinx",         // names run together
        "xy",
        "pix",
        "sin",          // function without "("
        "sqr (x)",
        "e",            // lone E is no exponent mark
        "1e5",
        "a", "c", "f", "l", "p",  // one-letter names that are no variables
        "b", "i", "o", "q",       // letters that cannot begin a name
        "2b",
        "d", "m", "u", "w",       // letters outside the language
        "2*-3",         // operator followed by an operator
        "2^-1",
        "--x",
        "x+)",          // operator followed by ")"
        "5.",           // point at an end of a number
        ".5",
        "1.+2",
        "(x",           // unbalanced counts
        "x)",
        "((x)",
        "x=1",          // characters outside the language
        "x;y",
        "x\xc3\xa9",    // an accented letter (UTF-8)
        "\xe8",         // a byte above 127
        "abc(x)",
        "sinh(x)",
    };
    for (const char* text : cases) {
        EXPECT_EQ(NormalizeExpression(text), std::nullopt) << "[" << text << "]";
    }
}

TEST(NormalizeExpression, AcceptsLongTexts) {
    // The checker has no length limit of its own; only the compiler's arrays are bounded.
    std::string text = "x";
    for (int i = 0; i < 1000; ++i) text += "+x";
    const std::string code = NormalizeExpression(text).value_or("");
    EXPECT_EQ(code.size(), text.size());
    EXPECT_EQ(code.substr(0, 5), "X+X+X");
}

}  // namespace
