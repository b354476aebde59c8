#pragma once

#include "app/gui/ToolBarImages.h"
#include "render/gui/ViewContextMenu.h"

#include <array>
#include <span>

// The buttons of the main frame's six extra tool bars. A button carries the
// number of the command it stands for, so the command's handlers serve
// button and menu entry alike. A button starts disabled: the update of its
// command, once the command is there, enables it.
struct ExtraButton
{
    // 0 for a separator.
    int command;
    ToolGlyph glyph;
    const char* tip;
    // Shows its command's check mark.
    bool check;
};

struct ExtraBar
{
    const char* name;
    std::span<const ExtraButton> buttons;
};

// View, Simulation, Track, Train, Terrain and the diagnostic bar.
const std::array<ExtraBar, 6>& ExtraBars();

// Commands that only the bars offer under these numbers.
namespace BarCommand
{
constexpr int Offset = CommandIdOffset;
constexpr int LayTrack = 33087 - Offset;
constexpr int EditTrack = 33088 - Offset;
constexpr int GenerateTerrain = 33129 - Offset;
} // namespace BarCommand
