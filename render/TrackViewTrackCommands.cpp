/*
 * Edits the track layout, terrain, scenery and markers at the place last clicked or in the
 * selected area. SelectAt records the click and the node and link near it, and the other commands
 * work from that state. A command that alters track queues the surrounding links for rebuilding,
 * and one that deletes queues them first, while the node still leads to them. After a deletion the
 * view drops its own pointers to what is gone. With the area tool active, several commands fill in
 * an AreaOperation and leave the work to the document.
 */
#include "render/TrackView.h"

#include "app/AreaOperation.h"
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "network/Link.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// How near the click a node has to be.
constexpr float TrackNodeReach = 2.0f;
// How near the click a scenery item has to be.
constexpr float TrackSceneryReach = 1.0f;
// How near the selected link's curve the click has to be for stitching.
constexpr float StitchTolerance = 1.0f;

// Brought into -pi to pi.
double Wrapped(double angle)
{
    // The remainder is taken to the nearest multiple of a full turn, so three quarters of a turn,
    // 3pi/2, comes out as -pi/2.
    return std::remainder(angle, 2.0 * std::numbers::pi);
}

} // namespace

void CTrackView::SelectAt(float x, float y)
{
    // The old click has to be saved before lastClicked_ is overwritten. It is cut to whole
    // numbers: after clicks at 10.9 and then 20.5, the previous value is 10 and the last is 20.5.
    previousClicked_ = {static_cast<int>(lastClicked_[0]), static_cast<int>(lastClicked_[1])};
    lastClicked_ = {x, y};
    selectedNode_ = document_ != nullptr ? document_->FindNearestNode(x, y, TrackNodeReach) : nullptr;
    selectedLink_ = document_ != nullptr ? document_->FindLinkNear(x, y, nullptr) : nullptr;
}

// Queues the links at the node and also those at the far end of each, two steps out in all. The
// same link can be queued more than once, and empty slots of the far node are handed on as null,
// so QueueLinkRebuild has to accept both.
void CTrackView::QueueLinksAround(cNode* node)
{
    if (node == nullptr || document_ == nullptr)
        return;
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            cLink* link = node->GetLink(end, slot);
            if (link == nullptr)
                continue;
            document_->QueueLinkRebuild(link);
            // The far node's points and curves may change with this one.
            if (cNode* far = link->OtherNode(node))
            {
                for (int farEnd = 0; farEnd < cNode::EndCount; ++farEnd)
                {
                    for (int farSlot = 0; farSlot < cNode::SlotCount; ++farSlot)
                        document_->QueueLinkRebuild(far->GetLink(farEnd, farSlot));
                }
            }
        }
    }
}

// Deletes the single node held in hoverNode_, not everything in its cell. It does nothing while a
// train stands on the node's links.
void CTrackView::ClearCell()
{
    if (hoverNode_ == nullptr || document_ == nullptr)
        return;
    cNode* node = hoverNode_;
    if (node->HasTrainOnItsLinks())
        return;
    hoverNode_ = nullptr;
    // The node's links can be reached only while it is still in place, so this comes before
    // DeleteNode. Afterwards the pointer is compared but no longer followed.
    QueueLinksAround(node);
    if (cCell* cell = document_->GetCell(node->GetX(), node->GetY(), false))
        cell->DeleteNode(*document_, node);
    document_->SetModifiedFlag();
    if (selectedNode_ == node)
        selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    Redraw();
}

// A selected node takes precedence over the area: with both a selection and the area tool, just
// the one node is deleted.
void CTrackView::DeleteNode()
{
    if (document_ == nullptr)
        return;
    if (selectedNode_ != nullptr)
    {
        cNode* node = selectedNode_;
        // As a link is not deleted from under a train, nor is a node: the
        // train would run on over track that is gone.
        if (node->HasTrainOnItsLinks())
        {
            selectedNode_ = nullptr;
            selectedLink_ = nullptr;
            Redraw();
            return;
        }
        QueueLinksAround(node);
        if (cCell* cell = document_->GetCell(node->GetX(), node->GetY(), false))
            cell->DeleteNode(*document_, node);
        document_->SetModifiedFlag();
    }
    else if (toolMode_ == SelectAreaTool)
    {
        AreaOperation area = MakeAreaDescriptor();
        area.deleteNodes = 1;
        document_->ApplyAreaOperation(area);
        hoverNode_ = nullptr;
    }
    // This comparison has to come before selectedNode_ is cleared, or a hover pointer to the
    // deleted node would be missed.
    if (hoverNode_ == selectedNode_)
        hoverNode_ = nullptr;
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    Redraw();
}

void CTrackView::OnUpdateDeleteNode(CommandState& state) const
{
    state.enabled = selectedNode_ != nullptr || toolMode_ == SelectAreaTool;
    state.text = selectedNode_ == nullptr && toolMode_ == SelectAreaTool ? "Delete Nodes" : "Delete Node";
}

bool CTrackView::CanDeleteLink() const
{
    return selectedLink_ != nullptr && selectedLink_->FirstOccupant(false) == nullptr;
}

void CTrackView::DeleteLink()
{
    if (document_ != nullptr && CanDeleteLink())
    {
        cLink* link = selectedLink_;
        // Both end nodes are asked for while the link is still hooked to them; Unhook comes last.
        QueueLinksAround(link->GetStartNode());
        QueueLinksAround(link->GetEndNode());
        // The document keeps the link until the layout is cleared, and its
        // panels let go of it.
        document_->KeepRemovedLink(link);
        link->Unhook();
        document_->SetModifiedFlag();
    }
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    Redraw();
}

bool CTrackView::CanBlendOutNode() const
{
    return selectedNode_ != nullptr && selectedNode_->CanBlendOut();
}

void CTrackView::BlendOutNode()
{
    if (document_ == nullptr || !CanBlendOutNode())
        return;
    cNode* node = selectedNode_;
    QueueLinksAround(node);
    // The node is taken out of its cell only when BlendOut reports a nonzero result; on zero it
    // stays, and so does a hover pointer to it.
    if (node->BlendOut() != 0)
    {
        if (cCell* cell = document_->GetCell(node->GetX(), node->GetY(), false))
            cell->DeleteNode(*document_, node);
        if (hoverNode_ == node)
            hoverNode_ = nullptr;
    }
    document_->SetModifiedFlag();
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    Redraw();
}

void CTrackView::SwapTrackSide()
{
    if (document_ == nullptr)
        return;
    // The link is looked up again at the click, so the command does not depend on selectedLink_.
    if (cLink* link = document_->FindLinkNear(lastClicked_[0], lastClicked_[1], nullptr))
    {
        link->SwapEnds();
        document_->QueueLinkRebuild(link);
        document_->SetModifiedFlag();
    }
    Invalidate();
}

bool CTrackView::CanClearSection() const
{
    return selectedLink_ != nullptr && (selectedLink_->FirstOccupant(false) != nullptr || selectedLink_->IsReserved(false));
}

void CTrackView::ClearSection()
{
    if (selectedLink_ != nullptr)
        selectedLink_->ClearOccupancy();
    Redraw();
}

void CTrackView::InsertNode()
{
    if (document_ == nullptr || selectedLink_ == nullptr)
        return;
    float x = lastClicked_[0];
    float y = lastClicked_[1];
    const bool snapped = SnapLinkEndXY(lastClicked_[0], lastClicked_[1], x, y) != nullptr;
    // A snapped click is written back, so that the node goes in at the snapped position and later
    // commands start from there too.
    if (snapped)
        lastClicked_ = {x, y};
    cLink* link = selectedLink_;
    if (cNode* node = link->InsertNode(document_, lastClicked_[0], lastClicked_[1], snapped))
    {
        // The divided link is queued by itself, and the links around the new node follow through
        // QueueLinksAround.
        document_->QueueLinkRebuild(link);
        QueueLinksAround(node);
        document_->SetModifiedFlag();
    }
    Redraw();
}

void CTrackView::SmoothNode()
{
    if (selectedNode_ == nullptr)
        return;
    selectedNode_->AlignHeadingToNeighbours();
    // No document test is needed in this method, because QueueLinksAround returns at once without
    // one.
    QueueLinksAround(selectedNode_);
    Redraw();
}

void CTrackView::ClearTerrain()
{
    if (document_ == nullptr)
        return;
    // The tool decides the extent: the selected area with the area tool, otherwise the terrain of
    // the whole document. OnUpdateClearTerrain words the command by the same test.
    if (toolMode_ == SelectAreaTool)
    {
        AreaOperation area = MakeAreaDescriptor();
        area.terrain = 1;
        document_->ApplyAreaOperation(area);
    }
    else
    {
        document_->ResetTerrain();
    }
    Redraw();
}

void CTrackView::OnUpdateClearTerrain(CommandState& state) const
{
    state.text = toolMode_ == SelectAreaTool ? "Clear terrain in area" : "Clear ALL terrain";
}

void CTrackView::DeleteSceneryItem()
{
    if (document_ == nullptr)
        return;
    if (toolMode_ == SelectAreaTool)
    {
        AreaOperation area = MakeAreaDescriptor();
        area.deleteScenery = 1;
        document_->ApplyAreaOperation(area);
    }
    else if (cCell* cell = document_->GetCell(lastClicked_[0], lastClicked_[1], false))
    {
        if (cSceneryItem* item =
                cell->FindSceneryNear(lastClicked_[0], lastClicked_[1], false, TrackSceneryReach))
        {
            // The drag pointer has to go before the cell removes the item, or the view would keep
            // pointing to it.
            if (draggedScenery_ == item)
                draggedScenery_ = nullptr;
            // The renderer's own pass must not draw it any more.
            document_->RemoveSceneryFromRenderList(item);
            cell->RemoveScenery(item);
            document_->SetModifiedFlag();
        }
    }
    Invalidate();
}

void CTrackView::OnUpdateDeleteSceneryItem(CommandState& state) const
{
    state.text = "Delete Scenery Item";
    const cCell* cell =
        document_ != nullptr ? document_->GetCell(lastClicked_[0], lastClicked_[1], false) : nullptr;
    // With an item near the click, the method leaves state.enabled as the caller set it.
    if (cell != nullptr &&
        cell->FindSceneryNear(lastClicked_[0], lastClicked_[1], false, TrackSceneryReach) != nullptr)
        return;
    state.enabled = toolMode_ == SelectAreaTool;
    if (state.enabled)
        state.text = "Delete Scenery";
}

void CTrackView::DeleteText()
{
    if (document_ == nullptr || toolMode_ != SelectAreaTool)
        return;
    AreaOperation area = MakeAreaDescriptor();
    area.deleteLabels = 1;
    document_->ApplyAreaOperation(area);
    Redraw();
}

void CTrackView::ClearArea()
{
    if (document_ == nullptr || toolMode_ != SelectAreaTool)
        return;
    AreaOperation area = MakeAreaDescriptor();
    area.deleteScenery = 1;
    area.deleteNodes = 1;
    area.terrain = 1;
    area.deleteLabels = 1;
    document_->ApplyAreaOperation(area);
    // Nodes and links in the area may be gone now, so the view's pointers are dropped without
    // asking whether they lay inside it.
    selectedNode_ = nullptr;
    selectedLink_ = nullptr;
    hoverNode_ = nullptr;
    Redraw();
}

void CTrackView::VerifyIntersections()
{
    if (document_ == nullptr)
        return;
    // A fresh descriptor is used instead of MakeAreaDescriptor, so the search covers every cell
    // and does not depend on the tool or the selected area.
    AreaOperation area;
    area.everyCell = 1;
    area.findCrossingLinks = 1;
    document_->ApplyAreaOperation(area);
}

// Gives the ground at the click the height of the track beside it. A click 0.6 from the curve,
// where the track lies at 12.5, adds a terrain point at the click itself with height 12.5.
void CTrackView::StitchTerrainToTrack()
{
    if (document_ == nullptr || selectedLink_ == nullptr)
        return;
    float along = 0.0f;
    float length = 0.0f;
    float height = 0.0f;
    // A click off the curve has no track height to give the ground.
    if (selectedLink_->NearestPoint(lastClicked_[0], lastClicked_[1], along, length, &height, StitchTolerance))
        document_->AddTerrainPoint(lastClicked_[0], lastClicked_[1], height);
    Redraw();
}

void CTrackView::SetMarkerAtNode(int which)
{
    const cNode* node = document_ != nullptr
                            ? document_->FindNearestNode(lastClicked_[0], lastClicked_[1], TrackNodeReach)
                            : nullptr;
    // The marker takes the node's exact position, not the click's. Without a node in reach it
    // keeps its old place.
    if (node != nullptr)
        SetMarker(which, node->GetX(), node->GetY());
    Redraw();
}

void CTrackView::OnUpdateSetMarker(int which, CommandState& state) const
{
    if (selectedNode_ != nullptr)
        state.checked = GetMarker(which) == lastClicked_;
}

void CTrackView::GotoMarker(int which)
{
    const std::array<float, 2> marker = GetMarker(which);
    SetViewCentre(marker[0], marker[1], 0.0f);
    Redraw();
}

// Moves the nodes on the track path between the first two markers onto the straight line joining
// them. Nothing is moved unless both markers have a node in reach and the path found has a length
// above zero.
void CTrackView::StraightenBetweenMarkers()
{
    if (document_ == nullptr)
        return;
    const auto [x1, y1] = markers_[0];
    const auto [x2, y2] = markers_[1];
    cNode* first = document_->FindNearestNode(x1, y1, TrackNodeReach);
    cNode* last = document_->FindNearestNode(x2, y2, TrackNodeReach);
    if (first == nullptr || last == nullptr)
        return;
    // Both end heights are read before any node moves, so the whole path is graded between the
    // original values.
    const float h1 = first->GetHeight();
    const float h2 = last->GetHeight();
    cTrackPathStep* reached = nullptr;
    // The path is not read again by name, but it owns the search result and has to stay alive
    // while the steps are followed from reached.
    const std::unique_ptr<cTrackPathStep> path = FindTrackPath(*document_, x1, y1, x2, y2, reached, false, false);
    if (reached != nullptr && reached->GetLength() > 0.0f)
    {
        first->AlignHeadingToNeighbours();
        last->AlignHeadingToNeighbours();
        const float total = reached->GetLength();
        // With x as the first argument, heading 0 points along positive y and grows towards
        // positive x: a line running 10 in x and 0 in y gives pi/2.
        const double direction = std::atan2(x2 - x1, y2 - y1);
        // The walk runs backwards, from the second marker to the first through the parents.
        for (const cTrackPathStep* step = reached; step != nullptr; step = step->GetParent())
        {
            cNode* node = step->FindNode(*document_);
            if (node == nullptr)
                continue;
            // The share comes from length along the track, not straight distance. With a total of
            // 200, a step at 50 has share 0.25; for ends at x 0 and 100 and heights 10 and 14, its
            // node goes to x 25 and height 11, unless its height is locked.
            const float share = step->GetLength() / total;
            const float z = node->IsHeightLocked() != 0 ? node->GetHeight() : h1 + (h2 - h1) * share;
            // The node keeps the sense it runs in along the track.
            const bool alongPath = std::abs(Wrapped(node->GetHeading() - direction)) <= std::numbers::pi / 2.0;
            // With direction 0, a node heading 3.0 lies more than pi/2 away and is set to pi,
            // while one heading 0.4 is set to 0.
            const double heading = alongPath ? direction : direction + std::numbers::pi;
            QueueLinksAround(node);
            node->MoveTo(x1 + (x2 - x1) * share, y1 + (y2 - y1) * share, z, heading, 0.0, false);
        }
        document_->SetModifiedFlag();
    }
    Redraw();
}

void CTrackView::MarkZeroPoint()
{
    if (document_ == nullptr)
        return;
    float x = lastClicked_[0];
    float y = lastClicked_[1];
    // A node in reach lends its exact position; otherwise the raw click becomes the zero point.
    if (const cNode* node = document_->FindNearestNode(x, y, TrackNodeReach))
    {
        x = node->GetX();
        y = node->GetY();
    }
    document_->SetZeroPoint(x, y);
}

void CTrackView::GotoZeroPoint()
{
    if (document_ == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    document_->GetZeroPoint(x, y);
    SetViewCentre(x, y, 0.0f);
    Redraw();
}

void CTrackView::SetHomePosition()
{
    if (document_ != nullptr)
        document_->SetHomePosition(lastClicked_[0], lastClicked_[1]);
}
