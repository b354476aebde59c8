/*
 * Checks both steps from sign text to picture: ParseSignItems turns usable items into segments
 * with the sign's figures filled in, and RasteriseSegments paints those into a named texture.
 */
#include "render/SignTexture.h"

#include <gtest/gtest.h>

namespace
{

TEST(SignTextureTest, AnItemShowsItsFigureInItsRow)
{
    // The digit in custom1 is an index from 0 into the figures, so {64, 40} gives 40.
    const std::vector<TextSegment> segments =
        ParseSignItems("<custom1 x 255.255.255 200.100 80 Liberation Sans/0.0.128:0>", {64, 40});
    ASSERT_EQ(segments.size(), 1u);
    const TextSegment& sign = segments[0];
    EXPECT_EQ(sign.text, "40");
    EXPECT_EQ(sign.fontHeight, 51);
    EXPECT_EQ(sign.face, "Liberation Sans");
    EXPECT_EQ(sign.row, 0);
    EXPECT_EQ(sign.background[2], 128);

    const TextTexture texture = RasteriseSegments(segments);
    // The name ends with the text 40, its colour ffffff and the background 000080, which is
    // 0.0.128 in hexadecimal.
    EXPECT_EQ(texture.name, "#FF02FF40ffffff000080");
    // Dark blue from 0 to 130 in the first row, and nothing beyond.
    EXPECT_EQ(texture.image.At(1, 1), 0xFF000080u);
    EXPECT_EQ(texture.image.At(129, 62), 0xFF000080u);
    EXPECT_EQ(texture.image.At(131, 1), 0xFF000000u);
    int white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 130; ++x)
            white += texture.image.At(x, y) == 0xFFFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 50);
}

TEST(SignTextureTest, ItemsWithoutHeightOrOffTheTextureAreSkipped)
{
    // The first item has height 0 in 2.0 and the second asks for row 16, so only the third is
    // kept.
    const std::vector<TextSegment> segments = ParseSignItems(
        "<custom0 x 1.1.1 2.0 80 Face/0.0.0:0><Far x 1.1.1 2.1 80 Face/0.0.0:16><custom9 x 1.1.1 2.1 80 Face/0.0.0:3>",
        {7});
    ASSERT_EQ(segments.size(), 1u);
    // A figure the sign does not have leaves the word as it is.
    EXPECT_EQ(segments[0].text, "custom9");
    EXPECT_EQ(segments[0].row, 3);
}

} // namespace
