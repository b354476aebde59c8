#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

#include <utility>

// Which way a train leaves a node, and how points are set, reversed,
// released and worked together with linked points.

namespace
{

// The other road of points normally lying to `slot`.
int Alternative(int slot)
{
    return slot == 0 ? 1 : 0;
}

// Linked points are found where they were recorded, give or take this much.
constexpr float LinkedPointsRadius = 2.0f;

} // namespace

std::uint8_t cNode::GetSelectedSlot(int end) const
{
    return selectedSlot_[end == 1 ? 1 : 0];
}

int cNode::ChooseExit(const CTrain* train, float x, float y, int& end, int& slot, int* toggleState,
                      int* toStock, int* diverted) const
{
    const std::string route = train != nullptr ? train->GetRoute() : std::string();
    if (diverted != nullptr)
    {
        *diverted = 0;
    }
    int enteringEnd = 0;
    int enteringSlot = 0;
    if (ConnectionToward(x, y, enteringEnd, enteringSlot) == nullptr)
    {
        end = 0;
        slot = 0;
        return 0;
    }
    const cNodeConnection& entering = *GetConnection(enteringEnd, enteringSlot);
    end = 1 - enteringEnd;
    slot = 0;

    if (IsJunctionEnd(end))
    {
        const auto matches = [&](cNodeConnection::Condition condition)
        { return MatchesCondition(entering.conditions[condition], route, train) != 0; };
        const auto divert = [diverted]
        {
            if (diverted != nullptr)
            {
                *diverted = 1;
            }
        };
        const int normal = entering.defaultSlot;
        const int alternative = Alternative(normal);
        slot = normal;
        if (matches(cNodeConnection::OtherRoute))
        {
            slot = alternative;
            divert();
        }
        else if (matches(cNodeConnection::Alternate) && entering.alternation != 0)
        {
            slot = alternative;
            divert();
        }
        const bool forStock = matches(cNodeConnection::ToStock);
        if (matches(cNodeConnection::FreeRoute) || forStock)
        {
            if (toggleState == nullptr)
            {
                slot = selectedSlot_[end];
            }
            else if (*toggleState != 0)
            {
                *toggleState = 0;
                slot = slot == normal ? alternative : normal;
                divert();
            }
            else
            {
                *toggleState = 1;
            }
            if (toStock != nullptr && forStock)
            {
                *toStock = 1;
            }
        }
    }

    if (train != nullptr && train->IsFollowedByView() && document_ != nullptr)
    {
        int pathEnd = end;
        int pathSlot = slot;
        if (document_->FollowTrackPath(this, pathEnd, pathSlot) != 0)
        {
            end = pathEnd;
            slot = pathSlot;
        }
    }

    if ((pointFlags_ & PointsSet) != 0)
    {
        if (const cNodeConnection* behind = GetConnection(1 - end, 0))
        {
            const int normal = behind->defaultSlot;
            slot = normal;
            if ((pointFlags_ & PointsReversed) != 0 && GetConnection(end, Alternative(normal)) != nullptr)
            {
                slot = Alternative(normal);
            }
        }
    }
    return 1;
}

int cNode::MatchesCondition(const std::string& condition, const std::string& route, const CTrain* train)
{
    const std::string lowerCondition = platform::ToLower(condition);
    const std::string lowerRoute = platform::ToLower(route);
    if (ContainsWord(lowerRoute, lowerCondition) != 0 ||
        MatchPrefixWildcards(lowerRoute, lowerCondition) != 0 ||
        ExpandTrainCondition(lowerCondition, train) != 0)
    {
        return 1;
    }
    return lowerCondition.find("{road}") != std::string::npos && train != nullptr && train->IsRoadVehicle()
               ? 1
               : 0;
}

void cNode::ToggleAlternates(const CTrain* train, float x, float y)
{
    const std::string route = train != nullptr ? train->GetRoute() : std::string();
    for (auto& end : connections_)
    {
        for (cNodeConnection* connection : end)
        {
            float farX = 0.0f;
            float farY = 0.0f;
            if (connection == nullptr || !connection->GetFarNodePosition(this, farX, farY) || farX != x ||
                farY != y)
            {
                continue;
            }
            if (MatchesCondition(std::as_const(connection->conditions)[cNodeConnection::Alternate], route,
                                 train) != 0)
            {
                connection->alternation = connection->alternation != 0 ? 0 : 1;
            }
        }
    }
}

int cNode::IsDivergingMove(float x1, float y1, float x2, float y2) const
{
    int enteringEnd = 0;
    int enteringSlot = 0;
    if (ConnectionToward(x1, y1, enteringEnd, enteringSlot) == nullptr)
    {
        return 0;
    }
    const int exitEnd = 1 - enteringEnd;
    if (!IsJunctionEnd(exitEnd))
    {
        return 0;
    }
    int leavingEnd = 0;
    int leavingSlot = 0;
    if (ConnectionToward(x2, y2, leavingEnd, leavingSlot) == nullptr)
    {
        leavingSlot = 0;
    }
    return leavingSlot != GetConnection(enteringEnd, enteringSlot)->defaultSlot ? 1 : 0;
}

void cNode::SetPoints(bool set, bool reversed, bool noLinked)
{
    if (set)
    {
        pointFlags_ |= PointsSet;
        if (reversed)
        {
            pointFlags_ |= PointsReversed;
        }
        else
        {
            pointFlags_ &= static_cast<std::uint8_t>(~PointsReversed);
        }
    }
    else
    {
        pointFlags_ = 0;
    }

    // The neighbour each end's points are to lie toward, for a train
    // entering over slot 0 of the other end; (0, 0) for none.
    const auto target = [this, reversed](int end, float& x, float& y)
    {
        x = 0.0f;
        y = 0.0f;
        const cNodeConnection* entering = GetConnection(1 - end, 0);
        if (entering == nullptr)
        {
            return;
        }
        const int normal = entering->defaultSlot;
        if (reversed && GetConnection(end, Alternative(normal)) != nullptr)
        {
            GetFarNodePosition(x, y, end, Alternative(normal));
        }
        else
        {
            GetFarNodePosition(x, y, end, normal);
        }
    };
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    target(0, ax, ay);
    target(1, bx, by);
    SelectRoute(ax, ay, bx, by);

    if (HasLinkedPoints() && !noLinked && document_ != nullptr)
    {
        if (cNode* linked = document_->FindNearestNode(linkedX_, linkedY_, LinkedPointsRadius))
        {
            linked->SetPoints(set, reversed, true);
        }
    }
}

void cNode::RefreshLinksJunctionState()
{
    if (!IsJunctionEnd(0) && !IsJunctionEnd(1))
    {
        return;
    }
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            if (cLink* link = GetLink(end, slot))
            {
                link->UpdateJunctionState();
            }
        }
    }
}

void cNode::SelectRoute(float ax, float ay, float bx, float by)
{
    RefreshLinksJunctionState();
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            float farX = 0.0f;
            float farY = 0.0f;
            if (!GetFarNodePosition(farX, farY, end, slot))
            {
                continue;
            }
            // Spring points lie as the last train left them: only the
            // second target moves them.
            if (farX == ax && farY == ay && spring_ == 0)
            {
                selectedSlot_[end] = static_cast<std::uint8_t>(slot);
            }
            if (farX == bx && farY == by)
            {
                selectedSlot_[end] = static_cast<std::uint8_t>(slot);
            }
        }
    }
    RefreshLinksJunctionState();

    if (HasLinkedPoints() && document_ != nullptr)
    {
        const bool toward = (linkedX_ == ax && linkedY_ == ay) || (linkedX_ == bx && linkedY_ == by);
        cNode* linked = document_->FindNearestNode(linkedX_, linkedY_, LinkedPointsRadius);
        if (linked != nullptr)
        {
            linked->FollowLinkedPoints(x_, y_, toward);
        }
    }
}

void cNode::FollowLinkedPoints(float x, float y, bool toward)
{
    for (int end = 0; end < EndCount; ++end)
    {
        if (!IsJunctionEnd(end))
        {
            continue;
        }
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            const cLink* link = GetLink(end, slot);
            if (link != nullptr && (link->FirstOccupant(false) != nullptr || link->IsReserved(false)))
            {
                return;
            }
        }
    }
    RefreshLinksJunctionState();
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            float farX = 0.0f;
            float farY = 0.0f;
            if (GetFarNodePosition(farX, farY, end, slot) && farX == x && farY == y)
            {
                // Away from the linked node means the other road; for the
                // third and fourth roads of an end that is slot 0.
                selectedSlot_[end] = static_cast<std::uint8_t>(toward ? slot : Alternative(slot));
            }
        }
    }
    RefreshLinksJunctionState();
}

void cNode::ResetPointsWhenClear()
{
    if (FirstOccupiedLink() != nullptr || HasReservedLink(false))
    {
        pointFlags_ |= PointsResetPending;
        return;
    }
    SetPoints(false, false, false);
}

int cNode::IsPointsNormal(int end) const
{
    const int exitEnd = end == 1 ? 1 : 0;
    const cNodeConnection* entering = GetConnection(1 - exitEnd, 0);
    return entering != nullptr && selectedSlot_[exitEnd] == entering->defaultSlot ? 1 : 0;
}

void cNode::LinkPoints(const cNode* other)
{
    if (other == nullptr)
    {
        return;
    }
    linkedX_ = other->GetX();
    linkedY_ = other->GetY();
    if (document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

void cNode::FlipDefaultSlots()
{
    for (auto& end : connections_)
    {
        for (cNodeConnection* connection : end)
        {
            // Only the two roads of ordinary points have an opposite; a
            // third or fourth road stays as it is.
            if (connection != nullptr && connection->defaultSlot <= 1)
            {
                connection->defaultSlot = static_cast<std::uint8_t>(1 - connection->defaultSlot);
            }
        }
    }
}
