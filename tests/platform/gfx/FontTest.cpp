/*
 * Measures and rasterises short texts with a real font and checks the results against the font's
 * own line height and widths, not fixed pixel counts, so the tests don't depend on exact glyph
 * shapes.
 */
#include "platform/gfx/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::gfx;

TEST(FontTest, MeasuresLinesAndWidthFromTheGivenCorner)
{
    const Font font("Liberation Sans", 16, true);
    // The later height comparisons would also hold for a font of height zero, so this rules that
    // out first.
    ASSERT_GT(font.LineHeight(), 10);
    const TextRect one = font.Measure("Signal", 5, 7);
    EXPECT_EQ(one.left, 5);
    EXPECT_EQ(one.top, 7);
    EXPECT_EQ(one.Height(), font.LineHeight());
    EXPECT_GT(font.Measure("Signal box", 0, 0).Width(), one.Width());
    const TextRect two = font.Measure("Signal\nbox", 0, 0);
    EXPECT_EQ(two.Height(), 2 * font.LineHeight());
    EXPECT_EQ(two.Width(), one.Width()) << "the wider line sets the width";
}

TEST(FontTest, RasterisedTextHasInkOfItsColourAndIsClearElsewhere)
{
    const Font font("Liberation Sans", 16, true);
    const TextRect rect = font.Measure("HH", 0, 0);
    const Image image = font.Rasterise("HH", rect, 0xFFFF0000, false, false);
    ASSERT_EQ(image.width, rect.Width());
    // An exact match counts fully covered pixels; a partly covered edge pixel falls in neither
    // count.
    const auto solid = std::count_if(image.pixels.begin(), image.pixels.end(),
                                     [](std::uint32_t p) { return p == 0xFFFF0000; });
    const auto clear = std::count(image.pixels.begin(), image.pixels.end(), 0u);
    EXPECT_GT(solid, 20) << "the stems of H are solid red";
    EXPECT_GT(clear, 20);
}

TEST(FontTest, WordBreakWrapsAtSpacesWithinTheWidth)
{
    const Font font("Liberation Sans", 16, false);
    const int wordWidth = font.Measure("platform", 0, 0).Width();
    // Wide enough for one word and 4 pixels more, but not for two; four lines high, so the second
    // line has room.
    const TextRect narrow{0, 0, wordWidth + 4, 4 * font.LineHeight()};
    const Image image = font.Rasterise("platform platform", narrow, 0xFFFFFFFF, true, true);
    auto rowHasInk = [&](int y)
    {
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) >> 24)
                return true;
        return false;
    };
    bool secondLine = false;
    for (int y = font.LineHeight(); y < 2 * font.LineHeight(); ++y)
        secondLine = secondLine || rowHasInk(y);
    EXPECT_TRUE(secondLine) << "the second word goes to the next line";
}
