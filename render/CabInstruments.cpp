/*
 * Paints the cab's dials and the AWS picture, clearing the canvas to black first. The dials lay
 * their masked face over the black and then add needles, whose tips NeedleEnd works out. The part
 * of the picture to show travels in the shared BlitRect, which must be set just before each masked
 * drawing.
 */
#include "render/CabInstruments.h"

#include <cmath>

namespace CabInstruments
{
namespace
{

// Nearly pi, so a value equal to `halfTurn` turns the needle by about 180 degrees.
constexpr double HalfPi = 3.141;
// The needle stands this far clockwise from straight down at zero.
constexpr double ZeroAngle = 0.5;
// The brake gauge reads pressures up to 135 over its 270 degrees.
constexpr double BrakeHalfTurn = 90.0;

constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour Red{255, 0, 0};
constexpr platform::Colour Yellow{255, 255, 0};

void DrawFace(platform::Canvas& canvas, const cMaskedBitmap& face)
{
    canvas.Clear(Black);
    BlitRect = DialRect;
    DrawMaskedBitmapOnCanvas(canvas, face, 0, 0);
}

// `pivotY` moves only the tip; the line starts at the fixed PivotY.
void DrawNeedle(platform::Canvas& canvas, platform::Colour colour, double value, double halfTurn,
                double length, double pivotY)
{
    const platform::CanvasPoint end = NeedleEnd(value, halfTurn, length, pivotY);
    canvas.SetPen({colour, 1.0});
    canvas.MoveTo(PivotX, PivotY);
    canvas.LineTo(end.x, end.y);
}

} // namespace

platform::CanvasPoint NeedleEnd(double value, double halfTurn, double length, double pivotY)
{
    // Canvas y grows downwards, so a falling angle turns clockwise. Zero with length 10 ends near
    // (15.2, 26.8), below and left of the pivot.
    const double theta = -(value * HalfPi / halfTurn) - ZeroAngle;
    return {PivotX + length * std::sin(theta), pivotY + length * std::cos(theta)};
}

void DrawSpeedometer(platform::Canvas& canvas, const cMaskedBitmap& face, int speed, int maxSpeed)
{
    DrawFace(canvas, face);
    if (maxSpeed <= 0)
        return;
    // Puts the maximum at 270 degrees: 90 gives a half turn of 60, and 90 / 60 is 1.5 half turns.
    const double halfTurn = maxSpeed / 1.5;
    DrawNeedle(canvas, Red, maxSpeed, halfTurn, 12.0, PivotY);
    DrawNeedle(canvas, Yellow, speed, halfTurn, 10.0, PivotY);
}

void DrawBrakeGauge(platform::Canvas& canvas, const cMaskedBitmap& face, int pressure)
{
    DrawFace(canvas, face);
    // The gauge's needle tips sit a pixel higher than the speedometer's.
    DrawNeedle(canvas, Red, pressure, BrakeHalfTurn, 9.0, PivotY - 1.0);
}

void DrawAws(platform::Canvas& canvas, const cMaskedBitmap& picture)
{
    canvas.Clear(Black);
    BlitRect = AwsRect;
    DrawMaskedBitmapOnCanvas(canvas, picture, 0, 0);
}

const char* AwsPictureName(AwsShown shown)
{
    switch (shown)
    {
    case AwsShown::Caution:
        return "AWSCAUTION";
    case AwsShown::Clear:
        return "AWSCLEAR";
    default:
        return "";
    }
}

void LoadAwsPicture(cMaskedBitmap& picture, AwsShown shown)
{
    if (shown == AwsShown::Dark)
        picture.Reset();
    else
        picture.Load(AwsPictureName(shown), "");
}

} // namespace CabInstruments
