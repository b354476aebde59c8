/*
 * Scrolls a pixel buffer to the left by the time passed and joins each series' previous value to
 * its newest one at the right edge. Draw runs one tick: it works out the shift, scrolls, draws a
 * pending marker, then hands the chosen series to Plot, which draws through Line. The series share
 * the buffer, so later ones paint over earlier ones, and each keeps its last height in its own
 * slot of lastY_ between ticks.
 */
#include "render/TraceChart.h"

#include "render/DiagnosticSwitches.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int PixelsPerSecond = 32;
constexpr std::uint32_t MarkerColour = 0xFAFAFA;
constexpr std::uint32_t FrameRateColour = 0xFA0000;
constexpr std::uint32_t ResourceColour = 0xFFFFFF;
// The phases, red, green, blue.
constexpr std::array<std::uint32_t, 9> PhaseColours = {0x00FF00, 0xFF00FF, 0x0000FF, 0x8888FF, 0xFFFF00,
                                                       0x800000, 0x64FAFA, 0x0000FF, 0x32FF32};
constexpr std::array<std::uint32_t, 3> SpeedColours = {0xFF00FF, 0xFFFF00, 0x00FFFF};
constexpr std::array<std::uint32_t, 3> ControlColours = {0x00FFFF, 0x00C800, 0x0000FF};
// One pixel per 2 ms of a phase.
constexpr std::int64_t PhaseScale = 500;

// Slots in lastY_: the nine phases take 2 to 10, speeds 11 to 13 and controls 14 to 16. Ranges
// must not overlap and must stay below the array's 20.
enum SeriesIndex
{
    FrameRateSeries = 0,
    Resource = 1,
    FirstPhase = 2,
    FirstSpeed = 11,
    FirstControl = 14,
};

} // namespace

// The fraction of a pixel is dropped: 100 ms gives 3.2, so 3, and 10 ms gives 0.32, raised to 1.
int TraceChart::ShiftFor(std::int64_t elapsed, std::int64_t frequency)
{
    if (frequency <= 0)
        return 1;
    const double seconds = static_cast<double>(elapsed) / static_cast<double>(frequency);
    return std::max(1, static_cast<int>(seconds * PixelsPerSecond));
}

void TraceChart::Scroll(int shift)
{
    // Only this copy is limited; Draw goes on using and returning the full shift, which may exceed
    // Width.
    shift = std::min(shift, Width);
    for (int y = 0; y < Height; ++y)
    {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * Width;
        std::copy(row + shift, row + Width, row);
        std::fill(row + (Width - shift), row + Width, 0u);
    }
}

// Bresenham's line with both ends included, so equal ends set one pixel. Points off the chart are
// skipped one by one, which lets callers pass ends outside it.
void TraceChart::Line(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;)
    {
        if (x0 >= 0 && x0 < Width && y0 >= 0 && y0 < Height)
            pixels_[static_cast<std::size_t>(y0) * Width + x0] = colour;
        if (x0 == x1 && y0 == y1)
            return;
        const int twice = 2 * error;
        if (twice >= dy)
        {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx)
        {
            error += dx;
            y0 += sy;
        }
    }
}

void TraceChart::Plot(int series, int shift, int y, std::uint32_t colour, bool dot)
{
    // Values off the chart are drawn just past its edge.
    y = std::clamp(y, -1, Height);
    // A series left out of a tick keeps its old height, and its next line starts from there.
    int& last = lastY_[static_cast<std::size_t>(series)];
    Line(Width - shift, last, Width - 1, y, colour);
    if (dot)
        Line(Width - 1, y, Width - 1, y, colour);
    last = y;
}

int TraceChart::Draw(std::int64_t counter, std::int64_t frequency, const TraceSample& sample, const Series& series)
{
    const int shift = ShiftFor(counter - previous_, frequency);
    previous_ = counter;
    Scroll(shift);
    if (marker_)
    {
        Line(Width - 1, 0, Width - 1, Height, MarkerColour);
        marker_ = false;
    }
    // Multiplying before dividing keeps the integer precision: a 20 ms phase rises 10 pixels, to y
    // 110.
    const auto phaseY = [&](std::int64_t ticks)
    { return frequency > 0 ? Height - static_cast<int>(ticks * PhaseScale / frequency) : Height; };
    // Three pixels per frame a second: 50 ms is 20 frames, so y 60.
    const int frameY =
        sample.frameMilliseconds > 0.0 ? Height - static_cast<int>(3.0 * (1000.0 / sample.frameMilliseconds)) : Height;
    // The diagnostic bar's timing switch plots the frame's timings too.
    const bool timing = Diagnostics::TimingList || series.frameRate;
    if (timing)
    {
        // Dots mark the newest value when the frame rate box asks for them.
        const bool dots = series.frameRate;
        Plot(FrameRateSeries, shift, frameY, FrameRateColour, dots);
        Plot(Resource, shift, Height - sample.resourcePercent, ResourceColour, dots);
        for (std::size_t phase = 0; phase < sample.phases.size(); ++phase)
            Plot(FirstPhase + static_cast<int>(phase), shift, phaseY(sample.phases[phase]), PhaseColours[phase], dots);
    }
    if (series.speed)
    {
        const int values[] = {sample.cab.speed, sample.cab.limit, sample.cab.engine};
        for (int i = 0; i < 3; ++i)
            Plot(FirstSpeed + i, shift, Height - values[i], SpeedColours[static_cast<std::size_t>(i)], true);
    }
    if (series.control)
    {
        const int values[] = {sample.cab.power, sample.cab.brake, sample.cab.engine};
        for (int i = 0; i < 3; ++i)
            Plot(FirstControl + i, shift, Height - values[i], ControlColours[static_cast<std::size_t>(i)], true);
    }
    return shift;
}

TraceChart& ProgramTraceChart()
{
    static TraceChart chart;
    return chart;
}
