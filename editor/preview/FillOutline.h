#pragma once

#include "editor/SelectionEdits.h"
#include "platform/gfx/Maths.h"

#include <array>
#include <optional>
#include <vector>

class dxD3DApp;

// Window pixels of a world point, or nothing when it lies behind the eye or
// beyond the far plane, or the window has no area.
std::optional<platform::gfx::Vector3> ProjectToWindow(dxD3DApp& dx, float x, float y, float z);

// Outlines each fill over the drawn picture with a 2-pixel magenta line
// through corners 4, 1, 2, 3, 4. A corner that does not project is left
// out: the outline goes on from the last corner that did.
void DrawFillOutlines(dxD3DApp& dx, const std::vector<std::array<OverlayCorner, 4>>& fills);
