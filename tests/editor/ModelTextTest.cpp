/*
 * Exercises the editor's text helpers on plain strings, without a library or files. Paths give a
 * model kind, lines give a colour, and a line number gives the block around it, closed by its
 * "[end]". Only the colouring carries state from one call to the next: the caller owns the
 * inside-braces flag and must pass lines in order.
 */
#include "editor/LineColour.h"
#include "editor/ModelBlock.h"
#include "editor/ModelKind.h"
#include "editor/ModelTextEdits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(ModelKindTest, OverheadFolderThenExtension)
{
    struct Case
    {
        const char* path;
        int kind;
    };
    // An "ohle" folder outranks the extension, with either slash and in any case, but not when it
    // opens the path. An extension that is not recognised falls back to stock.
    const Case cases[] = {
        {"C:\\Lib\\OHLE\\Catenary.stc", OverheadLineModel},
        {"/lib/ohle/catenary.stc", OverheadLineModel},
        {"\\ohle\\at-the-start.stc", SceneryModel},
        {"\\Track\\Concrete.STT", TrackTypeModel},
        {"\\signals\\home.sig", SignalModel},
        {"\\Scenery\\hut.stc", SceneryModel},
        {"\\Stock\\wagon.stk", StockModel},
        {"notes.txt", StockModel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelKind(c.path), c.kind) << c.path;
}

TEST(LineColourTest, FirstMatchingKeywordColoursTheLine)
{
    struct Case
    {
        const char* line;
        bool insideBraces;
        std::optional<LineColour> colour;
    };
    // Keywords win over braces, while a comment inside braces turns grey. An empty line has no
    // colour, yet a line of blanks inside braces is grey.
    const Case cases[] = {
        {"Name x", false, LineColour::Navy},        {"NAME Wagon\r\n", false, LineColour::Navy},
        {"gaugex 5", false, LineColour::Maroon},    {"gauge 1435", false, LineColour::Teal},
        {"millimetric", false, LineColour::Teal},   {"  # c", false, LineColour::Comment},
        {"  # c", true, LineColour::Grey},          {"// note", false, LineColour::Comment},
        {"<. STRIP", false, LineColour::AngleGrey}, {"[end]", false, LineColour::Purple},
        {"float", false, LineColour::Maroon},       {"rect 1 2", false, LineColour::Red},
        {"extendwidth 3", false, LineColour::Red},  {"0/0/0", true, LineColour::Grey},
        {"0/0/0", false, LineColour::Black},        {"", false, std::nullopt},
        {" \t\r\n", true, LineColour::Grey},
    };
    for (const Case& c : cases)
    {
        // ColourOfLine may change the flag it is given, so each case passes a copy; lines without
        // a brace must leave it as it was.
        bool inside = c.insideBraces;
        EXPECT_EQ(ColourOfLine(c.line, inside), c.colour) << c.line;
        EXPECT_EQ(inside, c.insideBraces) << c.line;
    }
    EXPECT_EQ(RgbOf(LineColour::Navy), (LineRgb{0, 0, 128}));
    EXPECT_EQ(RgbOf(LineColour::AngleGrey), (LineRgb{120, 120, 120}));
}

TEST(LineColourTest, BracesCarryFromLineToLine)
{
    bool inside = false;
    EXPECT_EQ(ColourOfLine("{", inside), LineColour::Grey);
    EXPECT_TRUE(inside);
    EXPECT_EQ(ColourOfLine("name inside", inside), LineColour::Navy);
    EXPECT_TRUE(inside);
    // The closing line is still grey although the flag is already false when the call returns.
    EXPECT_EQ(ColourOfLine("}", inside), LineColour::Grey);
    EXPECT_FALSE(inside);
}

namespace
{

// The numbers on the right are the line indexes, from 0, that the block tests use.
const char* const TwoModels = "# first\r\n"          // 0
                              "name Wagon\r\n"       // 1
                              "length 10\r\n"        // 2
                              "[end]\r\n"            // 3
                              "\r\n"                 // 4
                              "  NAME  Wagon 2 \r\n" // 5
                              "[END]\r\n";           // 6

} // namespace

TEST(ModelBlockTest, BlockAndNameByLine)
{
    const cStringTextBuffer text(TwoModels);
    // Seven line ends make eight lines: the last, index 7, is the empty one after the final CRLF.
    ASSERT_EQ(text.LineCount(), 8);
    struct Case
    {
        int line;
        int first;
        int last;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 3, "Wagon"},
        {2, 0, 3, "Wagon"},
        // The "[end]" line belongs to the block it closes.
        {3, 0, 3, "Wagon"},
        {4, 4, 6, "Wagon 2"},
        {6, 4, 6, "Wagon 2"},
        // After the last "[end]": a block of its own, running to the end.
        {7, 7, 7, ""},
    };
    for (const Case& c : cases)
    {
        const ModelBlock block = ModelBlockAtLine(text, c.line);
        EXPECT_EQ(block.firstLine, c.first) << c.line;
        EXPECT_EQ(block.lastLine, c.last) << c.line;
        EXPECT_EQ(block.name, c.name) << c.line;
    }
    // The block's text ends its lines with LF, though the source has CRLF.
    EXPECT_EQ(ModelBlockAtLine(text, 2).text, "# first\nname Wagon\nlength 10\n[end]\n");
}

TEST(ModelBlockTest, IndentIsTheLeadingRunOfBlanksAndControls)
{
    EXPECT_EQ(LeadingIndent("\t\tstrip"), "\t\t");
    EXPECT_EQ(LeadingIndent(" \x01x"), " \x01");
    EXPECT_EQ(LeadingIndent("name"), "");
}

TEST(FindModelLineTest, OnlyTheWholeNameMatches)
{
    struct Case
    {
        const char* text;
        const char* name;
        std::optional<int> line;
    };
    const Case cases[] = {
        {TwoModels, "wagon", 1},
        // A blank after the name is more name.
        {TwoModels, "Wagon 2", std::nullopt},
        {"x\r\n  NAME  Wagon 2\r\n", "Wagon 2", 1},
        {"name Wagon 2\nname Wagon\n", "Wagon", 1},
        {"name Wagonx\n", "Wagon", std::nullopt},
        {"name Wagon ", "Wagon", std::nullopt},
        {"\n\nname\tWagon", "Wagon", 2},
        {"name Wagon", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindModelLine(c.text, c.name), c.line) << c.text << " / " << c.name;
}

TEST(CleanModelTextTest, RemovesEveryMarkerInAnyCase)
{
    EXPECT_EQ(CleanModelText("a[D3D]b[left][Right]c[front]\r\n[BACK]d"), "abc\r\nd");
    // Markers without their closing bracket are ordinary text and stay.
    EXPECT_EQ(CleanModelText("[lef][d3d"), "[lef][d3d");
}
