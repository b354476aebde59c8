/*
 * Checks the text edits made on a selection of model text: splitting tokens and lines off its
 * front, then shifting, reflecting, stretching, turning and reversing the fills and strips in it.
 * The edits take a string and give back a rewritten one, so results are compared character by
 * character, tabs, spaces and carriage returns included. One panel and one strip of two vertices
 * serve most of the tests. ShiftText can refuse, so its result is tested as an optional value. The
 * last test only reads corners out of a selection, for a preview.
 */
#include "editor/SelectionEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

const std::string Fill = "FILL 0/0/0 1/0/0 1/0/1 0/0/1 red\r";
const std::string Strip = "strip red\r0/0/0 0/0/1\r1/0/0 0/0/1 @1,0\rendstrip\r";

TEST(SelectionEditsTest, TokensAndLinesMoveFromTheFront)
{
    struct Case
    {
        const char* source;
        bool copy;
        const char* moved;
        const char* left;
    };
    const Case cases[] = {
        {"12/34", true, "12/", "34"}, {"abc \t\rdef", true, "abc \t\r", "def"},
        {"  x", true, "  ", "x"},     {"w:5", false, "", "5"},
        {"", true, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string_view source = c.source;
        std::string target;
        // A token takes its whole run of separators with it, so "abc \t\rdef" leaves "def". With
        // copy false the token leaves the source but is not added to the target.
        NextToken(source, target, c.copy);
        EXPECT_EQ(target, c.moved) << c.source;
        EXPECT_EQ(source, c.left) << c.source;
    }

    std::string_view text = "ab\r\n\rcd";
    std::string target;
    NextLine(text, target, -1);
    EXPECT_EQ(target, "ab\r\n\r");
    // Target holds "ab\r\n\r" before this call and gains only "c" by the end, the one character
    // the last call moves, so the two calls between add nothing to it.
    NextLine(text, target, 3);
    EXPECT_EQ(text, "cd");
    NextLine(text, target, -1);
    NextLine(text, target, 1);
    EXPECT_EQ(target, "ab\r\n\rc");
    EXPECT_EQ(text, "d");
}

TEST(SelectionEditsTest, FillsAreRewrittenInLowerCaseWithTheirCornersMovedAndTurned)
{
    StretchSettings stretchW;
    // The factor stays at its default, which the expected text shows to act as 0: 5 + (1 - 5) * 0
    // = 5, so all four corners land on the origin in that axis.
    stretchW.stretch[0] = true;
    stretchW.origin[0] = 5.0;
    // Reflecting turns w into -w and also swaps the corners in pairs, first with second and third
    // with fourth. Mirroring alone would turn round the order in which the corners run, and with
    // it the side the panel faces.
    ReflectSettings reflectW;
    reflectW.reflect[0] = true;
    struct Case
    {
        const char* name;
        std::function<std::string(const std::string&)> edit;
        std::string expected;
    };
    // Left brings the last corner to the front and Right sends the first to the end, so one undoes
    // the other. Reversing keeps the first corner and lists the other three backwards.
    const Case cases[] = {
        {"shift",
         [](const std::string& t) {
             return ShiftText(t, {10, 0, 0, false, false, 0}).value();
         },
         "fill 10/0/0 11/0/0 11/0/1 10/0/1 red\r"},
        {"reflect", [&](const std::string& t) { return ReflectText(t, reflectW); },
         "fill -1/0/0 0/0/0 0/0/1 -1/0/1 red\r"},
        {"stretch nothing", [](const std::string& t) { return StretchText(t, {}); },
         "fill 0/0/0 1/0/0 1/0/1 0/0/1 red\r"},
        {"stretch without factor", [&](const std::string& t) { return StretchText(t, stretchW); },
         "fill 5/0/0 5/0/0 5/0/1 5/0/1 red\r"},
        {"rotate left", [](const std::string& t) { return RotatePanelText(t, PanelTurn::Left); },
         "fill 0/0/1 0/0/0 1/0/0 1/0/1 red\r"},
        {"rotate right", [](const std::string& t) { return RotatePanelText(t, PanelTurn::Right); },
         "fill 1/0/0 1/0/1 0/0/1 0/0/0 red\r"},
        {"reverse", [](const std::string& t) { return ReversePanelText(t); },
         "fill 0/0/0 0/0/1 1/0/1 1/0/0 red\r"},
        {"empty", [](const std::string&) { return ReversePanelText(""); }, ""},
        // A word ending in "fill" is taken as one.
        {"inside a word",
         [](const std::string&)
         { return RotatePanelText("backfill 1/2/3 4/5/6 7/8/9 0/0/0 x", PanelTurn::Left); },
         "backfill 0/0/0 1/2/3 4/5/6 7/8/9 x"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.edit(Fill), c.expected) << c.name;
    }
    EXPECT_EQ(RotatePanelText(RotatePanelText(Fill, PanelTurn::Left), PanelTurn::Right),
              "fill 0/0/0 1/0/0 1/0/1 0/0/1 red\r");
}

TEST(SelectionEditsTest, ShiftRepeatsCopiesAfterTheOriginalFarthestFirst)
{
    // The first flag keeps the original and the second asks for the given number of copies. Copy n
    // is moved n times the distance, here 30, 20 and 10.
    EXPECT_EQ(ShiftText(Fill, {10, 0, 0, true, true, 3}), Fill + "fill 30/0/0 31/0/0 31/0/1 30/0/1 red\r" +
                                                              "fill 20/0/0 21/0/0 21/0/1 20/0/1 red\r" +
                                                              "fill 10/0/0 11/0/0 11/0/1 10/0/1 red\r");
    EXPECT_EQ(ShiftText(Fill, {10, 0, 0, true, true, 0}), Fill);
    EXPECT_EQ(ShiftText(Fill, {10, 0, 0, false, true, 0}), "");
}

// A count the text cannot hold is refused before any copy is made, where it
// ran out of memory; copies of nothing are nothing, however many.
TEST(SelectionEditsTest, ShiftRefusesCopiesBeyondTheLongestText)
{
    EXPECT_FALSE(ShiftText(Fill, {10, 0, 0, true, true, 2147483647}));
    // The smallest count whose copies alone exceed the limit: with a limit of 100 bytes and the 33
    // of Fill, 100 / 33 + 1 = 4 copies would need 132.
    EXPECT_FALSE(
        ShiftText(Fill, {10, 0, 0, false, true, static_cast<int>(MostEditedTextBytes / Fill.size()) + 1}));
    EXPECT_EQ(ShiftText("", {10, 0, 0, true, true, 2147483647}), "");
}

TEST(SelectionEditsTest, StripsAreRewrittenALineOrAPairAtATimeKeepingTheirLineBreaks)
{
    // A shift moves positions only; the direction after each position and the text behind endstrip
    // stay as they were.
    EXPECT_EQ(ShiftText(Strip + "next", {10, 0, 1, false, false, 0}),
              "strip red\r\t10/0/1 0/0/1\r\t11/0/1 0/0/1 @1,0\rendstrip\rnext");
    EXPECT_EQ(StretchText(Strip, {}), "strip red\r\t0/0/0 \t0/0/1\t\r \t1/0/0 \t0/0/1\t@1,0\r endstrip\r");

    ReflectSettings reflectL;
    // Reflection about 1 takes 0 to 2 * 1 - 0 = 2, while the direction only changes sign, which
    // prints a zero as "-0".
    reflectL.reflect[1] = true;
    reflectL.centre[1] = 1.0;
    EXPECT_EQ(ReflectText(Strip, reflectL),
              "strip red\r\t0/2/0 \t0/-0/1 \r \t1/2/0 \t0/-0/1 @1,0\r endstrip\r");

    // The two lines of a pair change places, each keeping its own texture coordinates, and the
    // directions are negated.
    EXPECT_EQ(ReversePanelText(Strip),
              "strip red\r\t1/0/0 \t-0/-0/-1\t@1,0\r \t0/0/0 \t-0/-0/-1\t\r endstrip\r");
    // Two reversals restore order and signs, leaving just the spacing any rewrite gives; the tabs
    // do not pile up.
    EXPECT_EQ(ReversePanelText(ReversePanelText(Strip)), StretchText(Strip, {}));
    // The rotations leave strips as they are.
    EXPECT_EQ(RotatePanelText(Strip, PanelTurn::Left), Strip);
}

TEST(SelectionEditsTest, AnOddStripsLastLineIsEditedAloneAndItsEndKept)
{
    const std::string odd = "strip red\r0/0/0 0/0/1\r1/0/0 0/0/1\r2/0/0 0/0/1\rendstrip\rnext";
    // The third vertex has no partner to change places with, so only its direction is negated.
    EXPECT_EQ(ReversePanelText(odd), "strip red\r\t1/0/0 \t-0/-0/-1\t\r \t0/0/0 \t-0/-0/-1\t\r "
                                     "\t2/0/0 \t-0/-0/-1\t\r endstrip\rnext");
}

TEST(SelectionEditsTest, SelectedFillsGiveTheirCornersScaledForThePreview)
{
    const auto fills = SelectedFillCorners("name x\rFill 10/20/30 0/0/0 0/0/0 1/2/3 red\rfill", 2.0f);
    ASSERT_EQ(fills.size(), 2u);
    // With a scale of 2 each unit counts 0.03: 10 gives 0.3, 20 gives 0.6 less an offset of 1, and
    // 30 gives 0.9. The second number of a corner is l and the third h.
    EXPECT_FLOAT_EQ(fills[0][0].w, 0.3f);
    EXPECT_FLOAT_EQ(fills[0][0].l, 0.6f - 1.0f);
    EXPECT_FLOAT_EQ(fills[0][0].h, 0.9f);
    EXPECT_FLOAT_EQ(fills[0][3].h, 0.09f);
    // A fill cut off by the selection's end reads its missing corners as 0.
    EXPECT_FLOAT_EQ(fills[1][2].l, -1.0f);
}

} // namespace
