#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "app/LayoutView.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Host.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace
{

// Far enough for any two points of the map.
constexpr float AnyDistance = 9999999.0f;

// Farther than any two points of one map block.
constexpr float BlockSearchDistance = 99999.0f;

// A node this close to a point stands at that point.
constexpr float NodeSnapDistance = 2.0f;
constexpr float ForcedNodeDistance = 0.05f;

// The offsets of the eight cells around a point, in the order scenery is
// looked for there.
constexpr float NeighbourOffsets[8][2] = {{-10.0f, 10.0f}, {-10.0f, 0.0f}, {-10.0f, -10.0f}, {0.0f, -10.0f},
                                          {10.0f, -10.0f}, {10.0f, 0.0f},  {10.0f, 10.0f},   {0.0f, 10.0f}};

} // namespace

void cTrackDoc::GetCellExtent(std::uint16_t& minX, std::uint16_t& minY, std::uint16_t& maxX,
                              std::uint16_t& maxY)
{
    CellExtent extent{65535, 0, 65535, 0};
    map_.GetCellExtent(extent.minX, extent.maxX, extent.minY, extent.maxY);
    usedExtent_ = extent;
    minX = extent.minX;
    minY = extent.minY;
    maxX = extent.maxX;
    maxY = extent.maxY;
}

cNode* cTrackDoc::FindNearestNode(float x, float y, float distance)
{
    // Written so that NaN finds nothing too. A node on the map's edge, at x
    // or y 0, is found like any other: a link loaded or pasted there finds
    // its end node and makes no second one.
    if (!(x >= 0.0f && y >= 0.0f))
        return nullptr;
    const double cellX = std::floor(static_cast<double>(x) / CVRNMap::CellSize);
    const double cellY = std::floor(static_cast<double>(y) / CVRNMap::CellSize);
    if (cellX - 1.0 > HighestSearchedIndex || cellY - 1.0 > HighestSearchedIndex)
        return nullptr;

    MapCellReader cells(map_);
    // A node standing exactly at the point is the nearest, and the first one
    // in its cell is the one the whole search would settle on: looked for
    // first, it spares the cells around, as when a loading link finds its
    // nodes.
    if (distance > 0.0f && cellX <= HighestSearchedIndex && cellY <= HighestSearchedIndex)
    {
        if (const cCell* cell =
                cells.Get(static_cast<std::uint16_t>(cellX), static_cast<std::uint16_t>(cellY)))
        {
            int examined = 0;
            for (cNode* node = cell->GetFirstNode(); node && examined < NodesExaminedPerCell;
                 node = node->GetNextInCell(), ++examined)
            {
                if (node->GetX() == x && node->GetY() == y)
                    return node;
            }
        }
    }

    cNode* nearest = nullptr;
    float best = distance;
    for (double i = cellX - 1.0; i <= cellX + 1.0; i += 1.0)
    {
        if (i < 0.0 || i > HighestSearchedIndex)
            continue;
        for (double j = cellY - 1.0; j <= cellY + 1.0; j += 1.0)
        {
            if (j < 0.0 || j > HighestSearchedIndex)
                continue;
            const cCell* cell = cells.Get(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j));
            if (!cell)
                continue;
            int examined = 0;
            for (cNode* node = cell->GetFirstNode(); node && examined < NodesExaminedPerCell;
                 node = node->GetNextInCell(), ++examined)
            {
                const float nodeDistance = PlanDistance(node->GetX(), node->GetY(), x, y);
                if (nodeDistance < best)
                {
                    best = nodeDistance;
                    nearest = node;
                }
            }
        }
    }
    return nearest;
}

cNode* cTrackDoc::FindNearestNodeAnywhere(float x, float y)
{
    float best = AnyDistance;
    cNode* nearest = nullptr;
    map_.FindNearestNodeInTree(x, y, best, nearest);
    return nearest;
}

float cTrackDoc::GetBlockNodeHeight(float x, float y)
{
    if (!(x >= 0.0f && y >= 0.0f) || x / CVRNMap::CellSize > HighestSearchedIndex ||
        y / CVRNMap::CellSize > HighestSearchedIndex)
        return 0.0f;
    const int blockX = static_cast<int>(x / CVRNMap::CellSize) / CVRNMap::Fanout * CVRNMap::Fanout;
    const int blockY = static_cast<int>(y / CVRNMap::CellSize) / CVRNMap::Fanout * CVRNMap::Fanout;
    MapCellReader cells(map_);
    float best = BlockSearchDistance;
    float height = 0.0f;
    for (int i = blockX; i < blockX + CVRNMap::Fanout; ++i)
    {
        for (int j = blockY; j < blockY + CVRNMap::Fanout; ++j)
        {
            const cCell* cell = cells.Get(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j));
            for (const cNode* node = cell ? cell->GetFirstNode() : nullptr; node; node = node->GetNextInCell())
            {
                const float distance = PlanDistance(node->GetX(), node->GetY(), x, y);
                if (distance < best)
                {
                    best = distance;
                    height = node->GetHeight();
                }
            }
        }
    }
    return height;
}

void cTrackDoc::ComputeDistanceFromZero()
{
    map_.ResetNodeDistances();
    cNode* zero = FindNearestNode(zeroX_, zeroY_, NodeSnapDistance);
    if (!zero)
        return;
    zero->SetDistanceFromZero(0.0f);
    // A node goes back into the list whenever a shorter way to it turns up,
    // so that the distances come out shortest whatever order links are met.
    std::deque<cNode*> pending{zero};
    while (!pending.empty())
    {
        const cNode* node = pending.front();
        pending.pop_front();
        for (int end = 0; end < cNode::EndCount; ++end)
        {
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                const cLink* link = node->GetLink(end, slot);
                cNode* far = link ? link->OtherNode(node) : nullptr;
                if (!far)
                    continue;
                const float distance = node->GetDistanceFromZero() + link->GetLength();
                if (far->GetDistanceFromZero() < 0.0f || far->GetDistanceFromZero() > distance)
                {
                    far->SetDistanceFromZero(distance);
                    pending.push_back(far);
                }
            }
        }
    }
}

std::string cTrackDoc::GetLabelNear(float x, float y)
{
    float best = AnyDistance;
    std::string label;
    map_.FindLabelNear(x, y, best, label);
    return label;
}

cSceneryItem* cTrackDoc::FindSceneryNear(float x, float y, bool fromFront, float distance)
{
    if (const cCell* cell = GetCell(x, y, false))
    {
        if (cSceneryItem* item = cell->FindSceneryNear(x, y, fromFront, distance))
            return item;
    }
    for (const auto& offset : NeighbourOffsets)
    {
        const cCell* cell = GetCell(x + offset[0], y + offset[1], false);
        if (!cell)
            continue;
        if (cSceneryItem* item = cell->FindSceneryNear(x, y, fromFront, distance))
            return item;
    }
    return nullptr;
}

cSceneryItem* cTrackDoc::FindMatchingScenery(float x, float y, float angle, const std::string& typeName)
{
    if (const cCell* cell = GetCell(x, y, false))
    {
        if (cSceneryItem* item = cell->FindSceneryAt(x, y, angle, typeName, *this))
            return item;
    }
    for (const auto& offset : NeighbourOffsets)
    {
        const cCell* cell = GetCell(x + offset[0], y + offset[1], false);
        if (!cell)
            continue;
        if (cSceneryItem* item = cell->FindSceneryAt(x, y, angle, typeName, *this))
            return item;
    }
    return nullptr;
}

void cTrackDoc::ClearSceneryInCell(float x, float y)
{
    cCell* cell = GetCell(x, y, false);
    if (cell == nullptr || (cell->GetFirstScenery() == nullptr && cell->GetFirstTree() == nullptr))
        return;
    const bool hadTrees = cell->GetFirstTree() != nullptr;
    cell->ClearScenery();
    // The far trees are drawn from a copy the block took.
    if (hadTrees)
        InvalidateTreeBlock(x, y);
    SetModifiedFlag();
}

cLink* cTrackDoc::FindLinkNear(float x, float y, const cLink* excluded, bool cutLinksOnly,
                               LinkSearchResult* result)
{
    const MapLinkList* links = map_.GetListedLinks(x, y);
    if (!links)
        return nullptr;
    // No link answers a point farther than its cut width from the box of its
    // curve: the list's boxes, read together, spare reading those links.
    LinkSearchResult point;
    cLink* found = links->FindNear(x, y, cLink::WidestCutWidth(),
                                   [&](const cLink* link)
                                   {
                                       if (link == excluded)
                                           return false;
                                       point = LinkSearchResult{};
                                       const float distance = link->SearchDistance(x, y, &point, cutLinksOnly);
                                       return distance > -0.5f && distance <= link->GetCutWidth();
                                   });
    if (found && result)
        *result = point;
    return found;
}

cLink* cTrackDoc::FindLinkNearWithHeight(float x, float y, float height, bool cutLinksOnly)
{
    const CVRNMap::LinkList* links = map_.GetLinkList(x, y);
    if (!links)
        return nullptr;
    for (cLink* link : *links)
    {
        if (link->SearchDistance3D(*this, x, y, height, nullptr, cutLinksOnly) > -0.5f)
            return link;
    }
    return nullptr;
}

cLink* cTrackDoc::FindLinkAt(float x, float y)
{
    const CVRNMap::LinkList* links = map_.GetLinkList(x, y);
    if (!links)
        return nullptr;
    for (cLink* link : *links)
    {
        const float distance = link->DistanceToPoint(x, y);
        if (distance > -0.5f && distance < 1.0f)
            return link;
    }
    return nullptr;
}

cLink* cTrackDoc::FindLinkNearPoint(float x, float y, float& along, float& length)
{
    cLink* found = nullptr;
    map_.ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr && found == nullptr;
                 node = node->GetNextInCell())
                found = node->LinkNearPoint(x, y, along, length);
            return found == nullptr;
        });
    return found;
}

void cTrackDoc::AddSceneryItem(float x1, float y1, float x2, float y2, std::uint16_t kind)
{
    float z = 0.0f;
    GetTerrainHeight(x1, y1, z);
    if (cCell* cell = GetCell(x1, y1, true))
    {
        auto item = std::make_unique<cSceneryItem>();
        item->SetDocument(this);
        item->SetPosition(x1, y1, z);
        item->MakeTwoPoint(kind, x2, y2);
        cell->AddScenery(std::move(item));
    }
    SetModifiedFlag();
}

bool cTrackDoc::GetTerrainHeight(float x, float y, float& z) const
{
    float height = 0.0f;
    if (!terrain_ || !terrain_->GetHeight(x, y, height))
        return false;
    z = height;
    return true;
}

float cTrackDoc::LayLink(float startX, float startY, float startZ, float endX, float endY, float endZ,
                         TrackLayingSettings settings, bool forced)
{
    const double heading = Bearing(startX, startY, endX, endY);
    if (PlanDistance(startX, startY, endX, endY) < ShortestLink && !forced)
        return 0.0f;

    // The node for one end of the link: an existing node near the point, to
    // which the point then moves, or a new node at the point.
    std::vector<cNode*> made;
    const auto nodeAt = [&](float& x, float& y, float z) -> cNode*
    {
        cCell* cell = GetCell(x, y, true);
        if (!cell)
            return nullptr;
        if (forced)
        {
            if (cNode* node = FindNearestNode(x, y, ForcedNodeDistance))
                return node;
            auto* node = new cNode(this, x, y);
            node->SetZ(z);
            cell->AddNode(node);
            made.push_back(node);
            node->SetWireHeight(settings.ohleHeight);
            node->SetHeading(heading);
            return node;
        }
        if (cNode* node = FindNearestNode(x, y, NodeSnapDistance))
        {
            node->GetPositionXY(x, y);
            return node;
        }
        const LayoutView* view = GetTrackView();
        const float snapRadius = view ? view->GetSnapRadius() : 0.0f;
        const cNode* nearby = FindNearestNode(x, y, snapRadius + NodeSnapDistance);
        auto* node = new cNode(this, x, y);
        if (settings.layAtTerrainLevel && !nearby)
        {
            float ground = 0.0f;
            if (GetTerrainHeight(x, y, ground))
                z = ground;
        }
        node->SetZ(z);
        cell->AddNode(node);
        made.push_back(node);
        node->SetWireHeight(settings.ohleHeight);
        node->SetHeading(settings.layParallel && nearby ? nearby->GetHeading() : heading);
        return node;
    };

    // A link that is not laid leaves no node behind.
    const auto notLaid = [&]
    {
        for (cNode* node : made)
        {
            if (cCell* cell = GetCell(node->GetX(), node->GetY(), false))
                cell->DeleteNode(*this, node);
        }
        return 0.0f;
    };

    cNode* start = nodeAt(startX, startY, startZ);
    if (!start)
        return 0.0f;
    cNode* end = nodeAt(endX, endY, endZ);
    if (!end)
        return notLaid();
    // Both points on one node would make a link that leaves and enters the
    // same node, which no walk along the track survives.
    if (start == end)
        return notLaid();

    // Laying a link again answers the one there.
    cLink* link = start->LinkToward(endX, endY);
    // A node takes four links at each end; a link joined at one end only
    // would be lost by the next save.
    if (!link && (!start->HasRoomToward(*end) || !end->HasRoomToward(*start)))
    {
        platform::ShowMessage("Error - too many links on node");
        return notLaid();
    }
    SetModifiedFlag();
    if (!link)
        link = new cLink(this, settings, start, end);
    if (settings.autoHand)
        link->CheckSideNeighbours(this, true);
    return link->GetLength();
}
