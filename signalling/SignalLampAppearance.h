#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class cSignalLamp;

// What one lamp or arm shows.
struct LampAppearance
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // 0 steady; 1 dark in the first half of each second, 2 in the second.
    std::uint8_t flash = 0;
    // Radians; for an arm.
    double angle = 0.0;
};

// Values scripts set for lamp and arm IDs: flash, red, green and blue from
// the top byte down for a lamp, whole degrees 0 to 359 for an arm.
using LampOverrides = std::vector<std::pair<int, std::uint32_t>>;

// The first state (highest mask first) whose mask is not above the aspect
// word, as the definition masks it; then a script's value for its ID.
LampAppearance SelectLampAppearance(const cSignalLamp& lamp, std::uint16_t aspect,
                                    const LampOverrides& overrides);

// A flashing lamp at that tick of the clock, in milliseconds.
bool IsLampDark(int flash, std::uint32_t tickMilliseconds);

// The drawn angles of a signal's arms, smoothed from frame to frame: the
// first ten arms of a signal each keep a slot. A crossing gate freezes them
// to the angle it wrote into the first slot.
struct ArmSmoothing
{
    static constexpr int Slots = 10;

    std::array<float, Slots>* table = nullptr;
    int counter = 0;
    bool frozen = false;

    double Next(double angle);
};
