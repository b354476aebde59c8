/*
 * Fits the terrain to the track by letting nodes add cutting points to it. AutoCutTerrain sets up
 * the progress range and hands the terrain to the map, which walks the nodes of its cells. Each
 * chosen node works through the CuttingTerrain interface, whose calls cTerrain answers here with
 * its own plane, height and point functions.
 */
#include "terrain/Terrain.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "terrain/TerrainProgress.h"

#include <cmath>

namespace
{

// A local regeneration cuts along the track within this of its centre.
constexpr float LocalCuttingReach = 2500.0f;
// Nodes a step of the progress window's item bar.
constexpr int NodesAStep = 100;
// Texture slot of a point along a cutting, and of one closing its end.
constexpr std::uint8_t AlongCutting = cTerrain::NearestTexture;
constexpr std::uint8_t ClosingCutting = 0;

} // namespace

// Widens GetPlane's floats to the doubles the interface uses. The outputs are overwritten even
// when the result is false.
bool cTerrain::PlaneAt(float x, float y, double& h0, double& a, double& b) const
{
    float c = 0.0f, fa = 0.0f, fb = 0.0f;
    const bool found = GetPlane(x, y, c, fa, fb);
    h0 = c;
    a = fa;
    b = fb;
    return found;
}

bool cTerrain::BaseHeight(float x, float y, float& z) const { return GetHeight(x, y, z); }

// A negative end marks a point along the cutting; 0 or more marks one that closes an end.
void cTerrain::AddPoint(const CuttingPoint& point)
{
    AddPoint(point.x, point.y, point.z, static_cast<std::int8_t>(point.kind), "",
             point.end < 0 ? AlongCutting : ClosingCutting);
}

int CVRNMap::FitTerrainToNodes(CuttingTerrain& terrain, TerrainProgress* progress, float x, float y)
{
    // Only a centre with both coordinates above 0 limits the work; with 0, 0 the whole map is cut.
    const bool near = x > 0.0f && y > 0.0f;
    int visited = 0;
    ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                // Nodes out of reach count too, because the bar's range comes from the count of
                // the whole map. With 250 nodes the range is 2, and the bar moves at nodes 100 and
                // 200.
                ++visited;
                if (progress != nullptr && visited % NodesAStep == 0)
                    progress->SetItem(visited / NodesAStep);
                float nx = 0.0f, ny = 0.0f;
                node->GetPositionXY(nx, ny);
                if (!near || std::hypot(nx - x, ny - y) < LocalCuttingReach)
                    node->FitTerrainForLinks(terrain);
            }
            return true;
        });
    return visited;
}

void cTrackDoc::AutoCutTerrain(cTerrain& terrain, TerrainProgress* progress, float x, float y)
{
    const platform::WaitCursor wait;
    if (progress != nullptr)
        progress->SetItemRange(GetMap().CountNodes() / NodesAStep);
    GetMap().FitTerrainToNodes(terrain, progress, x, y);
}
