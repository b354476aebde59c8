#include "terrain/draw/BlockUpdates.h"

#include "app/TrackDoc.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBlock.h"
#include "terrain/TreeBlockList.h"

#include <cmath>

namespace
{

// The fan of samples ahead of the camera widens by one tile every 500 m.
constexpr float SampleStep = 500.0f;

} // namespace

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

void UpdateTreeBlocks(cTrackDoc& document, LayoutView&)
{
    document.GetTreeBlocks().UpdateOnWorker();
}

void UpdateTerrainBlocks(cTerrain& terrain, LayoutView&, xDirectX&)
{
    const TerrainBlockList::View view = terrain.GetBlocks().GetView();
    if (!view.set)
        return;
    const auto sine = static_cast<float>(std::sin(view.heading));
    const auto cosine = static_cast<float>(std::cos(view.heading));
    for (float ahead = 0.0f; ahead < view.range; ahead += SampleStep)
    {
        for (float across = -ahead / 2; across <= ahead / 2; across += SampleStep)
        {
            const float x = view.cameraX + ahead * sine - across * cosine;
            const float y = view.cameraY + ahead * cosine + across * sine;
            const float originX = cTerrainBlock::OriginOf(x);
            const float originY = cTerrainBlock::OriginOf(y);
            if (std::hypot(originX - view.cameraX, originY - view.cameraY) < view.range)
                terrain.GetBlocks().Ensure(terrain, originX, originY);
        }
    }
}
