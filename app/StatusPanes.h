#pragma once

#include <array>

// The panes of the main window's status bar, left to right. Subsystems name a
// pane by its id; the host addresses it by its place in the bar.
namespace StatusPane
{

inline constexpr int MessageId = 0; // stretches; status messages
inline constexpr int TrainValuesId = 59148;
inline constexpr int PercentId = 59149;
inline constexpr int ClockId = 59147;
inline constexpr int FrameRateId = 59146;
inline constexpr int ModeId = 59143;
inline constexpr int PositionId = 59145;

inline constexpr std::array<int, 7> Ids = {MessageId,   TrainValuesId, PercentId, ClockId,
                                           FrameRateId, ModeId,        PositionId};

// The place in the bar of the pane with that id; -1 when no pane has it.
constexpr int IndexOf(int id)
{
    for (int index = 0; index < static_cast<int>(Ids.size()); ++index)
        if (Ids[index] == id)
            return index;
    return -1;
}

} // namespace StatusPane
