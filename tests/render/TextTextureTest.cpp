/*
 * Checks how a label string becomes a texture, first as a bare image and name from
 * RasteriseTextTexture, then through MakeTextTexture, which puts it in the texture cache and gives
 * back its index. A label is a chain of segments joined by '>', each with a text, text colour,
 * width, size, font, background colour and row. The image tests read pixels back and count those
 * that differ from a band's background, so they don't depend on the exact shapes of the letters.
 */
#include "render/TextTexture.h"

#include "tests/render/RecordingDirectX.h"

#include <gtest/gtest.h>

namespace
{

// Image pixels carry full alpha, so expected colours are written as RRGGBB and joined with this.
constexpr std::uint32_t Opaque = 0xFF000000;

// Pixels of the band's rectangle that are not the background.
int CountInk(const platform::gfx::Image& image, int left, int top, int right, int bottom,
             std::uint32_t background)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += image.At(x, y) != (Opaque | background) ? 1 : 0;
    return ink;
}

// The name holds, for each segment, the text and both colours in hex: 0.0.128 becomes 000080 and
// 10.20.30 becomes 0a141e. Width and row leave no trace in it.
TEST(TextTextureTest, EachSegmentNamesItsTextAndColoursAndFillsItsBand)
{
    const TextTexture texture =
        RasteriseTextTexture("{Station} x 255.255.255 4.1 40 Liberation Sans/0.0.128.2>{Up} y 1:2:3 2.1 30 "
                             "Liberation Sans/10.20.30.0");
    EXPECT_EQ(texture.name, "#FF02FFStationffffff000080Up0102030a141e");
    ASSERT_EQ(texture.image.width, TextTexture::Side);

    // Row 2, 64 x 4 + 2 wide: navy with white text in it.
    EXPECT_EQ(texture.image.At(0, 128), Opaque | 0x000080);
    EXPECT_EQ(texture.image.At(257, 191), Opaque | 0x000080);
    EXPECT_EQ(texture.image.At(258, 128), Opaque);
    EXPECT_GT(CountInk(texture.image, 0, 128, 258, 192, 0x000080), 50);
    // Row 0, 130 wide.
    EXPECT_EQ(texture.image.At(129, 0), Opaque | 0x0A141E);
    EXPECT_EQ(texture.image.At(130, 0), Opaque);
}

TEST(TextTextureTest, ARowBeyondTheTextureIsTakenAsTheLastRow)
{
    for (const char* row : {"99", "-3"})
    {
        const TextTexture texture =
            RasteriseTextTexture(std::string("{A} x 0.0.0 1.1 20 Liberation Sans/0.255.0.") + row);
        const int expectedTop = row[0] == '-' ? 0 : 15 * TextTexture::RowHeight;
        EXPECT_EQ(texture.image.At(0, expectedTop), Opaque | 0x00FF00) << row;
        // Equal counts over the full height and over the band alone prove that the 66 columns are
        // filled nowhere else. The black text counts as background on both sides.
        EXPECT_EQ(CountInk(texture.image, 0, 0, 66, TextTexture::Side, 0x000000),
                  CountInk(texture.image, 0, expectedTop, 66, expectedTop + 64, 0x000000))
            << row;
    }
}

TEST(TextTextureTest, TextTooWideShrinksIntoItsBand)
{
    const TextTexture texture =
        RasteriseTextTexture("{A rather long station name} x 255.255.255 2.1 60 Liberation Sans/0.0.0.0");
    // 130 wide: everything written lies in it, and something was.
    EXPECT_GT(CountInk(texture.image, 0, 0, 130, 64, 0x000000), 100);
    EXPECT_EQ(CountInk(texture.image, 130, 0, TextTexture::Side, 64, 0x000000), 0);
}

TEST(TextTextureTest, OnTheKeyColourTheTextHasNoSmoothedEdges)
{
    const TextTexture texture =
        RasteriseTextTexture("{Signal 12} x 255.255.255 4.1 40 Liberation Sans/255.2.255.0");
    // Counts pixels that are neither pure background nor pure text. A blended edge pixel would no
    // longer equal the key colour and would stay visible as a fringe.
    int other = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 258; ++x)
        {
            const std::uint32_t pixel = texture.image.At(x, y);
            other += pixel != (Opaque | 0xFF02FF) && pixel != (Opaque | 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(CountInk(texture.image, 0, 0, 258, 64, 0xFF02FF), 50);
}

TEST(TextTextureTest, MissingNumbersDrawNothingButStillName)
{
    const TextTexture texture = RasteriseTextTexture("{Lonely}");
    EXPECT_EQ(texture.name, "#FF02FFLonely000000000000");
    EXPECT_EQ(CountInk(texture.image, 0, 0, TextTexture::Side, TextTexture::Side, 0x000000), 0);
}

using MakeTextTextureTest = RecordingDirectX;

TEST_F(MakeTextTextureTest, EqualLabelsShareOneTexture)
{
    const std::string label = "{Tallow} x 255.255.0 4.1 40 Liberation Sans/255.2.255.0";
    const int first = MakeTextTexture(*directX, label);
    const int second = MakeTextTexture(*directX, label);
    ASSERT_GE(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Cache().CountLoaded(), 1);
    // Only the text differs here, so the text alone must be enough to give another texture.
    EXPECT_NE(MakeTextTexture(*directX, "{Other} x 255.255.0 4.1 40 Liberation Sans/255.2.255.0"), first);
    // The key colour is transparent in the texture.
    EXPECT_EQ(Cache().GetName(first), "#FF02FFTallowffff00ff02ff");
}

} // namespace
