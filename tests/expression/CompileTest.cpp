// The postfix compiler: item lists, its two error texts, the untouched program on error and
// the fixed limits of the program and the operator stack.
#include <gtest/gtest.h>

#include <string>

#include "expression/ProgramText.h"
#include "core/expression/ExpressionCode.h"
#include "platform/base/Error.h"

namespace {

using graph3d::CompileExpression;
using graph3d::ErrorText;
using graph3d::PostfixProgram;

// Pairs an expression with its expected program, written by ProgramText as items joined by commas.
struct Compiled {
    const char* text;
    const char* items;
};

// "2^3^2" and "x-y-z" show that equal operators are applied left to right. "2,5*t" reads the comma
// as a decimal point, giving 2.5. "2x" gives two items with no operator between them. "()" and "+"
// compile to empty programs without an error, and "*x" keeps the operator after X.
TEST(CompileExpression, OrdersItemsByThePopRules) {
    const Compiled cases[] = {
        {"sin(r)*(4+2*cos(s))", "R,200,4,2,S,201,*,+,*"},
        {"2*sin(s)", "2,S,200,*"},
        {"2^3^2", "2,3,^,2,^"},
        {"-x^2", "X,2,^,199"},
        {"-x+y", "X,199,Y,+"},
        {"-x*y-z", "X,Y,*,199,Z,-"},
        {"x-y-z", "X,Y,-,Z,-"},
        {"x/y*z", "X,Y,/,Z,*"},
        {"x+y*z", "X,Y,Z,*,+"},
        {"x*y^z", "X,Y,Z,^,*"},
        {"sin(x)^2", "X,200,2,^"},
        {"-sin(x)^2", "X,200,2,^,199"},
        {"sqrt(abs(x))", "X,208,207"},
        {"(x+y)*(z-k)", "X,Y,+,Z,K,-,*"},
        {"x-(-y)", "X,Y,199,-"},
        {"2,5*t", "2.5,T,*"},
        {"0.125+n", "0.125,N,+"},
        {"pi", "3.1415926535897931"},
        {"2x", "2,X"},
        {"x()", "X"},
        {"()", ""},
        {"+", ""},
        {"*x", "X,*"},
    };
    for (const Compiled& c : cases) {
        PostfixProgram program;
        ErrorText error;
        error.Set(graph3d::kDivisionByZero);  // a leftover text is cleared on success
        CompileExpression(c.text, program, error);
        EXPECT_TRUE(error.Empty()) << c.text << ": " << error.CStr();
        EXPECT_EQ(ProgramText(program), c.items) << c.text;
    }
}

TEST(CompileExpression, FillsEveryEntryAfterTheProgramWithTheEndMarker) {
    PostfixProgram program;
    ErrorText error;
    CompileExpression("x+y", program, error);  // program held garbage before
    // Every entry is overwritten with a non-marker item, so the checks below prove the next
    // compile rewrites every entry after its program.
    for (auto& item : program.Items) item = {'+', 7};
    CompileExpression("pi*r", program, error);
    ASSERT_TRUE(error.Empty());
    EXPECT_DOUBLE_EQ(program.Items[0].Value, 3.141592653589793);
    EXPECT_EQ(program.Items[1].Symbol, 'R');
    EXPECT_EQ(program.Items[1].Value, 0);
    // Starts at 3 because "pi*r" fills entries 0 to 2.
    for (std::size_t i = 3; i < graph3d::kProgramSize; ++i) {
        EXPECT_EQ(program.Items[i].Symbol, '%') << i;
        EXPECT_EQ(program.Items[i].Value, 0) << i;
    }
}

struct Rejected {
    std::string text;
    const char* error;
};

// Concatenates piece the given number of times. Zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Each rejected text must set the listed error and leave the program equal to one compiled earlier
// from "r*s".
TEST(CompileExpression, RejectsAndLeavesTheProgramUntouched) {
    const Rejected cases[] = {
        {"1..2", graph3d::ErrorTextOf(graph3d::kBadNumber)},
        {"1.2.3", graph3d::ErrorTextOf(graph3d::kBadNumber)},
        {"x+1..2", graph3d::ErrorTextOf(graph3d::kBadNumber)},
        {")(", graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {"x)+(y", graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {"sinx", graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {"", graph3d::ErrorTextOf(graph3d::kBadExpression)},
        // The fixed arrays: more than 255 items (129 numbers and 128 operators) ...
        {"1" + Repeat("+1", 128), graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {"x" + Repeat("+x", 150), graph3d::ErrorTextOf(graph3d::kBadExpression)},
        // ... and 256 or more pending operator-stack entries.
        {Repeat("(", 256) + "x" + Repeat(")", 256), graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {Repeat("(", 300) + "x" + Repeat(")", 300), graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {Repeat("sin(", 200) + "x" + Repeat(")", 200), graph3d::ErrorTextOf(graph3d::kBadExpression)},
        {Repeat("(-", 200) + "x" + Repeat(")", 200), graph3d::ErrorTextOf(graph3d::kBadExpression)},
    };
    PostfixProgram before;
    ErrorText error;
    CompileExpression("r*s", before, error);
    ASSERT_TRUE(error.Empty());
    for (const Rejected& c : cases) {
        // The program is re-copied from before for every case, so a compile that wrote part of its
        // items before failing would be caught by the comparison below.
        PostfixProgram program = before;
        // The error is cleared first, so any text found afterwards came from this compile.
        error.Clear();
        CompileExpression(c.text, program, error);
        EXPECT_STREQ(error.CStr(), c.error) << c.text;
        EXPECT_TRUE(program == before) << c.text;
    }
}

TEST(CompileExpression, AcceptsProgramsUpToTheLimits) {
    PostfixProgram program;
    ErrorText error;
    // 128 numbers and 127 operators: 255 items, the most a program holds.
    CompileExpression("1" + Repeat("+1", 127), program, error);
    EXPECT_TRUE(error.Empty());
    // Entries 0 to 254 hold the 255 items, the last being the final '+', and entry 255 holds the
    // end marker.
    EXPECT_EQ(program.Items[254].Symbol, '+');
    EXPECT_EQ(program.Items[255].Symbol, '%');
    // 255 nested parentheses are 255 pending entries.
    CompileExpression(Repeat("(", 255) + "x" + Repeat(")", 255), program, error);
    EXPECT_TRUE(error.Empty());
    // Parentheses add no items of their own, however deeply they are nested.
    EXPECT_EQ(ProgramText(program), "X");
    // A number whose item is the 255th and last.
    CompileExpression(Repeat("1+", 127) + "123", program, error);
    EXPECT_TRUE(error.Empty());
    // 128 ones plus 123 make 129 numbers, and with 128 operators that is 257 items, beyond the 255
    // limit.
    CompileExpression(Repeat("1+", 128) + "123", program, error);
    EXPECT_STREQ(error.CStr(), graph3d::ErrorTextOf(graph3d::kBadExpression));
}

// A number beyond the double range throws FloatError with the overflow text instead of setting the
// error text. The program must still be unchanged afterwards.
TEST(CompileExpression, NumberBeyondTheDoubleRangeOverflows) {
    PostfixProgram before;
    ErrorText error;
    CompileExpression("x", before, error);
    PostfixProgram program = before;
    // A 1 followed by 400 zeros is 1e400, above the largest double, which is about 1.8e308.
    const std::string huge = "1" + std::string(400, '0');
    try {
        CompileExpression("x+" + huge, program, error);
        FAIL() << "no overflow raised";
    } catch (const platform::FloatError& e) {
        EXPECT_STREQ(e.what(), platform::kOverflowText);
    }
    EXPECT_TRUE(program == before);
    // Tiny numbers are no fault: they round toward 0.
    CompileExpression("0." + std::string(400, '0') + "1", program, error);
    EXPECT_TRUE(error.Empty());
    EXPECT_EQ(program.Items[0].Value, 0.0);
}

// At position 2 of "12", which is the end of the text, ReadToken returns false. A number gives
// kind '$' with its value and the count of characters read. A malformed run of digits and points
// gives '#' covering the whole run, 5 characters here. Any other character comes back as its own
// kind, and a byte above 127 comes back as its unsigned value.
TEST(ReadToken, ReadsNumbersAndSingleCharacters) {
    unsigned char kind = 0;
    double value = -1;
    std::size_t length = 0;
    EXPECT_FALSE(graph3d::ReadToken("12", 2, kind, value, length));
    ASSERT_TRUE(graph3d::ReadToken("X*12.5)", 2, kind, value, length));
    EXPECT_EQ(kind, '$');
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(length, 4u);
    ASSERT_TRUE(graph3d::ReadToken("1.2.3+", 0, kind, value, length));
    EXPECT_EQ(kind, '#');
    EXPECT_EQ(length, 5u);
    ASSERT_TRUE(graph3d::ReadToken("X*12", 1, kind, value, length));
    EXPECT_EQ(kind, '*');
    ASSERT_TRUE(graph3d::ReadToken("\xc8(", 0, kind, value, length));
    EXPECT_EQ(kind, 200);
}

}  // namespace
