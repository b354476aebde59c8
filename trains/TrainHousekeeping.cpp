/*
 * Does a train's regular work on each second tick: scripts, counters, cab readouts, holding at
 * signals, following another train and counting down a wait. The steps share stateCode_, which
 * above zero is the wait still to run, and secondSignal_, where a held train's signal is kept.
 * Their order matters: FollowTarget lengthens the wait before CountDownWait shortens it, and a
 * hold set by CountDownWait is first counted by HoldAtSignal on the next tick.
 */
#include "trains/Train.h"

#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "signalling/Signal.h"
#include "trains/CabDisplay.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int StuckEventEvery = 30;
constexpr int ParamSecondsCounter = 22;
constexpr int HoldCheckEvery = 10;
// A signal exempt from the hold report puts a held train's counter back
// here once it passes this, so that it never becomes stuck.
constexpr int ExemptHoldCeiling = 30;
constexpr int ExemptHoldRestart = 25;
constexpr int HeldReportAfter = 90;
constexpr float LeavesHoldSpeed = 100.0f;
constexpr int FollowWalkNodes = 20;
constexpr int FollowStateMargin = 20;
constexpr int MinutesPerDay = 1440;
constexpr int HalfDayMinutes = 720;
constexpr int StartDelaySpread = 30;
constexpr std::int16_t DoorsCloseState = 2;
constexpr std::int16_t HornState = 2;
// A train this near (in plan units along either axis) to a signal at danger
// stops for it.
constexpr int StopForSignalReach = 250;
constexpr int CabBrakeControl = 1;
constexpr float CabSpeedUnit = 100.0f;

void ShowMessage(const std::string& text)
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId), text);
}
} // namespace

void CTrain::SecondTick(bool fastForward)
{
    ++secondTicks_;
    lastFastForward_ = fastForward;

    RunSecondScripts();
    if (countdown_ != 0)
        --countdown_;
    // Zero means the counter is off; it runs only once something has set it above zero.
    if (dynamics_.parameters[ParamSecondsCounter] > 0.0f)
        dynamics_.parameters[ParamSecondsCounter] += 1.0f;

    if ((flags_ & FollowedByView) != 0 && stateCode_ > 0 && !fastForward)
    {
        const bool timed = startHour_ != TimeUnset && startMinute_ != TimeUnset;
        const std::string text = timed ? platform::Format("%02d:%02d", startHour_, startMinute_)
                                       : platform::Format("%d", stateCode_);
        platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::TrainValuesId), text);
        PublishCabValues();
    }

    HoldAtSignal(fastForward);
    FollowTarget();
    CountDownWait();
    UpdateStopSignalAspect();
}

void CTrain::PublishCabValues() const
{
    // These values live outside the train, and SecondTick publishes them only for a train followed
    // by the view.
    PublishedCabValues.brake = motion_.controls[CabBrakeControl];
    PublishedCabValues.speed = static_cast<int>(motion_.speed / CabSpeedUnit);
}

void CTrain::UpdateStopSignalAspect()
{
    // Stock that shows signal lamps in its cab shows the aspect ahead.
    if (!stock_ || !stock_->HasSignalLamp())
        return;
    // With no panel signal found, the last aspect stays.
    const cSignal* signal = FindSignalNear(secondSignal_.x, secondSignal_.y);
    if (signal && signal->IsOnPanel())
        stopSignalAspect_ = signal->GetAspect();
}

void CTrain::RunSecondScripts()
{
    // The train's own script goes before that of its cab vehicle.
    LayoutScript* script = script_.get();
    if (!script && cabVehicle_)
        script = cabVehicle_->script_.get();
    if (!script)
        return;
    script->RunFunction("OnTimer", this, location_);
    if (IsStuck() && stoppedCount_ % StuckEventEvery == 0)
        script->RunFunction("OnStuck", this, location_);
}

void CTrain::HoldAtSignal(bool fastForward)
{
    // Fast forward also restarts the count but leaves the flag set, so the hold time is taken anew
    // afterwards. The message is cleared only if a count had begun, which spares other messages on
    // every ordinary tick.
    if ((flags_ & HeldAtSignal) == 0 || fastForward)
    {
        if (stoppedCount_ != 0)
            ShowMessage("");
        stoppedCount_ = 0;
        return;
    }
    if (stoppedCount_ == 0 && document_)
        document_->GetClock(heldSinceHour_, heldSinceMinute_);
    ++stoppedCount_;
    // Checks come at every tenth count, so the report limit of 90 first shows at 100. With an
    // exempt signal the count passes at 30, goes from 40 back to 25, and so never gets there.
    if (stoppedCount_ % HoldCheckEvery == 0)
    {
        const cSignal* signal = FindSignalNear(secondSignal_.x, secondSignal_.y);
        if (signal && stoppedCount_ > ExemptHoldCeiling && (signal->PackFlags() & cSignal::K3ExemptFlag) != 0)
            stoppedCount_ = ExemptHoldRestart;
        if (stoppedCount_ > HeldReportAfter && stateCode_ >= 0 && stateCode_ <= StateWaiting)
            ShowMessage(platform::Format("%s held at signal %d,%d [%s] since %02d:%02d", route_.c_str(),
                                         static_cast<int>(centreX_), static_cast<int>(centreY_),
                                         location_.c_str(), heldSinceHour_, heldSinceMinute_));
    }
    if (motion_.speed > LeavesHoldSpeed)
        SetFlag(HeldAtSignal, false);
}

void CTrain::FollowTarget()
{
    if (!followTarget_)
        return;
    CTrain* self = GetHead();
    // While the target moves, the track ahead is walked node by node. Only another train found on
    // it keeps the following alive; a clear walk ends it. A stopped target is kept without
    // looking.
    if (!followTarget_->IsStopped())
    {
        cNode* node = FindNodeNear(nodeX_, nodeY_);
        int end = side_;
        int slot = slot_;
        bool blocked = false;
        for (int visited = 0; node && visited < FollowWalkNodes; ++visited)
        {
            CTrain* occupant = node->FirstOccupiedLink();
            if (occupant && occupant->GetHead() != self)
            {
                blocked = true;
                break;
            }
            float farX = 0.0f;
            float farY = 0.0f;
            if (!node->GetFarNodePosition(farX, farY, end, slot))
                break;
            cNode* far = FindNodeNear(farX, farY);
            if (!far || !far->ChooseExit(this, node->GetX(), node->GetY(), end, slot))
                break;
            node = far;
            // The walk ends at the second signal's node before asking who occupies it.
            if (node->GetX() == secondSignal_.x && node->GetY() == secondSignal_.y)
                break;
        }
        if (!blocked)
            SetFollowTarget(nullptr);
    }
    // The walk above may just have cleared the target.
    if (!followTarget_)
        return;
    const CTrain* leader = followTarget_->GetHead();
    // With the leader at 40, a follower at 10 is raised to 60. A leader in this same train is left
    // out, since it would raise its own wait on every tick.
    if (leader != self && stateCode_ < leader->stateCode_ + FollowStateMargin)
        stateCode_ = static_cast<std::int16_t>(leader->stateCode_ + FollowStateMargin);
}

void CTrain::CountDownWait()
{
    if (stateCode_ <= 0)
        return;
    if (startHour_ != TimeUnset && startMinute_ != TimeUnset)
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        if (document_)
            document_->GetClock(hour, minute);
        // A start time past midnight ("24:10") from a timetable is read as
        // the early morning once the clock has turned over.
        if (startHour_ >= 24 && hour < 12)
            startHour_ = static_cast<std::uint8_t>(startHour_ - 24);
        // Minutes still to go, negative once the time has passed. The correction carries it over
        // midnight: start 00:10 at 23:55 gives 10 - 1435 = -1425, plus 1440 = 15.
        int late = startHour_ * 60 + startMinute_ - (hour * 60 + minute);
        if (late < -HalfDayMinutes)
            late += MinutesPerDay;
        // With a window of 5, a train 4 minutes late still starts but one 5 minutes late does not,
        // and waits for that time to come round again.
        if (late <= 0 && (startWindow_ == TimeUnset || -late < startWindow_))
        {
            ClearStartTime();
            // The start time gives way to a random wait below 30 ticks, counted down from the next
            // tick.
            stateCode_ = static_cast<std::int16_t>(platform::ProgramRandom().Next() % StartDelaySpread);
        }
        return;
    }

    --stateCode_;
    // The guard whistles the train away as the doors close.
    const auto closeDoors = [this]
    {
        // Doors already closed return early, so the whistle is not repeated.
        if (doorsOpen_ == 0)
            return;
        doorsOpen_ = 0;
        PlayTrainSound(nullptr, TrainSoundKind::GuardsWhistle, false);
    };
    // With a cab window open the doors close when the wait runs out; without one they close
    // slightly earlier, at DoorsCloseState.
    if (stateCode_ <= 0 && HasCabDialog())
    {
        stateCode_ = StateRunning;
        closeDoors();
    }
    if (stateCode_ == DoorsCloseState && !HasCabDialog())
        closeDoors();
    if (stateCode_ > StateWaiting)
        return;

    PlanPoint& stopSignal = targetPoint_;
    PlanPoint& nextStop = secondSignal_;
    // An empty stop signal is filled from the next one. This also brings back a signal put aside
    // by the hold below, so it is asked again on the next tick.
    if (nextStop.x != 0.0f && nextStop.y != 0.0f && stopSignal.x <= 0.0f && stopSignal.y <= 0.0f)
    {
        stopSignal = nextStop;
        nextStop = {};
    }
    if (stopSignal.x > 0.0f && stopSignal.y > 0.0f && (driveOnSight_ & 1) == 0)
    {
        if (!FindNodeNear(stopSignal.x, stopSignal.y))
            return;
        // A node without a signal makes both stored points void, and they are dropped.
        cSignal* signal = FindSignalNear(stopSignal.x, stopSignal.y);
        if (!signal)
        {
            stopSignal = {};
            nextStop = {};
            targets_[0].speed = -1.0f;
            return;
        }
        // Requested before the aspect is tested, on each tick that gets this far, so a held train
        // keeps asking for its route.
        RequestRouteFrom(*signal);
        if (!signal->IsOn() || authorisedSignal_ == signal)
            return;
        // The larger of the two distances counts: 100 by 240 is within reach, 100 by 260 is not.
        const int reachX = std::abs(static_cast<int>(stopSignal.x) - static_cast<int>(centreX_));
        const int reachY = std::abs(static_cast<int>(stopSignal.y) - static_cast<int>(centreY_));
        if (std::max(reachX, reachY) < StopForSignalReach && !signal->IsApproachControl() &&
            !signal->IsApproachShunt())
        {
            // Putting the state back keeps the wait from running out while the signal is on. The
            // point moves to secondSignal_ because HoldAtSignal looks for the signal there.
            stateCode_ = StateWaiting;
            SetFlag(HeldAtSignal, true);
            nextStop = stopSignal;
            stopSignal = {};
            targets_[0].speed = -1.0f;
        }
        return;
    }
    // Reached only when no stop signal is set or the lowest bit of driveOnSight_ is on.
    if (stateCode_ == HornState)
        SoundHorn(nullptr);
}
