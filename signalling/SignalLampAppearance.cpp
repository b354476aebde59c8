/*
 * Works out what a lamp or arm shows for a signal's aspect word. The lamp's states give the first
 * answer, and a script's value for the same ID then replaces it whole. Arm angles can then be
 * eased through slots kept between frames.
 */
#include "signalling/SignalLampAppearance.h"

#include "library/SignalLamp.h"

#include <numbers>

namespace
{

constexpr double DegreesToRadians = std::numbers::pi / 180.0;
constexpr std::uint16_t OnBit = 0x8000;

} // namespace

LampAppearance SelectLampAppearance(const cSignalLamp& lamp, std::uint16_t aspect,
                                    const LampOverrides& overrides)
{
    // With "P" states the permissive bits count only while the signal is
    // off, and then alone.
    std::uint16_t word = aspect & 0xFEFE;
    if (lamp.HasPStates() && !(aspect & OnBit))
        word = aspect & 0x0101;

    LampAppearance shown;
    for (const cSignalLampState& state : lamp.GetStates())
    {
        // The first state that fits ends the search, so order matters; with none, everything stays
        // zero.
        if (state.mask > word)
            continue;
        shown.red = static_cast<std::uint8_t>(state.value & 0xFF);
        shown.green = state.green;
        shown.blue = state.blue;
        shown.flash = state.flash;
        shown.angle = state.value * DegreesToRadians;
        break;
    }
    for (const auto& [id, value] : overrides)
    {
        if (id != lamp.GetId())
            continue;
        shown.red = static_cast<std::uint8_t>(value >> 16);
        shown.green = static_cast<std::uint8_t>(value >> 8);
        shown.blue = static_cast<std::uint8_t>(value);
        shown.flash = static_cast<std::uint8_t>(value >> 24);
        double degrees = static_cast<double>(value);
        // Angles past half a turn become negative: 350 turns into -10, and averaging that with 0
        // gives -5, not 175.
        if (degrees > 180.0)
            degrees -= 360.0;
        shown.angle = degrees * DegreesToRadians;
        break;
    }
    return shown;
}

bool IsLampDark(int flash, std::uint32_t tickMilliseconds)
{
    const std::uint32_t t = tickMilliseconds % 1000;
    return (flash == 1 && t < 500) || (flash == 2 && t > 500);
}

double ArmSmoothing::Next(double angle)
{
    if (frozen)
        return table ? (*table)[0] : angle;
    if (!table || counter >= Slots)
        return angle;
    // Each call halves the remaining way: from 0 toward 40 the arm shows 20, 30, then 35. Slots go
    // by call order, so arms must come in the same order each frame.
    const double smoothed = ((*table)[counter] + angle) / 2.0;
    (*table)[counter] = static_cast<float>(smoothed);
    ++counter;
    return smoothed;
}
