#include "app/AreaOperation.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "script/LayoutScript.h"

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
        // By index: a script may change the train list.
        for (std::size_t index = 0; index < trains_.size(); ++index)
            area.script->OnGlobalTrain(trains_[index].get());
    }
}
