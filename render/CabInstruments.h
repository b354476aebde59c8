#pragma once

#include "platform/draw2d/Canvas.h"
#include "render/MaskedBitmap.h"
#include "trains/AwsIndicator.h"

// The two small dials of the cab window, drawn into pictures of DialWidth by
// DialHeight pixels over the dial face picture: the speedometer, with a red
// needle at the train's maximum speed and a yellow one at its speed, and the
// brake gauge, with one red needle at the brake pressure. Both scales turn
// clockwise through 270 degrees from the lower left.
namespace CabInstruments
{

constexpr int DialWidth = 40;
constexpr int DialHeight = 34;
// The needles turn about this point of the dial.
constexpr double PivotX = 20.0;
constexpr double PivotY = 18.0;
// What the dials show of their face picture, which is drawn at (0, 0).
constexpr BlitRectangle DialRect{1, 0, 40, 34};
// The AWS indicator shows its picture whole.
constexpr BlitRectangle AwsRect{0, 0, 32, 32};

// Where a needle of `length` ends for `value` on a scale that reaches 270
// degrees at 1.5 × `halfTurn`, from the pivot at (PivotX, pivotY).
platform::CanvasPoint NeedleEnd(double value, double halfTurn, double length, double pivotY);

// Without a maximum speed the dial has no scale and shows no needle.
void DrawSpeedometer(platform::Canvas& canvas, const cMaskedBitmap& face, int speed, int maxSpeed);
void DrawBrakeGauge(platform::Canvas& canvas, const cMaskedBitmap& face, int pressure);

// The AWS indicator's picture of what it shows on black; no picture leaves it dark.
void DrawAws(platform::Canvas& canvas, const cMaskedBitmap& picture);
// The picture's name: "AWSCAUTION", "AWSCLEAR", or empty when dark.
const char* AwsPictureName(AwsShown shown);
// The picture of what it shows; none when dark.
void LoadAwsPicture(cMaskedBitmap& picture, AwsShown shown);

} // namespace CabInstruments
