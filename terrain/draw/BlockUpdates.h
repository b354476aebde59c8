#pragma once

#include "terrain/TerrainBlockList.h"

#include <array>
#include <vector>

class cTerrain;
class cTrackDoc;
class LayoutView;
class xDirectX;

// What the view's worker goes by when it updates the blocks: the view's
// state as of its last frame, copied, since the worker must not read the
// view's options while the user changes them. Aligned to its size, so that
// the view's atomic copy of it is lock-free and needs no libatomic.
struct alignas(2) BlockPassOptions
{
    bool showScenery = false;
    bool documentLoading = false;
};

// Run by the view's worker after each walk over the render objects: the
// tree blocks around the camera while scenery is shown, then the blocks of
// the live terrain surface. Nothing while the document loads or saves.
void UpdateBlocksAfterWalk(cTrackDoc& document, LayoutView& view, xDirectX& device, BlockPassOptions options);

// Makes the tree blocks that came into range on their 250 m grid around the
// camera and lets go of those out of range. Worker thread.
void UpdateTreeBlocks(cTrackDoc& document, LayoutView& view);
// Makes the surface's terrain blocks that came into range and lets go of
// those out of range. Worker thread.
void UpdateTerrainBlocks(cTerrain& terrain, LayoutView& view, xDirectX& device);

// The origins of the terrain tiles the camera wants, each once, their origin
// corners within the terrain range: those that a widening fan ahead of the
// camera meets, or, for a camera looking straight down, every tile within
// its reach all round, the nearest first.
std::vector<std::array<float, 2>> TerrainTilesWanted(const TerrainBlockList::View& view);
