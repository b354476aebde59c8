/*
 * Brings the tree blocks and terrain tiles up to date for the current view. The tree side is left
 * to the document's block list, while the terrain side works out the wanted tile origins and
 * ensures each in turn. It relies on the view stored by the last terrain drawing and ignores the
 * layout view passed in.
 */
#include "terrain/draw/BlockUpdates.h"

#include "app/TrackDoc.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBlock.h"
#include "terrain/TreeBlockList.h"

#include <algorithm>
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
    // Until a frame has stored its view there is no camera to choose tiles for.
    if (!view.set)
        return;
    // Tiles are ensured in the order listed, which puts those nearest the camera first when
    // looking straight down.
    for (const std::array<float, 2>& origin : TerrainTilesWanted(view))
        terrain.GetBlocks().Ensure(terrain, origin[0], origin[1]);
}

std::vector<std::array<float, 2>> TerrainTilesWanted(const TerrainBlockList::View& view)
{
    std::vector<std::array<float, 2>> origins;
    // A tile whose origin corner lies out of range would be let go of again
    // at once.
    const auto inRange = [&view](float originX, float originY)
    { return std::hypot(originX - view.cameraX, originY - view.cameraY) < view.range; };
    if (view.reachAllRound > 0.0f)
    {
        // Reach beyond the display range would only add tiles that inRange turns away.
        const float reach = std::min(view.reachAllRound, view.range);
        const auto gap = [](float camera, float origin) {
            // The distance to the tile along one axis, zero while the camera is within its extent:
            // a camera at 900 and an origin at 1000 give 100.
            return std::max({origin - camera, camera - (origin + cTerrainBlock::Size), 0.0f});
        };
        const auto distance = [&](const std::array<float, 2>& origin)
        { return std::hypot(gap(view.cameraX, origin[0]), gap(view.cameraY, origin[1])); };
        const float lastX = cTerrainBlock::OriginOf(view.cameraX + reach);
        const float lastY = cTerrainBlock::OriginOf(view.cameraY + reach);
        // Covers the square around the reach; the distance test inside then cuts its corners down
        // to a circle.
        for (float x = cTerrainBlock::OriginOf(view.cameraX - reach); x <= lastX; x += cTerrainBlock::Size)
        {
            for (float y = cTerrainBlock::OriginOf(view.cameraY - reach); y <= lastY;
                 y += cTerrainBlock::Size)
            {
                if (inRange(x, y) && distance({x, y}) <= reach)
                    origins.push_back({x, y});
            }
        }
        std::stable_sort(origins.begin(), origins.end(),
                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        return origins;
    }
    const auto sine = static_cast<float>(std::sin(view.heading));
    const auto cosine = static_cast<float>(std::cos(view.heading));
    for (float ahead = 0.0f; ahead < view.range; ahead += SampleStep)
    {
        // Each row is as wide as its distance ahead and centred on the heading: one sample at 0,
        // two at 500 (-250 and 250), three at 1000 (-500, 0 and 500).
        for (float across = -ahead / 2; across <= ahead / 2; across += SampleStep)
        {
            // Turns the sample by the heading, where 0 looks along +y, and snaps it to the origin
            // of its tile.
            const std::array<float, 2> origin = {
                cTerrainBlock::OriginOf(view.cameraX + ahead * sine - across * cosine),
                cTerrainBlock::OriginOf(view.cameraY + ahead * cosine + across * sine)};
            // Neighbouring samples can snap to the same tile, which must be listed once. The
            // search keeps the near-to-far order of the rows, which sorting out duplicates would
            // not.
            if (inRange(origin[0], origin[1]) &&
                std::find(origins.begin(), origins.end(), origin) == origins.end())
                origins.push_back(origin);
        }
    }
    return origins;
}
