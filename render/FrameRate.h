#pragma once

#include <cstdint>

// Frames presented per second, counted over spans of at least a second of
// the view's clock: what reached the screen, however often the timer fired
// in between.
class FrameRate
{
public:
    static constexpr std::uint32_t SpanMilliseconds = 1000;

    void Presented() { ++presented_; }
    // Once a tick; a span that lasted a second gives the new figure.
    void Sample(std::uint32_t now)
    {
        if (!started_)
        {
            started_ = true;
            spanStart_ = now;
            presented_ = 0;
            return;
        }
        // Unsigned: a wrap of the tick count still gives the right span.
        const std::uint32_t elapsed = now - spanStart_;
        if (elapsed < SpanMilliseconds)
            return;
        framesPerSecond_ = presented_ * 1000.0 / elapsed;
        presented_ = 0;
        spanStart_ = now;
    }
    double FramesPerSecond() const { return framesPerSecond_; }

private:
    bool started_ = false;
    std::uint32_t spanStart_ = 0;
    int presented_ = 0;
    double framesPerSecond_ = 0.0;
};
