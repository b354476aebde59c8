#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"

#include <cmath>
#include <numbers>

// The tracks running beside a link, found through the nodes and the map.

namespace
{

constexpr double Pi = std::numbers::pi;

// The compass bearing in which `link` leaves `node`: along the node's heading
// at end 0, against it at end 1.
double LeavingBearing(const cNode& node, const cLink* link)
{
    return node.GetHeading() + (node.EndOfLink(link) == 1 ? Pi : 0.0);
}

void Offset(float& x, float& y, double bearing, float distance)
{
    x += distance * static_cast<float>(std::sin(bearing));
    y += distance * static_cast<float>(std::cos(bearing));
}

} // namespace

cLink* cLink::FindParallelLink(cTrackDoc* document, bool side) const
{
    if (document == nullptr || startNode_ == nullptr || endNode_ == nullptr)
    {
        return nullptr;
    }
    // Both offsets land on the same side of the direction of travel: the
    // link leaves its start node and leaves its end node the opposite way.
    const float distance = 2.0f * cutWidth_ * (side ? 1.0f : -1.0f);
    float startX = startNode_->GetX();
    float startY = startNode_->GetY();
    Offset(startX, startY, LeavingBearing(*startNode_, this) + Pi / 2.0, distance);
    float endX = endNode_->GetX();
    float endY = endNode_->GetY();
    Offset(endX, endY, LeavingBearing(*endNode_, this) + Pi / 2.0, -distance);

    cNode* besideStart = document->FindNearestNode(startX, startY, 2.0f);
    cNode* besideEnd = document->FindNearestNode(endX, endY, 2.0f);
    if (besideStart == nullptr || besideEnd == nullptr)
    {
        return nullptr;
    }
    return besideStart->LinkToward(besideEnd->GetX(), besideEnd->GetY());
}

void cLink::CheckSideNeighbours(cTrackDoc* document, bool recurse)
{
    if (document == nullptr || startNode_ == nullptr || endNode_ == nullptr)
    {
        return;
    }
    int left = 0;
    int right = 0;
    for (const cNode* node : {startNode_, endNode_})
    {
        const double heading = node->GetHeading();
        // Travel runs from the start node to the end node: away from the
        // start node along the link, into the end node against it.
        const bool leavesAlongHeading = node->EndOfLink(this) == 0;
        const bool travelAlongHeading = (node == startNode_) == leavesAlongHeading;
        for (const float sideOfHeading : {1.0f, -1.0f})
        {
            float x = node->GetX();
            float y = node->GetY();
            Offset(x, y, heading + Pi / 2.0, sideOfHeading * cutWidth_);
            if (document->FindLinkNear(x, y, this) != nullptr)
            {
                const bool rightOfTravel = (sideOfHeading > 0.0f) == travelAlongHeading;
                ++(rightOfTravel ? right : left);
            }
            if (recurse)
            {
                // The track beside the next link on, one metre past the node.
                Offset(x, y, LeavingBearing(*node, this) + Pi, 1.0f);
                if (cLink* beyond = document->FindLinkNear(x, y, this))
                {
                    beyond->CheckSideNeighbours(document, false);
                }
            }
        }
    }
    if (left < right)
    {
        SwapEnds();
    }
}
