#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "signalling/Signal.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int LastEntry = CTrain::PathHistoryLength - 1;
// The nodes a walk along the track ahead takes at most, as the signals'
// scans do.
constexpr int LongestTrackWalk = 250;
// A point found on a link may stand this far off it.
constexpr float OnLinkMargin = 0.5f;

// A repeater only repeats the aspect of the signal it stands before.
bool IsStopSignalFacing(cFeature& feature, int end)
{
    auto* signal = dynamic_cast<cSignal*>(&feature);
    return signal != nullptr && feature.GetUpDn() == end && !signal->IsRepeater();
}
} // namespace

void CTrain::FillPathAhead(bool findSignal)
{
    pathHistoryExtent_ = 0.0f;
    PlanPoint p{nodeX_, nodeY_};
    int end = static_cast<std::uint8_t>(side_);
    int slot = slot_;
    for (int i = CurrentNode; i >= 0; --i)
    {
        pathHistory_[i] = p;
        const cNode* node = IsSet(p) ? FindNodeNear(p.x, p.y) : nullptr;
        if (!node)
        {
            p = {};
            continue;
        }
        if (findSignal)
        {
            for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            {
                if (IsStopSignalFacing(*feature, end))
                {
                    SetTargetPoint(p.x, p.y);
                    findSignal = false;
                    break;
                }
            }
        }
        p = NextNodeOnPath(*node, end, slot);
    }
}

void CTrain::FillPathBehind()
{
    PlanPoint p{nodeX_, nodeY_};
    int end = 1 - static_cast<std::uint8_t>(side_);
    int slot = slot_;
    for (int i = CurrentNode; i <= LastEntry; ++i)
    {
        pathHistory_[i] = p;
        if (!document_)
            continue;
        const cNode* node = IsSet(p) ? FindNodeNear(p.x, p.y) : nullptr;
        p = node ? NextNodeOnPath(*node, end, slot) : PlanPoint{};
    }
}

CTrain::PlanPoint CTrain::NextNodeOnPath(const cNode& node, int& end, int& slot) const
{
    PlanPoint far;
    if (!node.GetFarNodePosition(far.x, far.y, end, slot))
        return {};
    // The exit there is the one this train arriving from `node` would take.
    if (const cNode* next = FindNodeNear(far.x, far.y);
        next && !next->ChooseExit(this, node.GetX(), node.GetY(), end, slot))
        return {};
    return far;
}

float CTrain::TrackDistanceAtLeast(float x, float y, float reach) const
{
    const float straight = PlanDistance(centreX_, centreY_, x, y);
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    int end = static_cast<std::uint8_t>(side_);
    int slot = slot_;
    // The way along the track to the far node of the link under the train is
    // at least the straight one, and to each node after it by whole links.
    float walked = 0.0f;
    for (int step = 0; node && step < LongestTrackWalk; ++step)
    {
        float length = 0.0f;
        node->GetLinkLength(end, slot, length);
        const PlanPoint far = NextNodeOnPath(*node, end, slot);
        if (!IsSet(far))
            break;
        // No point of a link lies farther from either of its ends than the
        // link is long: the first link that may hold the point is where the
        // way to it leaves the nodes walked.
        const float fromNode = PlanDistance(node->GetX(), node->GetY(), x, y);
        if (fromNode <= length + OnLinkMargin && PlanDistance(far.x, far.y, x, y) <= length + OnLinkMargin)
            return step == 0 ? straight : std::max(straight, walked + fromNode);
        walked = step == 0 ? PlanDistance(centreX_, centreY_, far.x, far.y) : walked + length;
        if (walked >= reach)
            return std::max(straight, walked + PlanDistance(far.x, far.y, x, y));
        node = FindNodeNear(far.x, far.y);
    }
    return straight;
}

void CTrain::RebuildPathHistory()
{
    FillPathBehind();
    FillPathAhead(false);
}

void CTrain::ReflectAtNode()
{
    UnregisterFromTrack();
    for (int i = LastEntry; i >= 1; --i)
        pathHistory_[i] = pathHistory_[i - 1];
    side_ = static_cast<std::int8_t>(1 - static_cast<std::uint8_t>(side_));
    slot_ = 0;
    distance_ = 0.0f;
    targetPoint_ = {-1.0f, -1.0f};
    secondSignal_ = {-1.0f, -1.0f};
    awsPoint_ = {-1.0f, -1.0f};
    ReattachLink();
    RegisterConsistOnTrack(true);
    FillPathAhead(false);
}

float CTrain::GetDistanceFromZero() const
{
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    if (!node)
        return -1.0f;
    const float d0 = node->GetDistanceFromZero();
    float farX = 0.0f;
    float farY = 0.0f;
    // Without the far node the way along the link cannot be weighed: the
    // node's own distance is the best answer there is.
    if (!node->GetFarNodePosition(farX, farY, static_cast<std::uint8_t>(side_), slot_))
        return d0;
    const cNode* far = FindNodeNear(farX, farY);
    float length = 0.0f;
    node->GetLinkLength(static_cast<std::uint8_t>(side_), slot_, length);
    if (!far || length <= 0.0f)
        return d0;
    return d0 + (far->GetDistanceFromZero() - d0) * distance_ / length;
}
