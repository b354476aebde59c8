#pragma once

#include <wx/gdicmn.h>

#include <vector>

// Where the main frame's tool bars go: left to right along the top edge, 25
// pixels apart; a bar that would pass the right edge starts a new row 2
// pixels below the row before (measured by the height of the bar that
// starts it). Positions are relative to the top left of the bar area.
inline constexpr int ToolBarGap = 25;
inline constexpr int ToolBarRowGap = 2;

std::vector<wxPoint> ArrangeToolBarRows(const std::vector<wxSize>& sizes, int rowWidth);
