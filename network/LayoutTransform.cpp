#include "network/LayoutTransform.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "features/Feature.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Host.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The mirrored heading of a node, kept as the layouts have always stored it.
constexpr double MirrorTurn = 6.282;
constexpr double TransformCellsPerAxis = 65536.0;
constexpr double TransformMapSize = TransformCellsPerAxis * CVRNMap::CellSize;

struct CellAt
{
    cCell* cell;
    std::uint16_t x;
    std::uint16_t y;
};

struct MovedLabel
{
    std::string text;
    float x;
    float y;
};

bool WithinCells(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && std::min(a, b) >= 0.0 &&
           std::max(a, b) <= TransformCellsPerAxis - 1.0;
}

// A shift is checked on the used cells, a rotation on the corners of what it
// turns; either would otherwise carry track off the map, where nothing can
// hold it.
bool StaysOnMap(cTrackDoc& document, const LayoutTransform& transform)
{
    std::uint16_t minX = 0;
    std::uint16_t minY = 0;
    std::uint16_t maxX = 0;
    std::uint16_t maxY = 0;
    document.GetCellExtent(minX, minY, maxX, maxY);
    if (minX > maxX || minY > maxY)
    {
        return true;
    }
    if (transform.rotate == 0)
    {
        // The scales multiply cell indices and the offsets count in cells;
        // with a negative scale the highest cell becomes the lowest.
        return WithinCells(minX * double(transform.sx) + transform.x0 / 10.0,
                           maxX * double(transform.sx) + transform.x0 / 10.0) &&
               WithinCells(minY * double(transform.sy) + transform.y0 / 10.0,
                           maxY * double(transform.sy) + transform.y0 / 10.0);
    }
    float left = minX * CVRNMap::CellSize;
    float right = (maxX + 1) * CVRNMap::CellSize;
    float bottom = minY * CVRNMap::CellSize;
    float top = (maxY + 1) * CVRNMap::CellSize;
    if (transform.areaOnly != 0)
    {
        left = std::max(left, transform.areaMinX);
        right = std::min(right, transform.areaMaxX);
        bottom = std::max(bottom, transform.areaMinY);
        top = std::min(top, transform.areaMaxY);
        if (left > right || bottom > top)
        {
            return true;
        }
    }
    const std::array<std::array<float, 2>, 4> corners{
        {{left, bottom}, {left, top}, {right, bottom}, {right, top}}};
    for (auto [x, y] : corners)
    {
        transform.ApplyXY(x, y);
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || y < 0.0f || x >= TransformMapSize ||
            y >= TransformMapSize)
        {
            return false;
        }
    }
    return true;
}

void TransformNode(cNode& node, LayoutTransform& transform, std::vector<cNode*>& movedNodes)
{
    if (!transform.InArea(node.GetX(), node.GetY()))
    {
        return;
    }
    if (transform.MarkMoved(&node))
    {
        movedNodes.push_back(&node);
        float x = node.GetX();
        float y = node.GetY();
        float z = node.GetZ();
        transform.Apply(x, y, z);
        double heading = node.GetHeading();
        const bool turns = transform.rotate != 0 || transform.sx * transform.sy < 0.0f;
        if (heading != cNode::UnsetHeading && turns)
        {
            heading = transform.rotate != 0 ? heading + transform.GetRotationAngle() : MirrorTurn - heading;
        }
        node.MoveTo(x, y, z, heading, node.GetGradientAngle(), true, &transform);
        // A move keeps the heading within a quarter turn of the old one, which
        // would turn the node round against its links after a larger turn or
        // a mirror.
        if (turns && heading != cNode::UnsetHeading && node.GetX() == x && node.GetY() == y)
        {
            node.SetHeading(heading);
        }
        if (cFeature* feature = node.GetFirstFeature())
        {
            feature->TransformChain(transform);
        }
    }
    node.Update();
}

// Moving a node or an item can take it out of the chain being walked, so
// each chain is read before anything of it moves.
void TransformNodeChain(cNode* first, LayoutTransform& transform, std::vector<cNode*>& movedNodes)
{
    std::vector<cNode*> chain;
    for (cNode* node = first; node != nullptr; node = node->GetNextInCell())
    {
        chain.push_back(node);
    }
    // From the end of the chain, as the layouts were always transformed.
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
    {
        TransformNode(**node, transform, movedNodes);
    }
}

void TransformSceneryChain(cTrackDoc& document, cSceneryItem* first, LayoutTransform& transform)
{
    std::vector<cSceneryItem*> chain;
    for (cSceneryItem* item = first; item != nullptr; item = item->GetNext())
    {
        chain.push_back(item);
    }
    for (cSceneryItem* item : chain)
    {
        if (transform.IsMoved(item) || !transform.InArea(item->GetX(), item->GetY()))
        {
            continue;
        }
        transform.MarkMoved(item);
        float x = item->GetX();
        float y = item->GetY();
        float z = item->GetZ();
        transform.Apply(x, y, z);
        item->SetPosition(item->GetX(), item->GetY(), z);
        item->MoveTo(document, x, y);
        if (transform.rotate != 0)
        {
            item->SetAngle(item->GetAngle() + transform.GetRotationAngle());
        }
    }
}

// Every tree is lifted out of its cell before any is set down, so that none
// is moved twice by landing in a cell the walk reaches later.
void TransformTrees(cTrackDoc& document, const std::vector<CellAt>& cells, const LayoutTransform& transform)
{
    std::vector<std::pair<cCell*, std::unique_ptr<cTreeItem>>> trees;
    for (const CellAt& at : cells)
    {
        std::unique_ptr<cTreeItem> tree = at.cell->TakeTrees();
        while (tree)
        {
            std::unique_ptr<cTreeItem> next(tree->GetNext());
            tree->SetNext(nullptr);
            trees.emplace_back(at.cell, std::move(tree));
            tree = std::move(next);
        }
    }
    for (auto& [cell, tree] : trees)
    {
        cCell* home = cell;
        if (transform.InArea(tree->GetX(), tree->GetY()))
        {
            float x = tree->GetX();
            float y = tree->GetY();
            float z = tree->GetZ();
            transform.Apply(x, y, z);
            tree->SetPosition(x, y, z);
            home = document.GetCell(x, y, true);
        }
        // A tree carried off the map is dropped.
        if (home != nullptr)
            home->AddTree(std::move(tree));
    }
}

void TransformTrain(CTrain& head, const LayoutTransform& transform)
{
    const auto applyXY = [&transform](float& x, float& y) { transform.ApplyXY(x, y); };
    const auto apply = [&transform](float& x, float& y, float& z) { transform.Apply(x, y, z); };
    for (CTrain* vehicle = &head; vehicle != nullptr; vehicle = vehicle->GetNextVehicle())
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle->GetCentre(x, y, z);
        if (transform.InArea(x, y))
        {
            vehicle->TransformPlanPositions(applyXY, apply);
        }
    }
}

} // namespace

bool TransformLayout(cTrackDoc& document, LayoutTransform& transform)
{
    if (!StaysOnMap(document, transform))
    {
        platform::ShowMessage(transform.rotate != 0 ? "Rotation would put layout out of limits"
                                                    : "Shift would put layout out of limits");
        return false;
    }

    // The cells are listed first: moving an element into a cell that does
    // not exist yet adds to the map being walked.
    std::vector<CellAt> cells;
    document.GetMap().ForEachCell(
        [&cells](cCell& cell, std::uint16_t x, std::uint16_t y)
        {
            cells.push_back({&cell, x, y});
            return true;
        });

    // Labels are all lifted before any is set down, so that one moved onto a
    // cell the walk has not reached yet does not replace that cell's own.
    std::vector<MovedLabel> labels;
    std::vector<cNode*> movedNodes;
    for (const CellAt& at : cells)
    {
        TransformNodeChain(at.cell->GetFirstNode(), transform, movedNodes);
        TransformSceneryChain(document, at.cell->GetFirstScenery(), transform);
        float x = (at.x + 0.5f) * CVRNMap::CellSize;
        float y = (at.y + 0.5f) * CVRNMap::CellSize;
        if (at.cell->HasLabel() && transform.InArea(x, y))
        {
            transform.ApplyXY(x, y);
            labels.push_back({at.cell->GetLabel(), x, y});
            at.cell->RemoveLabel();
        }
    }
    for (const MovedLabel& label : labels)
    {
        if (cCell* cell = document.GetCell(label.x, label.y, true))
        {
            cell->SetLabel(label.text);
        }
    }

    // A node moved before its neighbour measured its links to where the
    // neighbour stood then: once everything stands in place, each moved node
    // and each neighbour of one measure again.
    std::vector<cNode*> refresh;
    for (cNode* node : movedNodes)
    {
        refresh.push_back(node);
        for (int end = 0; end < cNode::EndCount; ++end)
        {
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                if (const cNodeConnection* connection = node->GetConnection(end, slot))
                {
                    if (cNode* far = connection->GetFarNode(node))
                    {
                        refresh.push_back(far);
                    }
                }
            }
        }
    }
    std::sort(refresh.begin(), refresh.end());
    refresh.erase(std::unique(refresh.begin(), refresh.end()), refresh.end());
    for (cNode* node : refresh)
    {
        node->Update();
    }

    TransformTrees(document, cells, transform);
    if (cTerrain* terrain = document.GetTerrain())
    {
        terrain->Transform(transform);
    }
    for (const auto& train : document.GetTrainList())
    {
        TransformTrain(*train, transform);
    }
    document.SetModifiedFlag();
    return true;
}

bool TransformLayoutOntoGround(cTrackDoc& document, LayoutTransform& transform)
{
    if (!TransformLayout(document, transform))
        return false;
    document.RecalculateSceneryElevations();
    return true;
}
