// Compile errors explained in words at the character where they show, blanks counted, and
// every evaluation error with words of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/expression/Expression.h"

namespace {

// Each case must fail to compile once its blanks are removed, and ExplainCompileError, given the
// text with its blanks, must point at the stated character; the two "sinc" and "sinus" cases
// differ only in where the fault lies.
TEST(ExplainCompileError, NamesTheProblemAndItsCharacter) {
    const struct {
        const char* text;
        std::size_t position;
        const char* explanation;
    } cases[] = {
        {"", 0, "the expression is empty"},
        {"   ", 0, "the expression is empty"},
        {"r # s", 3, "\"#\" is not part of the language"},
        {"sin(r)+*s", 8, "an operator must be followed by"},
        {"r+(s*)", 6, "an operator must be followed by"},
        {"2.+r", 2, "a decimal point must stand between digits"},
        {"q+r", 1, "\"Q\" cannot begin a name"},
        {"r*w", 3, "is not part of the language"},
        {"2*k+a", 5, "\"A\" is not a variable"},
        {"sinx", 1, "\"SINX\" is not a function"},
        {"  sinc(r)", 3, "\"SINC\" is not a function"},
        {"  sinus(r)", 6, "\"U\" is not part of the language"},
        {"cos+r", 4, "a function's name must be followed directly by \"(\""},
        {"cos r", 1, "\"COSR\" is not a function"},  // blanks do not separate
        {"(r+s", 0, "the parentheses do not pair up"},
        {"r)+(s", 2, "a \")\" closes no \"(\" before it"},
        {"1.2.3*r", 1, "a number with more than one decimal point"},
        {"r + 1.5.5", 5, "a number with more than one decimal point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        graph3d::PostfixProgram program;
        graph3d::ErrorText error;
        // Compiling the blank-free text confirms that each case is a real compile error before its
        // explanation is checked.
        graph3d::CompileExpression(graph3d::RemoveBlanks(c.text), program, error);
        ASSERT_FALSE(error.Empty()) << "compiles";
        const graph3d::CompileProblem problem = graph3d::ExplainCompileError(c.text);
        EXPECT_EQ(problem.Position, c.position);
        // Only a substring is required, so wording around the expected words may change without
        // breaking the test.
        EXPECT_NE(problem.Explanation.find(c.explanation), std::string::npos) << problem.Explanation;
    }
    // "r" plus 200 "+r" is 401 characters of otherwise valid syntax, so only its length can be
    // what the explanation names.
    std::string tooLong = "r";
    for (int i = 0; i < 200; ++i) tooLong += "+r";
    EXPECT_NE(graph3d::ExplainCompileError(tooLong).Explanation.find("too long"), std::string::npos);
}

// RemoveBlanks must give the same program as stripping spaces and tabs by hand; "2 . 5 + r" shows
// that blanks inside a number vanish too, leaving 2.5.
TEST(RemoveBlanks, BlanksAnywhereMakeNoDifference) {
    for (const char* text : {"r * s", "cos (r)", "r ", "\tsin( r )*( 4+ 2*cos(s) )", "2 . 5 + r"}) {
        graph3d::PostfixProgram spaced, plain;
        graph3d::ErrorText error;
        graph3d::CompileExpression(graph3d::RemoveBlanks(text), spaced, error);
        EXPECT_TRUE(error.Empty()) << text;
        std::string without;
        for (const char* c = text; *c; ++c)
            if (*c != ' ' && *c != '\t') without += *c;
        graph3d::CompileExpression(without, plain, error);
        EXPECT_TRUE(spaced == plain) << text;
    }
}

TEST(ExplanationOf, EveryErrorHasWordsOfItsOwn) {
    std::set<std::string> seen;
    // Every integer from kBadExpression to kFloatDivisionByZero is cast to an ExprError, and each
    // must map to non-empty words.
    for (int code = graph3d::kBadExpression; code <= graph3d::kFloatDivisionByZero; ++code) {
        const std::string words = graph3d::ExplanationOf(static_cast<graph3d::ExprError>(code));
        EXPECT_FALSE(words.empty()) << code;
        // insert returns false for words already seen, so two codes sharing an explanation fail
        // here.
        EXPECT_TRUE(seen.insert(words).second) << words;
    }
}

}  // namespace
