#include "editor/preview/PreviewTestControls.h"

#include "library/ModelState.h"

namespace
{

// The bit of each row of the window within one byte of the state word.
constexpr std::array<std::uint16_t, SignalAspects::Rows> RowBits = {0x80, 0x10, 0x08, 0x04, 0x02, 0x40, 0x20};
constexpr std::uint16_t PermissiveBit = 0x0100;

} // namespace

void SetPreviewModelState(cModelState& state, int animationCounter, const PreviewSliders* sliders)
{
    state.Reset();
    state.renderValue5 = static_cast<float>(animationCounter) / 10.0f;
    // The lamp word outlives a reset; the previews show every lamp off.
    state.renderFlag = 0;
    if (sliders == nullptr)
        return;
    const float wire = static_cast<float>(100 - sliders->pan) / 10.0f;
    state.renderValue3 = wire;
    state.renderValue4 = wire;
    const float rear = static_cast<float>(50 - sliders->bogie) / 100.0f;
    state.renderValue2 = rear;
    state.renderValue1 = -rear;
    state.renderValue6 = static_cast<float>(50 - sliders->bogie);
    state.doorPosition = static_cast<float>(sliders->door);
}

std::uint16_t SignalStateWord(const SignalAspects& aspects)
{
    std::uint16_t word = aspects.permissive ? PermissiveBit : 0;
    for (std::size_t row = 0; row < RowBits.size(); ++row)
    {
        if (aspects.thisSignal[row])
            word |= static_cast<std::uint16_t>(RowBits[row] << 8);
        if (aspects.nextSignal[row])
            word |= RowBits[row];
    }
    return word;
}
