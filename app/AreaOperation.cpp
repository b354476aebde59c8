#include "app/AreaOperation.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "terrain/Terrain.h"
#include "trains/Train.h"

#include <utility>
#include <vector>

void cTrackDoc::ApplyAreaOperation(const AreaOperation& area)
{
    // The nodes the script's events visit, by reference, as the walk finds them.
    ScriptObjects& objects = TheScriptObjects();
    std::vector<std::uint64_t> nodes;
    const CVRNMap::CellVisitor applyArea = [&](cCell& cell, std::uint16_t x, std::uint16_t y)
    {
        cell.ApplyArea(*this, area, (x + 0.5f) * CVRNMap::CellSize, (y + 0.5f) * CVRNMap::CellSize);
        for (cNode* node = area.script ? cell.GetFirstNode() : nullptr; node; node = node->GetNextInCell())
            nodes.push_back(objects.IdOf(ScriptObjects::Kind::Node, node));
        return true;
    };
    if (area.everyCell)
        map_.ForEachCell(applyArea);
    else
        map_.ForEachCellNear(area.Area(), applyArea);

    if (area.terrain)
        EraseTerrainArea(area);

    if (area.script)
    {
        // Each node only while it is still on the layout.
        for (const std::uint64_t id : nodes)
        {
            if (auto* node = static_cast<cNode*>(objects.Find(ScriptObjects::Kind::Node, id));
                node && node->GetDocument() == this)
            {
                node->RunGlobalScripts(*this, false, area.script, false, 0.0, 0.0, 0.0);
            }
        }
        // The trains as they are now, each passed only while it still
        // exists: a script may add to the list or remove trains from it.
        std::vector<std::uint64_t> trains;
        trains.reserve(trains_.size());
        for (const std::unique_ptr<CTrain>& train : trains_)
            trains.push_back(objects.IdOf(ScriptObjects::Kind::Train, train.get()));
        for (const std::uint64_t id : trains)
        {
            if (auto* train = static_cast<CTrain*>(objects.Find(ScriptObjects::Kind::Train, id)))
                area.script->OnGlobalTrain(train);
        }
    }
    if (terrain_)
        terrain_->RunScriptOnUserPoints(area.script);
}

void cTrackDoc::EraseTerrainArea(const AreaOperation& area)
{
    if (terrain_)
        terrain_->ErasePointsInArea(area.minX, area.maxX, area.minY, area.maxY);
    SetModifiedFlag();
}

AreaOperation MakeAreaDescriptor(std::array<float, 4>& corners)
{
    auto& [x1, x2, y1, y2] = corners;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    AreaOperation area;
    area.minX = x1;
    area.maxX = x2;
    area.minY = y1;
    area.maxY = y2;
    return area;
}
