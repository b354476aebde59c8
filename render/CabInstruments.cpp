#include "render/CabInstruments.h"

#include <cmath>

namespace CabInstruments
{
namespace
{

constexpr double PivotX = 20.0;
constexpr double PivotY = 18.0;
constexpr double HalfPi = 3.141;
// The needle stands this far clockwise from straight down at zero.
constexpr double ZeroAngle = 0.5;
constexpr double FaceRadius = 16.0;
constexpr int ScaleTicks = 10;
// The brake gauge reads pressures up to 135 over its 270 degrees.
constexpr double BrakeHalfTurn = 90.0;

constexpr platform::Colour Black{0, 0, 0};
constexpr platform::Colour Face{208, 208, 200};
constexpr platform::Colour Tick{40, 40, 40};
constexpr platform::Colour Red{255, 0, 0};
constexpr platform::Colour Yellow{255, 255, 0};

// The dial's picture: a pale face with a ring of scale ticks, on black.
void DrawFace(platform::Canvas& canvas)
{
    canvas.Clear(Black);
    canvas.SetPen({Face, 1.0});
    for (double r = FaceRadius; r > 0.0; r -= 1.0)
        canvas.Ellipse(PivotX - r, PivotY - r, PivotX + r, PivotY + r);
    canvas.SetPen({Tick, 1.0});
    for (int i = 0; i <= ScaleTicks; ++i)
    {
        const double value = 1.5 * i / ScaleTicks;
        const platform::CanvasPoint outer = NeedleEnd(value, 1.0, FaceRadius - 1.0, PivotY);
        const platform::CanvasPoint inner = NeedleEnd(value, 1.0, FaceRadius - 4.0, PivotY);
        canvas.MoveTo(inner.x, inner.y);
        canvas.LineTo(outer.x, outer.y);
    }
}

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
    const double theta = -(value * HalfPi / halfTurn) - ZeroAngle;
    return {PivotX + length * std::sin(theta), pivotY + length * std::cos(theta)};
}

void DrawSpeedometer(platform::Canvas& canvas, int speed, int maxSpeed)
{
    DrawFace(canvas);
    if (maxSpeed <= 0)
        return;
    const double halfTurn = maxSpeed / 1.5;
    DrawNeedle(canvas, Red, maxSpeed, halfTurn, 12.0, PivotY);
    DrawNeedle(canvas, Yellow, speed, halfTurn, 10.0, PivotY);
}

void DrawBrakeGauge(platform::Canvas& canvas, int pressure)
{
    DrawFace(canvas);
    // The gauge's needle tips sit a pixel higher than the speedometer's.
    DrawNeedle(canvas, Red, pressure, BrakeHalfTurn, 9.0, PivotY - 1.0);
}

} // namespace CabInstruments
