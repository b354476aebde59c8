#include "platform/gfx/Image.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace platform::gfx;

TEST(ImageTest, ColourKeyClearsExactlyTheOpaqueKeyColour)
{
    Image image(3, 1);
    image.pixels = {0xFF00FF00, 0xFF00FF01, 0x8000FF00};
    ApplyColourKey(image, 0xFF00FF00);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0, 0xFF00FF01, 0x8000FF00}));
}

TEST(ImageTest, MipChainHalvesDownToOnePixelByPointOrAverage)
{
    Image image(4, 2);
    image.pixels = {0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF000000, //
                    0xFF0000FF, 0xFF0000FF, 0xFF000000, 0xFF000000};
    const auto point = BuildMipChain(image, MipFilter::Point);
    ASSERT_EQ(point.size(), 3u);
    EXPECT_EQ(point[1].width, 2);
    EXPECT_EQ(point[1].height, 1);
    EXPECT_EQ(point[2].width, 1);
    EXPECT_EQ(point[1].At(0, 0), 0xFF000000u) << "the top-left pixel of the block";

    const auto box = BuildMipChain(image, MipFilter::Box);
    EXPECT_EQ(box[1].At(0, 0), 0xFF0000BFu) << "three blue pixels of four: 191.25";
    EXPECT_EQ(box[1].At(1, 0), 0xFF000000u);
}

TEST(ImageTest, FilesThatAreNoPicturesDecodeToNothing)
{
    TemporaryFolder folder;
    EXPECT_FALSE(DecodeImageFile(folder.Path() / "missing.png"));
    EXPECT_FALSE(DecodeImageFile(folder.Write("text.png", "not a picture at all")));
    EXPECT_FALSE(DecodeImageFile(folder.Write("empty.jpg", "")));
}

TEST(ImageTest, TgaDecodesWithItsAlphaAndRowsFromTheTop)
{
    // Uncompressed 32-bit TGA, 2 x 1, stored top-down (descriptor bit 5).
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string("\x10\x20\x30\x40\x01\x02\x03\xFF", 8); // B, G, R, A
    TemporaryFolder folder;
    const auto image = DecodeImageFile(folder.Write("two.tga", tga));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 2);
    EXPECT_EQ(image->At(0, 0), 0x40302010u);
    EXPECT_EQ(image->At(1, 0), 0xFF030201u);
}
