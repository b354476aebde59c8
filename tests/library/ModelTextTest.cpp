#include "library/ModelText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every value of a line read as coordinates with unit scale 1.
std::vector<float> ReadAll(const std::string& text, bool floatMode)
{
    std::vector<float> values;
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    while (!AtTextEnd(cursor, end))
    {
        float value = 0.0f;
        const char* before = cursor;
        ReadCoordinate(cursor, end, value, 1.0f, 1.0f, floatMode);
        values.push_back(value);
        if (cursor == before)
            break;
    }
    return values;
}

TEST(ModelTextTest, TokensSplitAtTheSeparatorsOfTheNumberMode)
{
    struct Case
    {
        std::string text;
        bool floatMode;
        std::vector<float> values;
    };
    const std::vector<Case> cases = {
        {"12.5", false, {12, 5}},
        {"12.5", true, {12.5f}},
        {"10.20.30", false, {10, 20, 30}},
        {"1,2:3/4", false, {1, 2, 3, 4}},
        {"1,,2", false, {1, 0, 2}},
        {"-3 +4 x 7", false, {-3, 4, 0, 7}},
        {"1.5e2 2&3", true, {150, 2}},
        {"1&2", false, {1, 2}},
        // Bytes of 128 and above are blanks between tokens and end them.
        {"5\xB0"
         "6 7\xE9",
         false,
         {5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::vector<float> values = ReadAll(c.text, c.floatMode);
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.values[i]);
    }
}

TEST(ModelTextTest, SkipTokenStaysOnTheLine)
{
    const std::string text = "10 \r\nnext";
    const char* cursor = text.data();
    SkipToken(cursor, text.data() + text.size(), false);
    EXPECT_EQ(*cursor, '\r');
    SkipToken(cursor, text.data() + text.size(), false);
    EXPECT_EQ(*cursor, '\r');
}

TEST(ModelTextTest, CoordinatesCarryTheClockwiseMarkAndTheUnit)
{
    struct Case
    {
        std::string text;
        float expected;
        bool clockwise;
    };
    const std::vector<Case> cases = {
        {"cw10", 10 * 0.03048f, true},
        {"CW10", 10 * 0.03048f, true},
        {"\r\n  10", 10 * 0.03048f, false},
        {"x", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text.data();
        float value = -1.0f;
        EXPECT_EQ(ReadCoordinate(cursor, c.text.data() + c.text.size(), value, 0.03048f, 1.0f, false),
                  c.clockwise);
        EXPECT_FLOAT_EQ(value, c.expected);
    }
}

TEST(ModelTextTest, CommentsRunPastTabsToTheLineEnd)
{
    const std::string text = "# a\tb \xE9 fill\r\nnext";
    const char* cursor = text.data();
    SkipComment(cursor, text.data() + text.size());
    EXPECT_EQ(*cursor, '\r');
}

TEST(ModelTextTest, ReadersStopAtNulAndAtTheEnd)
{
    const std::string text("name\0hidden", 11);
    const char* cursor = text.data();
    EXPECT_EQ(ReadRestOfLine(cursor, text.data() + text.size()), "name");
    const std::string quoted = "\"open";
    cursor = quoted.data();
    EXPECT_EQ(ReadQuoted(cursor, quoted.data() + quoted.size()), "open");
    EXPECT_EQ(cursor, quoted.data() + quoted.size());
    EXPECT_EQ(ReadWholeNumber(quoted.data(), quoted.data()), 0);
}

} // namespace
