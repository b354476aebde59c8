#pragma once

#include "render/gui/ViewCommandTable.h"

#include <span>

// The view's commands that choose the fence, spray, eraser and terrain
// tools, by their menu ids.
namespace SceneryToolCommand
{
constexpr int SprayGun = 33005 - CommandIdOffset;
constexpr int TerrainMode = 33046 - CommandIdOffset;
constexpr int SetTerrainHeight = 33054 - CommandIdOffset;
constexpr int TerrainEraser = 33081 - CommandIdOffset;
constexpr int PaintTerrainTexture = 33125 - CommandIdOffset;
constexpr int SceneryEraser = 33219 - CommandIdOffset;
constexpr int CreateFence = 33259 - CommandIdOffset;
} // namespace SceneryToolCommand

std::span<const ViewCommandEntry> SceneryToolCommandEntries();
