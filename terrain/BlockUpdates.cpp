#include "terrain/BlockUpdates.h"

#include "app/TrackDoc.h"

void UpdateBlocksAfterWalk(cTrackDoc& document, LayoutView& view, xDirectX& device, BlockPassOptions options)
{
    if (options.documentLoading)
    {
        return;
    }
    if (options.showScenery)
    {
        UpdateTreeBlocks(document, view);
    }
    if (cTerrain* terrain = document.GetTerrain())
    {
        UpdateTerrainBlocks(*terrain, view, device);
    }
}

// The surface and the trees have no blocks yet: the ground and the trees
// are not drawn in tiles until they do.
void UpdateTreeBlocks(cTrackDoc&, LayoutView&) {}

void UpdateTerrainBlocks(cTerrain&, LayoutView&, xDirectX&) {}
