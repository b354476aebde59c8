#include "app/AreaOperation.h"
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"

void cCell::ApplyArea(cTrackDoc& document, const AreaOperation& area, float centreX, float centreY)
{
    if (area.findCrossingLinks)
    {
        for (cNode* node = firstNode_; node; node = node->GetNextInCell())
        {
            for (int end = 0; end < cNode::EndCount; ++end)
            {
                for (int slot = 0; slot < cNode::SlotCount; ++slot)
                {
                    if (cLink* link = node->GetLink(end, slot))
                        link->FindCrossingLinks(&document);
                }
            }
        }
    }

    if (area.deleteNodes)
    {
        cNode* node = firstNode_;
        while (node)
        {
            cNode* next = node->GetNextInCell();
            if (area.Contains(node->GetX(), node->GetY()) && !node->HasTrainOnItsLinks())
                DeleteNode(document, node);
            node = next;
        }
    }

    if (area.deleteScenery)
    {
        // Deleting a fence deletes its other end, which may be the item the
        // scan would go on to: the scan starts again after each deletion.
        for (bool deleted = true; deleted;)
        {
            deleted = false;
            for (cSceneryItem* item = scenery_.get(); item; item = item->GetNext())
            {
                if (area.Contains(item->GetX(), item->GetY()))
                {
                    // Also an item that was made without a document.
                    document.RemoveSceneryFromRenderList(item);
                    RemoveScenery(item);
                    deleted = true;
                    break;
                }
            }
        }
    }

    if (area.deleteLabels && area.Contains(centreX, centreY))
        RemoveLabel();

    // The script's events run once the walk is over (cTrackDoc::ApplyAreaOperation):
    // a handler may add or delete nodes and cells under it.
    for (cNode* node = firstNode_; node; node = node->GetNextInCell())
    {
        node->RunGlobalScripts(document, area.remapSceneryTypes != 0, nullptr, area.setHeight != 0,
                               area.heightU, area.heightV, area.heightW);
    }

    if (area.remapSceneryTypes && scenery_)
        scenery_->RemapTypes(document);
}
