/*
 * Checks how the generator block around a line is found, which generators are offered there, and
 * how settings lines are taken apart. The name found for a line decides the offer: all three
 * outside a block, only the matching one inside. The Take functions remove each field from the
 * front of the string they are given, so calls have to follow the order of the fields.
 */
#include "editor/GeneratorBlock.h"
#include "editor/ModelTextBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// A model line, a stray tag, then a cylinder, a sphere and a wheel block
// written one straight after the other.
const std::string Blocks = "name Shape\n"        // 0
                           "<sound>\n"           // 1
                           "<!-- Cylinder:  c\n" // 2
                           "<-  0 0 2 1 2\n"     // 3
                           "<---------->\n"      // 4
                           "<- Cylinder\n"       // 5
                           "<. STRIP 0.0.255 \n" // 6
                           "<-- Cylinder -->\n"  // 7
                           "<!-- Sphere\n"       // 8
                           "<-  5 0 255 0 1\n"   // 9
                           "<. ENDSTRIP\n"       // 10
                           "<-- Sphere -->\n"    // 11
                           "<!-- Wheel:  w\n"    // 12
                           "<- 2.000000 2 0 1\n" // 13
                           "<-- Wheel -->\n"     // 14
                           "end";                // 15

TEST(GeneratorBlockTest, EachGeneratorIsOfferedOutsideBlocksAndInItsOwn)
{
    const cStringTextBuffer lines(Blocks);
    struct Case
    {
        int line;
        bool cylinder;
        bool sphere;
        bool wheel;
    };
    const Case cases[] = {
        {0, true, true, true},    {1, false, false, false}, {2, true, false, false},
        {4, true, false, false},  {6, true, false, false},  {7, true, false, false},
        {8, false, true, false},  {10, false, true, false}, {11, false, true, false},
        {12, false, false, true}, {14, false, false, true}, {15, true, true, true},
        {99, true, true, true},
    };
    for (const Case& c : cases)
    {
        const std::string name = GetGeneratorBlockName(lines, c.line);
        EXPECT_EQ(GeneratorEnabled(Generator::Cylinder, name), c.cylinder) << c.line;
        EXPECT_EQ(GeneratorEnabled(Generator::Sphere, name), c.sphere) << c.line;
        EXPECT_EQ(GeneratorEnabled(Generator::Wheel, name), c.wheel) << c.line;
    }
    EXPECT_EQ(GetGeneratorBlockName(lines, 5), "Cylinder");
    EXPECT_EQ(GetGeneratorBlockName(lines, 9), "Sphere");
}

TEST(GeneratorBlockTest, BlockRunsFromItsOpeningLineToTheNextLineOutsideIt)
{
    const cStringTextBuffer lines(Blocks);
    struct Case
    {
        int first;
        int last;
        int opening;
        int end;
    };
    // The caret on the opening line takes the whole block, and a block
    // straight after it stays.
    const Case cases[] = {{2, 2, 2, 8}, {5, 5, 2, 8},  {7, 7, 2, 8},
                          {3, 6, 2, 8}, {8, 8, 8, 12}, {13, 14, 12, 15}};
    for (const Case& c : cases)
    {
        const GeneratorBlock block = FindGeneratorBlock(lines, c.first, c.last);
        ASSERT_TRUE(block.found) << c.first;
        EXPECT_EQ(block.openingLine, c.opening) << c.first;
        EXPECT_EQ(block.endLine, c.end) << c.first;
        EXPECT_EQ(block.openingText, lines.LineText(c.opening));
    }
    EXPECT_FALSE(FindGeneratorBlock(lines, 0, 3).found);
    EXPECT_FALSE(FindGeneratorBlock(lines, 15, 15).found);
}

TEST(GeneratorBlockTest, BlockAtTheTextsEdgesIsFound)
{
    // No line above the first, no line break after the last.
    const cStringTextBuffer lines("<!-- Sphere\n<-  1 2 3 4 0\n<-- Sphere -->");
    const GeneratorBlock block = FindGeneratorBlock(lines, 2, 2);
    ASSERT_TRUE(block.found);
    EXPECT_EQ(block.openingLine, 0);
    // With no line after the block, the end is one past the last line.
    EXPECT_EQ(block.endLine, lines.LineCount());

    const cStringTextBuffer body("<- settings\n<. STRIP red\n");
    EXPECT_EQ(FindGeneratorBlock(body, 1, 1).openingLine, 0);
    EXPECT_EQ(GetGeneratorBlockName(body, 1), "<- settings");
}

TEST(GeneratorBlockTest, FieldsAreTakenOneBlankSeparatedRunAtATime)
{
    struct Case
    {
        const char* text;
        double number;
        const char* word;
        const char* rest;
    };
    const Case cases[] = {
        {"12.5abc  7", 12.5, "12.5abc", "7"},
        {"grey\t0 black", 0.0, "grey", "0 black"},
        {"-2\r\n", -2.0, "-2", ""},
        {"", 0.0, "", ""},
    };
    for (const Case& c : cases)
    {
        // Each function shortens its argument, so each needs its own copy. Both must leave the
        // same rest: TakeNumber reads 12.5 but drops the abc of that run as well.
        std::string number = c.text;
        std::string word = c.text;
        EXPECT_DOUBLE_EQ(TakeNumber(number), c.number) << c.text;
        EXPECT_EQ(TakeWord(word), c.word) << c.text;
        EXPECT_EQ(number, c.rest) << c.text;
        EXPECT_EQ(word, c.rest) << c.text;
    }
}

TEST(GeneratorBlockTest, ForeignNumbersAreClampedBeforeTheyBecomeIntegers)
{
    std::string text = "1e300 -1e300 3.9 -3.9 0.5 x";
    // Converting a double outside the range of int is undefined, so the value has to be clamped
    // first. Within the range it is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
    EXPECT_EQ(TakeInteger(text), INT_MAX);
    EXPECT_EQ(TakeInteger(text), INT_MIN);
    EXPECT_EQ(TakeInteger(text), 3);
    EXPECT_EQ(TakeInteger(text), -3);
    // 0.5 reads as off, just as it would after being cut to 0.
    EXPECT_FALSE(TakeFlag(text));
    // A word that is no number gives 0 and is still removed; the next call then meets an empty
    // string and gives 0 too.
    EXPECT_EQ(TakeInteger(text), 0);
    EXPECT_EQ(TakeInteger(text), 0);
}

} // namespace
