/*
 * Draws the terrain tiles for one frame and labels the user's points on top. The camera is first
 * condensed into a block view, which is stored with the terrain's blocks and also handed to each
 * tile as it renders. The stored view is what the later tile update works from, so drawing decides
 * which tiles that update will ask for.
 */
#include "terrain/draw/BlockDrawing.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Device.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainBlock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{

constexpr std::uint32_t TerrainPointColour = 0xFFFAFA00;

float LowestGround(const cTerrain& terrain)
{
    float lowest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < terrain.GetPointCount(); ++i)
    {
        const float height = terrain.GetPointHeight(i);
        // Erased points and points of unknown height would give a false floor. If no point
        // remains, the answer is the largest float.
        if (terrain.GetPointFlag(i) != cTerrain::ErasedPoint && height != cTerrain::UnknownHeight)
            lowest = std::min(lowest, height);
    }
    return lowest;
}

// For a camera looking straight down: how far from the camera in plan the
// ground can show, where the rays through the corners of the screen meet the
// lowest ground of the surface, or the far plane before it.
float GroundReachLookingDown(const cTerrain& terrain, const CTrackView& view, xDirectX& device)
{
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    const std::array<float, 3> eye = view.GetCameraEye();
    // Brought into the frame of the render origin, whose middle element is the height; the eye is
    // shifted the same way below.
    const double ground = double(LowestGround(terrain)) - origin[1];
    const platform::gfx::Viewport screen = device.GetDevice()->GetViewport();
    double reach = 0.0;
    for (const int x : {screen.x, screen.x + screen.width})
    {
        for (const int y : {screen.y, screen.y + screen.height})
        {
            double nearX = 0, nearHeight = 0, nearY = 0, farX = 0, farHeight = 0, farY = 0;
            device.ScreenToWorld(nearX, nearHeight, nearY, x, y, 0.0);
            device.ScreenToWorld(farX, farHeight, farY, x, y, 1.0);
            const double drop = nearHeight - farHeight;
            // The share of the ray from near to far plane at which it meets the ground. From
            // height 100 down to -900 with ground at 0 it is 100 / 1000 = 0.1. Ground beyond the
            // far plane gives 1, and so does a ray that does not descend, which also avoids
            // dividing by zero.
            const double along = drop > 0.0 ? std::clamp((nearHeight - ground) / drop, 0.0, 1.0) : 1.0;
            reach = std::max(reach, std::hypot(nearX + (farX - nearX) * along - (eye[0] - origin[0]),
                                               nearY + (farY - nearY) * along - (eye[2] - origin[2])));
        }
    }
    return static_cast<float>(reach);
}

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
    // Looking straight down, the heading says nothing about what is in sight, so a radius is
    // given; a positive one makes TerrainTilesWanted search all round instead of ahead.
    if (view.LooksStraightDown() && device.GetDevice() != nullptr)
        blockView.reachAllRound = GroundReachLookingDown(terrain, view, device);
    if (const cTrackDoc* document = view.GetDocument())
        blockView.textureScale = cTerrainBlock::TextureScale(document->GetGrassTextureName(), &grassFile);
    blockView.set = true;
    TerrainBlockList& blocks = terrain.GetBlocks();
    // Stored once all its fields are filled, since UpdateTerrainBlocks takes its own copy from
    // here.
    blocks.SetView(blockView);
    blocks.DiscardOne();
    const bool outlined = view.GetOptions().outlineTerrain != 0;
    int drawn = 0;
    blocks.ForEach(
        [&](cTerrainBlock& block)
        {
            if (block.Render(device, terrain, grassFile, view.GetRenderOrigin(), blockView, outlined))
                ++drawn;
        });

    if (view.GetOptions().showTerrainPoints == 0)
        return drawn;
    for (std::size_t i = 0; i < terrain.GetPointCount(); ++i)
    {
        int sx = 0, sy = 0;
        const float z = terrain.GetPointHeight(i);
        // User points are picked out first, so other points are never projected; those that fail
        // to project get no label.
        if (terrain.IsUserPoint(i) &&
            view.WorldToScreen(terrain.GetPointX(i), terrain.GetPointY(i), z, sx, sy))
            view.AddLabel(TextLabel(sx, sy, platform::Format("%.0f %d", z, int{terrain.GetPointTexture(i)}),
                                    TerrainPointColour));
    }
    return drawn;
}
