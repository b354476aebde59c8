/*
 * Finds, reserves and sets the track a signal needs before it may clear. RequestRoute takes a
 * train's request, drops a route held under another name, has SetRoute try for the new one and
 * asks the signals ahead. SetRoute walks node by node, reserving links as it goes and backing up
 * to other branches when blocked; CommitRoute then lays the points along routePoints_. CancelRoute
 * frees links through that same list, so the list has to match what was reserved. A reservation
 * carries the signal's own position, by which the signal knows its links again.
 */
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/RoundHouse.h"
#include "features/RouteChange.h"
#include "features/TurnTable.h"
#include "network/Link.h"
#include "network/Node.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Route setting: a controlled signal clears only over a route it has walked,
// reserved and set, from its node to the next signal facing the same way or
// to a feature that ends the route.

namespace
{

constexpr float RouteNodeRadius = 2.0f;
constexpr int WalkAttempts = 20;
constexpr int RouteTimeoutSeconds = 300;
// A shunt move holds its links with this reservation position.
constexpr float ShuntMoveReservation = -2.0f;
constexpr float ApproachDistance = 100.0f;
constexpr float ApproachShuntDistance = 30.0f;
constexpr int BlockOfferMinutes = 10;
// Walks beyond the route's own look at most this many links.
constexpr int ScanBudget = 250;

float DistanceToMidPoint(const CTrain& train, float x, float y)
{
    float midX = 0.0f;
    float midY = 0.0f;
    train.GetMidPoint(midX, midY);
    return std::hypot(midX - x, midY - y);
}

// The vehicle at the head of the consist the vehicle belongs to.
const CTrain* HeadOf(const CTrain* vehicle)
{
    while (vehicle != nullptr && vehicle->GetPrevVehicle() != nullptr)
        vehicle = vehicle->GetPrevVehicle();
    return vehicle;
}

bool IsSameConsist(const CTrain* vehicle, const CTrain* train)
{
    return vehicle != nullptr && train != nullptr && HeadOf(vehicle) == HeadOf(train);
}

bool IsFollowed(const CTrain* train)
{
    return train != nullptr && train->IsFollowedByView();
}

// Features that end a route where they stand, once they match the route.
enum class RouteEnd
{
    None,
    Reverse,
    Reflect,
    Uncouple,
};

RouteEnd RouteEndKind(cFeature& feature)
{
    if (feature.IsType("reverse"))
        return RouteEnd::Reverse;
    if (feature.IsType("reflect") || feature.IsType("sink"))
        return RouteEnd::Reflect;
    if (feature.IsType("uncouple") || feature.IsType("divider") || feature.IsType("combiner"))
        return RouteEnd::Uncouple;
    return RouteEnd::None;
}

// Every level crossing holding a link of the route is asked to close, so
// that the route can be set once its barriers are down.
void NotifyCrossings(cTrackDoc& document, const std::vector<std::array<float, 2>>& points)
{
    // Signals reserve with kind 0, so such links are passed over. For another kind, the position
    // stored with the reservation leads to the node of its holder, where the crossings are looked
    // up.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const cNode* node = document.FindNearestNode(points[i][0], points[i][1], RouteNodeRadius);
        const cLink* link = node != nullptr ? node->LinkToward(points[i + 1][0], points[i + 1][1]) : nullptr;
        if (link == nullptr || link->GetReservationKind(false) == 0)
            continue;
        float heldX = 0.0f;
        float heldY = 0.0f;
        link->GetReservation(heldX, heldY, false);
        const cNode* at = document.FindNearestNode(heldX, heldY, RouteNodeRadius);
        for (cFeature* feature = at != nullptr ? at->GetFirstFeature() : nullptr; feature != nullptr;
             feature = feature->GetNext())
        {
            if (auto* crossing = dynamic_cast<cLevelCrossing*>(feature))
                crossing->RequestClose(1);
        }
    }
}

} // namespace

// One string is shared by all signals. Setting the next signal's route from within SetRoute writes
// over it, so a text needed later has to be copied.
std::string& RouteResultText()
{
    static std::string text;
    return text;
}

cNode* cSignal::NodeAt(float x, float y) const
{
    return document_ != nullptr ? document_->FindNearestNode(x, y, RouteNodeRadius) : nullptr;
}

cSignal* cSignal::SignalAt(float x, float y) const
{
    const cNode* node = NodeAt(x, y);
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            return dynamic_cast<cSignal*>(feature);
    }
    return nullptr;
}

cSignal* cSignal::GetNextSignal() const
{
    return SignalAt(nextSignal_[0], nextSignal_[1]);
}

void cSignal::SetRouteNameFor(const std::string& routeName, const CTrain* train)
{
    routeName_ = train != nullptr ? train->GetRoute() : routeName;
}

// Clears the link only if it is held under this signal's position. CancelRoute and the backing up
// in SetRoute may therefore name links that were never reserved or that another signal holds, and
// leave those untouched.
void cSignal::ReleaseLinkToward(float fromX, float fromY, float toX, float toY)
{
    const cNode* node = NodeAt(fromX, fromY);
    cLink* link = node != nullptr ? node->LinkToward(toX, toY) : nullptr;
    if (link != nullptr && link->IsReservedBy(x_, y_))
        link->ClearReservation();
}

// The routed train has a claim only while it has neither passed the signal nor been taken off.
// Distances run from the heads of both consists, so with the routed head 40 away and the asking
// head 90 away the answer is true; at equal distance it is false.
bool cSignal::IsSetForATrainNearer(const CTrain* train) const
{
    if (routedTrain_ == nullptr || train == nullptr || trainPassed_ != 0 || routedTrain_->IsTakenOff() ||
        IsSameConsist(routedTrain_, train))
        return false;
    return DistanceToMidPoint(*HeadOf(routedTrain_), x_, y_) < DistanceToMidPoint(*HeadOf(train), x_, y_);
}

void cSignal::RequestRoute(const std::string& routeName, CTrain* train, int depth)
{
    if (!IsShuntSignal())
    {
        const cLink* exit = GetExitLink(true);
        const CTrain* occupant = exit != nullptr ? exit->FirstOccupant(true) : nullptr;
        if (occupant != nullptr && HeadOf(occupant) != HeadOf(train))
            return;
    }
    if (routeName_ != routeName && routeName_ != ManualRouteName)
    {
        // Trains ask at every tick on their way to a signal: its route is the
        // train's that comes to it first. A train further back asking for
        // another leaves that route, its points and its time as they are.
        if (IsSetForATrainNearer(train))
            return;
        CancelRoute();
    }
    // Looked up before SetRoute runs, so it is the end of the route already standing. A signal
    // first reached by a route set in this call is asked at a later request. A zero in either
    // coordinate means no next signal.
    cSignal* next = nextSignal_[0] != 0.0f && nextSignal_[1] != 0.0f ? GetNextSignal() : nullptr;

    if (IsControlled() && routeName_.empty())
    {
        if (SetRoute(routeName, train, 0) != 0)
            routeName_ = routeName;
        // Whether the route diverges is known only after the walk has set the junction bits, so it
        // is set first and given up again while the train is too far off: one 140 away loses it,
        // one 90 away keeps it.
        if (approachJunction_ != 0 && (IsJunction() || IsJunction2()) && train != nullptr &&
            DistanceToMidPoint(*train, x_, y_) > ApproachDistance)
            CancelRoute();
    }

    // Depth counts the signals still to be asked, this one included. Where no semaphore is
    // involved, a depth of 3 makes this signal pass on 2 and the next pass on 1, and the third
    // stops at 0.
    --depth;
    if (depth != 0 && next != nullptr && !IsOn() && next != this)
    {
        const bool otherRouteHeld =
            routeName != routeName_ && IsControlled() && routeName_ != ManualRouteName;
        // The next signal is asked for the route the train will carry
        // when it gets there.
        const std::string& nameAhead =
            routeName == routeName_ && !routeNameBeyond_.empty() ? routeNameBeyond_ : routeName;
        if (!otherRouteHeld)
        {
            // A semaphore does not pass on the count but a fresh 2, so the request runs along
            // distant-only signals and signals that start no section until it meets one that does.
            // A section signal with a distant passes it on only if it was itself asked with a
            // depth of 4 or more.
            if (!IsSemaphore())
                next->RequestRoute(nameAhead, train, depth);
            else if (IsDistantOnly() || !IsSection() || (IsDistant() && depth > 2))
                next->RequestRoute(nameAhead, train, 2);
        }
    }
    routeTimeout_ = RouteTimeoutSeconds;
    // The train learns the section's speeds as soon as its route is set,
    // not only once it has passed the signal.
    if (!IsOn() && train != nullptr && train->MarkSectionLearned(*this, routeName))
        AddSectionTargets(routeName, train);
}

// Answers 1 when the route is set and 0 when it is refused. A signal that is not controlled also
// answers 1, so it does not hold up a signal that has to set it first. With forced nonzero the
// walk ignores manual control, reserves no links of its own and does not commit, which lets
// OfferBlock try a route out. The name is taken by value because features on the way rewrite it.
int cSignal::SetRoute(std::string routeName, CTrain* train, int forced)
{
    if (train != nullptr && document_ != nullptr && IsGhostOf(document_->GetTrackView(), *train))
        return 0;
    std::string& result = RouteResultText();
    routeLabel_.clear();
    routeLimit_ = 0.0f;
    if (!IsControlled())
    {
        result = "Not Control";
        return 1;
    }
    if (IsHold() && holdCount_ == 0)
    {
        result = "Held";
        return 0;
    }
    if (document_ != nullptr && document_->GetRouteReleaseCountdown() > 0)
    {
        result = "Timing";
        return 0;
    }
    if (manualControl_ != 0 && forced == 0)
    {
        result = "Manual";
        return 0;
    }
    nextSignal_ = {0.0f, 0.0f};
    if (!IsShuntSignal())
    {
        const cLink* exit = GetExitLink(true);
        const CTrain* occupant = exit != nullptr ? exit->FirstOccupant(true) : nullptr;
        if (occupant != nullptr && HeadOf(occupant) != HeadOf(train))
            return 0;
    }
    // The walk stops at a link reserved with kind 0 no matter which signal holds it, so the links
    // of a route under another name have to be freed first.
    if (routeName_ != routeName)
        CancelRoute();
    if (IsApproachControl() && train != nullptr && DistanceToMidPoint(*train, x_, y_) > ApproachDistance)
        return 0;
    // The signal keeps the name it was asked for; the walk carries on with
    // the name the train will have at each place.
    const std::string askedRoute = routeName;
    routeNameBeyond_.clear();

    const cNode* signalNode = NodeAt(x_, y_);
    if (signalNode == nullptr)
    {
        result = "No node";
        return 0;
    }
    // The walk leaves by the end the signal faces. To learn which branch a train would take there,
    // ChooseExit is asked as if the train came from the node behind, at the opposite end.
    int end = updn_ != 0 ? 1 : 0;
    int slot = 0;
    float behindX = 0.0f;
    float behindY = 0.0f;
    // A signal with no track behind it leaves on its own end.
    if (signalNode->GetFarNodePosition(behindX, behindY, 1 - end, 0))
        signalNode->ChooseExit(train, behindX, behindY, end, slot);

    // What the walk knew when it set out on a step, so that backing up can start that step again
    // with the route name and flags as they were. The alternative array is not part of it and
    // keeps its entries over a restart, so ChooseExit is handed what it left there.
    struct Step
    {
        float x;
        float y;
        int end;
        int slot;
        int shuntMatch;
        int stockWarning;
        std::string routeName;
    };
    std::array<Step, MaxRoutePoints> steps{};
    std::array<int, MaxRoutePoints> alternative{};
    std::array<std::array<float, 2>, MaxRoutePoints> walked{};
    float walkX = x_;
    float walkY = y_;
    int stockWarning = 0;
    int shuntMatch = 0;
    int shuntPath = 0;
    int stopPassed = 0;
    bool crossing = false;
    for (cFeature* feature = signalNode->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        if (feature->IsType("shunt") && feature->MatchRoute(routeName, end, train))
            shuntMatch = 1;
    }

    int attempts = WalkAttempts;
    routedTrain_ = train;
    int restart = 0;
    int i = 0;
    int j1 = -1;
    int j2 = -1;

    // The route ends at the point count given: keeps the walked points up to
    // it, reserves and sets the route unless forced.
    auto keepPoints = [&](int count)
    { routePoints_.assign(walked.begin(), walked.begin() + std::clamp(count, 0, MaxRoutePoints)); };
    // The answer of a route that ends with `crossingText` refused at a level
    // crossing; 1 when it was refused there.
    auto refusedAtCrossing = [&](const char* crossingText)
    {
        // The crossings are found through routePoints_, so the caller has to have stored the
        // points, and they must be asked before CancelRoute empties the list. A later request gets
        // through only if its walk no longer meets a crossing's reservation.
        if (!crossing)
            return false;
        if (document_ != nullptr)
            NotifyCrossings(*document_, routePoints_);
        CancelRoute();
        result = crossingText;
        return true;
    };
    auto commit = [&]
    {
        if (forced == 0)
            CommitRoute();
    };
    // Ends the route at a feature that turns, uncouples or removes the train.
    // A train stopping where the route ends is given that place to resume from.
    auto endAtFeature = [&](const char* crossingText, bool stopsThere)
    {
        keepPoints(i);
        nextSignal_ = {0.0f, 0.0f};
        trainPassed_ = 0;
        if (stopsThere && train != nullptr && !train->HasRouteTarget())
            train->SetRouteTarget(static_cast<std::int32_t>(walkX), static_cast<std::int32_t>(walkY), 10, "",
                                  nullptr);
        SetRouteNameFor(askedRoute, train);
        if (refusedAtCrossing(crossingText))
            return 0;
        commit();
        blockOfferMinute_ = -1;
        result = "Set OK";
        return 1;
    };

    // 0: the step loop stopped; 1: the route is set; 2: SetRoute answers 0;
    // 3: SetRoute answers 1 with the route left unset.
    auto walk = [&]() -> int
    {
        for (;;)
        {
            cNode* node = NodeAt(walkX, walkY);
            if (i >= MaxRoutePoints)
            {
                // The last step reserved the link it leaves by, which no
                // route point leads to: it is let go here, or it would
                // lock every later route over it.
                cLink* unwalked = node != nullptr ? node->GetLink(end, slot) : nullptr;
                if (unwalked != nullptr && unwalked->IsReservedBy(x_, y_))
                    unwalked->ClearReservation();
                return 0;
            }
            if (node == nullptr)
            {
                result = "No node";
                return 0;
            }
            steps[i] = {walkX, walkY, end, slot, shuntMatch, stockWarning, routeName};
            node->GetFarNodePosition(walkX, walkY, end, slot);
            node = NodeAt(walkX, walkY);
            if (node != nullptr)
            {
                if (document_ != nullptr && IsFollowed(train))
                    shuntPath |= document_->FollowTrackPath(node, end, slot);
                int diverging = 0;
                node->ChooseExit(train, steps[i].x, steps[i].y, end, slot, &alternative[i], &stockWarning,
                                 &diverging);
                // By now end is the end the walk leaves by, so points count only where they branch
                // ahead of the train. The first two such places set the Junction and Junction2
                // bits by whether the diverging way is taken; where the signal has a mark of its
                // own for a bit, reaching the marked position lights it instead.
                if (node->IsJunctionEnd(end))
                {
                    if (j1 < 0)
                    {
                        j1 = i;
                        if (!HasJunctionMark(0))
                            SetJunctionBit(diverging != 0);
                    }
                    else if (j2 < 0)
                    {
                        j2 = i;
                        if (!HasJunctionMark(1))
                            SetJunction2Bit(diverging != 0);
                    }
                }
            }
            for (int mark = 0; mark < 2; ++mark)
            {
                if (HasJunctionMark(mark) && junctionMarks_[mark][0] == walkX &&
                    junctionMarks_[mark][1] == walkY)
                    SetBit(mark == 0 ? JunctionBit : Junction2Bit, true);
            }
            walked[i] = {walkX, walkY};
            ++i;
            if (node == nullptr)
            {
                result = "No cell";
                return 0;
            }

            CTrain* occupying = node->FirstOccupiedLink();
            if (IsSameConsist(occupying, train))
                occupying = nullptr;
            // A moving train of another consist at the node stops the walk unless the signal is
            // permissive. A standing one matters only if it is on the link the walk leaves by,
            // which is looked up next.
            if (occupying != nullptr && permissive_ == 0 && !occupying->IsStationary())
            {
                result = "Node Occupied";
                return 0;
            }
            cLink* exitLink = node->GetLink(end, slot);
            CTrain* occupant =
                occupying != nullptr && exitLink != nullptr ? exitLink->FirstOccupant(false) : nullptr;
            if (occupant != nullptr)
            {
                // A shunting route may run up to standing stock: the route ends at this node,
                // before the occupied link, and every vehicle on that link must stand still. It
                // has no next signal, so later requests are not passed on.
                if ((IsShuntSignal() && shuntMatch != 0) || shuntPath != 0)
                {
                    const auto& occupants = exitLink->GetOccupants();
                    const bool allStationary = std::all_of(occupants.begin(), occupants.end(),
                                                           [](const CTrain* t) { return t->IsStationary(); });
                    if (!occupant->IsStationary() ||
                        (document_ != nullptr && !document_->CanShunt(train, occupant)) || !allStationary)
                    {
                        result = "Shunt: not stabled";
                        return 0;
                    }
                    keepPoints(i);
                    nextSignal_ = {0.0f, 0.0f};
                    trainPassed_ = 0;
                    if (IsApproachShunt() && train != nullptr &&
                        DistanceToMidPoint(*train, x_, y_) > ApproachShuntDistance)
                        return 2;
                    SetShuntBit(true);
                    if (refusedAtCrossing("Shunt"))
                        return 2;
                    commit();
                    result = "Set OK";
                    return 1;
                }
                if (permissive_ != 0 && HeadOf(occupant)->GetWaitSignal() == this)
                {
                    SetRouteNameFor(askedRoute, train);
                    keepPoints(i);
                    result = "Set Permissive";
                    SetPermissiveBit(true);
                    if (refusedAtCrossing("Crossing"))
                        return 2;
                    commit();
                    passCountdown_ = 10;
                    return 1;
                }
                result = "Route Occupied";
                return 0;
            }

            for (cFeature* feature = node->GetFirstFeature(); feature != nullptr;
                 feature = feature->GetNext())
            {
                // Features are taken in the order of the node's list, and the name they see is the
                // one left by those before. A route change or increment listed ahead of a signal
                // therefore alters the name that signal is set with, as well as the name used at
                // the nodes beyond.
                feature->OnLookAhead(walkX, walkY, train, end, routeName);
                if (feature->IsType("dos"))
                {
                    if (!feature->MatchRoute(routeName, end, train))
                        continue;
                    SetRouteNameFor(askedRoute, train);
                    keepPoints(i);
                    if (refusedAtCrossing("Crossing"))
                        return 2;
                    commit();
                    result = "Set OK";
                    return 1;
                }
                if (feature->IsType("signal"))
                {
                    auto* next = dynamic_cast<cSignal*>(feature);
                    if (next == nullptr || feature->GetUpDn() != end || next->IsRepeater())
                        continue;
                    // Refuses the route short of the next signal.
                    auto refuse = [&](const char* text)
                    {
                        keepPoints(i - 1);
                        CancelRoute();
                        result = text;
                        return 0;
                    };
                    if (next->GetLeverFrame() != nullptr && leverFrame_ == nullptr && frameWorked_ == 0)
                    {
                        // The next signal belongs to a lever frame and this one does not, so the
                        // box has to accept the train. The first pass normally just makes the
                        // offer and refuses the route; a repeated request finds the answer.
                        if (!OfferBlock(*next, routeName, train))
                            return refuse("Lock through, no set");
                    }
                    else
                    {
                        const bool setWithIt =
                            (next->GetLockThrough() != 0 && next->GetLeverFrame() == nullptr) ||
                            next->IsDistantOnly();
                        if (!next->CanRouteTo(train))
                            return refuse("Panel script route blocked");
                        // The next signal is set before this one commits, and its refusal refuses
                        // this route too. It is left alone while a crossing holds a link on the
                        // way, since this route will then be refused at its end anyway. Comparing
                        // next with this keeps a loop of track from setting the signal inside
                        // itself.
                        if (setWithIt && !crossing && next != this &&
                            next->SetRoute(routeName, train, 0) == 0)
                            return refuse("Lock through, no set");
                    }
                    if (stockWarning != 0)
                    {
                        keepPoints(i - 1);
                        return 0;
                    }
                    keepPoints(i);
                    // Past a matching stop nextSignal_ stays empty, so RequestRoute does not ask
                    // the signal beyond it; stopTarget_ records that signal all the same.
                    if (stopPassed == 0)
                        nextSignal_ = {walkX, walkY};
                    stopTarget_ = {walkX, walkY};
                    trainPassed_ = 0;
                    SetRouteNameFor(askedRoute, train);
                    routeNameBeyond_ = routeName;
                    if (IsStop())
                    {
                        if (!CanClear(train, next))
                            return refuse("Panel script can't clear");
                        if (!next->CanRouteTo(train))
                            return refuse("Panel script route blocked");
                    }
                    if (refusedAtCrossing("Crossing"))
                        return 2;
                    commit();
                    result = "Set OK";
                    blockOfferMinute_ = -1;
                    // The box asks line clear of the section its signal
                    // leads into.
                    if (IsSection() && leverFrame_ != nullptr && !IsManualControl() && train != nullptr)
                        leverFrame_->RecordLineClear(train->GetRoute(), train->GetDirection(), true, -1, "", train);
                    return 1;
                }
                if (auto* change = dynamic_cast<cRouteChange*>(feature))
                {
                    change->ApplyRouteChange(routeName, end);
                    continue;
                }
                if (auto* increment = dynamic_cast<cIncrement*>(feature))
                {
                    increment->RewriteRoute(routeName, end, train);
                    continue;
                }
                if (feature->IsType("shunt") && feature->MatchRoute(routeName, end, train))
                {
                    shuntMatch = 1;
                    continue;
                }
                if (feature->IsType("stop") && feature->MatchRoute(routeName, end, train))
                    stopPassed = 1;
                auto* turnTable = dynamic_cast<cTurnTable*>(feature);
                auto* roundHouse = dynamic_cast<cRoundHouse*>(feature);
                if (turnTable != nullptr || roundHouse != nullptr)
                {
                    // A table that cannot take the train now refuses the
                    // route and lets go of what the walk reserved.
                    if (turnTable != nullptr ? turnTable->IsBusy() : roundHouse->PrepareToAccept() != 0)
                    {
                        keepPoints(i);
                        CancelRoute();
                        nextSignal_ = {0.0f, 0.0f};
                        result = turnTable != nullptr ? "Occupied turntable" : "Occupied (rh) turntable";
                        return 2;
                    }
                    if (stockWarning != 0)
                    {
                        keepPoints(i - 1);
                        result = "No warn stock";
                        return 0;
                    }
                    return endAtFeature(turnTable != nullptr ? ">Turntable" : ">RoundHouse", true) != 0 ? 1
                                                                                                        : 2;
                }
                const RouteEnd kind = RouteEndKind(*feature);
                if (kind == RouteEnd::None || !feature->MatchRoute(routeName, end, train))
                    continue;
                if (stockWarning != 0)
                {
                    keepPoints(i - 1);
                    result = kind == RouteEnd::Uncouple ? "Uncouple no stock" : "No warn stock";
                    return 0;
                }
                if (kind == RouteEnd::Reverse && forced != 0)
                {
                    result = ">Reverse";
                    return 3;
                }
                if (kind == RouteEnd::Uncouple)
                    stopPassed = 1;
                const char* crossingText = kind == RouteEnd::Uncouple ? ">Uncouple" : ">Reverse";
                return endAtFeature(crossingText, kind != RouteEnd::Reflect) != 0 ? 1 : 2;
            }

            if (exitLink != nullptr && exitLink->IsReserved(false))
            {
                // A nonzero kind is not a signal's route. The walk goes on over such a link
                // without reserving it and just remembers whether a level crossing holds it. The
                // route is refused where it would have ended, when its points are known and the
                // crossings along it can be asked to close.
                if (exitLink->GetReservationKind(false) != 0)
                {
                    float reservedX = 0.0f;
                    float reservedY = 0.0f;
                    exitLink->GetReservation(reservedX, reservedY, false);
                    const cNode* at = NodeAt(reservedX, reservedY);
                    for (cFeature* feature = at != nullptr ? at->GetFirstFeature() : nullptr;
                         feature != nullptr; feature = feature->GetNext())
                    {
                        if (feature->IsType("levelcrossing"))
                            crossing = true;
                    }
                    continue;
                }
                float reservedX = 0.0f;
                float reservedY = 0.0f;
                exitLink->GetReservation(reservedX, reservedY, false);
                // Links of a shunt move are open only to the train the view follows, and the walk
                // leaves their reservation as it is. Any other reservation of kind 0 blocks, this
                // signal's own included.
                const bool shuntMoveLink = reservedX == ShuntMoveReservation &&
                                           reservedY == ShuntMoveReservation && IsFollowed(train);
                if (!shuntMoveLink)
                {
                    char text[64];
                    std::snprintf(text, sizeof text, "Route locked @ %.0f %.0f", walkX, walkY);
                    result = text;
                    return 0;
                }
                continue;
            }
            if (exitLink != nullptr)
            {
                if (forced == 0)
                {
                    const cNode* far = exitLink->OtherNode(node);
                    bool framed = false;
                    for (cFeature* feature = far != nullptr ? far->GetFirstFeature() : nullptr;
                         feature != nullptr; feature = feature->GetNext())
                    {
                        auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
                        framed = framed || (signal != nullptr && signal->GetLeverFrame() != nullptr);
                    }
                    if (far != nullptr && far->HasConflictingReservation(x_, y_, true) && !framed)
                    {
                        result = "Node Route Set";
                        return 0;
                    }
                    exitLink->Reserve(x_, y_, 0);
                }
                continue;
            }
            result = "OUT OF TRACK";
            if (IsFollowed(train) && shuntPath != 0)
                return endAtFeature(">Reverse", false) != 0 ? 1 : 2;
            return 0;
        }
    };

    // Each further pass goes on from a step where the points had another way; restart stays at -1
    // when none is left. The attempt limit ends the search on track with many junctions, and the
    // route is then refused like a blocked one.
    while (restart >= 0 && attempts > 0)
    {
        --attempts;
        i = restart;
        restart = -1;
        if (j1 >= i)
            j1 = -1;
        if (j2 >= i)
            j2 = -1;
        const int outcome = walk();
        if (outcome == 1 || outcome == 3)
            return 1;
        if (outcome == 2)
            return 0;
        // Back up to the last step where the points offer another way,
        // releasing what was reserved beyond it.
        for (int k = std::min(i, MaxRoutePoints); k > 0;)
        {
            // With i at 5 and another way at entry 2, this frees the links from point 3 to 4 and
            // from 2 to 3, then starts step 2 again. The links up to point 2 stay reserved,
            // because the new attempt still runs over them.
            --k;
            if (k + 1 < i)
                ReleaseLinkToward(walked[k][0], walked[k][1], walked[k + 1][0], walked[k + 1][1]);
            if (alternative[k] != 0)
            {
                walkX = steps[k].x;
                walkY = steps[k].y;
                end = steps[k].end;
                slot = steps[k].slot;
                shuntMatch = steps[k].shuntMatch;
                stockWarning = steps[k].stockWarning;
                routeName = steps[k].routeName;
                restart = k;
                break;
            }
        }
    }
    // Every point walked is kept for the release, so that the last link
    // reserved is found without reading beyond the walk.
    keepPoints(i);
    CancelRoute();
    routedTrain_ = nullptr;
    if (train != nullptr)
        train->SetStatusText(result);
    nextSignal_ = {0.0f, 0.0f};
    return 0;
}

// Turns the stored list into a set route: at each node that has another after it, the points are
// laid from the previous position to the next. The walk has reserved links from the first node
// onwards only, so the link from the signal to that node is reserved here.
void cSignal::CommitRoute()
{
    routeLabel_.clear();
    routeLimit_ = 0.0f;
    const cNode* signalNode = NodeAt(x_, y_);
    if (signalNode == nullptr || routePoints_.empty())
        return;
    // Keeps the lowest limit on the route, where 0 means that a link has none: links of 60, 0 and
    // 40 leave 60, 60 and then 40.
    auto takeLimit = [this](const cLink* link)
    {
        if (link != nullptr && link->GetLimit() > 0.0f &&
            (routeLimit_ == 0.0f || link->GetLimit() < routeLimit_))
            routeLimit_ = link->GetLimit();
    };
    int end = 0;
    int slot = 0;
    if (signalNode->FindConnectionTo(routePoints_[0][0], routePoints_[0][1], end, slot))
    {
        cLink* first = signalNode->GetLink(end, slot);
        if (first != nullptr)
        {
            first->Reserve(x_, y_, 0);
            takeLimit(first);
        }
    }
    for (std::size_t i = 0; i < routePoints_.size(); ++i)
    {
        cNode* node = NodeAt(routePoints_[i][0], routePoints_[i][1]);
        if (node == nullptr)
            continue;
        const auto& from = i == 0 ? std::array<float, 2>{x_, y_} : routePoints_[i - 1];
        if (i + 1 < routePoints_.size())
        {
            node->SelectRoute(from[0], from[1], routePoints_[i + 1][0], routePoints_[i + 1][1]);
            takeLimit(node->LinkToward(routePoints_[i + 1][0], routePoints_[i + 1][1]));
        }
        for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            if (feature->IsType("tag"))
            {
                routeLabel_ = feature->GetLabel();
                ApplyTagMapping();
            }
        }
    }
}

// Rewrites the route label by the lines of tagMapping_, each a search text and its replacement
// split at the first arrow. Lines work in order on the result of those before, so A>B followed by
// B>C turns A into C. Blanks are trimmed at the ends of the line only; those beside the arrow
// belong to the texts.
void cSignal::ApplyTagMapping()
{
    std::size_t start = 0;
    while (start < tagMapping_.size())
    {
        std::size_t stop = tagMapping_.find('\n', start);
        if (stop == std::string::npos)
            stop = tagMapping_.size();
        std::string line = tagMapping_.substr(start, stop - start);
        start = stop + 1;
        const auto first = line.find_first_not_of(" \t\r");
        const auto last = line.find_last_not_of(" \t\r");
        line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
        // A line with nothing before the arrow is skipped: an empty search text matches
        // everywhere, and the replacing loop below would not end.
        const std::size_t arrow = line.find('>');
        if (arrow == std::string::npos || arrow == 0)
            continue;
        const std::string search = line.substr(0, arrow);
        const std::string replacement = line.substr(arrow + 1);
        for (std::size_t at = routeLabel_.find(search); at != std::string::npos;
             at = routeLabel_.find(search, at + replacement.size()))
            routeLabel_.replace(at, search.size(), replacement);
    }
}

// Gives up the route from its far end backwards: a cleared signal first has the next cleared one
// cancel, then takes down its own. It reads nextSignal_ for that and does not reset it. Under
// manual control nothing is released.
void cSignal::CancelRoute()
{
    if (!IsControlled() || manualControl_ != 0)
        return;
    if (!IsOn())
    {
        cSignal* next = GetNextSignal();
        if (next != nullptr && next != this && !next->IsOn())
            next->CancelRoute();
    }
    SetJunctionBit(false);
    SetJunction2Bit(false);
    routeName_.clear();
    routeNameBeyond_.clear();
    if (!routePoints_.empty())
        ReleaseLinkToward(x_, y_, routePoints_[0][0], routePoints_[0][1]);
    // Only the points of this route are read: a shorter walk leaves none
    // of a longer one behind it.
    for (std::size_t i = 0; i + 1 < routePoints_.size() && i + 1 < MaxRoutePoints; ++i)
        ReleaseLinkToward(routePoints_[i][0], routePoints_[i][1], routePoints_[i + 1][0],
                          routePoints_[i + 1][1]);
    routePoints_.clear();
}

// Collects route points by following the track as ChooseExit leads with no train given, and ends
// by laying the points for them. It stops at a signal facing the way of travel that is no
// repeater, at the end of the track or after MaxRoutePoints steps. Nothing is reserved and no
// route name is set.
void cSignal::TraceRoute()
{
    const cNode* signalNode = NodeAt(x_, y_);
    const cLink* own = GetExitLink(true);
    const cNode* next = own != nullptr && signalNode != nullptr ? own->OtherNode(signalNode) : nullptr;
    if (next == nullptr)
        return;
    float previousX = signalNode->GetX();
    float previousY = signalNode->GetY();
    float currentX = next->GetX();
    float currentY = next->GetY();
    for (int steps = 0; steps < MaxRoutePoints; ++steps)
    {
        const cNode* node = NodeAt(currentX, currentY);
        if (node == nullptr)
        {
            RouteResultText() = "No node";
            break;
        }
        int end = 0;
        int slot = 0;
        node->ChooseExit(nullptr, previousX, previousY, end, slot);
        const cLink* link = node->GetLink(end, slot);
        const cNode* other = link != nullptr ? link->OtherNode(node) : nullptr;
        if (other == nullptr)
            break;
        previousX = currentX;
        previousY = currentY;
        currentX = other->GetX();
        currentY = other->GetY();
        AddRoutePoint(currentX, currentY);
        bool signalAhead = false;
        for (cFeature* feature = other->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            signalAhead =
                signalAhead || (signal != nullptr && signal->GetUpDn() == end && !signal->IsRepeater());
        }
        if (signalAhead)
            break;
    }
    ApplyRoutePoints();
}

void cSignal::ApplyRoutePoints()
{
    for (std::size_t i = 0; i < routePoints_.size(); ++i)
    {
        cNode* node = NodeAt(routePoints_[i][0], routePoints_[i][1]);
        if (node == nullptr || i + 1 >= routePoints_.size())
            continue;
        const auto& from = i == 0 ? std::array<float, 2>{x_, y_} : routePoints_[i - 1];
        node->SelectRoute(from[0], from[1], routePoints_[i + 1][0], routePoints_[i + 1][1]);
    }
}

// The order in which places are added is the order of the route, as ApplyRoutePoints reads
// neighbours in the list as neighbours on the track. A place given again is removed, found by
// exact comparison, so callers must pass the same coordinates. The signal's own place and any
// beyond the maximum are ignored.
void cSignal::ToggleRoutePoint(float x, float y)
{
    if (x == x_ && y == y_)
        return;
    const auto equal = std::find(routePoints_.begin(), routePoints_.end(), std::array<float, 2>{x, y});
    if (equal != routePoints_.end())
        routePoints_.erase(equal);
    else if (routePoints_.size() < MaxRoutePoints)
        routePoints_.push_back({x, y});
}

// Agrees the train with the box that works the next signal, over several requests. While no offer
// stands, blockOfferMinute_ is -1. The first call normally makes the offer, notes the minute and
// answers false; later calls pass that minute to the frame and go by its answer. SetRoute puts the
// field back to -1 once the route to the next signal is set. True lets the walk go on to the
// remaining checks, false refuses the route.
bool cSignal::OfferBlock(cSignal& next, const std::string& routeName, CTrain* train)
{
    cLeverFrame& frame = *next.GetLeverFrame();
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    if (document_ != nullptr)
        document_->GetClockHMS(hour, minute, second);
    if (blockOfferMinute_ >= 0)
    {
        // Only the minute is kept, so the hour may turn in between: offered at 55 and asked at 3,
        // the difference of -52 becomes 8 and the offer stands; at 5 it becomes 10 and lapses.
        int elapsed = minute - blockOfferMinute_;
        if (elapsed < 0)
            elapsed += 60;
        // An offer not taken up within ten minutes lapses.
        if (elapsed >= BlockOfferMinutes)
            blockOfferMinute_ = -1;
        bool accepted = frame.OfferTrain(&next, train, this, blockOfferMinute_) != 0;
        // With no user at the frame, a lock-through or distant-only signal accepts the train if
        // its own route can be set, whatever OfferTrain answered.
        if (!frame.IsWorkedByUser() && (next.GetLockThrough() != 0 || next.IsDistantOnly()))
        {
            if (next.SetRoute(routeName, train, 0) == 0)
                return false;
            accepted = true;
        }
        return accepted;
    }
    bool offer = true;
    // A distant-only signal is first tried with a forced walk, which does not commit its route. If
    // even that fails, no offer is made and what the trial left is cancelled.
    if (next.IsDistantOnly() && next.SetRoute(routeName, train, 1) == 0)
    {
        next.CancelRoute();
        offer = false;
    }
    if (!IsOn() && routedTrain_ == train)
        return true;
    if (offer)
    {
        frame.OfferTrain(&next, train, this, -1);
        blockOfferMinute_ = static_cast<std::int8_t>(minute);
    }
    return false;
}

// Asks in turn the block section, the signal's script and its panels, and the first refusal
// decides. A signal with none of these to ask accepts the train.
bool cSignal::CanRouteTo(CTrain* train)
{
    if (blockIntermediate_ != 0 && !IsBlockSectionFree(train))
        return false;
    if (script_ && script_->OnSignalCanRouteTo(this, train, nullptr) == 0)
        return false;
    return std::all_of(panels_.begin(), panels_.end(),
                       [&](cPanel* panel) { return panel->CanRouteTo(train, this); });
}

bool cSignal::CanClear(CTrain* train, cSignal* next)
{
    if (script_ && script_->OnSignalCanClear(this, train, nullptr, next) == 0)
        return false;
    return std::all_of(panels_.begin(), panels_.end(),
                       [&](cPanel* panel) { return panel->CanClear(train, this, next); });
}

// Follows the track from the signal until something decides. The head of a train on the way or a
// cleared signal facing the other way makes the section taken. The end of the track, a cleared
// signal ahead or a used-up scan budget makes it free. Distant-only signals are passed over, and
// so are intermediate ones facing the same way.
bool cSignal::IsBlockSectionFree(CTrain* train) const
{
    const cNode* left = NodeAt(x_, y_);
    const cLink* link = left != nullptr ? left->GetLink(updn_ != 0 ? 1 : 0, 0) : nullptr;
    for (int steps = 0; link != nullptr && steps < ScanBudget; ++steps)
    {
        for (const CTrain* occupant : link->GetOccupants())
        {
            // Only the leading vehicle of a train counts, and not while it stands exactly at the
            // node where the link begins.
            if (occupant->GetPrevVehicle() == nullptr &&
                (occupant->GetX() != left->GetX() || occupant->GetY() != left->GetY()))
                return false;
        }
        const cNode* reached = link->OtherNode(left);
        if (reached == nullptr)
            return true;
        int end = 0;
        int slot = 0;
        if (!reached->ChooseExit(train, left->GetX(), left->GetY(), end, slot))
            return true;
        for (cFeature* feature = reached->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            if (signal == nullptr)
                continue;
            if (signal->GetUpDn() != end)
            {
                if (!signal->IsOn() && !signal->IsDistantOnly())
                    return false;
                continue;
            }
            if (signal->IsDistantOnly() || signal->blockIntermediate_ != 0)
                continue;
            if (!signal->IsOn())
                return true;
            // The signal that ends the section is on. The section then counts as free only if
            // nothing is reserved on that signal's exit link, or if it has no such link.
            const cLink* exit = signal->GetExitLink(true);
            return exit == nullptr || !exit->IsReserved(false);
        }
        left = reached;
        link = reached->GetLink(end, slot);
    }
    return true;
}
