#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "render/Device.h"
#include "render/RunToDistance.h"
#include "render/StepMark.h"
#include "render/TrainCamera.h"
#include "render/ViewWindow.h"
#include "trains/CabWindow.h"
#include "trains/Train.h"
#include "trains/TrainRoster.h"

#include <algorithm>

namespace
{

constexpr int DefaultTimerPeriod = 25;
// The controller button that sounds the followed train's horn.
constexpr int JoystickHornButton = 5;

// Where the followed vehicle stands on the track, in metres from the zero
// point; false where the zero point's distances do not reach.
bool TrainDistanceFromZero(const CTrain& train, float& distance)
{
    distance = train.GetDistanceFromZero();
    return distance != cNode::DistanceNotReached;
}

} // namespace

void CTrackView::SetPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    TellRunState();
}

void CTrackView::TellRunState() const
{
    if (runStateListener_)
        runStateListener_();
}

void CTrackView::StartSimulation()
{
    SetPaused(false);
    if (!timerStarted_ && window_ != nullptr)
    {
        window_->StartTimer(platform::ProgramSettingsStore().GetInt("Settings", "Timer", DefaultTimerPeriod));
        timerStarted_ = true;
    }
    lastTickCount_ = platform::CurrentClock().TickCount();
}

void CTrackView::OnPause()
{
    SetPaused(true);
    // Ticks keep coming while paused; the next activation only restarts the
    // timer's period.
    timerStarted_ = false;
}

void CTrackView::OnRun()
{
    // Run while running is how a driver sends the followed train off: at
    // once unless it waits for its departure time, and on from where its
    // route ended when it has such a place.
    if (!paused_ && followedTrain_ != nullptr)
    {
        CTrain* train = followedTrain_->GetHead();
        if (!train->IsWaitingForDeparture())
            train->StartNow();
        if (train->HasRouteTarget())
            train->Resume();
    }
    RunSimulation();
}

void CTrackView::RunToDistance(float target)
{
    runToDistance_ = true;
    runToDistanceTarget_ = target;
    if (followedTrain_ != nullptr && document_ != nullptr)
        TrainDistanceFromZero(*followedTrain_, runToDistancePrevious_);
}

void CTrackView::OnTimer()
{
    ResetRunbyDistance();

    const std::uint32_t now = platform::CurrentClock().TickCount();
    // Unsigned: a wrap of the tick count still gives the right difference.
    const float dt = TickSeconds(now - lastTickCount_, speedFactor_);
    lastTickCount_ = now;

    // Links are built before the step, so a train runs past track that is
    // drawn.
    ProcessLinkBuilds();
    if (resizeCountdown_ != 0)
    {
        --resizeCountdown_;
        if (resizeCountdown_ == 0)
            D3DResize();
    }
    ApplyJoystick();
    if (traceWindow_ != nullptr)
        traceWindow_->DrawGraph(MakeTraceSample());

    // A box the step opened delivers ticks of its own: the step is never
    // entered twice and nothing is saved halfway through it.
    if (!IsInStep())
    {
        if (document_ != nullptr && !paused_)
        {
            if (document_->IsSuspended())
                OnPause();
            StepSimulation(dt);
        }
        if (paused_)
        {
            if (device_)
                device_->FadeSounds();
            if (document_ != nullptr)
                document_->AutoSave();
        }
    }

    if (steeringActive_)
        Invalidate();
    LookAroundCab(dt);
    UpdateCabControlDrag();
    frameRate_.Sample(platform::CurrentClock().TickCount());
    ShowStatusPanes();
    if (trainRoster_ != nullptr && document_ != nullptr)
        trainRoster_->Refresh(*document_);
    CheckRunToDistance();
    KeepScreenSaverAway();
}

void CTrackView::ApplyJoystick()
{
    if (followedTrain_ == nullptr || !xDirectX::IsJoystickOpen())
        return;
    // The horn button works with or without a cab window.
    if (CabWindow* cab = followedTrain_->FindOpenCab())
        FollowJoystick(*cab, CadetMode,
                       [](int axis) { return static_cast<double>(xDirectX::GetJoystickAxis(axis)); });
    if (xDirectX::GetJoystickButton(JoystickHornButton))
        followedTrain_->SoundHorn(GetSoundSlots());
}

void CTrackView::StepSimulation(float dt)
{
    const StepMark step(stepDepth_);
    document_->AdvanceSimulation(this, dt, false);
    smokePuffs_.Advance(dt);
    if (followedTrain_ != nullptr)
        UpdateViewCamera(*this, *followedTrain_);
}

void CTrackView::LookAroundCab(float dt)
{
    // Without a stock model there is no cab to look round in.
    const cLibraryEntry* stock = followedTrain_ != nullptr ? followedTrain_->GetLibraryEntry() : nullptr;
    if (!camera_.IsCabMode() || stock == nullptr || !steeringActive_)
        return;
    const auto clampHalf = [](double value) { return std::min(std::max(value, -0.5), 0.5); };
    camera_.pitch = clampHalf(camera_.pitch + steeringRates_[1] * dt);
    if (stock->hasLookRange != 0)
    {
        camera_.cabLookAngle =
            std::min(std::max(camera_.cabLookAngle + steeringRates_[0] * dt, stock->lookLimits[1]),
                     stock->lookLimits[2]);
        return;
    }
    camera_.yaw = clampHalf(camera_.yaw + steeringRates_[0] * dt);
}

void CTrackView::ShowStatusPanes()
{
    platform::Host& host = platform::CurrentHost();
    host.SetStatusText(StatusPane::IndexOf(StatusPane::FrameRateId),
                       platform::Format("%.1lffps", frameRate_.FramesPerSecond()));
    host.SetStatusText(StatusPane::IndexOf(StatusPane::PercentId),
                       platform::Format("%d%%", resourcePercentage_));
}

void CTrackView::CheckRunToDistance()
{
    if (!runToDistance_ || followedTrain_ == nullptr || document_ == nullptr)
        return;
    float distance = 0.0f;
    if (!TrainDistanceFromZero(*followedTrain_, distance))
        return;
    if (PassesTarget(runToDistancePrevious_, distance, runToDistanceTarget_))
    {
        platform::CurrentHost().Beep();
        PauseSimulation();
    }
    runToDistancePrevious_ = distance;
}

void CTrackView::KeepScreenSaverAway()
{
    if (ProgramSettings.PreventSaver == 0 || window_ == nullptr)
        return;
    const std::int64_t seconds = platform::CurrentClock().TickCount() / 1000;
    // Once a minute, on the first tick of the minute's first second.
    if (seconds % 60 == 0 && seconds != lastScreenSaverMinute_)
    {
        lastScreenSaverMinute_ = seconds;
        window_->KeepScreenSaverAway();
    }
}
