#include "script/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

namespace
{

struct IntCase
{
    const char* text;
    int expected;
};

TEST(ExpressionEvaluatorTest, IntegerPassesGiveTheirPrecedence)
{
    const IntCase cases[] = {
        {"2+3*4", 20},
        {"7/2*2", 6},
        {"10/4", 2},
        {"7%3", 1},
        {"1+7%3", 2},
        {"(1+(2*3))*2", 14},
        {"!0", 1},
        {"!5", 0},
        {"5!=3", 1},
        {"5!=5", 0},
        {"3>=3", 1},
        {"2<=1", 0},
        {"4>3", 1},
        {"2<1", 0},
        {"1+1==2", 1},
        {"1&&0", 0},
        {"1||0", 1},
        {"3>2&&2>1", 1},
        {"", 0},
        {"-5", -5},
        // Differences split into their own operands.
        {"1-2-3", -4},
        {"3-2*4", -5},
        {"-2-3", -5},
        {"5--3", 8},
        {"1*-2+3", 1},
        // A zero divisor gives 0 and nothing stops.
        {"5/0", 0},
        {"7%0", 0},
        {"1+(5/0)", 1},
        // Text that is no number reads as 0, and never loops.
        {"x-3", 0},
        {"(1+2", 3},
        {"1+2)", 3},
        // A ")" closes the latest open group; one with none open stays.
        {"2*((3)", 6},
        {"(1))+(2)", 1},
        {"!!0", 0},
        {"a<b>c", 0},
        {"99999999999*99", 2147483647},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(EvaluateIntText(c.text, false), c.expected) << c.text;
}

// Deep nesting, a long row of groups and groups never closed, behind a long
// number, are resolved in one pass over the text. A pass that searched the
// text again for every group would handle some 4 * 10^12 bytes for each of
// them, minutes of work; one pass takes a fraction of a second.
TEST(ExpressionEvaluatorTest, GroupsOfLongTextsResolveInOnePass)
{
    constexpr std::size_t Groups = std::size_t{1} << 18;
    const std::string zeros(std::size_t{16} << 20, '0');
    const std::string opened(Groups, '(');
    std::string row;
    for (std::size_t i = 0; i < Groups; ++i)
        row += "(0)";
    EXPECT_EQ(EvaluateIntText(zeros + opened + "7" + std::string(Groups, ')'), false), 7);
    EXPECT_EQ(EvaluateIntText(zeros + opened + "7", false), 7);
    EXPECT_EQ(EvaluateIntText(zeros + row + "(7)", false), 7);
}

TEST(ExpressionEvaluatorTest, QuotedExpressionsCompareStringsOnly)
{
    const IntCase cases[] = {
        {"\"abc\"==\"abc\"", 1},
        {"\"abc\"==\"abd\"", 0},
        {"\"abc\"!=\"abd\"", 1},
        {"1&&\"abc\"==\"abc\"", 1},
        // Blanks go before comparing.
        {"\"a b\"==\"ab\"", 1},
        {"\"\"==\"\"", 1},
        // Arithmetic is skipped where the expression holds a string.
        {"\"a\"==\"a\"&&2+3", 1},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(EvaluateIntText(c.text, true), c.expected) << c.text;
}

TEST(ExpressionEvaluatorTest, FloatPasses)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"7/2", 3.5},
        {"sqrt(16)", 4.0},
        {"asin(1)", std::numbers::pi / 2},
        {"sin(0)+1", 1.0},
        {"2-0.5", 1.5},
        {"(1+2)*3", 9.0},
        {"1/0", 0.0},
        {"sqrt(-1)", 0.0},
        {"0.5", 0.5},
        {"10-2-3", 5.0},
        {"3>2", 1.0},
        {"", 0.0},
        {"cos(0)*acos(1)", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluateFloatText(c.text), c.expected, 1e-6) << c.text;
}

// Each step's value goes on as it is written: floats with six decimals,
// integers cut to whole numbers.
TEST(ExpressionEvaluatorTest, EachStepGoesOnAsWritten)
{
    EXPECT_DOUBLE_EQ(EvaluateFloatText("1/3*3"), 0.999999);
    EXPECT_DOUBLE_EQ(EvaluateFloatText("2/3+0"), 0.666667);
    EXPECT_FALSE(std::signbit(EvaluateFloatText("-0*1")));
    EXPECT_EQ(EvaluateIntText("7/2*2+1.9", false), 7);
    EXPECT_EQ(EvaluateIntText("5*-3+2", false), -13);
    EXPECT_EQ(EvaluateIntText("2*3<7", false), 1);
}

TEST(ExpressionEvaluatorTest, StringsJoinWithoutTheirQuotes)
{
    EXPECT_EQ(EvaluateStringText("\"abc\"+5"), "abc5");
    EXPECT_EQ(EvaluateStringText("\"a+b\"+\"c\""), "a+bc");
    EXPECT_EQ(EvaluateStringText(""), "");
}

TEST(ExpressionEvaluatorTest, FloatsAreWrittenWithTheDecimalsAsked)
{
    EXPECT_EQ(FormatScriptFloat(2.5), "2.500000");
    EXPECT_EQ(FormatScriptFloat(2.5, 2), "2.50");
    EXPECT_EQ(FormatScriptFloat(-3.0), "-3.000000");
    EXPECT_EQ(FormatScriptFloat(1e20), "100000000000000000000.000000");
}

} // namespace
