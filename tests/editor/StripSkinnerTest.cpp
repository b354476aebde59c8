/*
 * Checks how texture coordinates are worked out for the vertices of a strip from its ".tu" and
 * ".tv" header lines. Each header names an axis and a range; the vertex values along that axis are
 * spread over the range, and the result is a list of line numbers with their new text, the buffer
 * itself being left to the caller. The Skin helper runs this on a plain string and can count the
 * calls made for axis pairs that have no rule.
 */
#include "editor/StripSkinner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<LineReplacement> Skin(const std::string& text, int* notImplemented = nullptr)
{
    // The callback tolerates a null counter, so tests that do not care about the count can leave
    // it out.
    return StripSkinner(cStringTextBuffer(text), 0,
                        [notImplemented]
                        {
                            if (notImplemented != nullptr)
                                ++*notImplemented;
                        });
}

} // namespace

TEST(StripSkinnerTest, WritesCoordinatesAlongTheNamedAxes)
{
    const std::string strip =
        "strip\n.tu w:0,1\n.tv h:0,2\n0/0/0 0/0/1\n# note\n10/0/5 0/0/1\nendstrip\nafter\n";
    // Lines count from 0 and comments are skipped but still counted, hence 3 and 5. The heights 0
    // and 5 spread over 0 to 2, so the second vertex gets v = 2.
    const std::vector<LineReplacement> lines = Skin(strip);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].text, "0/0/0 0/0/1\t@0.000000,0.000000");
    EXPECT_EQ(lines[1].line, 5);
    EXPECT_EQ(lines[1].text, "10/0/5 0/0/1\t@1.000000,2.000000");

    // A second run replaces the numbers the first one wrote.
    const std::string again =
        "strip\n.tu w:0,1\n.tv h:0,2\n0/0/0 0/0/1\t@0.5,0.5\n10/0/5 0/0/1  @9,9\nendstrip\n";
    const std::vector<LineReplacement> rerun = Skin(again);
    ASSERT_EQ(rerun.size(), 2u);
    EXPECT_EQ(rerun[0].text, "0/0/0 0/0/1\t@0.000000,0.000000");
    EXPECT_EQ(rerun[1].text, "10/0/5 0/0/1\t@1.000000,2.000000");
}

TEST(StripSkinnerTest, PathLengthAndFlatStrips)
{
    // "wh" follows the path in the width-height plane; every vertex at one
    // height gives the start value, not an undefined number.
    const std::vector<LineReplacement> lines =
        Skin("STRIP\n.TU wh:0,1\n.tv h:3,4\n0/0/0\n3/0/0\n3/0/4\nendstrip\n");
    ASSERT_EQ(lines.size(), 3u);
    // The path is 3 long at the second vertex and 3 + 4 = 7 at the last, so u = 3 / 7 = 0.428571.
    // Height is still 0 here, which gives the start value 3.
    EXPECT_EQ(lines[1].text, "3/0/0\t@0.428571,3.000000");
    EXPECT_EQ(lines[2].text, "3/0/4\t@1.000000,4.000000");

    // Without an endstrip the strip runs to the end of the text. A single vertex has neither
    // height range nor path length to divide by.
    const std::vector<LineReplacement> flat = Skin("strip\n.tu h:5,6\n.tv wh:7,8\n1/2/0\n");
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].text, "1/2/0\t@5.000000,7.000000");
}

TEST(StripSkinnerTest, AxisPairsWithoutARuleWriteZero)
{
    int notImplemented = 0;
    const std::vector<LineReplacement> lines =
        Skin("strip\n.tu lw:0,1\n.tv x:0,1\n0/0/0\n1/1/1\nendstrip\n", &notImplemented);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "0/0/0\t@0.0,0.0");
    // Said once per vertex for "lw"; an unknown axis says nothing.
    EXPECT_EQ(notImplemented, 2);
}

TEST(StripSkinnerTest, NeedsTheThreeHeaderLines)
{
    // Refused in turn: the two axis lines in the wrong order, a space before "strip", and an
    // endstrip within the header.
    EXPECT_TRUE(Skin("strip\n.tv h:0,1\n.tu w:0,1\n0/0/0\n").empty());
    EXPECT_TRUE(Skin(" strip\n.tu w:0,1\n.tv h:0,1\n0/0/0\n").empty());
    EXPECT_TRUE(Skin("strip\n.tu w:0,1\n.tv h:0,1 endstrip\n0/0/0\n").empty());
    EXPECT_TRUE(CanStripSkinner("Strip", ".TU"));
    EXPECT_FALSE(CanStripSkinner("strip", "0/0/0"));
}
