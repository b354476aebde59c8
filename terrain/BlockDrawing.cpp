#include "terrain/BlockDrawing.h"

#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/TrackView.h"
#include "terrain/Terrain.h"

namespace
{

constexpr std::uint32_t TerrainPointColour = 0xFFFAFA00;
constexpr std::uint8_t UserPoint = 0;
// Points keep no texture of their own yet: every one shows the grass slot.
constexpr int GrassSlot = 0;

} // namespace

// The surface is not triangulated yet, so it has no tiles to draw; its
// points are what there is to show.
void RenderTerrainBlocks(cTerrain& terrain, CTrackView& view, xDirectX&)
{
    if (view.GetOptions().showTerrainPoints == 0)
        return;
    for (const cTerrain::PointRecord& point : terrain.GetPointRecords())
    {
        int sx = 0, sy = 0;
        if (point.kind == UserPoint && view.WorldToScreen(point.x, point.y, point.z, sx, sy))
            view.AddLabel(
                TextLabel(sx, sy, platform::Format("%.0f %d", point.z, GrassSlot), TerrainPointColour));
    }
}
