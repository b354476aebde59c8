#include "terrain/draw/BlockDrawing.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/TrackView.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBlock.h"

namespace
{

constexpr std::uint32_t TerrainPointColour = 0xFFFAFA00;

} // namespace

int RenderTerrainBlocks(cTerrain& terrain, CTrackView& view, xDirectX& device)
{
    const std::array<float, 3> eye = view.GetCameraEye();
    std::string grassFile = "Grass.bmp";
    TerrainBlockList::View blockView;
    blockView.cameraX = eye[0];
    blockView.cameraY = eye[2];
    blockView.heading = view.GetCamera().heading;
    blockView.range = static_cast<float>(DisplayRangesInForce.metres[DisplayRanges::Terrain]);
    if (const cTrackDoc* document = view.GetDocument())
        blockView.textureScale = cTerrainBlock::TextureScale(document->GetGrassTextureName(), &grassFile);
    blockView.set = true;
    TerrainBlockList& blocks = terrain.GetBlocks();
    blocks.SetView(blockView);
    blocks.DiscardOne();
    const bool outlined = view.GetOptions().outlineTerrain != 0;
    int drawn = 0;
    blocks.ForEach(
        [&](cTerrainBlock& block)
        {
            if (block.Render(device, terrain, grassFile, view.GetRenderOrigin(), eye[0], eye[2], outlined))
                ++drawn;
        });

    if (view.GetOptions().showTerrainPoints == 0)
        return drawn;
    for (std::size_t i = 0; i < terrain.GetPointCount(); ++i)
    {
        int sx = 0, sy = 0;
        const float z = terrain.GetPointHeight(i);
        if (terrain.IsUserPoint(i) && view.WorldToScreen(terrain.GetPointX(i), terrain.GetPointY(i), z, sx, sy))
            view.AddLabel(TextLabel(sx, sy, platform::Format("%.0f %d", z, int{terrain.GetPointTexture(i)}),
                                    TerrainPointColour));
    }
    return drawn;
}
