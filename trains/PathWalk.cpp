/*
 * Turns a distance back from a starting node into a link, the way along it and a position. The
 * walk holds one link at a time, and base_ is the distance up to the node where it entered that
 * link. Each question first moves the walk on until its link reaches the distance, then measures
 * from base_. All questions move the same state, so they share one order of distances.
 */
#include "trains/PathWalk.h"

#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"

#include <algorithm>

namespace
{
constexpr float WalkNodeReach = 2.0f;
}

PathWalk::PathWalk(cTrackDoc& document, const CTrain& head, int entry, const cNode& node, const cNode* behind)
    : document_(document), head_(head), entry_(entry), node_(&node), behindEntry_(entry + 1), behind_(behind)
{
    if (entry_ + 1 < CTrain::PathHistoryLength)
    {
        const CTrain::PlanPoint next = head_.GetPathHistory(entry_ + 1);
        link_ = node_->LinkToward(next.x, next.y);
    }
}

bool PathWalk::Advance()
{
    if (!link_ || entry_ + 1 >= CTrain::PathHistoryLength)
        return false;
    const CTrain::PlanPoint next = head_.GetPathHistory(entry_ + 1);
    const cNode* node = entry_ + 1 == behindEntry_ && behind_ != nullptr
                            ? behind_
                            : document_.FindNearestNode(next.x, next.y, WalkNodeReach);
    if (!node)
        return false;
    // Counts the link being left, so it must come before link_ changes. With links of 30 and 20,
    // distance 45 gives base_ 30 and 15 along the second.
    base_ += link_->GetLength();
    node_ = node;
    ++entry_;
    link_ = nullptr;
    if (entry_ + 1 < CTrain::PathHistoryLength)
    {
        const CTrain::PlanPoint after = head_.GetPathHistory(entry_ + 1);
        // An entry at (0, 0) is empty: link_ stays null and the walk ends here.
        if (after.x != 0.0f || after.y != 0.0f)
            link_ = node_->LinkToward(after.x, after.y);
    }
    return true;
}

void PathWalk::LinkAt(float distance, Point& point)
{
    while (link_ && distance > base_ + link_->GetLength())
    {
        if (!Advance())
            break;
    }
    point.link = link_;
    point.from = node_;
    point.along = std::max(distance - base_, 0.0f);
}

bool PathWalk::At(float distance, Point& point)
{
    return PointAt(distance, point, true);
}

bool PathWalk::PlaceAt(float distance, Point& point)
{
    return PointAt(distance, point, false);
}

bool PathWalk::PointAt(float distance, Point& point, bool withHeading)
{
    while (link_ && distance > base_ + link_->GetLength())
    {
        if (!Advance())
            break;
    }
    if (!link_)
    {
        // The known track ends at this node: whatever lies beyond stands on it.
        node_->GetPosition(point.x, point.y, point.z);
        point.link = nullptr;
        point.from = node_;
        point.along = 0.0f;
        return distance <= base_;
    }
    point.along = std::max(distance - base_, 0.0f);
    link_->PositionAtDistance(node_, point.along, point.x, point.y, point.z, nullptr,
                              withHeading ? &point.heading : nullptr);
    point.link = link_;
    point.from = node_;
    // If Advance failed, link_ is still the old link and along exceeds its length, which gives
    // false.
    return point.along <= link_->GetLength();
}
