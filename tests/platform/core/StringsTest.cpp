/*
 * Checks the text helpers: printf-like formatting, number parsing, comparing and searching without
 * regard to case, and conversion between Windows-1252 and UTF-8. Formatting and parsing must not
 * follow the locale of the process, and case folding touches ASCII letters only. Most of the
 * parsing and conversion rules are held in tables of input and expected result, so a new edge case
 * is one more row.
 */
#include "platform/core/Strings.h"
#include "tests/support/ScopedCommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace platform
{
namespace
{

TEST(FormatTest, FormatsLikePrintfAtAnyLength)
{
    EXPECT_EQ(Format("%5d\t%s\t%s", 141, "cTerrainBlock::cTerrainBlock", "Invalid Index"),
              "  141\tcTerrainBlock::cTerrainBlock\tInvalid Index");
    EXPECT_EQ(Format("%.1lffps", 59.94), "59.9fps");
    // Long enough to overrun a small fixed buffer, so a result cut short would show up here.
    const std::string longText(1000, 'x');
    EXPECT_EQ(Format("<%s>%d", longText.c_str(), 7), "<" + longText + ">7");
}

// GTK sets the user's locale for the whole process; numbers must still use
// the decimal point.
TEST(FormatTest, NumbersStayInTheCLocaleUnderACommaLocale)
{
    const ScopedCommaLocale commaLocale;
    if (!commaLocale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/setup makes de_DE.UTF-8)";
    EXPECT_EQ(Format("%.1f %g", 2.5, 0.25), "2.5 0.25");
    EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
    // The thread's own locale is back after the call.
    char after[16];
    // Plain snprintf follows the locale of the thread. A "2.5" here would mean that Format or
    // ParseDouble had left the C locale in place.
    std::snprintf(after, sizeof after, "%.1f", 2.5);
    EXPECT_STREQ(after, "2,5");
}

TEST(ParseTest, ParseIntFollowsAtoiAndClamps)
{
    // Blanks are skipped, then one sign and the digits directly after it are read: "- 5" gives 0
    // because of the blank, and "0x1A" stops at the x. Values out of range go to the nearest
    // limit, where atoi promises nothing.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"12", 12},
        {"  -3x", -3},
        {"", 0},
        {"abc", 0},
        {"+7", 7},
        {"\t\n\v\f\r 42", 42},
        {"- 5", 0},
        {"0x1A", 0},
        {"12.9", 12},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseTest, ParseDoubleReadsTheLeadingDecimalNumber)
{
    // An exponent without digits is not part of the number, so "1e+" is 1. Unlike strtod,
    // hexadecimal numbers, "inf" and "nan" are not accepted, and "1,5" stops at the comma.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5m", 12.5}, {"  -3x", -3.0}, {"", 0.0},    {"abc", 0.0}, {".5", 0.5},         {"5.", 5.0},
        {"+4", 4.0},     {"1e3", 1000.0}, {"1e", 1.0},  {"1e+", 1.0}, {"2.5E-1", 0.25},    {"-.", 0.0},
        {"1,5", 1.0},    {"0x10", 0.0},   {"inf", 0.0}, {"nan", 0.0}, {"\t 7.25\n", 7.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseTest, ParsingStopsAtTheEndOfTheView)
{
    // A view of "12" with more digits right behind it. Handing its data to strtol or strtod would
    // read 12345.
    const std::string_view digits("12345", 2);
    EXPECT_EQ(ParseInt(digits), 12);
    EXPECT_DOUBLE_EQ(ParseDouble(digits), 12.0);
}

TEST(CaseTest, ComparesAndFindsIgnoringAsciiCase)
{
    EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    // When one text is the start of the other, the shorter one comes first.
    EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    // '_' is 0x5F and 'b' is 0x62, so the result is negative. Folding up instead would compare
    // with 'B', 0x42, and turn the order round.
    EXPECT_LT(CompareNoCase("a_", "aB"), 0); // letters fold down, below '_'
    // 0xE9 and 0xC9 are the small and capital e with acute in Windows-1252, but bytes beyond ASCII
    // are not folded.
    EXPECT_NE(CompareNoCase("\xE9", "\xC9"), 0);
    EXPECT_TRUE(EqualsNoCase("Stock\\Loco.STK", "stock\\loco.stk"));
    EXPECT_FALSE(EqualsNoCase("loco", "loco2"));

    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6u);
    EXPECT_EQ(FindNoCase("aAa", "A", 1), 1u);
    // An empty text is found at the starting position as long as that is not past the end: 3 is
    // the length of "abc" and still counts, 4 does not.
    EXPECT_EQ(FindNoCase("abc", "", 3), 3u);
    EXPECT_EQ(FindNoCase("abc", "", 4), std::string::npos);
    EXPECT_EQ(FindNoCase("abc", "C", 3), std::string::npos);
    EXPECT_EQ(FindNoCase("ab", "abc"), std::string::npos);

    EXPECT_EQ(ToLower("MiXeD_9\xC9"), "mixed_9\xC9");
    EXPECT_EQ(ToUpper("MiXeD_9\xE9"), "MIXED_9\xE9");
}

TEST(Cp1252Test, EveryByteSurvivesARoundTripThroughUtf8)
{
    std::string all;
    // Starts with the null byte, so the conversions must go by length and not stop at a
    // terminator.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);

    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");     // undefined byte, kept as C1 control
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");     // Y with diaeresis
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(Cp1252Test, UnmappableAndBrokenUtf8BecomeQuestionMarks)
{
    // A sound character that Windows-1252 lacks gives one question mark. For broken input it
    // depends on the bytes: E2 82 is the start of a possible character and gives one mark
    // together, while no character starts with C0 or with ED A0, so there each byte gives its own.
    const struct
    {
        const char* utf8;
        const char* expected;
        bool whole; // whole UTF-8, whatever Windows-1252 lacks
    } cases[] = {
        {"\xE6\x97\xA5", "?", true},       // outside the code page
        {"\xF0\x9F\x98\x80x", "?x", true}, // four-byte sequence
        {"\xC2\x80", "?", true},           // C1 control whose byte Windows-1252 gives to the euro sign
        {"\xFF", "?", false},              // never valid
        {"\xE2\x82!", "?!", false},        // truncated sequence
        {"\xC0\xAF", "??", false},         // overlong
        {"\xED\xA0\x80", "???", false},    // surrogate
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", true},
        {"Stra\xDF\x65", "Stra?e", false}, // Windows-1252 itself
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
        // Validity is apart from mapping: a character can be lost in Windows-1252 and still be
        // whole UTF-8.
        EXPECT_EQ(IsValidUtf8(c.utf8), c.whole) << c.utf8;
    }
}

} // namespace
} // namespace platform
