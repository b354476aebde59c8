#pragma once

#include "platform/draw2d/Canvas.h"

// The two small dials of the cab window, drawn into pictures of DialWidth by
// DialHeight pixels: the speedometer, with a red needle at the train's
// maximum speed and a yellow one at its speed, and the brake gauge, with one
// red needle at the brake pressure. Both scales turn clockwise through 270
// degrees from the lower left.
namespace CabInstruments
{

constexpr int DialWidth = 40;
constexpr int DialHeight = 34;

// Where a needle of `length` ends for `value` on a scale that reaches 270
// degrees at 1.5 × `halfTurn`, from the pivot at (20, pivotY).
platform::CanvasPoint NeedleEnd(double value, double halfTurn, double length, double pivotY);

// Without a maximum speed the dial has no scale and shows no needle.
void DrawSpeedometer(platform::Canvas& canvas, int speed, int maxSpeed);
void DrawBrakeGauge(platform::Canvas& canvas, int pressure);

// The AWS indicator: dark, the yellow and black warning face, or the clear
// face (black with a yellow ring).
enum class AwsShown
{
    Dark,
    Caution,
    Clear,
};
void DrawAws(platform::Canvas& canvas, AwsShown shown);
// The picture's name: "AWSCAUTION", "AWSCLEAR", or empty when dark.
const char* AwsPictureName(AwsShown shown);

} // namespace CabInstruments
