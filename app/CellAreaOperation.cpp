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
            if (area.Contains(node->GetX(), node->GetY()))
                DeleteNode(document, node);
            node = next;
        }
    }

    if (area.deleteScenery)
    {
        cSceneryItem* item = scenery_.get();
        while (item)
        {
            cSceneryItem* next = item->GetNext();
            if (area.Contains(item->GetX(), item->GetY()))
            {
                // The renderer's own pass must not draw it any more.
                document.RemoveSceneryFromRenderList(item);
                RemoveScenery(item);
            }
            item = next;
        }
    }

    if (area.deleteLabels && area.Contains(centreX, centreY))
        RemoveLabel();
}
