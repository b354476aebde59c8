#include "trains/LookAhead.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/AutoDriver.h"
#include "trains/TraceValues.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float MeasuringMargin = 0.1f;
constexpr float RunInSpeed = 5.0f;
constexpr float RunInDistance = 75.0f;
constexpr float StopMargin = 4.0f;
constexpr float DropMargin = 50.0f;
constexpr float ReachedDistance = 10.0f;
constexpr float SignalCheckDistance = 400.0f;
constexpr int NearTargetRange = 100;
constexpr float NothingAhead = 300.0f;
constexpr float SteepGradient = 100.0f;
constexpr float SmallestSightSpeed = 0.1f;
constexpr float TouchingDistance = 0.1f;
constexpr int AwsAcknowledgeCount = 2;
constexpr int AwsLamp = 7;
constexpr std::uint8_t LampOn = 100;
constexpr int TimetableLookupMinutes = 100;
constexpr float CrossingReach = 250.0f;
constexpr float FoulingMargin = 8.0f;
constexpr float TrafficLightMargin = 2.0f;
constexpr float QueueGap = 1.0f;
constexpr float QueueSpeed = 0.1f;
constexpr std::uint8_t DriveOnSightPlus = 2;

float Distance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

// A train stands on a link reached from `link` over `node` within `reach`
// metres of track, `link` itself counted first.
bool OccupiedBeyond(const cLink& link, const cNode* node, float reach)
{
    const cLink* from = &link;
    float left = reach - link.GetLength();
    // Links of no length would let the walk go round a loop for ever.
    for (int steps = 0; node && left > 0.0f && steps < 1000; ++steps)
    {
        const cLink* next = node->NextLinkFrom(from);
        if (!next || next == from)
            return false;
        if (!next->GetOccupants().empty())
            return true;
        left -= next->GetLength();
        node = next->OtherNode(node);
        from = next;
    }
    return false;
}

// A reserved crossing link counts as occupied while a train is on its way
// over it: on it or within reach of it either way.
bool IsCrossingOccupied(const cLink& crossing)
{
    if (!crossing.GetOccupants().empty())
        return true;
    if (!crossing.IsReserved(true))
        return false;
    return OccupiedBeyond(crossing, crossing.GetStartNode(), CrossingReach) ||
           OccupiedBeyond(crossing, crossing.GetEndNode(), CrossingReach);
}

// The first signal or gate at the node, which decides for a stop there.
cSignal* SignalOrGateAt(cNode* node)
{
    for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal") || feature->IsType("gate"))
            return dynamic_cast<cSignal*>(feature);
    }
    return nullptr;
}

// A train waiting at such a signal at danger is not held by it: a hold
// signal lets it go when released, a permissive one lets it on by sight.
bool ReleasesHold(const cSignal& signal)
{
    return signal.IsHold() || signal.IsPermissive();
}

// A controlled signal cleared for another train is that train's to pass,
// not this one's stop.
bool IsRoutedForAnother(const cSignal& signal, const CTrain& head)
{
    const CTrain* routed = signal.GetRoutedTrain();
    return signal.IsControlled() && !signal.IsOn() && routed && routed->GetHead() != &head;
}

// How far off a target must lie, as BrakingDistance is given it, for its
// braking curve to allow `speed`; without brakes, nowhere.
float BrakingReach(float speed, float targetSpeed, bool stopTarget, float headLength, double brakeFactor)
{
    if (!(brakeFactor > 0.0))
        return std::numeric_limits<float>::infinity();
    const double root = (speed - targetSpeed) * 4.0 / brakeFactor;
    double reach = root * root - MeasuringMargin;
    if (targetSpeed > RunInSpeed)
        reach += RunInDistance;
    if (stopTarget)
        reach += headLength / 2.0f + StopMargin;
    return static_cast<float>(reach);
}
} // namespace

float BrakingDistance(float distance, float targetSpeed, bool stopTarget, float headLength)
{
    float d = distance + MeasuringMargin;
    if (targetSpeed > RunInSpeed)
        d = std::max(d - RunInDistance, 0.0f);
    if (stopTarget)
        d -= headLength / 2.0f + StopMargin;
    return std::max(d, 0.0f);
}

float BrakingCurveSpeed(float brakingDistance, float targetSpeed, double brakeFactor)
{
    return static_cast<float>(std::sqrt(brakingDistance) * 0.5 * brakeFactor / 2.0) + targetSpeed;
}

std::optional<float> TimetableSpeedCap(float distance, int stopMinute, int hour, int minute, int second)
{
    const int delta = stopMinute - (hour * 60 + minute);
    if (delta <= 0 || delta >= 60)
        return std::nullopt;
    return distance / static_cast<float>(delta * 60 - second);
}

int CTrain::UpdateTargets(float dt)
{
    motion_.controls[CabControl::Brake] = 0;
    float cap = motion_.maxSpeed;
    if (speedLimit_ != 0.0f)
    {
        cap = std::min(cap, speedLimit_);
        if (speedLimit_ < 1.0f)
            speedLimit_ = 0.0f;
    }
    const bool cab = HasCabDialog();
    if (!cab)
    {
        motion_.controls[AwsLamp] = 0;
        if (AwsCountOf(dynamics_) > AwsAcknowledgeCount)
            AcknowledgeAws();
        else if (AwsCountOf(dynamics_) > 1)
            motion_.controls[AwsLamp] = LampOn;
        motion_.controls[CabControl::IndependentBrake] = 0;
    }
    const bool authorised = (flags_ & PassAtDanger) != 0;
    SpeedTarget& stop = targets_[0];
    const auto freeStop = [&stop] { stop = SpeedTarget{}; };
    const auto holdAtSignal = [this]
    {
        if (motion_.speed <= 0.0f)
        {
            motion_.speed = 0.0f;
            SetHeldAtSignal(true);
        }
    };

    // A stop point the train found ahead of it while driving on sight.
    if ((flags_ & StopPointFromSignal) && targetPoint_.x > 0.0f && targetPoint_.y > 0.0f && !cab &&
        !authorised)
    {
        if (stop.speed != 0.0f || stop.x != targetPoint_.x || stop.y != targetPoint_.y)
            stop = SpeedTarget{0.0f, targetPoint_.x, targetPoint_.y, 0.0f, ""};
        holdAtSignal();
        if (Distance(centreX_, centreY_, targetPoint_.x, targetPoint_.y) < SignalCheckDistance)
        {
            cSignal* signal = SignalOrGateAt(FindNodeNear(targetPoint_.x, targetPoint_.y));
            if (!signal)
            {
                targetPoint_ = {};
                freeStop();
            }
            else if (!signal->IsOn())
            {
                targetPoint_ = {};
                freeStop();
                if (signal->IsCaution())
                {
                    float x = 0.0f;
                    float y = 0.0f;
                    signal->GetNextSignalPosition(x, y);
                    if (x > 0.0f && y > 0.0f)
                    {
                        targetPoint_ = {x, y};
                        stop = SpeedTarget{0.0f, x, y, 0.0f, ""};
                    }
                }
                SetHeldAtSignal(false);
            }
            else if (ReleasesHold(*signal))
            {
                SetHeldAtSignal(false);
            }
        }
    }

    // The stop target of a signal the train waits at.
    if (stop.speed == 0.0f && !cab && !authorised)
    {
        holdAtSignal();
        const int dx = std::abs(TruncatedInt(centreX_) - TruncatedInt(stop.x));
        const int dy = std::abs(TruncatedInt(centreY_) - TruncatedInt(stop.y));
        if (std::max(dx, dy) < NearTargetRange)
        {
            cSignal* signal = SignalOrGateAt(FindNodeNear(stop.x, stop.y));
            if (!signal)
            {
                freeStop();
            }
            else if (!signal->IsOn())
            {
                targetPoint_ = {};
                SetHeldAtSignal(false);
                freeStop();
            }
            else if (ReleasesHold(*signal))
            {
                SetHeldAtSignal(false);
            }
        }
    }

    const float headLength = GetVehicleLength();
    for (int slot = 0; slot < SpeedTargetCount; ++slot)
    {
        SpeedTarget& target = targets_[slot];
        if (target.speed < 0.0f)
            continue;
        const bool stopTarget = slot == 0;
        const float d = BrakingDistance(Distance(centreX_, centreY_, target.x, target.y), target.speed,
                                        stopTarget, headLength);
        float permitted = BrakingCurveSpeed(d, target.speed, dynamics_.brakeFactor);
        // In a straight line a target round a bend, or across a loop, seems
        // nearer than it is: one that would hold the train back is braked for
        // as far off as the track ahead takes the train there.
        if (permitted < cap)
        {
            const float reach =
                BrakingReach(cap, target.speed, stopTarget, headLength, dynamics_.brakeFactor);
            const float along = BrakingDistance(TrackDistanceAtLeast(target.x, target.y, reach), target.speed,
                                                stopTarget, headLength);
            permitted = std::max(permitted, BrakingCurveSpeed(along, target.speed, dynamics_.brakeFactor));
        }
        if (dynamics_.gradient > SteepGradient && d < ReachedDistance)
        {
            permitted = std::min(permitted + dynamics_.gradient * d / 1000.0f, motion_.maxSpeed);
            if (speedLimit_ > 0.0f)
                permitted = std::min(permitted, speedLimit_);
        }
        cap = std::min(cap, permitted);

        if (target.distance < 0.0f)
            target = SpeedTarget{};
        else if (target.distance == 0.0f)
            target.distance = d;
        else if (d > target.distance + DropMargin)
            target = SpeedTarget{};
        else if (d < target.distance)
            target.distance = d;
        // A speed target reached by a train that stopped there is done with.
        if (slot > 0 && d < ReachedDistance && motion_.speed == 0.0f)
            target = SpeedTarget{};
    }

    if (timetableStop_.x > 0.0f && document_)
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        document_->GetClockHMS(hour, minute, second);
        const float distance = Distance(centreX_, centreY_, timetableStop_.x, timetableStop_.y);
        if (const auto timetabled = TimetableSpeedCap(distance, timetableStop_.time, hour, minute, second))
            cap = std::min(cap, *timetabled);
        // A stop whose time went by not long ago gives way to the next one.
        const int sincePassed = hour * 60 + minute - timetableStop_.time;
        if (sincePassed > 0 && sincePassed < TimetableLookupMinutes)
            FindNextTimetableStop();
    }

    for (const CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->occupiedLink_ && vehicle->occupiedLink_->GetLimit() > 0.0f)
            cap = std::min(cap, vehicle->occupiedLink_->SpeedLimitMetresPerSecond());
    }

    dynamics_.parameters[VehicleParam::ShuntDistance] = -1.0f;
    if ((driveOnSight_ & 1) || IsShunting())
    {
        float gap = NothingAhead;
        if (ScanAhead(gap) == TrainListChanged)
            return TrainListChanged;
        gapAhead_ = gap;
        if (IsRoadVehicle())
            gap = SteerToOvertake(gap, dt);
        if (gap < NothingAhead)
        {
            gap = std::max(gap, 0.0f);
            float permitted = static_cast<float>(std::sqrt(gap) * 0.5 * dynamics_.brakeFactor);
            if (!IsRoadVehicle())
                permitted /= 2.0f;
            if (gap > 0.0f && permitted < SmallestSightSpeed)
                permitted = SmallestSightSpeed;
            cap = std::min(cap, permitted);
        }
    }

    dynamics_.parameters[VehicleParam::PermittedSpeed] = cap;
    thread_local std::vector<VehicleDynamics*> vehicles;
    vehicles.clear();
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->GetStockDynamics();
        vehicles.push_back(&vehicle->dynamics_);
    }
    RunAutoDriver(motion_, vehicles, cap, dt, [this] { RunSetControlsScripts(); });
    if ((flags_ & FollowedByView) != 0)
        PublishedCabTrace = ReadDriverTrace(*this, cap);
    return 0;
}

int CTrain::ScanAhead(float& gap)
{
    const float ownHalf = GetVehicleLength() / 2.0f;
    // The entry of the last node the scan looks at: a facing signal, gate,
    // combiner or turntable ends it at its own node, a stop one node later.
    int lastNode = -1;
    bool vehicleAhead = false;
    CTrain* queueLeader = nullptr;
    for (int i = CurrentNode + 1; i >= 0 && i >= lastNode && gap >= NothingAhead; --i)
    {
        const PlanPoint entry = pathHistory_[i];
        cNode* node = IsSet(entry) ? FindNodeNear(entry.x, entry.y) : nullptr;
        const PlanPoint behind = pathHistory_[i + 1];
        cLink* link = node ? node->LinkToward(behind.x, behind.y) : nullptr;
        // Behind the train the line may end; ahead of it the scan ends.
        if (!link && i >= CurrentNode)
            continue;
        if (!link)
            break;
        if (link->GetLimit() > 0.0f)
            AddTarget(link->SpeedLimitMetresPerSecond(), entry.x, entry.y, "");

        for (CTrain* vehicle : link->GetOccupants())
        {
            if (vehicle->GetHead() == this)
                continue;
            float mx = 0.0f;
            float my = 0.0f;
            vehicle->GetMidPoint(mx, my);
            if (Distance(mx, my, bogies_[1].x, bogies_[1].y) < Distance(mx, my, bogies_[0].x, bogies_[0].y))
                continue;
            vehicleAhead = true;
            const float otherHalf = vehicle->GetVehicleLength() / 2.0f;
            if (!IsShunting() || !vehicle->IsStationary())
            {
                float g = Distance(bogies_[0].x, bogies_[0].y, mx, my) - otherHalf - ownHalf;
                const float otherSpeed = vehicle->GetSpeed();
                if (motion_.speed > otherSpeed)
                {
                    const float closing = motion_.speed + otherSpeed;
                    g -= IsRoadVehicle() ? closing / 5.0f : closing;
                }
                gap = std::min(gap, g);
                if (gap < QueueGap && motion_.speed < QueueSpeed && (driveOnSight_ & DriveOnSightPlus) != 0)
                    queueLeader = vehicle->GetHead();
                continue;
            }
            const float g = Distance(centreX_, centreY_, mx, my) - otherHalf - ownHalf;
            if (g < gap)
                dynamics_.parameters[VehicleParam::ShuntDistance] = g;
            if (g <= TouchingDistance)
                return CoupleTo(*vehicle, Coupler::Program);
        }
        // Told after the walk over the occupants: the features may move
        // trains on and off this link.
        if (queueLeader)
        {
            TakeOverFromTrainInFront(*queueLeader);
            queueLeader = nullptr;
            // A reverser handed over turned this train round: another of its
            // vehicles leads it now, in this one's place in the list, and the
            // rest of the tick is not this vehicle's to run.
            if (prev_)
                return TrainListChanged;
        }
        if (i < CurrentNode)
            gap = CrossingGap(*link, IsSet(behind) ? FindNodeNear(behind.x, behind.y) : nullptr, gap);

        if (i > CurrentNode - 1 || !IsAhead(*node))
            continue;
        const int facing = static_cast<std::uint8_t>(side_);
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            if (feature->GetUpDn() != facing)
                continue;
            if (feature->IsType("signal") || feature->IsType("gate"))
            {
                lastNode = std::max(lastNode, i);
                if (feature == authorisedSignal_)
                    continue;
                auto* signal = dynamic_cast<cSignal*>(feature);
                const float d = Distance(bogies_[0].x, bogies_[0].y, entry.x, entry.y);
                if (d < gap)
                {
                    if (!vehicleAhead && !(signal && IsRoutedForAnother(*signal, *this)))
                        SetTargetPoint(entry.x, entry.y);
                    flags_ |= StopPointFromSignal;
                    // A traffic light at amber ahead is driven up to, 2 m
                    // short of it.
                    const bool ownNode = entry.x == nodeX_ && entry.y == nodeY_;
                    if (signal && signal->IsTrafficLight() && signal->IsCaution() && !ownNode)
                        gap = d - TrafficLightMargin;
                }
                // Halted once as it comes to the signal: halting it again
                // while it stands would repeat its stop events every scan.
                if (signal && signal->IsOn() && d < 1.0f + ownHalf && motion_.speed != 0.0f)
                    Halt(0, false);
            }
            else if (feature->IsType("stop"))
            {
                feature->OnLookAhead(entry.x, entry.y, this, facing, route_);
                lastNode = std::max(lastNode, i - 1);
            }
            else if (feature->IsType("combiner") && feature->MatchRoute(route_, facing, this))
            {
                lastNode = std::max(lastNode, i);
                feature->OnLookAhead(entry.x, entry.y, this, facing, route_);
            }
            else if (feature->IsType("speed"))
            {
                feature->OnLookAhead(entry.x, entry.y, this, facing, route_);
            }
            else if (feature->IsType("turntable"))
            {
                lastNode = std::max(lastNode, i);
                feature->OnLookAhead(entry.x, entry.y, this, facing, route_);
            }
        }
    }
    return 0;
}

void CTrain::CheckSightTargets()
{
    const int facing = static_cast<std::uint8_t>(side_);
    for (int i = CurrentNode + 1; i >= 0; --i)
    {
        const PlanPoint entry = pathHistory_[i];
        cNode* node = IsSet(entry) ? FindNodeNear(entry.x, entry.y) : nullptr;
        // Behind the train the line may end; ahead of it the search ends.
        if (!node && i >= CurrentNode)
            continue;
        if (!node)
            return;
        if (i > CurrentNode - 1 || !IsAhead(*node))
            continue;
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            if (feature->GetUpDn() != facing)
                continue;
            if (feature->IsType("signal") || feature->IsType("gate"))
            {
                if (Distance(bogies_[0].x, bogies_[0].y, entry.x, entry.y) < NothingAhead)
                {
                    SetTargetPoint(entry.x, entry.y);
                    flags_ |= StopPointFromSignal;
                }
                return;
            }
            if (feature->IsType("stop") || feature->IsType("turntable"))
            {
                feature->OnLookAhead(entry.x, entry.y, this, facing, route_);
                return;
            }
        }
    }
}

float CTrain::CrossingGap(const cLink& link, const cNode* from, float gap) const
{
    for (const cLink* crossing : link.GetCrossingLinks())
    {
        float x = 0.0f;
        float y = 0.0f;
        if (!crossing || !IsCrossingOccupied(*crossing) || !link.FoulingPoint(*crossing, from, x, y))
            continue;
        // On the head's own link the point may already lie behind it.
        if (&link == occupiedLink_ && from && Distance(from->GetX(), from->GetY(), x, y) <= distance_)
            continue;
        gap = std::min(gap, std::max(Distance(centreX_, centreY_, x, y) - FoulingMargin, 0.0f));
    }
    return gap;
}

bool CTrain::IsAhead(const cNode& node) const
{
    const float x = node.GetX();
    const float y = node.GetY();
    return Distance(x, y, bogies_[0].x, bogies_[0].y) < Distance(x, y, bogies_[1].x, bogies_[1].y);
}

bool CTrain::IsAheadOfFront(const cNode& node) const
{
    const float facingX = bogies_[0].x - bogies_[1].x;
    const float facingY = bogies_[0].y - bogies_[1].y;
    return (node.GetX() - ends_[0].x) * facingX + (node.GetY() - ends_[0].y) * facingY > 0.0f;
}
