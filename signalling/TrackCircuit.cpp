/*
 * Works out what a signal shows from the trains and signals ahead of it. Tick leads to
 * UpdateTrackCircuit, which settles on or clear: an uncontrolled signal scans the track to the
 * next signal, a controlled one tests each leg of its set route. RunPeriodicUpdate builds the
 * caution bits from nextSignal_, the position that the scan stored. The two share the route fields
 * and the recheckAfterLoad_ mark, which is used up by whichever gets to it first.
 */
#include "app/TrackDoc.h"
#include "common/StatusText.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The track circuit decides every frame whether a signal may stay clear; the
// periodic update, once a simulated second, works out the caution bits, the
// traffic lights and the countdowns.

namespace
{

// Bounds the signal to signal walks as well as the node scan, so that a loop cannot hold up a
// frame.
constexpr int CircuitScanBudget = 250;
// A train farther along the signal's own link than this has not reached the
// section ahead.
constexpr float TrainAtSignalDistance = 100.0f;

} // namespace

void cSignal::SetTrafficLight(bool trafficLight, int phase)
{
    trafficLight_ = trafficLight ? 1 : 0;
    trafficLightPhase_ = static_cast<std::uint8_t>(phase);
}

void cSignal::Tick(LayoutView* /*view*/, float /*elapsedSeconds*/)
{
    UpdateTrackCircuit();
}

void cSignal::PeriodicUpdate(LayoutView* /*view*/)
{
    // The update after a load works out the signal's state; no simulated
    // time has passed, so the layout saves again as it was read.
    if (document_ != nullptr && document_->IsSuspended())
        SettleWithoutTime();
    else
        RunPeriodicUpdate(1);
}

void cSignal::Relink()
{
    SettleWithoutTime();
}

cSignal::RunningState cSignal::GetRunningState() const
{
    // The values are matched by position, so this order must follow the members of RunningState.
    // routePoints_ and routeTimeout_ are not among them and stay as they are on a restore.
    return {aspectLow_,  aspectHigh_, updn_,      passCountdown_,
            nextSignal_, stopTarget_, routeName_, routedTrain_};
}

void cSignal::RestoreRunningState(const RunningState& state)
{
    aspectLow_ = state.aspectLow;
    aspectHigh_ = state.aspectHigh;
    updn_ = state.upDown;
    passCountdown_ = state.passCountdown;
    nextSignal_ = state.nextSignal;
    stopTarget_ = state.stopTarget;
    routeName_ = state.routeName;
    routedTrain_ = state.routedTrain;
}

// A step of zero seconds takes no time off the countdown or the route timeout, while the aspect is
// still worked out.
void cSignal::SettleWithoutTime()
{
    RunPeriodicUpdate(0);
    if (IsControlled() && IsOn())
        routeName_.clear();
}

// The caller passes a previous point that differs from the signal's own, as equal points end the
// scan at once. On later steps the same test catches a link that leads back to where it started.
cSignal::ScanEnd cSignal::ScanToNextSignal(std::array<float, 2> previous, std::array<float, 2>& found) const
{
    const cNode* node = NodeAt(x_, y_);
    int end = updn_ != 0 ? 1 : 0;
    int slot = 0;
    std::array<float, 2> walk{x_, y_};
    int budget = CircuitScanBudget;
    while (node != nullptr && budget-- > 0)
    {
        if (walk == previous)
            return ScanEnd::Lost;
        previous = walk;
        node->GetFarNodePosition(walk[0], walk[1], end, slot);
        node = NodeAt(walk[0], walk[1]);
        if (node == nullptr)
            return ScanEnd::Lost;
        node->ChooseExit(nullptr, previous[0], previous[1], end, slot);
        if (node->TrainOnConnection(end, slot) != nullptr)
            return ScanEnd::Train;
        for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            if (feature->GetUpDn() != end)
                continue;
            if (feature->IsType("dos"))
                return ScanEnd::EndOfSection;
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            if (signal != nullptr && !signal->IsRepeater() && !signal->IsDistantOnly())
            {
                found = walk;
                return ScanEnd::Signal;
            }
        }
    }
    // After 250 steps the failed test takes budget from 0 to -1, which marks the overflow. A
    // missing start node leaves it at 250 and gives Lost.
    return budget < 0 ? ScanEnd::Overflow : ScanEnd::Lost;
}

void cSignal::ScanTrackCircuit()
{
    // On is the starting point, so the early returns, a train ahead and a lost or overflowing scan
    // leave the signal on. It takes a next signal or an end of section to clear it.
    PutOn();
    const cNode* node = NodeAt(x_, y_);
    if (node == nullptr)
        return;
    const CTrain* waiting = node->TrainOnConnection(updn_ != 0 ? 1 : 0, 0);
    if (waiting != nullptr && waiting->GetTrackDistance() > TrainAtSignalDistance)
        return;
    std::array<float, 2> found{};
    switch (ScanToNextSignal({-99.0f, -99.0f}, found))
    {
    case ScanEnd::Signal:
        SetNextSignalPosition(found[0], found[1]);
        ClearOn();
        break;
    case ScanEnd::EndOfSection:
        ClearOn();
        break;
    case ScanEnd::Overflow:
        ShowStatus(platform::Format("TC overflow @ %.0f %0.f", x_, y_));
        break;
    case ScanEnd::Train:
    case ScanEnd::Lost:
        break;
    }
}

void cSignal::UpdateTrackCircuit()
{
    if (IsRepeater() || IsTrafficLight() || (IsSemaphore() && manualControl_ != 0 && leverFrame_ != nullptr))
        return;
    if (recheckAfterLoad_ != 0)
    {
        RecheckRouteAfterLoad();
        recheckAfterLoad_ = 0;
    }
    // Points of the route still on their way: the signal waits for them
    // and keeps its route.
    bool pointsMoving = false;
    if (IsHold() && holdCount_ == 0 && manualControl_ == 0)
        PutOn();
    else if (!IsControlled())
        ScanTrackCircuit();
    else if (routeName_.empty())
        PutOn();
    else
    {
        ClearOn();
        // Each pair of neighbouring points is one leg: three points give legs 0-1 and 1-2. Writing
        // i + 1 < size avoids size - 1, which would wrap to a huge number for an empty route.
        for (std::size_t i = 0; i + 1 < routePoints_.size();)
        {
            const cNode* node = NodeAt(routePoints_[i][0], routePoints_[i][1]);
            if (node == nullptr)
            {
                // The node has gone: its point is dropped from the route.
                ToggleRoutePoint(routePoints_[i][0], routePoints_[i][1]);
                continue;
            }
            cLink* link = node->LinkToward(routePoints_[i + 1][0], routePoints_[i + 1][1]);
            if (link != nullptr)
            {
                link->UpdateRouteSetState();
                if (link->IsRouteStateFading())
                {
                    PutOn();
                    pointsMoving = true;
                }
            }
            const auto& occupants = link != nullptr ? link->GetOccupants() : std::vector<CTrain*>{};
            const auto counting = std::find_if(occupants.begin(), occupants.end(),
                                               [this](const CTrain* train)
                                               { return !(IsShuntSignal() && train->IsStationary()); });
            if (counting != occupants.end())
            {
                SetShuntBit(false);
                PutOn();
                // The train uses up one of the count on the first leg. With no points moving, the
                // route is dropped further down in this same call, so the next frame does not
                // count the train again.
                if (IsHold() && i == 0 && holdCount_ > 0)
                    --holdCount_;
            }
            ++i;
        }
    }
    // The linked signal locks this one out while it is clear or its own pass countdown still runs.
    if (linkedSignal_[0] > 0 && linkedSignal_[1] > 0 && IsControlled())
    {
        const cSignal* linked = SignalAt(linkedSignal_[0], linkedSignal_[1]);
        if (linked != nullptr && (!linked->IsOn() || linked->GetPassCountdown() > 0))
            PutOn();
    }
    if (IsControlled() && IsOn() && !pointsMoving)
    {
        if (trainPassed_ == 0)
            CancelRoute();
        routeTimeout_ = 0;
        routeName_.clear();
        routePoints_.clear();
    }
    // This comes last because UpdateDistantArm clears the on bit of a distant without a stop arm,
    // and the tests above need the bit as the route left it.
    if (IsSemaphore() && IsDistant())
        UpdateDistantArm();
}

void cSignal::RunPeriodicUpdate(int secondsPerStep)
{
    if (IsRepeater())
    {
        passCountdown_ = 0;
        // A repeater placed or moved finds the signal it repeats.
        std::array<float, 2> found{};
        if ((nextSignal_[0] == 0.0f || nextSignal_[1] == 0.0f) &&
            ScanToNextSignal({-9.0f, -9.0f}, found) == ScanEnd::Signal)
            SetNextSignalPosition(found[0], found[1]);
        if (nextSignal_[0] == 0.0f || nextSignal_[1] == 0.0f)
            return;
        // The high byte of the next signal's aspect is copied as it is. When that signal is gone
        // the position is zeroed, and the next update scans again.
        if (const cSignal* next = GetNextSignal(); next != nullptr)
            aspectHigh_ = static_cast<std::uint8_t>(next->GetAspect() >> 8);
        else
            nextSignal_ = {0.0f, 0.0f};
        return;
    }
    if (passCountdown_ > 0)
    {
        const cNode* node = NodeAt(x_, y_);
        // A train on the connection keeps the countdown at 3. Once it has left, one-second updates
        // give 2, 1, 0, and a permissive signal that is clear then goes on and gives up its route.
        if (node != nullptr && node->TrainOnConnection(0, 0) != nullptr)
            passCountdown_ = 3;
        else
            passCountdown_ = static_cast<std::uint8_t>(std::max(0, passCountdown_ - secondsPerStep));
        if (passCountdown_ == 0 && !IsOn() && IsPermissiveBit())
        {
            PutOn();
            CancelRoute();
        }
    }
    if (IsTrafficLight())
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        if (document_ != nullptr)
            document_->GetClockHMS(hour, minute, second);
        // Second 50 with phase 1 gives 65 % 60 = 5, which falls in the clear stretch from 2 to 11.
        // The light is off its stop state for 15 of 60 seconds, the size of one phase step, so
        // phases 0 to 3 take turns without overlap.
        const int t = (second + trafficLightPhase_ * 15) % 60;
        if (t < 2)
        {
            ClearOn();
            SetCaution(false);
            SetCaution2Bit(true);
        }
        else if (t < 12)
        {
            ClearOn();
            SetCaution(false);
            SetCaution2Bit(false);
        }
        else if (t < 15)
        {
            ClearOn();
            SetCaution(true);
            SetCaution2Bit(false);
        }
        else
            PutOn();
        return;
    }
    if (IsSemaphore() && manualControl_ != 0)
        return;
    SetCaution(false);
    if (recheckAfterLoad_ != 0)
    {
        RecheckRouteAfterLoad();
        recheckAfterLoad_ = 0;
    }
    if (IsControlled())
    {
        // A timeout of 0 means none is running. At 1 the decrement reaches 0 and the route is
        // given up in this update.
        if (secondsPerStep > 0 && routeTimeout_ > 0 && --routeTimeout_ == 0)
        {
            CancelRoute();
            PutOn();
            routePoints_.clear();
        }
        if (routePoints_.empty())
        {
            PutOn();
            routeName_.clear();
        }
    }

    // stopTarget_ steps in when no next signal is known. A zero in either coordinate counts as no
    // position.
    const std::array<float, 2>& ahead =
        nextSignal_[0] != 0.0f && nextSignal_[1] != 0.0f ? nextSignal_ : stopTarget_;
    const cNode* node = ahead[0] != 0.0f && ahead[1] != 0.0f ? NodeAt(ahead[0], ahead[1]) : nullptr;
    if (node == nullptr)
        SetCaution(true);
    else
    {
        bool found = false;
        for (cFeature* feature = node->GetFirstFeature(); feature != nullptr && !found;
             feature = feature->GetNext())
        {
            if (auto* next = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr)
            {
                aspectLow_ = static_cast<std::uint8_t>(next->GetAspect() >> 8);
                if (IsSemaphore())
                {
                    if (next->IsSectionClearAhead())
                        SetCaution2Bit(false);
                    else
                        SetCaution(true);
                }
                else if (next->IsOn())
                    SetCaution(true);
                else if (IsFourAspect())
                    SetCaution2Bit(next->IsCaution());
                found = true;
            }
            else if (feature->IsType("barrier") && IsType("barrier"))
                found = true;
        }
        if (!found)
            nextSignal_ = {0.0f, 0.0f};
    }
    if (IsOn())
        routedTrain_ = nullptr;
    if (IsSemaphore() && IsDistant())
        UpdateDistantArm();
}

// Caution is the starting point, and it is lifted when the walk over the signals ahead meets a
// clear section signal with each one before it clear too. A stop arm that is on skips the walk.
void cSignal::UpdateDistantArm()
{
    if (!IsStop())
        ClearOn();
    else if (IsOn())
    {
        SetCaution(true);
        return;
    }
    SetCaution(true);
    std::array<float, 2> ahead = nextSignal_;
    for (int count = 0; count < CircuitScanBudget; ++count)
    {
        const cSignal* signal = SignalAt(ahead[0], ahead[1]);
        if (signal == nullptr || signal->IsOn())
            return;
        if (signal->IsSection())
        {
            SetCaution(false);
            return;
        }
        signal->GetNextSignalPosition(ahead[0], ahead[1]);
    }
}

bool cSignal::IsSectionClearAhead() const
{
    const cSignal* signal = this;
    // Signals that name each other round a loop end the walk.
    for (int count = 0; count < CircuitScanBudget; ++count)
    {
        // A section signal, or one that is not a semaphore, answers for itself. Other semaphores
        // are walked past without asking whether they are on.
        if (!signal->IsSemaphore() || signal->IsSection())
            return !signal->IsOn();
        const cSignal* next = signal->nextSignal_[0] != 0.0f && signal->nextSignal_[1] != 0.0f
                                  ? signal->GetNextSignal()
                                  : nullptr;
        if (next == nullptr || next == signal)
            return false;
        signal = next;
    }
    return false;
}

void cSignal::RecheckRouteAfterLoad()
{
    if (!IsControlled() || document_ == nullptr)
        return;
    for (const auto& train : document_->GetTrainList())
    {
        float x = 0.0f;
        float y = 0.0f;
        train->GetTargetPoint(x, y);
        float stoppedX = 0.0f;
        float stoppedY = 0.0f;
        train->GetStoppedSignalPos(stoppedX, stoppedY);
        // Coordinates are compared exactly, so a train counts if its target or stopped position is
        // this signal's very point. The route points are then dropped without CancelRoute, which
        // is called when no such train is found.
        if ((x == x_ && y == y_) || (stoppedX == x_ && stoppedY == y_))
        {
            routePoints_.clear();
            return;
        }
    }
    CancelRoute();
}
