/*
 * Decides whether a tree may stand at a point and, if so, plants it on the terrain there. Track
 * links near the point are tested first, and only then is the tree built, handed to its map cell
 * and the block there invalidated for the change.
 */
#include "app/TreePlacement.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "terrain/TreeItem.h"

#include <algorithm>

namespace
{

// Trees keep this far from the track...
constexpr float SmallestClearance = 4.0f;
// ...unless the ground there lies this much above it.
constexpr float CuttingDepth = 10.0f;

} // namespace

float TreeWidth(int kind, float height)
{
    // Width follows from height by kind: at height 12, kind 13 is 4 wide, kind 16 is 24 and kind 0
    // is 12.
    switch (kind)
    {
    case 4:
    case 12:
        return height / 2.0f;
    case 13:
        return height / 3.0f;
    case 14:
        return height / 4.0f;
    case 16:
    case 17:
    case 18:
    case 19:
        return height * 2.0f;
    default:
        return height;
    }
}

bool PlantTreeClearOfTrack(cTrackDoc& document, float x, float y, int kind, float width, float height)
{
    float ground = 0.0f;
    document.GetTerrainHeight(x, y, ground);
    const float clearance = std::max(width, SmallestClearance);
    if (const CVRNMap::LinkList* links = document.GetMap().GetLinkList(x, y))
    {
        for (const cLink* link : *links)
        {
            // Measured on the curve itself: the link's distance query answers
            // only within a metre of it.
            float trackHeight = 0.0f;
            if (!link->HeightNear(x, y, clearance, trackHeight))
                continue;
            const cNode* start = link->GetStartNode();
            const cNode* end = link->GetEndNode();
            // With a node at 50, ground at 59 refuses the tree (49 < 50) and ground at 60 allows
            // it. One end too high is enough to refuse.
            if ((start && ground - CuttingDepth < start->GetZ()) || (end && ground - CuttingDepth < end->GetZ()))
                return false;
            break;
        }
    }

    cCell* cell = document.GetCell(x, y, true);
    if (!cell)
        return false;
    auto tree = std::make_unique<cTreeItem>(static_cast<std::uint8_t>(kind));
    tree->SetPosition(x, y, ground);
    tree->SetSize(width, height);
    cell->AddTree(std::move(tree));
    document.InvalidateTreeBlock(x, y);
    return true;
}
