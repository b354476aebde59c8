#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"

#include <memory>

namespace
{

// A node this close stands under the item.
constexpr float NodeUnderItemRadius = 0.2f;

} // namespace

void cSceneryItem::MoveTo(cTrackDoc& document, float x, float y)
{
    cCell* oldCell = document.GetCell(position_[0], position_[1], false);
    cCell* newCell = document.GetCell(x, y, true);
    if (newCell == nullptr)
    {
        // Off the map: the item stays where it can still be found.
        return;
    }
    position_[0] = x;
    position_[1] = y;
    // A tree-type item would become a tree record in its new cell and be
    // freed under its caller; it keeps its chain.
    if (oldCell == newCell || oldCell == nullptr || IsTree())
    {
        return;
    }
    if (std::unique_ptr<cSceneryItem> item = oldCell->RemoveScenery(this))
    {
        newCell->AddScenery(std::move(item));
    }
}

void cSceneryItem::UpdateChainHeights(cTrackDoc& document, LayoutView*)
{
    for (cSceneryItem* item = this; item != nullptr; item = item->next_)
    {
        float z = item->position_[2];
        if (const cNode* node =
                document.FindNearestNode(item->position_[0], item->position_[1], NodeUnderItemRadius))
        {
            z = node->GetZ();
        }
        else
        {
            document.GetTerrainHeight(item->position_[0], item->position_[1], z);
        }
        item->position_[2] = z;
    }
}
