// What the view's editing commands ask of the document beside the network's
// own operations: the layout's reference points, the ground, the heights of
// the scenery, and the links whose drawing has to be made again.

#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "app/LayoutView.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/Panel.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"

#include <algorithm>
#include <utility>

void cTrackDoc::SetZeroPoint(float x, float y)
{
    zeroX_ = x;
    zeroY_ = y;
    ComputeDistanceFromZero();
    SetModifiedFlag();
}

void cTrackDoc::SetHomePosition(float x, float y)
{
    referenceX_ = x;
    referenceY_ = y;
    SetModifiedFlag();
}

void cTrackDoc::ResetTerrain()
{
    // The worker builds blocks from the live terrain's points and triangles.
    for (LayoutView* view : views_)
        view->StopWorker();
    NewTerrain();
    SetModifiedFlag();
}

void cTrackDoc::RecalculateSceneryElevations()
{
    LayoutView* view = GetTrackView();
    map_.ForEachCell(
        [this, view](cCell& cell, std::uint16_t, std::uint16_t)
        {
            if (cSceneryItem* first = cell.GetFirstScenery())
                first->UpdateChainHeights(*this, view);
            if (cTreeItem* first = cell.GetFirstTree())
                first->UpdateChainHeights(*this);
            return true;
        });
    // Every tree may stand at a new height.
    ClearTreeBlocks();
    SetModifiedFlag();
}

void cTrackDoc::DropSceneryModels()
{
    map_.ForEachCell(
        [](cCell& cell, std::uint16_t, std::uint16_t)
        {
            if (cSceneryItem* first = cell.GetFirstScenery())
                first->DropModels();
            return true;
        });
}

void cTrackDoc::RebuildOHLELinks()
{
    LayoutView* view = GetTrackView();
    if (view == nullptr)
        return;
    map_.ForEachCell(
        [view](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                for (int end = 0; end < 2; ++end)
                {
                    for (int slot = 0; slot < 4; ++slot)
                    {
                        cLink* link = node->GetLink(end, slot);
                        if (link != nullptr && link->HasOhle())
                            view->RebuildLink(link);
                    }
                }
            }
            return true;
        });
}

void cTrackDoc::RemoveLinkFromPanels(const cLink* link)
{
    for (cPanel* panel = firstPanel_.get(); panel; panel = panel->GetNext())
        panel->RemoveLinkElement(link);
}

void cTrackDoc::QueueLinkRebuild(cLink* link)
{
    if (link != nullptr && std::find(linkRebuilds_.begin(), linkRebuilds_.end(), link) == linkRebuilds_.end())
        linkRebuilds_.push_back(link);
}

std::vector<cLink*> cTrackDoc::TakeLinkRebuilds()
{
    return std::exchange(linkRebuilds_, {});
}
