#pragma once

#include "trains/TraceValues.h"

#include <array>
#include <cstdint>
#include <vector>

// What one tick of the view gives the trace window to plot.
struct TraceSample
{
    // The milliseconds the view's frame-rate display counts over a frame.
    double frameMilliseconds = 0.0;
    // Free texture memory in percent.
    int resourcePercent = 0;
    // Counter ticks the frame's phases took.
    std::array<std::int64_t, 9> phases{};
    CabTraceValues cab;
};

// The trace window's strip chart: 270 by 120 pixels scrolled to the left by
// the time passed, a pixel per 1/32 s and at least one a tick, with the
// newest values drawn at the right edge. It outlives the window, which shows
// it again where it left off.
class TraceChart
{
public:
    static constexpr int Width = 270;
    static constexpr int Height = 120;
    // Which of the optional series are drawn.
    struct Series
    {
        bool frameRate = true;
        bool speed = true;
        bool control = false;
    };

    // Pixels to scroll for that many counter ticks at that frequency.
    static int ShiftFor(std::int64_t elapsed, std::int64_t frequency);
    // 0x00RRGGBB, rows top down.
    std::uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * Width + x]; }

    // One tick: scrolls by the time since the last and draws the sample.
    // Answers the pixels scrolled.
    int Draw(std::int64_t counter, std::int64_t frequency, const TraceSample& sample, const Series& series);
    // A vertical line at the right edge with the next tick.
    void Mark() { marker_ = true; }

private:
    void Scroll(int shift);
    void Line(int x0, int y0, int x1, int y1, std::uint32_t colour);
    void Plot(int series, int shift, int y, std::uint32_t colour, bool dot);

    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(static_cast<std::size_t>(Width) * Height, 0);
    std::int64_t previous_ = 0;
    std::array<int, 20> lastY_{};
    bool marker_ = false;
};

// The program's one chart.
TraceChart& ProgramTraceChart();

// The trace window as the view sees it: it draws the chart every tick of
// the view's timer while it is open.
class TraceWindow
{
public:
    virtual ~TraceWindow() = default;
    virtual void DrawGraph(const TraceSample& sample) = 0;
    // The window goes and the view forgets it.
    virtual void CloseWindow() = 0;
};
