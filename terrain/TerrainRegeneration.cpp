/*
 * Runs the steps that rebuild the terrain surface, whole or around one point, and passes the
 * document's point and texture edits on to cTerrain. Both rebuilds triangulate, cut along the
 * track and at the tunnels, triangulate again and finish with a second tunnel pass over the new
 * triangles. GenerateTerrain chooses between them and marks the document as modified. The order of
 * the steps matters, because each one works on the surface the step before has left.
 */
#include "terrain/TerrainRegeneration.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "common/StatusText.h"
#include "features/Tunnel.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainProgress.h"

#include <cmath>

namespace
{

constexpr float TunnelReach = 500.0f;
// How far the terrain brush reaches.
constexpr float PaintRadius = 5.0f;

} // namespace

void CutTunnelPortals(cTrackDoc& document, cTerrain& terrain, int mode, float x, float y)
{
    // A point with either coordinate at 0 or below switches the distance test off, which is how
    // RegenerateTerrain reaches every tunnel with (0, 0).
    const bool near = x > 0.0f && y > 0.0f;
    document.GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
                {
                    auto* tunnel = dynamic_cast<cTunnel*>(feature);
                    if (tunnel == nullptr)
                        continue;
                    float tx = 0.0f, ty = 0.0f;
                    tunnel->GetPosition(tx, ty);
                    if (!near || std::hypot(tx - x, ty - y) < TunnelReach)
                        tunnel->FitTerrain(terrain, &document, mode);
                }
            }
            return true;
        });
}

void RegenerateTerrain(cTrackDoc& document)
{
    cTerrain* terrain = document.GetTerrain();
    if (terrain == nullptr)
        return;
    const std::unique_ptr<TerrainProgress> progress = MakeTerrainProgress();
    const auto phase = [&](int n, const char* text)
    {
        // The string lives only until SetPhase returns, so an implementation has to copy the text
        // to keep it. A null text is passed on as null, and phase 6 uses that to leave the text of
        // phase 5 standing.
        const std::string shown = text != nullptr ? text : "";
        progress->SetPhase(n, text != nullptr ? &shown : nullptr);
    };
    phase(1, "Removing auto-cutting data");
    terrain->RemoveAutomaticPoints(progress.get());
    phase(2, "Triangulating");
    terrain->Triangulate(false);
    phase(3, "Calculating surface normals");
    terrain->ComputeNormals();
    phase(4, "Running auto-cutting");
    document.AutoCutTerrain(*terrain, progress.get(), -1.0f, -1.0f);
    // Mode 1 has to come before phase 5, which triangulates the ground as cut; mode 2 waits until
    // those triangles exist.
    CutTunnelPortals(document, *terrain, 1, 0.0f, 0.0f);
    phase(5, "Triangulating");
    terrain->Triangulate(false);
    phase(6, nullptr);
    CutTunnelPortals(document, *terrain, 2, 0.0f, 0.0f);
}

void GenerateLocalTerrain(cTrackDoc& document, float x, float y)
{
    cTerrain* terrain = document.GetTerrain();
    if (terrain == nullptr)
        return;
    ShowStatus("Generating Local Terrain");
    terrain->ClearTerrainBlocks();
    terrain->BeginLocalRegeneration(x, y);
    ShowStatus("TRIANGULATING");
    // Taken once, after BeginLocalRegeneration and before the first triangulation. Both
    // triangulations get this same start index, although the triangle count may have changed by
    // the second one.
    const std::size_t first = terrain->GetTriangleCount();
    terrain->TriangulateLocalPoints(first);
    ShowStatus("Auto cutting");
    document.AutoCutTerrain(*terrain, nullptr, x, y);
    CutTunnelPortals(document, *terrain, 1, x, y);
    ShowStatus("TRIANGULATING");
    terrain->TriangulateLocalPoints(first);
    terrain->EndLocalRegeneration();
    // Normals depend on the final triangles, so they wait until the second triangulation is done.
    terrain->ComputeNormals();
    terrain->ClearTerrainBlocks();
    CutTunnelPortals(document, *terrain, 2, x, y);
    ShowStatus("");
}

void cTrackDoc::GenerateTerrain(bool local, float x, float y)
{
    if (!terrain_)
        return;
    if (local)
        GenerateLocalTerrain(*this, x, y);
    else
        RegenerateTerrain(*this);
    SetModifiedFlag();
}

void cTrackDoc::AddTerrainPoint(float x, float y, float z)
{
    if (terrain_ && x > 0.0f && y > 0.0f)
        terrain_->AddPoint(x, y, z, cTerrain::UserPoint, "", 0);
    SetModifiedFlag();
}

void cTrackDoc::EraseTerrainPoints(float x, float y)
{
    // An erase that hits no point leaves the document's modified state as it was.
    if (terrain_ && !terrain_->ErasePointsNear(x, y).empty())
        SetModifiedFlag();
}

void cTrackDoc::SetTerrainPoint(std::size_t n, float x, float y, float z)
{
    // An index at or past the count is ignored: with 10 points the last one accepted is 9.
    if (terrain_ && n < terrain_->GetPointCount())
        terrain_->SetPoint(n, x, y, z);
}

bool cTrackDoc::SnapToTerrainPoint(float& x, float& y, float& z, float radius, int& index) const
{
    return terrain_ && terrain_->SnapToUserPoint(x, y, z, radius, index);
}

void cTrackDoc::PaintTerrainTexture(float x, float y, const std::string& name)
{
    if (terrain_ && terrain_->PaintTexture(x, y, name, PaintRadius))
        SetModifiedFlag();
}
