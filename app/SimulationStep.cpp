#include "app/TrackDoc.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/StatusPanes.h"
#include "common/StatusText.h"
#include "features/Feature.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "signalling/Panel.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

std::uint32_t TrainMovementCounts = 0;
SimulationStepTimings LastSimulationStepTimings;

namespace
{

// Whether the train led by `head` holds one of `vehicles`.
bool HoldsAnyOf(const CTrain* head, std::span<const CTrain* const> vehicles)
{
    for (const CTrain* in = head; in; in = in->GetNextVehicle())
    {
        if (std::find(vehicles.begin(), vehicles.end(), in) != vehicles.end())
            return true;
    }
    return false;
}

} // namespace

// Running ahead, the ticks a step stands for are run one by one, each in
// full: the trains make the same stops, meet the same signals and features
// and come out where they would at one tick a second, and every countdown
// runs as it does then. A tick that ends the run-ahead (a new layout, say)
// ends the step.
void cTrackDoc::AdvanceSimulation(LayoutView* view, float dt, bool followedOnly)
{
    RunSimulationTick(view, dt, followedOnly);
    for (int tick = 1; IsRunningAhead(view) && tick < ClockStepSeconds; ++tick)
        RunSimulationTick(view, dt, followedOnly);
}

// The lists are walked by index and their size read on every round: a train,
// panel script or feature may add to them while it runs.
void cTrackDoc::RunSimulationTick(LayoutView* view, float dt, bool followedOnly)
{
    if (suspended_)
        return;
    // A tick without a usable length would leave the accumulated time stuck
    // for good, and the clock with it.
    if (!std::isfinite(dt))
        return;
    platform::Clock& clock = platform::CurrentClock();
    const std::int64_t stepStart = clock.HighResolutionCounter();
    std::int64_t stageStart = stepStart;
    int stage = 0;
    const auto endStage = [&]
    {
        const std::int64_t now = clock.HighResolutionCounter();
        LastSimulationStepTimings.stages[stage++] = now - stageStart;
        stageStart = now;
    };
    accumulatedTime_ += dt;
    // A second counts once more than a whole second has gathered: its work
    // then comes after the trains have run that second, at whatever length
    // of tick, so a one-second tick running ahead turns the clock where the
    // view's short ticks do, and trains leave at their times alike.
    while (accumulatedTime_ > 1.0f)
    {
        accumulatedTime_ -= 1.0f;
        AdvanceClock(1);
        if (script_)
            script_->OnTimer();
        for (std::size_t index = 0; index < trains_.size(); ++index)
        {
            CTrain& train = *trains_[index];
            if (!followedOnly || train.IsFollowedByView())
                train.SecondTick(IsRunningAhead(view));
        }
        for (cPanel* panel = firstPanel_.get(); panel && !IsRunningAhead(view); panel = panel->GetNext())
        {
            panel->RunTimerEvent();
            panel->RedrawAll();
        }
        for (std::size_t index = 0; index < activeFeatures_.size(); ++index)
            activeFeatures_[index]->PeriodicUpdate(view);
    }

    endStage();
    const std::int64_t movementStart = clock.HighResolutionCounter();
    // Each train moves once a tick, in list order, also when a train taken
    // off or coupled on the way closes up the list under the walk: the walk
    // then looks again from the start for the trains still to move. A train
    // divided off on the way joins the end of the list and runs, when the
    // walk comes to it, what its train had left of the tick. At the view's
    // tick a changed list ends the walk, and the trains after move on at the
    // next one; running ahead that would cost them a whole second.
    // What has moved is told by the vehicles of each train as it set out,
    // not by its head: a reversal hands the head's place in the list to
    // another vehicle, a coupling joins two heads, and a division may cut
    // the old head off with the part that still has its share to run.
    const bool runningAhead = IsRunningAhead(view);
    std::vector<const CTrain*> moved;
    bool closedUp = false;
    for (std::size_t index = 0; index < trains_.size();)
    {
        CTrain* train = trains_[index].get();
        ++index;
        if (closedUp && !train->HasTickLeftToRun() && HoldsAnyOf(train, moved))
            continue;
        const std::size_t setOut = moved.size();
        for (const CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
            moved.push_back(vehicle);
        if (followedOnly && !train->IsFollowedByView())
            continue;
        const float length = train->TakeTickLeft(dt);
        const int result = length > 0.0f ? train->TrainTick(view, map_, length) : 0;
        if (result == CTrain::TrainListChanged && !runningAhead)
            break;
        if (index > trains_.size() || !HoldsAnyOf(trains_[index - 1].get(), std::span(moved).subspan(setOut)))
        {
            closedUp = true;
            index = 0;
        }
    }
    for (const auto& train : trains_)
        train->ForgetTickLeft();
    TrainMovementCounts = static_cast<std::uint32_t>(clock.HighResolutionCounter() - movementStart);
    endStage();

    for (std::size_t index = 0; index < trains_.size(); ++index)
        trains_[index]->RunFrameScripts(dt);
    endStage();
    for (std::size_t index = 0; index < activeFeatures_.size(); ++index)
        activeFeatures_[index]->Tick(view, dt);
    endStage();
    RunQueuedLayoutCommands();
    endStage();
    LastSimulationStepTimings.whole = clock.HighResolutionCounter() - stepStart;
}

void cTrackDoc::ShowClock() const
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::ClockId),
                                          platform::Format("%02d:%02d:%02d", hour_, minute_, second_));
}

void cTrackDoc::AdvanceClock(int seconds)
{
    LayoutView* view = GetTrackView();
    const bool runningAhead = IsRunningAhead(view);

    int second = second_ + seconds;
    int minute = minute_;
    int hour = hour_;
    bool minuteChanged = false;
    while (second > 59)
    {
        second -= 60;
        ++minute;
        minuteChanged = true;
    }
    // Once only: a call never carries more than one hour.
    if (minute > 59)
    {
        minute -= 60;
        ++hour;
    }
    if (hour > 23)
        hour = 0;
    second_ = static_cast<std::uint8_t>(second);
    minute_ = static_cast<std::uint8_t>(minute);
    hour_ = static_cast<std::uint8_t>(hour);

    // Running ahead, the pane would flicker through every second.
    if (!runningAhead || minuteChanged)
        ShowClock();

    if (routeReleaseCountdown_ > 0)
    {
        ShowStatus(platform::Format("Route timeout %d seconds.", routeReleaseCountdown_));
        --routeReleaseCountdown_;
        if (routeReleaseCountdown_ == 0)
            ShowStatus("Routes released.");
    }

    if (view)
    {
        if (minuteChanged && !runningAhead)
            view->UpdateDaylight(0);
        if (view->IsLayoutMapOpen())
            view->InvalidateLayoutMap();
    }
}

void cTrackDoc::StartRouteReleaseCountdown(int seconds)
{
    routeReleaseCountdown_ =
        static_cast<std::int16_t>(std::clamp(seconds, 0, int{std::numeric_limits<std::int16_t>::max()}));
}

void cTrackDoc::SetClock(int hour, int minute, bool reapplyRoutes)
{
    hour_ = static_cast<std::uint8_t>(hour);
    minute_ = static_cast<std::uint8_t>(minute);
    second_ = 0;
    if (LayoutView* view = GetTrackView())
    {
        view->UpdateDaylight(1);
        view->Repaint();
    }
    if (!reapplyRoutes)
        return;
    // Stopped trains read their diagrams and timetable again at the new time.
    for (std::size_t index = 0; index < trains_.size(); ++index)
    {
        CTrain& train = *trains_[index];
        if (train.IsStopped())
            SetTrainRoute(train, train.GetLocation());
    }
}

std::string cTrackDoc::GetClockText() const
{
    return platform::Format("%02d:%02d", hour_, minute_);
}

void cTrackDoc::GetClock(std::uint8_t& hour, std::uint8_t& minute) const
{
    hour = hour_;
    minute = minute_;
}

void cTrackDoc::GetClockHMS(std::uint8_t& hour, std::uint8_t& minute, std::uint8_t& second) const
{
    hour = hour_;
    minute = minute_;
    second = second_;
}

// A second counts once more than a whole one has gathered: the time gathered
// has to pass 1.0, not only reach it. Either tick is within a rounding of the
// plain difference.
float cTrackDoc::TimeToWholeSecond() const
{
    float dt = std::max(0.0f, 1.0f - accumulatedTime_);
    while (dt > 0.0f && accumulatedTime_ + dt > 1.0f)
        dt = std::nextafter(dt, 0.0f);
    return dt;
}

float cTrackDoc::TimeToNextSecond() const
{
    float dt = std::max(0.0f, std::nextafter(1.0f, 2.0f) - accumulatedTime_);
    while (accumulatedTime_ + dt <= 1.0f)
        dt = std::nextafter(dt, 2.0f);
    return dt;
}
