/*
 * Keeps what follows from a node's position and heading in step with its neighbours: its gradient,
 * its control arms, the curves of its links, the frog and the feature caches. Update does this for
 * one node and UpdateJoined for two that a link has just joined, while JoinForLater reports
 * changed curves and the frog to a LinksRead so that they can be computed later. In each case
 * gradient and arms come first, because the curves are built from them, and the frog comes last,
 * because it needs the segment counts of the finished curves. The cant methods at the end stand
 * apart and only read the connections.
 */
#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"

#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "platform/core/Host.h"

#include <cmath>

void cNode::Update()
{
    // The gradient first: the links keep the heights of their curves, which
    // it shapes.
    UpdateGradientAngle();
    // Has to come before the curves, which take the arms from the connections.
    SetControlArms();
    CalcLinkCurves(nullptr, [](const cLink*) { return true; });
    FinishUpdate();
}

// What the curves of a node's links take from the node and may change as
// another link joins it: its gradient and the arm of each connection.
struct cNode::CurveInputs
{
    double gradient = 0.0;
    float arms[EndCount][SlotCount] = {};

    // Must be taken before the gradient and the arms are set anew, or KeptFor would compare the
    // new values with themselves.
    explicit CurveInputs(const cNode& node) : gradient(node.gradientAngle_)
    {
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                const cNodeConnection* connection = node.connections_[end][slot];
                arms[end][slot] = connection != nullptr ? connection->controlArm : 0.0f;
            }
        }
    }

    // Whether `link` leaves the node with the inputs it had before; a value
    // that is no number counts as changed.
    bool KeptFor(const cNode& node, const cLink* link) const
    {
        if (!(node.gradientAngle_ == gradient))
        {
            return false;
        }
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                const cNodeConnection* connection = node.connections_[end][slot];
                if (connection != nullptr && connection->link == link)
                {
                    return connection->controlArm == arms[end][slot];
                }
            }
        }
        // A link that is not attached to this node has no former inputs here and counts as
        // changed.
        return false;
    }
};

// Both nodes get their gradient and arms before any curve is built, because a link between them
// reads both ends. Building the first node's curves earlier would use the second node's old
// values.
void cNode::UpdateJoined(cNode& first, cNode& second)
{
    // The curves of the links that were at either node already were computed
    // from the nodes as they stood: a curve whose node inputs stay as they
    // were would be built again only to be found unchanged.
    const CurveInputs firstBefore(first);
    const CurveInputs secondBefore(second);
    first.UpdateGradientAngle();
    second.UpdateGradientAngle();
    first.SetControlArms();
    second.SetControlArms();
    const auto unchanged = [&](const cLink* link, const cTrackDoc* document)
    {
        // A link whose geometry is not settled is built whatever its inputs, since there is no
        // finished curve to keep.
        if (!link->IsGeometrySettled(document))
        {
            return false;
        }
        // Both ends are checked because the link may run between the two nodes; an end at some
        // other node has not been altered here.
        for (const cNode* node : {link->GetStartNode(), link->GetEndNode()})
        {
            if ((node == &first && !firstBefore.KeptFor(first, link)) ||
                (node == &second && !secondBefore.KeptFor(second, link)))
            {
                return false;
            }
        }
        return true;
    };
    first.CalcLinkCurves(nullptr, [&](const cLink* link) { return !unchanged(link, first.document_); });
    // Links to the first node were dealt with in the call above and are passed over here.
    second.CalcLinkCurves(&first, [&](const cLink* link) { return !unchanged(link, second.document_); });
    first.FinishUpdate();
    second.FinishUpdate();
}

// An arm is a third of the straight plan distance to the neighbour: 30 m gives 10 at end 0 and -10
// at end 1, where the road leaves against the heading. Connections without a far node keep their
// arm, and the neighbour's own arm on the same link is not touched.
void cNode::SetControlArms()
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (cNodeConnection* connection : connections_[end])
        {
            const cNode* far = connection != nullptr ? connection->GetFarNode(this) : nullptr;
            if (far != nullptr)
            {
                const float arm = PlanDistance(x_, y_, far->x_, far->y_) / 3.0f;
                connection->controlArm = end == 0 ? arm : -arm;
            }
        }
    }
}

// Visits end 0 before end 1 and passes over links leading to `computed`. Null excludes nothing,
// since the far node is known to be set by then.
template <typename Visit> void cNode::ForEachCurveLink(const cNode* computed, Visit&& visit)
{
    for (const auto& slots : connections_)
    {
        for (const cNodeConnection* connection : slots)
        {
            const cNode* far = connection != nullptr ? connection->GetFarNode(this) : nullptr;
            if (far != nullptr && far != computed)
            {
                visit(*connection, far);
            }
        }
    }
}

template <typename Wanted> void cNode::CalcLinkCurves(const cNode* computed, Wanted&& wanted)
{
    ForEachCurveLink(computed,
                     [&](const cNodeConnection& connection, const cNode*)
                     {
                         if (wanted(connection.link))
                         {
                             connection.link->CalcGeometry(document_);
                         }
                     });
}

void cNode::FinishUpdate()
{
    if (document_ != nullptr)
    {
        document_->UpdateLowestHeight(z_);
    }
    // Runs after the link curves, whose segment counts set the step of the search. A node without
    // a junction keeps whatever frog values it holds.
    if (const int end = FrogEnd(); end >= 0)
    {
        ComputeFrogGeometry(end);
    }
    ReleaseFeatureCaches();
}

bool cNode::CanJoinForLater(const cNode& first, const cNode& second)
{
    // Within this reach of its start every sum along a curve stays a number
    // and its samples can be counted (cLink::CalcGeometry).
    constexpr float Reach = 1.0e9f;
    const float acrossX = second.x_ - first.x_;
    const float acrossY = second.y_ - first.y_;
    // Written with "less than" so that a distance that is no number, from a coordinate that is
    // none, fails the test.
    return std::fabs(acrossX) < Reach && std::fabs(acrossY) < Reach && std::isfinite(first.heading_) &&
           std::isfinite(second.heading_);
}

// The counterpart of UpdateJoined that builds no curve: links only follow the new heights, and
// those that report a change are passed to `read`. Gradients and arms of both nodes are set first,
// as a link between the two depends on both.
void cNode::JoinForLater(cNode& first, cNode& second, cLink& joined, LinksRead& read)
{
    first.UpdateGradientAngle();
    second.UpdateGradientAngle();
    first.SetControlArms();
    second.SetControlArms();
    first.ForEachCurveLink(nullptr,
                           [&](const cNodeConnection& connection, const cNode* far)
                           {
                               cLink* link = connection.link;
                               // A link between the two nodes may have changed at either end.
                               const bool changed =
                                   link == &joined || far == &second
                                       ? link->FollowNodeHeights(link == &joined)
                                       : link->FollowNodeHeightsAt(first, connection.controlArm);
                               if (changed)
                               {
                                   read.CurveChanged(*link, link == &joined);
                               }
                           });
    // Leaves out links to the first node, already checked at both ends above, so that none of them
    // is reported twice.
    second.ForEachCurveLink(&first,
                            [&](const cNodeConnection& connection, const cNode*)
                            {
                                if (connection.link->FollowNodeHeightsAt(second, connection.controlArm))
                                {
                                    read.CurveChanged(*connection.link, false);
                                }
                            });
    first.FinishJoinForLater(read);
    second.FinishJoinForLater(read);
}

void cNode::FinishJoinForLater(LinksRead& read)
{
    if (document_ != nullptr)
    {
        document_->UpdateLowestHeight(z_);
    }
    // The frog takes the segment counts of its roads, which wait for the
    // curves: it is computed once they stand, from the gradients this join
    // leaves.
    if (const int end = FrogEnd(); end >= 0)
    {
        // Without both far nodes there is nothing to compute yet, so no frog is noted.
        if (const cNode* far = FrogFarNode(end))
        {
            read.FrogComputed(*this, end, {gradientAngle_, far->gradientAngle_});
        }
    }
    ReleaseFeatureCaches();
}

void cNode::ReleaseFeatureCaches()
{
    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        feature->ReleaseCache();
    }
}

// The gradient is the slope of the straight line from the neighbour behind to the one ahead,
// positive when the track climbs ahead. With heights 0.6 behind and 1.2 ahead, 60 m apart, it is
// about 0.01. The node's own height counts only for the level test and for an end without a
// neighbour.
void cNode::UpdateGradientAngle()
{
    float aheadX = 0.0f;
    float aheadY = 0.0f;
    float aheadZ = z_;
    float behindX = 0.0f;
    float behindY = 0.0f;
    float behindZ = z_;
    bool ahead = false;
    bool behind = false;
    bool level = false;
    // Runs downwards so that slot 0 is read last and its neighbour replaces that of slot 1. The
    // level test still takes in both slots: one neighbour at exactly this height makes the
    // gradient 0.
    for (int slot = SlotCount - 1; slot >= 0; --slot)
    {
        if (const cNodeConnection* connection = connections_[1][slot])
        {
            if (const cNode* far = connection->GetFarNode(this))
            {
                far->GetPosition(behindX, behindY, behindZ);
                behind = true;
                level = level || behindZ == z_;
            }
        }
        if (const cNodeConnection* connection = connections_[0][slot])
        {
            if (const cNode* far = connection->GetFarNode(this))
            {
                far->GetPosition(aheadX, aheadY, aheadZ);
                ahead = true;
                level = level || aheadZ == z_;
            }
        }
    }
    // An end without a link looks 10 m along the heading, at the node's
    // own height; a node level with a neighbour has no gradient to look for.
    if (!level && (!ahead || !behind))
    {
        const double sinH = std::sin(heading_);
        const double cosH = std::cos(heading_);
        if (!ahead)
        {
            aheadX = static_cast<float>(x_ + 10.0 * sinH);
            aheadY = static_cast<float>(y_ + 10.0 * cosH);
        }
        // With only a neighbour 20 m ahead and 0.4 m higher, the line starts 10 m behind at the
        // node's own height, so the slope is 0.4 over 30 m, about 0.013.
        if (!behind)
        {
            behindX = static_cast<float>(x_ - 10.0 * sinH);
            behindY = static_cast<float>(y_ - 10.0 * cosH);
        }
    }
    gradientAngle_ = level ? 0.0
                           : -std::atan2(static_cast<double>(behindZ - aheadZ),
                                         static_cast<double>(PlanDistance(aheadX, aheadY, behindX, behindY)));
}

// Turns the node parallel to the line between its slot 0 neighbours, with the node itself standing
// in for a missing one. Neighbours at (0,0) and (30,30) give an eighth of a turn wherever the node
// stands.
void cNode::AlignHeadingToNeighbours()
{
    cNodeConnection* ahead = connections_[0][0];
    cNodeConnection* behind = connections_[1][0];
    const cNode* aheadNode = ahead != nullptr ? ahead->GetFarNode(this) : nullptr;
    const cNode* behindNode = behind != nullptr ? behind->GetFarNode(this) : nullptr;
    if (aheadNode == nullptr)
    {
        aheadNode = this;
    }
    if (behindNode == nullptr)
    {
        behindNode = this;
    }
    SetHeading(Bearing(behindNode->x_, behindNode->y_, aheadNode->x_, aheadNode->y_));
    // Update sets these arms again wherever there is a far node. For a connection without one the
    // distance is measured to the node itself, so its arm becomes 0 and stays so.
    if (ahead != nullptr)
    {
        ahead->controlArm = PlanDistance(x_, y_, aheadNode->x_, aheadNode->y_) / 3.0f;
    }
    if (behind != nullptr)
    {
        behind->controlArm = -PlanDistance(x_, y_, behindNode->x_, behindNode->y_) / 3.0f;
    }
    // Follows SetHeading because the curves and the frog are built from the heading.
    Update();
    if (document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

// The cant grows with the bend at the node: on straight track both bearings agree and it is 0.
// Bearings of 0.10 and 0.04 with factor 0.5 give 0.5 * 0.06 / 3 = 0.01, held within the maximum,
// which is converted from degrees, on either side.
void cNode::ComputeCant(float factor, float maximumDegrees)
{
    const cNode* behind = connections_[1][0] != nullptr ? connections_[1][0]->GetFarNode(this) : nullptr;
    const cNode* ahead = connections_[0][0] != nullptr ? connections_[0][0]->GetFarNode(this) : nullptr;
    if (behind == nullptr)
    {
        behind = this;
    }
    if (ahead == nullptr)
    {
        ahead = this;
    }
    const double towardBehind = Bearing(x_, y_, behind->x_, behind->y_);
    const double fromAhead = Bearing(ahead->x_, ahead->y_, x_, y_);
    const float maximum = maximumDegrees * 3.141f / 180.0f;
    const float cant = static_cast<float>(factor * (towardBehind - fromAhead) / 3.0);
    cant_ = std::fmax(-maximum, std::fmin(maximum, cant));
}

// The sign depends on the end the link leaves from, so the value reads as seen when looking out
// along the link. A link not found at end 0 is taken to be at end 1 without a check.
float cNode::CantForLink(const cLink* link) const
{
    for (const cNodeConnection* connection : connections_[0])
    {
        if (connection != nullptr && connection->link == link)
        {
            return -cant_;
        }
    }
    return cant_;
}

float cNode::CantAlongLink(const cLink* link, float distance) const
{
    if (link == nullptr)
    {
        return 0.0f;
    }
    // A negative distance is only reported; the calculation goes on with it.
    if (distance < 0.0f)
    {
        platform::CurrentHost().Beep();
        LogDiagnostic("GetCant error");
    }
    const float here = CantForLink(link);
    const cNode* far = link->OtherNode(this);
    // Also keeps the division below from a length of zero or one that is no number.
    if (far == nullptr || !(link->GetLength() > 0.0f))
    {
        return here;
    }
    // The far node answers as seen looking back along the link, so its sign is turned. If this
    // node has cant 0.02 at end 0 and the far one 0.04 at end 1, the value runs from -0.02 to
    // -0.04 and is -0.03 halfway.
    const float there = -far->CantForLink(link);
    return here + distance * (there - here) / link->GetLength();
}

float cNode::CantToward(float x, float y, float distance) const
{
    return CantAlongLink(LinkToward(x, y), distance);
}
