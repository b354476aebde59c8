#include "trains/Train.h"

#include "app/LayoutView.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "script/LayoutScript.h"
#include "signalling/Signal.h"
#include "trains/TrainHaltNotice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float NodeReach = 2.0f;
constexpr std::int16_t DetachedRunningState = 15;
constexpr const char* OutOfServiceRoute = "~";
constexpr float StartSpeed = 1.0f;
// Parameters of the engine's own state, which a divided part does not take
// over from the train it leaves.
constexpr int FirstOwnEngineParam = 7;
constexpr int LastOwnEngineParam = 9;
constexpr int DivideWaitBase = 15;
constexpr int DivideWaitSpread = 10;
constexpr int StopSearchNodes = 50;
// A detached part stands on the link of the train's path that passes this
// near its centre.
constexpr float OnLinkReach = 1.0f;
// The walk of NearestPoint answers where it came within reach of the point;
// the search around it finds the nearest point within this much of that.
constexpr float NearestPointSlack = 2.0f;
constexpr int NearestPointSteps = 40;

// How far along the link from `node` the point of the link nearest (x, y)
// lies; false when the link does not pass within reach of it.
bool DistanceAlongLinkNear(const cLink& link, const cNode& node, float x, float y, float& distance)
{
    float along = 0.0f;
    float length = 0.0f;
    if (!link.NearestPoint(x, y, along, length, nullptr, OnLinkReach))
        return false;
    if (!link.StartsAt(&node))
        along = length - along;
    const auto apart = [&](float s)
    {
        float px = 0.0f;
        float py = 0.0f;
        float pz = 0.0f;
        link.PositionAtDistance(&node, s, px, py, pz);
        return std::hypot(px - x, py - y);
    };
    float low = std::max(along - NearestPointSlack, 0.0f);
    float high = std::min(along + NearestPointSlack, length);
    for (int step = 0; step < NearestPointSteps && low < high; ++step)
    {
        const float third = (high - low) / 3.0f;
        if (apart(low + third) < apart(high - third))
            high -= third;
        else
            low += third;
    }
    distance = (low + high) / 2.0f;
    return true;
}

} // namespace

cNode* CTrain::FindNodeNear(float x, float y) const
{
    // The cells around the point only: the movement asks every tick.
    return document_ ? document_->FindNearestNode(x, y, NodeReach) : nullptr;
}

cSignal* CTrain::FindSignalNear(float x, float y) const
{
    cNode* node = FindNodeNear(x, y);
    if (!node)
        return nullptr;
    // Point indicators and crossing gates work as signals too, but only a
    // signal proper gives routes.
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            return dynamic_cast<cSignal*>(feature);
    }
    return nullptr;
}

std::vector<cSignal*> CTrain::SignalsFacingAt(float x, float y) const
{
    std::vector<cSignal*> signals;
    const cNode* node = FindNodeNear(x, y);
    if (!node)
        return signals;
    int leaving = static_cast<std::uint8_t>(side_);
    WalkWayAhead(
        [node, &leaving](const cNode& ahead, int end)
        {
            if (&ahead != node)
                return false;
            leaving = end;
            return true;
        });
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        auto* signal = dynamic_cast<cSignal*>(feature);
        if (signal && feature->IsType("signal") && feature->GetUpDn() == leaving)
            signals.push_back(signal);
    }
    return signals;
}

void CTrain::RunScriptEvent(const std::string& handler, CTrain* train, const std::string& text)
{
    if (script_)
        script_->RunFunction(handler, train, text);
}

void CTrain::RunStopEvents()
{
    RunScriptEvent("OnStop", this, location_);
    if (document_ && document_->GetDocumentScript())
        document_->GetDocumentScript()->RunFunction("OnStop", this, location_);
}

const cNode* CTrain::WalkWayAhead(const std::function<bool(const cNode&, int end)>& here) const
{
    // The node of the track position lies behind the train: what stands
    // there has been passed already.
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    int end = static_cast<std::uint8_t>(side_);
    int slot = slot_;
    for (int visited = 0; node && visited < StopSearchNodes; ++visited)
    {
        const PlanPoint far = NextNodeOnPath(*node, end, slot);
        node = IsSet(far) ? FindNodeNear(far.x, far.y) : nullptr;
        if (node && here(*node, end))
            return node;
    }
    return nullptr;
}

const cNode* CTrain::FindNodeAhead(const std::function<bool(cFeature&, int end)>& stopsHere) const
{
    return WalkWayAhead(
        [&stopsHere](const cNode& node, int end)
        {
            for (cFeature* feature = node.GetFirstFeature(); feature; feature = feature->GetNext())
            {
                if (feature->GetUpDn() == end && stopsHere(*feature, end))
                    return true;
            }
            return false;
        });
}

bool CTrain::FindStopAhead()
{
    targetPoint_ = {};
    secondSignal_ = {};
    const std::string route = GetRoute();
    bool atSignal = false;
    const cNode* node = FindNodeAhead(
        [&](cFeature& feature, int end)
        {
            if (auto* signal = dynamic_cast<cSignal*>(&feature))
            {
                atSignal = !signal->IsRepeater();
                return atSignal;
            }
            // The train stops there of its own accord: no signal stop.
            const bool stopsTrain =
                feature.IsType("reverse") || feature.IsType("uncouple") || feature.IsType("stop");
            return stopsTrain && feature.MatchRoute(route, end, this);
        });
    if (node && atSignal)
        secondSignal_ = {node->GetX(), node->GetY()};
    return node != nullptr;
}

void CTrain::ScanAheadForSignal()
{
    const cNode* node = FindNodeAhead(
        [](cFeature& feature, int)
        {
            return feature.IsType("signal") || feature.IsType("stop") || feature.IsType("reverse") ||
                   feature.IsType("uncouple");
        });
    if (node)
        stoppedSignal_ = {node->GetX(), node->GetY()};
}

void CTrain::RequestRouteFrom(cSignal& signal)
{
    signal.RequestRoute(route_, this, signal.IsFourAspect() ? 3 : 2);
}

void CTrain::RequestRouteAtNextStop()
{
    const bool nextStopKnown = secondSignal_.x != 0.0f && secondSignal_.y != 0.0f;
    const bool noStopSignal = targetPoint_.x <= 0.0f && targetPoint_.y <= 0.0f;
    if (!nextStopKnown || !noStopSignal)
        return;
    if (cSignal* signal = FindSignalNear(secondSignal_.x, secondSignal_.y))
        RequestRouteFrom(*signal);
}

void CTrain::ReleaseSignalRoutes()
{
    CTrain* head = GetHead();
    // A train that stands at a signal it cleared has no stop point; the
    // signal is the next one it approaches.
    const PlanPoint stop = IsSet(head->targetPoint_) ? head->targetPoint_ : head->secondSignal_;
    cSignal* signal = IsSet(stop) ? head->FindSignalNear(stop.x, stop.y) : nullptr;
    if (!signal)
        return;
    float nextX = 0.0f;
    float nextY = 0.0f;
    signal->GetNextSignalPosition(nextX, nextY);
    signal->CancelRoute();
    signal->PutOn();
    cSignal* next = IsSet({nextX, nextY}) ? head->FindSignalNear(nextX, nextY) : nullptr;
    if (next && next != signal)
    {
        next->CancelRoute();
        next->PutOn();
    }
}

CTrain* CTrain::FindCutVehicle(int count, bool fromRear)
{
    if (count < 1)
        return nullptr;
    if (!fromRear)
    {
        for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        {
            if (vehicle->attachedToNext_ == 0 && --count == 0)
                return vehicle;
        }
        return nullptr;
    }
    CTrain* vehicle = this;
    while (vehicle->next_)
        vehicle = vehicle->next_;
    while (count > 0)
    {
        if (!vehicle->prev_)
            return nullptr;
        if (vehicle->attachedToPrevious_ == 0)
            --count;
        vehicle = vehicle->prev_;
    }
    return vehicle;
}

CTrain* CTrain::DetachAfter(CTrain* cut)
{
    std::unique_ptr<CTrain> detached(cut->next_);
    cut->next_ = nullptr;
    detached->prev_ = nullptr;
    // Cut off inside a tick, the part runs what its train had left of it.
    detached->tickLeft_ = GetHead()->tickLeft_;
    if (document_)
        return document_->AddTrain(std::move(detached));
    return detached.release();
}

void CTrain::TakePlaceOnPath(const PathHistory& history)
{
    for (int i = 1; i < PathHistoryLength; ++i)
    {
        const PlanPoint at = history[i];
        const PlanPoint toward = history[i - 1];
        cNode* node = IsSet(at) && IsSet(toward) ? FindNodeNear(at.x, at.y) : nullptr;
        int end = 0;
        int slot = 0;
        cLink* link = node ? node->ConnectionToward(toward.x, toward.y, end, slot) : nullptr;
        float distance = 0.0f;
        if (!link || !DistanceAlongLinkNear(*link, *node, centreX_, centreY_, distance))
            continue;
        RegisterOnTrack(false);
        SetStartPlacement(node->GetX(), node->GetY(), end, slot, distance);
        occupiedLink_ = link;
        RegisterOnTrack(true);
        RebuildPathHistory();
        lastToldNode_ = {nodeX_, nodeY_};
        return;
    }
}

CTrain* CTrain::Uncouple(LayoutView* view, int count, bool keepRearRunning, bool fromRear)
{
    if (!next_)
        return nullptr;
    CTrain* cut = FindCutVehicle(count, fromRear);
    if (!cut || !cut->next_)
        return nullptr;

    // Inside its tick the train has moved since its vehicles were last laid:
    // the part cut off takes its place from where they stand now.
    if (GetHead()->tickLeft_ >= 0.0f)
        GetHead()->PlaceVehicles(view, 0.0f, false);
    const PathHistory history = GetHead()->pathHistory_;
    CTrain* detached = nullptr;
    if (keepRearRunning)
    {
        NotifyViews();
        motion_.maxSpeed = 0.0f;
        detached = DetachAfter(cut);
        detached->stateCode_ = DetachedRunningState;
        detached->SetRoute(route_);
        ResetStateCode();
        SetFlag(ReverseOnCouple, false);
        SetRoute(OutOfServiceRoute);
        detached->SetFlag(QueryPending, (flags_ & QueryPending) != 0);
        detached->couplingRoute_ = couplingRoute_;
        detached->FindCabVehicle();
        GetHead()->HandWindowsTo(*detached);
        if ((flags_ & FollowedByView) != 0)
        {
            SetFlag(FollowedByView, false);
            detached->SetFlag(FollowedByView, true);
        }
        detached->TakePlaceOnPath(history);
        detached->Reverse();
        detached = detached->GetHead();
        detached->FindStopAhead();
    }
    else
    {
        detached = DetachAfter(cut);
        detached->couplingRoute_ = couplingRoute_;
        detached->ClearFollowed(view);
        detached->stateCode_ = StateStabled;
        detached->SetFlag(ReverseOnCouple, false);
        detached->SetRoute(OutOfServiceRoute);
        detached->doorSide_ = doorSide_;
        if (!FindStopAhead())
            SetDriveOnSight(1, 1);
        detached->TakePlaceOnPath(history);
    }
    UpdateConsistTotals();
    FindCabVehicle();
    // The part's own power decides whether a halt stables it.
    detached->UpdateConsistTotals();
    detached->FindCabVehicle();
    GetHead()->DropFromRosters();
    detached->DropFromRosters();
    return detached;
}

CTrain* CTrain::Divide(LayoutView* view, int count, const std::string& routeOfDetached,
                       const std::string& routeOfRemaining, const std::string& location,
                       bool reverseRemaining, bool reverseDetached, bool continueMoving)
{
    // The lowest count has no negative; it reaches past the rear of any
    // train all the same.
    const int fromRear = count == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -count;
    CTrain* detached =
        count < 1 ? Uncouple(view, fromRear, false, true) : Uncouple(view, count, false, false);
    if (!detached)
        return nullptr;
    if (!routeOfDetached.empty())
        detached->SetRoute(routeOfDetached);
    if (!routeOfRemaining.empty())
        SetRoute(routeOfRemaining);
    detached->motion_.maxSpeed = motion_.maxSpeed;
    detached->speedLimit_ = speedLimit_;
    detached->stateCode_ = StateRunning;
    if (continueMoving)
    {
        detached->motion_.speed = motion_.speed;
        detached->motion_.controls = motion_.controls;
        for (int n = 0; n < ParameterCount; ++n)
        {
            if (n < FirstOwnEngineParam || n > LastOwnEngineParam)
                detached->dynamics_.parameters[n] = dynamics_.parameters[n];
        }
    }
    else
    {
        detached->Halt(DivideWaitBase + platform::ProgramRandom().Next() % DivideWaitSpread);
    }
    // Riding on the train, the view goes with the part that leaves.
    const bool driven = (GetHead()->flags_ & FollowedByView) != 0;
    for (CTrain* vehicle = detached; vehicle; vehicle = vehicle->next_)
        vehicle->SetFlag(FollowedByView, false);
    if (view && view->IsTrainBoundCamera() && driven)
    {
        GetHead()->ClearFollowed(view);
        detached->SetFlag(FollowedByView, true);
        view->SetFollowedTrain(detached);
    }

    detached->SetLocation(location);
    UpdateConsistTotals();
    detached->UpdateConsistTotals();

    if (reverseDetached)
    {
        detached->Reverse();
        detached = detached->GetHead();
    }
    else if (!continueMoving)
    {
        detached->SetFollowTarget(this);
        detached->targetPoint_ = secondSignal_;
        detached->secondSignal_ = secondSignal_;
    }
    CTrain* remaining = this;
    if (reverseRemaining)
    {
        Reverse();
        remaining = GetHead();
        remaining->SetFollowTarget(detached);
        remaining->SetDriveOnSight(1, 1);
    }
    if (!continueMoving && document_)
    {
        // Applied with the place of the division, so that each part's
        // timetable and working diagram give it its departure from there.
        document_->SetTrainRoute(*remaining, location);
        document_->SetTrainRoute(*detached, location);
    }
    return detached;
}

void CTrain::Halt(int code, bool onlyIfMoved)
{
    if (onlyIfMoved && hasHalted_ && nodeX_ == lastStopX_ && nodeY_ == lastStopY_)
        return;
    if (prev_)
        prev_->Halt(code, false);
    motion_.speed = 0.0f;
    if (code != 0 && stateCode_ == StateRunning)
        stateCode_ = static_cast<std::int16_t>(code);
    lastStopX_ = nodeX_;
    lastStopY_ = nodeY_;
    hasHalted_ = true;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->randomNumber_ = static_cast<std::int16_t>(platform::ProgramRandom().Next());
    RunStopEvents();

    // A consist that nothing can drive is taken out of service. One bound to
    // no stock model at all has no known power, and is left as it is.
    CTrain* head = GetHead();
    const auto undrivable = [head]
    {
        if (head->totalPower_ != 0)
            return false;
        bool bound = false;
        for (CTrain* vehicle = head; vehicle; vehicle = vehicle->next_)
        {
            if (vehicle->FindDrivableVehicle())
                return false;
            bound = bound || vehicle->stock_;
        }
        return bound;
    };
    if (undrivable())
    {
        head->stateCode_ = StateStabled;
        head->SetRoute(OutOfServiceRoute);
        head->NotifyViews();
    }
    TellTrainHalted();
}

void CTrain::StartNow()
{
    CTrain* head = GetHead();
    head->UpdateConsistTotals();
    if (head->stateCode_ == StateRunning)
        return;
    head->stateCode_ = StateRunning;
    head->motion_.speed = StartSpeed;
    head->ClearStartTime();
    head->RequestRouteAtNextStop();
}

void CTrain::Resume()
{
    CTrain* head = GetHead();
    head->routeTargetX_ = -1;
    head->routeTargetY_ = -1;
    head->RequestRouteAtNextStop();
}

void CTrain::GetHeldSince(int& hour, int& minute) const
{
    hour = heldSinceHour_;
    minute = heldSinceMinute_;
}

CTrain* CTrain::DetachFollowing()
{
    CTrain* following = next_;
    if (!following)
        return nullptr;
    next_ = nullptr;
    following->prev_ = nullptr;
    return following;
}

void CTrain::AddVehicles(const std::string& text, int count)
{
    CTrain* last = this;
    while (last->next_)
        last = last->next_;
    for (int i = 0; i < count; ++i)
    {
        // The last vehicle's speed stands as the new vehicle's maximum.
        auto* vehicle = new CTrain(document_, text, last->centreX_, last->centreY_, last->GetSpeed());
        vehicle->SetCentre(last->centreX_, last->centreY_, last->centreZ_);
        last->next_ = vehicle;
        vehicle->prev_ = last;
        last = vehicle;
    }
    CTrain* head = GetHead();
    head->UpdateConsistTotals();
    head->FindCabVehicle();
}
