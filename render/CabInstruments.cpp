#include "render/CabInstruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

void DrawAws(platform::Canvas& canvas, AwsShown shown)
{
    canvas.Clear({0, 0, 0});
    const double size = std::min(canvas.GetWidth(), canvas.GetHeight());
    const double centre = size / 2.0;
    const platform::Colour yellow{0xFF, 0xE0, 0x00};
    if (shown == AwsShown::Clear)
    {
        canvas.SetPen({yellow, 2.0});
        canvas.Ellipse(3, 3, size - 3, size - 3);
    }
    else if (shown == AwsShown::Caution)
    {
        canvas.FillEllipse(2, 2, size - 2, size - 2, yellow);
        canvas.SetPen({{0, 0, 0}, 2.0});
        for (int spoke = 0; spoke < 8; ++spoke)
        {
            const double angle = spoke * std::numbers::pi / 4.0;
            canvas.MoveTo(centre, centre);
            canvas.LineTo(centre + centre * std::cos(angle), centre + centre * std::sin(angle));
        }
    }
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

} // namespace CabInstruments
