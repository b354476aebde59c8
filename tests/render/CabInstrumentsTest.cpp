/*
 * Checks the cab dials by drawing them on small canvases and reading the pixels back. NeedleEnd
 * gives the point where a needle should end, and the gauge tests look for the needle's colour
 * around that point, so its geometry is tested first on its own. Face supplies a picture with a
 * single white pixel, which shows where the picture lands.
 */
#include "render/CabInstruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr platform::Colour Red{255, 0, 0};
constexpr platform::Colour Yellow{255, 255, 0};

// Whether a pixel of the colour lies within a pixel of the point.
bool ColourNear(const platform::Canvas& canvas, platform::CanvasPoint point, platform::Colour colour)
{
    // The point is rounded and its eight neighbours are searched too, since a line drawn in whole
    // pixels can end one pixel off the computed place.
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int x = static_cast<int>(std::lround(point.x)) + dx;
            const int y = static_cast<int>(std::lround(point.y)) + dy;
            if (canvas.GetPixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

int CountColour(const platform::Canvas& canvas, platform::Colour colour)
{
    int count = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            count += canvas.GetPixel(x, y) == colour ? 1 : 0;
    return count;
}

TEST(CabInstrumentsTest, TheScaleTurnsClockwiseFromTheLowerLeft)
{
    // Canvas y grows downwards, so zero lies 0.5 radians to the left of straight down: a needle 10
    // long from (20, 18) ends near (15.2, 26.8).
    const platform::CanvasPoint zero = CabInstruments::NeedleEnd(0.0, 60.0, 10.0, 18.0);
    EXPECT_NEAR(zero.x, 20.0 + 10.0 * std::sin(-0.5), 1e-9);
    EXPECT_NEAR(zero.y, 18.0 + 10.0 * std::cos(-0.5), 1e-9);
    // Full scale, 1.5 half turns on, stands at the lower right.
    const platform::CanvasPoint full = CabInstruments::NeedleEnd(90.0, 60.0, 10.0, 18.0);
    EXPECT_GT(full.x, 20.0);
    EXPECT_GT(full.y, 18.0);
}

// The dial face: black, see-through, but for one white pixel.
cMaskedBitmap Face(int whiteX, int whiteY)
{
    auto image = std::make_unique<RasterImage>(39, 35, 0xFF000000);
    image->At(whiteX, whiteY) = 0xFFFFFFFF;
    cMaskedBitmap face;
    face.SetBitmaps(std::move(image), nullptr);
    return face;
}

TEST(CabInstrumentsTest, TheFaceShowsFromItsSecondColumnAndTheAwsPictureWhole)
{
    const cMaskedBitmap face = Face(21, 3);
    platform::Canvas canvas(CabInstruments::DialWidth, CabInstruments::DialHeight);
    // The canvas starts red, so black in the result can only come from the drawing.
    canvas.Clear(Red);
    CabInstruments::DrawBrakeGauge(canvas, face, 0);
    EXPECT_EQ(canvas.GetPixel(20, 3), (platform::Colour{255, 255, 255}));
    EXPECT_EQ(canvas.GetPixel(21, 3), (platform::Colour{0, 0, 0})) << "the face shows one column to the left";

    platform::Canvas aws(32, 32);
    // A picture without bitmaps still has to give a black field.
    cMaskedBitmap dark;
    CabInstruments::DrawAws(aws, dark);
    EXPECT_EQ(aws.GetPixel(16, 16), (platform::Colour{0, 0, 0}));
    CabInstruments::DrawAws(aws, Face(0, 0));
    EXPECT_EQ(aws.GetPixel(0, 0), (platform::Colour{255, 255, 255}));
}

TEST(CabInstrumentsTest, SpeedometerShowsTheSpeedAndTheMaximum)
{
    const cMaskedBitmap face = Face(0, 0);
    platform::Canvas canvas(CabInstruments::DialWidth, CabInstruments::DialHeight);
    CabInstruments::DrawSpeedometer(canvas, face, 30, 90);
    // The 60 is the speed for half a turn: the scale spans 1.5 half turns, and 90 / 1.5 = 60. A
    // speed of 30 thus stands a quarter turn on from zero.
    EXPECT_TRUE(ColourNear(canvas, CabInstruments::NeedleEnd(30, 60, 9, 18), Yellow));
    EXPECT_TRUE(ColourNear(canvas, CabInstruments::NeedleEnd(90, 60, 11, 18), Red));
    EXPECT_FALSE(ColourNear(canvas, CabInstruments::NeedleEnd(0, 60, 9, 18), Yellow));

    // Without a maximum there is no scale to put a needle on.
    CabInstruments::DrawSpeedometer(canvas, face, 30, 0);
    // The canvas held both needles from the first call, so a count of zero also shows that the
    // dial is repainted.
    EXPECT_EQ(CountColour(canvas, Red) + CountColour(canvas, Yellow), 0);
}

TEST(CabInstrumentsTest, BrakeGaugeShowsThePressure)
{
    platform::Canvas canvas(CabInstruments::DialWidth, CabInstruments::DialHeight);
    CabInstruments::DrawBrakeGauge(canvas, Face(0, 0), 70);
    // Half a turn stands for 90 on this gauge, so 70 turns the needle by 70 / 90 of it. The second
    // check makes sure that no needle rests at zero.
    EXPECT_TRUE(ColourNear(canvas, CabInstruments::NeedleEnd(70, 90, 8, 17), Red));
    EXPECT_FALSE(ColourNear(canvas, CabInstruments::NeedleEnd(0, 90, 8, 17), Red));
}

} // namespace
