/*
 * Checks how the splash picture is picked and how the splash is painted. ChooseSplashPicture takes
 * a folder and a random source and gives a path or nothing; DrawSplash fills the canvas with the
 * picture, or with grey when there is none, and puts the box and two texts over it. Flat areas are
 * checked by single pixels, lettering by searching a rectangle for its colour.
 */
#include "ui/SplashPicture.h"

#include "platform/core/Random.h"
#include "platform/draw2d/Canvas.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

constexpr platform::Colour Grey{200, 200, 200};
constexpr platform::Colour BoxGrey{100, 100, 100};
constexpr platform::Colour Yellow{255, 255, 0};
constexpr platform::Colour Red{255, 0, 0};

constexpr int Width = 480;
constexpr int Height = 310;

// The right and bottom edges are left out, so a canvas's width and height can be passed as they
// are.
bool HasPixel(const platform::Canvas& canvas, int left, int top, int right, int bottom, platform::Colour colour)
{
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            if (canvas.GetPixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

TEST(SplashPictureTest, OnePictureIsAlwaysTheOneChosen)
{
    TemporaryFolder folder;
    folder.Write("notes.txt", "not a picture");
    // Files that are not pictures don't count, and a missing folder gives nothing rather than an
    // error.
    EXPECT_EQ(ChooseSplashPicture(folder.Path(), platform::ProgramRandom()), std::nullopt);
    EXPECT_EQ(ChooseSplashPicture(folder.Path() / "missing", platform::ProgramRandom()), std::nullopt);

    // An extension in capitals counts, and an empty file will do, since the choice does not depend
    // on the content.
    const auto only = folder.Write("Station.JPG", "");
    for (std::uint32_t seed : {1u, 2u, 77u, 12345u})
    {
        platform::Random random(seed);
        EXPECT_EQ(ChooseSplashPicture(folder.Path(), random), only);
    }
}

TEST(SplashPictureTest, WithoutAPictureTheSplashIsGreyWithItsBoxAndYellowTexts)
{
    platform::Canvas canvas(Width, Height);
    DrawSplash(canvas, nullptr, {"Vireon model railway layouts", "3.0.0 test"});

    EXPECT_EQ(canvas.GetPixel(5, 5), Grey);
    EXPECT_EQ(canvas.GetPixel(Width - 5, Height - 5), Grey);
    // The box's corners, inside and just outside.
    EXPECT_EQ(canvas.GetPixel(180, Height - 60), BoxGrey);
    // The box takes in x 180 to 419 and y Height - 60 to Height - 11, which is 240 x 50 pixels.
    EXPECT_EQ(canvas.GetPixel(419, Height - 11), BoxGrey);
    EXPECT_EQ(canvas.GetPixel(179, Height - 60), Grey);
    EXPECT_EQ(canvas.GetPixel(420, Height - 11), Grey);
    EXPECT_EQ(canvas.GetPixel(180, Height - 10), Grey);
    // Each text line is written in yellow inside the box.
    EXPECT_TRUE(HasPixel(canvas, 200, Height - 52, 420, Height - 36, Yellow));
    EXPECT_TRUE(HasPixel(canvas, 200, Height - 35, 420, Height - 11, Yellow));
    EXPECT_FALSE(HasPixel(canvas, 0, 0, Width, Height - 60, Yellow));
}

TEST(SplashPictureTest, APictureFillsTheWholeSplashUnderTheBox)
{
    // At 4 x 3 the picture is far smaller than the canvas and of other proportions, so red in both
    // corners shows that it was enlarged to cover everything.
    const platform::gfx::Image picture(4, 3, 0xFFFF0000u);
    platform::Canvas canvas(Width, Height);
    DrawSplash(canvas, &picture, {"a", "b"});

    EXPECT_EQ(canvas.GetPixel(0, 0), Red);
    EXPECT_EQ(canvas.GetPixel(Width - 1, Height - 1), Red);
    EXPECT_EQ(canvas.GetPixel(Width / 2, Height / 2), Red);
    // The box is still there, so it is painted after the picture.
    EXPECT_EQ(canvas.GetPixel(185, Height - 15), BoxGrey);
}

} // namespace
