#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "common/Bezier.h"
#include "network/LayoutTransform.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"
#include "network/TrackLayingSettings.h"
#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

// Moving, nudging, blending out and walking a node for the editing tools,
// the layout transform, scripts, trains and the renderer.

namespace
{

constexpr double Pi = std::numbers::pi;

// Scenery standing this close to a node belongs to it and moves with it.
constexpr float SceneryOnNodeRadius = 0.2f;
// How far from a path position its node may stand.
constexpr float PathNodeRadius = 2.0f;
// Keyboard nudge along the track.
constexpr float SlideStep = 0.1f;

std::uint16_t CellIndex(float coordinate)
{
    return static_cast<std::uint16_t>(static_cast<int>(coordinate / 10.0f));
}

// The stop a walk makes at a node: a main signal facing the walk.
bool HasSignalFacing(cFeature* features, int end)
{
    for (cFeature* feature = features; feature != nullptr; feature = feature->GetNext())
    {
        if (!feature->IsType("Signal") || feature->GetUpDn() != end)
        {
            continue;
        }
        const auto* signal = dynamic_cast<const cSignal*>(feature);
        if (signal != nullptr && !signal->IsDistantOnly() && !signal->IsRepeater())
        {
            return true;
        }
    }
    return false;
}

} // namespace

void cNode::MoveTo(float x, float y, float z, double heading, double gradient, bool noRebuild,
                   LayoutTransform* transform)
{
    // A node has no preferred direction, so the new heading is taken in the
    // sense of the stored one: its links keep their ends.
    if (heading_ == UnsetHeading)
    {
        heading_ = heading;
    }
    else if (std::isfinite(heading))
    {
        double stored = heading_;
        if (stored > Pi)
        {
            stored -= 2.0 * Pi;
        }
        if (stored < -Pi)
        {
            stored += 2.0 * Pi;
        }
        if (heading > Pi)
        {
            heading -= 2.0 * Pi;
        }
        if (heading < -Pi)
        {
            heading += 2.0 * Pi;
        }
        // Whole half turns at once, so that a wild value cannot keep the
        // loops below turning.
        if (std::fabs(heading - stored) > 4.0 * Pi)
        {
            heading = stored + std::fmod(heading - stored, Pi);
        }
        while (heading > stored + Pi / 2.0)
        {
            heading -= Pi;
        }
        while (heading < stored - Pi / 2.0)
        {
            heading += Pi;
        }
        heading_ = heading;
    }
    // The node keeps the sense of its slope.
    if (gradient * gradientAngle_ < 0.0)
    {
        gradient = -gradient;
    }
    gradientAngle_ = gradient;

    if (x == x_ && y == y_ && z == z_)
    {
        return;
    }
    const float oldX = x_;
    const float oldY = y_;
    cCell* oldCell = document_ != nullptr ? document_->GetCell(oldX, oldY, true) : nullptr;
    if (document_ != nullptr && (CellIndex(x) != CellIndex(oldX) || CellIndex(y) != CellIndex(oldY)))
    {
        cCell* newCell = document_->GetCell(x, y, true);
        if (newCell == nullptr)
        {
            // Off the map the node could no longer be found by position.
            return;
        }
        if (oldCell != nullptr && oldCell->UnlinkNode(this))
        {
            newCell->AddNode(this);
        }
    }
    x_ = x;
    y_ = y;
    z_ = z;

    if (!noRebuild)
    {
        Update();
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                if (cLink* link = GetLink(end, slot))
                {
                    link->FindCrossingLinks(document_);
                }
            }
        }
    }

    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        feature->MoveTo(x, y);
    }

    if (oldCell == nullptr)
    {
        return;
    }
    // Moving an item may take it out of the chain being read.
    std::vector<cSceneryItem*> carried;
    for (cSceneryItem* item = oldCell->GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        if (PlanDistance(item->GetX(), item->GetY(), oldX, oldY) < SceneryOnNodeRadius)
        {
            carried.push_back(item);
        }
    }
    for (cSceneryItem* item : carried)
    {
        // An item the layout transform has already moved may have come to
        // stand where this node stood; it is not moved twice.
        if (transform != nullptr && !transform->MarkMoved(item))
        {
            continue;
        }
        item->MoveTo(*document_, x, y);
        if (transform != nullptr && transform->rotate != 0)
        {
            item->SetAngle(item->GetAngle() + transform->GetRotationAngle());
        }
        item->UpdateChainHeights(*document_,
                                 document_->GetViews().empty() ? nullptr : document_->GetViews().front());
    }
}

void cNode::SlideAlongLink(bool backwards)
{
    const cLink* link = GetLink(0, 0);
    const cNode* far = link != nullptr ? link->OtherNode(this) : nullptr;
    if (far == nullptr)
    {
        return;
    }
    const float distance = PlanDistance(x_, y_, far->x_, far->y_);
    if (!(distance > 0.0f))
    {
        return;
    }
    // The curve as seen from this node, run as a parameter from here.
    const float arm = GetControlArm(link);
    const float farArm = far->GetControlArm(link);
    const float p1x = static_cast<float>(x_ + arm * std::sin(heading_));
    const float p1y = static_cast<float>(y_ + arm * std::cos(heading_));
    const float p1z = static_cast<float>(z_ + arm * std::sin(gradientAngle_));
    const float p2x = static_cast<float>(far->x_ + farArm * std::sin(far->heading_));
    const float p2y = static_cast<float>(far->y_ + farArm * std::cos(far->heading_));
    const float p2z = static_cast<float>(far->z_ + farArm * std::sin(far->gradientAngle_));
    const double t = (backwards ? -SlideStep : SlideStep) / distance;
    MoveTo(BezierPoint(t, x_, p1x, p2x, far->x_), BezierPoint(t, y_, p1y, p2y, far->y_),
           BezierPoint(t, z_, p1z, p2z, far->z_), heading_, gradientAngle_, false);
}

bool cNode::CanBlendOut() const
{
    return GetConnection(0, 0) != nullptr && GetConnection(1, 0) != nullptr &&
           GetConnection(0, 1) == nullptr && GetConnection(1, 1) == nullptr;
}

int cNode::BlendOut()
{
    if (!CanBlendOut() || document_ == nullptr)
    {
        return 0;
    }
    cLink* ahead = GetLink(0, 0);
    cLink* behind = GetLink(1, 0);
    cNode* first = ahead->OtherNode(this);
    cNode* second = behind->OtherNode(this);
    // One link from a node to itself is no track.
    if (first == nullptr || second == nullptr || first == second)
    {
        return 0;
    }
    TrackLayingSettings settings;
    ahead->GetSettings(settings);
    cTrackDoc* document = document_;
    for (cLink* link : {ahead, behind})
    {
        document->KeepRemovedLink(link);
        link->Unhook();
    }
    // Links belong to the document: the nodes hand it over when they go.
    new cLink(document, settings, first, second);
    return 1;
}

float cNode::PositionAlongPath(float distance, float& x, float& y, float& z, const float* path, int count,
                               double* heading) const
{
    const cNode* node = this;
    for (int index = 0; index < count && path != nullptr; ++index)
    {
        const float nextX = path[2 * index];
        const float nextY = path[2 * index + 1];
        int end = 0;
        int slot = 0;
        if (!node->FindConnectionTo(nextX, nextY, end, slot))
        {
            return 0.0f;
        }
        const cLink* link = node->GetLink(end, slot);
        if (distance <= link->GetLength())
        {
            return link->PositionAtDistance(node, distance, x, y, z, nullptr, heading);
        }
        distance -= link->GetLength();
        node = document_ != nullptr ? document_->FindNearestNode(nextX, nextY, PathNodeRadius) : nullptr;
        if (node == nullptr)
        {
            return 0.0f;
        }
    }
    return 0.0f;
}

std::uint8_t cNode::AdvanceAlongRoute(float distance, float& x, float& y, float& z, double& heading, int end,
                                      bool stopAtSignal) const
{
    // An endless distance would go round a loop of track for ever.
    if (!std::isfinite(distance))
    {
        GetPosition(x, y, z);
        return 0;
    }
    const cNode* node = this;
    int slot = 0;
    while (true)
    {
        node->GetPosition(x, y, z);
        if (stopAtSignal && HasSignalFacing(node->features_, end))
        {
            return 1;
        }
        const cLink* link = node->GetLink(end, slot);
        if (link == nullptr)
        {
            return 0;
        }
        if (distance <= link->GetLength())
        {
            link->PositionAtDistance(node, distance, x, y, z, nullptr, &heading);
            return 0;
        }
        distance -= link->GetLength();
        const cNode* next = link->OtherNode(node);
        if (next == nullptr || next == node)
        {
            return 0;
        }
        // Through points the walk goes the way they lie, as a query
        // without a train would.
        next->ChooseExit(nullptr, node->x_, node->y_, end, slot);
        node = next;
    }
}

bool cNode::IsSameAs(const cNode& other) const
{
    if (x_ != other.x_ || y_ != other.y_ || z_ != other.z_ || lock_ != other.lock_ ||
        wireHeight_ != other.wireHeight_ || heading_ != other.heading_ || cant_ != other.cant_ ||
        linkedX_ != other.linkedX_ || linkedY_ != other.linkedY_ || spring_ != other.spring_)
    {
        return false;
    }
    cFeature* mine = features_;
    cFeature* theirs = other.features_;
    for (; mine != nullptr && theirs != nullptr; mine = mine->GetNext(), theirs = theirs->GetNext())
    {
        if (!mine->IsEqual(*theirs))
        {
            return false;
        }
    }
    return mine == nullptr && theirs == nullptr;
}

void cNode::RunGlobalScripts(cTrackDoc& document, bool remapSceneryTypes, LayoutScript* script, bool setHeight,
                             double u, double v, double w)
{
    // A handler may delete what it is handed, this node included: what the
    // pass visits is taken by reference first and looked up again before
    // each event, so that nothing gone is visited or walked on.
    ScriptObjects& objects = TheScriptObjects();
    const std::uint64_t self = script ? objects.IdOf(ScriptObjects::Kind::Node, this) : 0;
    const auto onLayout = [&]
    { return !script || (objects.Find(ScriptObjects::Kind::Node, self) == this && document_ == &document); };
    std::vector<std::pair<cLink*, std::uint64_t>> links;
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            cLink* link = GetLink(end, slot);
            if (link && link->GetStartNode() == this)
                links.emplace_back(link, script ? objects.IdOf(ScriptObjects::Kind::Link, link) : 0);
        }
    }
    std::vector<std::uint64_t> signals;
    for (cFeature* feature = features_; script && feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            signals.push_back(objects.IdOf(ScriptObjects::Kind::Signal, dynamic_cast<cSignal*>(feature)));
    }
    for (auto [link, id] : links)
    {
        if (script)
            link = static_cast<cLink*>(objects.Find(ScriptObjects::Kind::Link, id));
        if (onLayout() && link && link->GetStartNode() == this)
            link->RunGlobalPass(document, script, remapSceneryTypes);
    }
    if (script && onLayout())
    {
        script->OnGlobalNode(this);
        for (const std::uint64_t id : signals)
        {
            if (auto* signal = static_cast<cSignal*>(objects.Find(ScriptObjects::Kind::Signal, id));
                signal && onLayout())
                script->OnGlobalSignal(signal);
        }
    }
    if (setHeight && onLayout())
        SetHeight(static_cast<float>(u + v * x_ + w * y_));
}
