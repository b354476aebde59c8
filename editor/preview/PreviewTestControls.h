#pragma once

#include <array>
#include <cstdint>

class cModelState;

// The values of the preview's "Preview Settings" window: three slider
// positions, 0 to 100.
struct PreviewSliders
{
    int bogie = 0;
    int pan = 0;
    int door = 0;
};

// The aspects ticked in the preview's "Signal State" window.
struct SignalAspects
{
    // The order of the window's rows: On, Caution, Caution 2, Shunt, No
    // Route, Junction, Junction 2.
    static constexpr int Rows = 7;
    std::array<bool, Rows> thisSignal{};
    std::array<bool, Rows> nextSignal{};
    bool permissive = false;
};

// The state one preview frame draws its model in: reset, wheels and moving
// parts advanced by the animation counter, then the sliders when the
// settings window is open.
void SetPreviewModelState(cModelState& state, int animationCounter, const PreviewSliders* sliders);

// The signal state word the aspects give: high byte this signal, low byte
// the next one, 0x0100 permissive.
std::uint16_t SignalStateWord(const SignalAspects& aspects);
