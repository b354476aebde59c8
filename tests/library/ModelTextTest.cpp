#include "library/ModelText.h"

#include "platform/core/Strings.h"
#include "tests/support/ScopedCommaLocale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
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
        // Long enough to be read several bytes at a time.
        {"-3 +4 x 7 -0 123456 1234567 5\t6 12x 9  8 +-2 1",
         false,
         {-3, 4, 0, 7, 0, 123456, 1234567, 5, 6, 12, 9, 8, 0, 1}},
        {"1.5e2 2&3", true, {150, 2}},
        {"1&2", false, {1, 2}},
        // After a mark the number is read past the blank, but its token is
        // skipped from the mark: the blank ends it.
        {"cw 10 20", false, {10, 10, 20}},
        {"-x 5", false, {0, 5}},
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

// The model reader's own number readers must give, bit for bit, what the
// program's readers of the C locale give for the same bytes (atoi clamped to
// the range of int, atof without hexadecimal, infinity or NaN), and a
// coordinate the whole number scaled. Each number is read alone and again
// with more text after it, as inside a line, where the readers take in
// several bytes at once.
void ExpectReadAsTheCLibrary(const std::string& number)
{
    for (const std::string& text : {number, number + " 1 2 3 4 5 6 7 8", number + "0123456789abcdefgh"})
    {
        SCOPED_TRACE("\"" + text + "\"");
        const char* end = text.data() + text.size();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadDecimal(text.data(), end)),
                  std::bit_cast<std::uint64_t>(platform::ParseDouble(text)))
            << ReadDecimal(text.data(), end) << " against " << platform::ParseDouble(text);
        EXPECT_EQ(ReadWholeNumber(text.data(), end), platform::ParseInt(text));
        const char* cursor = text.data();
        float coordinate = 0.0f;
        ReadCoordinate(cursor, end, coordinate, 0.03048f, 1.0f, false);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(coordinate),
                  std::bit_cast<std::uint32_t>(
                      static_cast<float>(static_cast<double>(platform::ParseInt(text)) * 0.03048f)));
    }
}

// Numbers of every shape, built from pieces: signs, blanks before, digits
// of every length, points, exponents and junk after.
std::vector<std::string> GeneratedNumbers()
{
    std::mt19937 random(20240611);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const auto digits = [&](int most)
    {
        std::string text;
        for (int i = pick(most + 1); i > 0; --i)
            text += static_cast<char>('0' + pick(10));
        return text;
    };
    std::vector<std::string> numbers;
    for (int i = 0; i < 20000; ++i)
    {
        std::string text = std::string(" \t+-").substr(0, static_cast<std::size_t>(pick(3)));
        text +=
            std::string("+-").substr(static_cast<std::size_t>(pick(2)), static_cast<std::size_t>(pick(2)));
        text += digits(pick(4) == 0 ? 30 : 8);
        if (pick(2) == 0)
            text += "." + digits(pick(4) == 0 ? 30 : 6);
        if (pick(4) == 0)
            text += std::string(pick(2) == 0 ? "e" : "E") +
                    std::string("+-").substr(0, static_cast<std::size_t>(pick(2))) +
                    digits(pick(5) == 0 ? 4 : 2);
        text += std::string(" x,.e-").substr(static_cast<std::size_t>(pick(6)),
                                             static_cast<std::size_t>(pick(2)));
        numbers.push_back(text);
    }
    return numbers;
}

TEST(ModelTextTest, NumbersReadAsTheCLibraryReadsThem)
{
    // Junk and blanks; plain numbers; exponents; more digits than a double
    // holds; the ends of its range; the ends of the range of int.
    const std::vector<std::vector<std::string>> groups = {
        {"", "-", "+", ".", "-.", "e5", "x1", " \t\r\n7", "- 5", "+-3", "12abc", "7\xB0", "1 2", "1,5"},
        {"12", "-12", "+12", "0", "-0", "-0.0", "007", "12.9", "12.", ".5", "-.25", "0x1A", "inf", "nan"},
        {"5.e3", "1e3", "1E+3", "2.5e-1", "1e", "1e+", "1e-x", "1.5e2.5", "1e22", "1e23", "1e-22", "1e-23"},
        {"0.1", "0.3", "3.14159265358979323846", "123456789012345678901234567890", "9007199254740993",
         "9007199254740992.5", "0.000000000000000000000000001"},
        {"4.9e-324", "2.4703282292062327e-324", "1.7976931348623157e308", "1e308", "1e309", "-1e400",
         "1e-400", "1e99999999999"},
        {"2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999"},
    };
    for (const std::vector<std::string>& group : groups)
    {
        for (const std::string& text : group)
            ExpectReadAsTheCLibrary(text);
    }
    for (const std::string& text : GeneratedNumbers())
        ExpectReadAsTheCLibrary(text);
}

// The toolkit sets the user's locale for the whole process; a decimal comma
// there must not change what a model file's numbers are.
TEST(ModelTextTest, NumbersIgnoreTheProcessLocale)
{
    const ScopedCommaLocale commaLocale;
    if (!commaLocale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string text = "2.5 1,5 1e400 3.25e-2";
    const char* end = text.data() + text.size();
    EXPECT_EQ(ReadDecimal(text.data(), end), 2.5);
    EXPECT_EQ(ReadDecimal(text.data() + 4, end), 1.0);
    EXPECT_EQ(ReadDecimal(text.data() + 8, end), HUGE_VAL);
    EXPECT_EQ(ReadDecimal(text.data() + 14, end), 0.0325);
}

} // namespace
