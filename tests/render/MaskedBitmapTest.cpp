/*
 * Checks how masked pictures are loaded by name and drawn, using one-row images small enough to
 * check pixel by pixel. The fixture replaces the program's picture sources with lookups in its own
 * maps, so a test fills the maps first, then loads, then reads pixels back. The sources and
 * BlitRect are shared state outside the fixture.
 */
#include "render/MaskedBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;

// Pictures by name, and every name asked for.
class PictureFixture : public ::testing::Test
{
protected:
    PictureFixture()
    {
        SetPictureSources({[this](const std::string& name) { return Find(resources_, "resource " + name, name); },
                           [this](const std::string& path) { return Find(files_, "file " + path, path); }});
        // The placement test changes this rectangle, so it is set anew before each test.
        BlitRect = {0, 0, 100, 100};
    }
    // The installed lookups capture this fixture, so they must be replaced before it is gone.
    ~PictureFixture() override { SetPictureSources(ProgramPictureSources()); }

    std::optional<RasterImage> Find(const std::map<std::string, RasterImage>& pictures, const std::string& asked,
                                    const std::string& name)
    {
        // Recorded before the lookup, so names that are not found are listed too.
        asked_.push_back(asked);
        const auto found = pictures.find(name);
        return found != pictures.end() ? std::optional<RasterImage>(found->second) : std::nullopt;
    }

    // Two pixels: the left one the figure, the right one see-through.
    static RasterImage Picture(std::uint32_t figure) { return Pixels({figure, 0}); }
    static RasterImage Mask() { return Pixels({0, White}); }
    static RasterImage Pixels(std::vector<std::uint32_t> pixels)
    {
        RasterImage image(static_cast<int>(pixels.size()), 1);
        image.pixels = std::move(pixels);
        return image;
    }
    // Drops the top byte, so results compare with the 24-bit colours above.
    static std::uint32_t Rgb(const RasterImage& image, int x) { return image.At(x, 0) & White; }

    std::map<std::string, RasterImage> resources_;
    std::map<std::string, RasterImage> files_;
    std::vector<std::string> asked_;
};

TEST_F(PictureFixture, DrawingCoversOnlyWhereTheMaskIsBlack)
{
    resources_["DIAL"] = Picture(Red);
    resources_["DIALM"] = Mask();
    cMaskedBitmap dial;
    // The 2 is the width loaded; with no mask named, the mask is found as DIALM.
    ASSERT_EQ(dial.Load("DIAL", ""), 2);
    RasterImage dc(2, 1, Blue);
    dial.Draw(&dc, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(Rgb(dc, 0), Red);
    EXPECT_EQ(Rgb(dc, 1), Blue);

    // Disabled: the figure in flat dark grey where the picture has bits.
    RasterImage grey(2, 1, Blue);
    dial.Draw(&grey, 0, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(Rgb(grey, 0), 0x400000u);
    EXPECT_EQ(Rgb(grey, 1), Blue);
}

TEST_F(PictureFixture, ABackslashLoadsThePictureAndItsMaskMirrored)
{
    resources_["AWS"] = Picture(Red);
    resources_["AWSM"] = Mask();
    cMaskedBitmap aws;
    ASSERT_EQ(aws.Load("\\AWS", ""), 2);
    // Mirroring turns {Red, 0} into {0, Red} and the mask {0, White} into {White, 0}, so the two
    // still match.
    EXPECT_EQ(Rgb(*aws.GetImage(), 1), Red);
    EXPECT_EQ(Rgb(*aws.GetMask(), 0), White);
}

TEST_F(PictureFixture, AQuotedFileTakesTheMaskOfItsNameWithM)
{
    files_["Cab\\Dial.BMP"] = Picture(Red);
    // The map tells upper from lower case, so this key matches only a mask name put into lower
    // case before the M is added.
    files_["cab\\dialM.bmp"] = Mask();
    cMaskedBitmap dial;
    EXPECT_EQ(dial.Load("\"Cab\\Dial.BMP\"", ""), 2);
    EXPECT_NE(dial.GetMask(), nullptr);
    EXPECT_NE(std::find(asked_.begin(), asked_.end(), "file cab\\dialM.bmp"), asked_.end());
}

TEST_F(PictureFixture, ANamedMaskThatIsMissingFailsTheLoad)
{
    resources_["SPEEDO"] = Picture(Red);
    cMaskedBitmap speedo;
    // The picture exists, so the 0 comes from the mask alone. An empty mask name would not fail:
    // LAMP below loads without one.
    EXPECT_EQ(speedo.Load("SPEEDO", "NOMASK"), 0);
    EXPECT_EQ(speedo.Load("MISSING", ""), 0);
    EXPECT_EQ(speedo.GetImage(), nullptr);
}

TEST_F(PictureFixture, ALeftHalfIsMadeSymmetricAndPicturesJoinSideBySide)
{
    resources_["_LAMP"] = Pixels({Red, Blue});
    cMaskedBitmap lamp;
    // Only _LAMP exists. Its two columns become Red, Blue, Red: the last one is not repeated,
    // giving 2 * 2 - 1 = 3.
    ASSERT_EQ(lamp.Load("LAMP", ""), 3);
    EXPECT_EQ(Rgb(*lamp.GetImage(), 2), Red);

    resources_["A"] = Picture(Red);
    resources_["B"] = Pixels({Blue});
    cMaskedBitmap joined;
    EXPECT_EQ(joined.Load("A+B", ""), 3);
    EXPECT_EQ(Rgb(*joined.GetImage(), 2), Blue);
}

TEST_F(PictureFixture, PicturesArePlacedRelativeToTheSharedRectangle)
{
    const RasterImage image = Pixels({Red, Red, Blue});
    BlitRect = {10, 0, 40, 10};
    struct Case
    {
        int x;
        std::uint32_t first;
    } const cases[] = {{8, Blue}, {10, Red}, {7, 0}, {41, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        RasterImage dc(4, 1, 0);
        // The result is 0 even when no pixel lands in the target.
        EXPECT_EQ(DrawMaskedBitmap(&dc, c.x, 0, &image, nullptr, 0, false), 0);
        EXPECT_EQ(Rgb(dc, 0), c.first);
    }
    EXPECT_EQ(DrawMaskedBitmap(nullptr, 0, 0, &image, nullptr, 0, false), -1);
    cMaskedBitmap empty;
    RasterImage dc(4, 1, 0);
    EXPECT_EQ(empty.Draw(&dc, 0, 0, 0, 0, 0, 0, false), 1);
}

} // namespace
