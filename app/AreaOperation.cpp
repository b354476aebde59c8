#include "app/AreaOperation.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "trains/Train.h"

#include <vector>

void cTrackDoc::ApplyAreaOperation(const AreaOperation& area)
{
    const CVRNMap::CellVisitor applyArea = [&](cCell& cell, std::uint16_t x, std::uint16_t y)
    {
        cell.ApplyArea(*this, area, (x + 0.5f) * CVRNMap::CellSize, (y + 0.5f) * CVRNMap::CellSize);
        return true;
    };
    if (area.everyCell)
        map_.ForEachCell(applyArea);
    else
        map_.ForEachCellNear(area.Area(), applyArea);

    if (area.script)
    {
        // The trains as they are now, each passed only while it still
        // exists: a script may add to the list or remove trains from it.
        ScriptObjects& objects = TheScriptObjects();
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
}
