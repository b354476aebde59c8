#include "trains/Train.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "library/LibraryEntry.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "signalling/Signal.h"
#include "trains/BrakeValve.h"
#include "trains/CabWindow.h"
#include "trains/ConsistDynamics.h"
#include "trains/EditTrainWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float StandingSpeed = 0.1f;
constexpr float MovingAwaySpeed = 0.5f;
constexpr float SettlingSpeed = 0.2f;
constexpr int AskingState = 5;
constexpr float DroppedTargetMargin = 2.0f;
constexpr float DroppedTargetRange = 100.0f;
constexpr int FeatureRouteState = 30;
constexpr double KilometresPerHourPerMetrePerSecond = 3.6;
constexpr double MetresPerSecondPerMph = 0.44704;
constexpr float FullReservoir = 100.0f;
// Within this of the speed the driver holds a train cruises.
constexpr float CruisingMargin = 0.5f;
// The longest tick a train at work takes in one: four view ticks. Running
// ahead in such ticks leaves trains within a few metres of where the view's
// ticks do; whole seconds leave them tens of metres away. A train driven from
// its cab is cut into the view's own ticks: held at a signal at danger with
// the regulator open, it creeps on by each tick's run before the signal stops
// it again, the faster the longer the tick, until it gets away.
constexpr float LongestWorkingTick = 4.0f * ViewTickSeconds;

float TickDistance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

// Route requests reach this many signals ahead.
int RouteDepth(const cSignal& signal)
{
    return signal.IsFourAspect() ? 3 : 2;
}

// A train on its way to the signal it is to stop at asks further ahead at a
// semaphore.
int ApproachRouteDepth(const cSignal& signal)
{
    return signal.IsFourAspect() ? 3 : signal.IsSemaphore() ? 4 : 2;
}

// The force handlers of the vehicles' own scripts, asked with the head.
class ScriptForceHandlers final : public VehicleForceHandlers
{
public:
    ScriptForceHandlers(CTrain& head, const std::vector<CTrain*>& vehicles) : head_(head), vehicles_(vehicles) {}

    bool Has(std::size_t vehicle) const override { return vehicles_[vehicle]->GetScript() != nullptr; }
    double Acceleration(std::size_t vehicle) override
    {
        return vehicles_[vehicle]->GetScript()->AccelerationForce(&head_, vehicles_[vehicle]);
    }
    double Drag(std::size_t vehicle) override
    {
        return vehicles_[vehicle]->GetScript()->DragForce(&head_, vehicles_[vehicle]);
    }
    double Brake(std::size_t vehicle) override
    {
        return vehicles_[vehicle]->GetScript()->BrakeForce(&head_, vehicles_[vehicle]);
    }

private:
    CTrain& head_;
    const std::vector<CTrain*>& vehicles_;
};
} // namespace

const StockDynamics* CTrain::GetStockDynamics()
{
    if (stock_ && !stockDynamics_)
        stockDynamics_ = std::make_unique<StockDynamics>(ReadStockDynamics(*stock_));
    dynamics_.stock = stockDynamics_.get();
    return stockDynamics_.get();
}

// Cruising: running with the brakes off and charged, at about the speed the
// driver holds, with nothing ahead that has lowered it and no reversal asked
// for. Then nothing changes within a second that a long tick would step past.
bool CTrain::IsCruising() const
{
    const float pipe = dynamics_.parameters[VehicleParam::BrakePipe];
    const float reservoir = dynamics_.parameters[VehicleParam::Reservoir];
    const float cap = dynamics_.parameters[VehicleParam::PermittedSpeed];
    const float open = speedLimit_ != 0.0f ? std::min(motion_.maxSpeed, speedLimit_) : motion_.maxSpeed;
    return stateCode_ == StateRunning && !HasCabDialog() && !IsReverseRequested() && cap >= open &&
           motion_.controls[CabControl::Brake] == 0 && pipe >= FullBrakePipe && reservoir >= FullReservoir &&
           std::fabs(motion_.speed - cap) < CruisingMargin;
}

bool CTrain::IsAtWork() const
{
    return stateCode_ == StateRunning || HasCabDialog();
}

// A tick longer than the view's (running ahead) is run as the view's would
// run it where the driver has work to do: in short ticks, so that the train
// brakes, stops and pulls away where it does while watched. A cruising train
// takes the tick in one stretch up to each node it comes to, and there meets
// what stands at the node as it does while watched: carried past, it would
// pass one node a tick, falling further behind its own place on links
// shorter than a tick's run until signals no longer reach it. A halted train
// takes the whole tick at once. Each stretch is the head's: a train that
// reverses goes on with its new head.
int CTrain::TrainTick(LayoutView* view, CVRNMap&, float dt)
{
    ++tickCount_;
    CTrain* head = GetHead();
    if (!(dt > LongestWorkingTick && IsAtWork()))
        return RunStretch(head, view, dt, 0.0f);
    const int result = TickInParts(head, view, dt);
    head->LayVehiclesLeftUnlaid(view);
    return result;
}

int CTrain::TickInParts(CTrain*& head, LayoutView* view, float dt)
{
    int result = 0;
    float left = dt;
    while (left > 0.0f && head->IsCruising())
    {
        // Never shorter than the view's own tick, which passes a node at most.
        const float part = std::min(left, std::max(head->SecondsToPassNextNode(), ViewTickSeconds));
        left -= part;
        result = RunStretch(head, view, part, left);
        if (result == TrainListChanged || head->IsTakenOff())
            return result;
    }
    if (!(left > LongestWorkingTick && head->IsAtWork()))
        return left > 0.0f ? RunStretch(head, view, left, 0.0f) : result;
    const float longest = head->HasCabDialog() ? ViewTickSeconds : LongestWorkingTick;
    const int parts = static_cast<int>(std::ceil(left / longest));
    const float part = left / static_cast<float>(parts);
    for (int i = 0; i < parts && result != TrainListChanged && !head->IsTakenOff(); ++i)
        result = RunStretch(head, view, part, part * static_cast<float>(parts - 1 - i));
    return result;
}

int CTrain::RunStretch(CTrain*& head, LayoutView* view, float part, float leftAfter)
{
    CTrain* const ran = head;
    ran->tickLeft_ = leftAfter;
    const int result = ran->TickOnce(view, part);
    // The train runs on from the vehicle that ran the stretch: a division
    // cuts off vehicles behind the head, and a reversal hands the train, and
    // the mark, to another head.
    head = ran->GetHead();
    ran->tickLeft_ = NoTickLeft;
    head->tickLeft_ = NoTickLeft;
    return result;
}

float CTrain::TakeTickLeft(float dt)
{
    return tickLeft_ < 0.0f ? dt : std::exchange(tickLeft_, NoTickLeft);
}

int CTrain::TickOnce(LayoutView* view, float dt)
{
    ++ticks_;
    if (tickResult_ != 0)
        return tickResult_;
    const bool runningAhead = IsRunningAhead(view);
    if (CabWindow* window = FindOpenCab())
    {
        // A driver in the cab takes a stabled train into service.
        if (stateCode_ == StateStabled)
            stateCode_ = StateRunning;
        ReadCabWindow(*window, !runningAhead);
    }
    if (editDialog_ && !runningAhead)
        ReadEditWindow();
    UpdatePantographs(view, dt, stateCode_);
    UpdateDoors(view, dt, stateCode_);
    if (stateCode_ == StateStabled)
        return 0;
    if (view != nullptr && !runningAhead)
        UpdateEngineSound(dt, view, view->GetSoundSlots());

    UpdateSignalRequests(view);
    if (motion_.totalMass == 0)
        UpdateConsistTotals();

    const bool cab = HasCabDialog();
    if ((flags_ & FollowedByView) != 0 && stateCode_ == StateRunning && !runningAhead)
        ShowSpeedReadout();
    if (stateCode_ != StateRunning && !cab)
    {
        // Halted: only the driver's hands move.
        DriverStep(view, dt);
        motion_.speed = 0.0f;
        dynamics_.parameters[VehicleParam::Ammeter] = 0.0f;
        dynamics_.parameters[VehicleParam::SpeedCopy] = 0.0f;
        LeanBodies(dt);
        return 0;
    }
    if (DriverStep(view, dt) == TrainListChanged)
        return TrainListChanged;

    thread_local std::vector<VehicleDynamics*> vehicles;
    thread_local std::vector<CTrain*> consist;
    vehicles.clear();
    consist.clear();
    bool scripted = false;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->GetStockDynamics();
        vehicles.push_back(&vehicle->dynamics_);
        consist.push_back(vehicle);
        scripted = scripted || vehicle->script_ != nullptr;
    }
    ScriptForceHandlers handlers(*this, consist);
    // Running ahead, the document runs every simulated second as a tick of
    // its own, so no tick stands for more than its own dt.
    StepConsistDynamics(motion_, vehicles, TickStep{dt, 1}, scripted ? &handlers : nullptr);
    if (CadetMode && cab)
    {
        // The reduced edition's driver has one brake handle, read straight
        // into the pipe and the reservoir.
        const float released = 100.0f - motion_.controls[CabControl::Brake];
        dynamics_.parameters[VehicleParam::Reservoir] = released;
        dynamics_.parameters[VehicleParam::BrakePipe] = released;
        dynamics_.parameters[VehicleParam::SimpleBrake] = 1.0f;
    }

    const int result = MoveVehicles(view, dt, -1.0f, nullptr);
    // A sink took the train off on the way: what is left of the tick would
    // put it back on the links beyond.
    if (IsTakenOff())
        return result;
    // The cab shows where the tick left the train; running ahead, where the
    // run leaves it.
    if (!runningAhead)
        UpdateCabDialog();
    if (stateCode_ != StateStabled)
    {
        LayVehicles(view, dt, false,
                    MayLeaveVehiclesUnlaid(view, scripted) ? Laying::RunOnly : Laying::Whole);
        LeanBodies(dt);
    }

    if (flags_ & ReverseRequested)
    {
        flags_ &= static_cast<std::uint16_t>(~ReverseRequested);
        const int direction = direction_;
        Reverse();
        GetHead()->direction_ = direction == 0 ? 1 : 0;
    }
    GetHead()->CheckAwsMagnet(view);
    return result;
}

// Running ahead, the parts of a long tick but its last need not lay the
// vehicles behind the head: only the head's place is looked at from one part
// to the next, by its driver looking ahead. Laying each vehicle along the
// curves of the track is most of a moving train's part; the vehicles still
// run on in each part, turning their wheels and taking the links they come
// onto, and are laid where the tick leaves them once it is over. They are
// laid in each part that the next part may look at them from: one whose
// train may meet a feature at the node it stands at or comes to (a feature
// may divide the train or take it onto a turntable), a part before the train
// turns round, and a train driven by scripts, on a shunt move that may
// couple, on sight (it may take over from the train it queues behind), with
// a feature waiting for it or running on a road.
bool CTrain::MayLeaveVehiclesUnlaid(const LayoutView* view, bool scripted) const
{
    if (!(tickLeft_ > 0.0f) || !IsRunningAhead(view) || scripted || prev_ != nullptr || IsShunting() ||
        (driveOnSight_ & 1) != 0 || IsRoadVehicle() || pendingFeature_ != nullptr ||
        (flags_ & ReverseRequested) != 0 || motion_.speed < 0.0f)
        return false;
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    PlanPoint far;
    if (node == nullptr || node->GetFirstFeature() != nullptr ||
        !node->GetFarNodePosition(far.x, far.y, static_cast<std::uint8_t>(side_), slot_))
        return false;
    const cNode* next = FindNodeNear(far.x, far.y);
    return next != nullptr && next->GetFirstFeature() == nullptr;
}

void CTrain::LayVehiclesLeftUnlaid(LayoutView* view)
{
    CTrain* head = GetHead();
    if (!head->vehiclesUnlaid_ || head->IsTakenOff())
        return;
    head->LayVehicles(view, 0.0f, false, Laying::PlacesOnly);
    head->LeanBodies(0.0f);
}

void CTrain::LeanBodies(float dt)
{
    if (vehiclesUnlaid_)
    {
        leanOwed_ += dt;
        return;
    }
    const float seconds = leanOwed_ + dt;
    leanOwed_ = 0.0f;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->UpdateBodyLean(seconds);
}

void CTrain::ShowSpeedReadout() const
{
    const bool metric = document_ != nullptr && document_->IsMetric() != 0;
    const double shown = metric ? motion_.speed * KilometresPerHourPerMetrePerSecond : motion_.speed / MetresPerSecondPerMph;
    std::string text;
    if (driveOnSight_ != 0)
        text = platform::Format("[%.0f]", shown);
    else if (IsShunting())
        text = platform::Format("%.0f~", shown);
    else
        text = platform::Format("%.0f %c", shown, (flags_ & StopPointFromSignal) != 0 ? '*' : ' ');
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::TrainValuesId), text);
}

int CTrain::DriverStep(LayoutView* view, float dt)
{
    const bool cab = HasCabDialog();
    CabControls& controls = motion_.controls;
    if (cab)
    {
        // The gear the program's driver was changing to is the cab's to
        // decide now: once the cab closes, the program's driver decides again
        // from where the cab left the lever.
        motion_.gearChangingTo = NoGearChange;
        // The driver in the cab sees targets go by; those left well behind
        // are forgotten.
        for (SpeedTarget& target : targets_)
        {
            if (target.speed < 0.0f)
                continue;
            const float d = TickDistance(centreX_, centreY_, target.x, target.y);
            if (target.distance == 0.0f)
                target.distance = d;
            else if (d > target.distance + DroppedTargetMargin && d > DroppedTargetRange)
                target = SpeedTarget{};
            else if (d < target.distance)
                target.distance = d;
        }
        if (IsShunting() && CheckShuntContact() == TrainListChanged)
            return TrainListChanged;
        if (driveOnSight_ != 0)
            CheckSightTargets();
        return 0;
    }

    std::uint8_t& selector = controls[CabControl::Direction];
    if (stateCode_ != StateRunning)
    {
        // A halted train's driver sets the selector for what comes next,
        // a notch each view tick, and holds the train on the brake.
        int value = selector;
        for (int tick = ViewTicksIn(dt); tick > 0; --tick)
        {
            const int before = value;
            if (stateCode_ > 15 && value > 66)
                value -= 5;
            if (stateCode_ < 10 && value < 100)
                value += 10;
            if (stateCode_ < 30 && value < 60)
            {
                value += 10;
                SetEngineOff(0);
            }
            if (stateCode_ > 45 && GetEngineOff() != 0 && pantographDelay_ <= 0.0f && value > 0)
                value = std::max(value - 10, 0);
            value = std::min(value, 100);
            if (value == before)
                break;
        }
        selector = static_cast<std::uint8_t>(value);
        controls[CabControl::Power] = 0;
        const float pipe = dynamics_.parameters[VehicleParam::BrakePipe];
        controls[CabControl::Brake] = 20;
        if (pipe > 50.0f)
            controls[CabControl::Brake] =
                static_cast<std::uint8_t>(std::clamp(TruncatedInt(pipe - 50.0f) * 10, 0, 80));
        else if (pipe < 50.0f)
            controls[CabControl::Brake] = 0;
        return 0;
    }

    platform::sound::SoundSlots* sound = view != nullptr ? view->GetSoundSlots() : nullptr;
    const std::uint8_t previousBrake = controls[CabControl::Brake];
    if (const int r = UpdateTargets(dt); r != 0)
    {
        UpdateEngineSound(dt, view, sound);
        return r;
    }
    // Running ahead nothing is heard; an application begun on the way is
    // over by the run's end.
    const bool heard = !IsRunningAhead(view);
    const float pipe = dynamics_.parameters[VehicleParam::BrakePipe];
    if (heard && controls[CabControl::Brake] < 10 && previousBrake >= 10 && pipe < 75.0f)
        PlayTrainSound(sound, TrainSoundKind::BrakeRelease, false);
    // Once as the pipe falls below the reservoir: played again every tick
    // the sound would never get past its start.
    const bool applying = pipe < dynamics_.parameters[VehicleParam::Reservoir];
    if (heard && applying && !brakeApplySounded_)
        PlayTrainSound(sound, TrainSoundKind::BrakeApply, false);
    brakeApplySounded_ = applying;
    if (controls[CabControl::Power] > 0 && selector < 100)
        selector = static_cast<std::uint8_t>(std::min(selector + 10 * ViewTicksIn(dt), 100));
    return 0;
}

void CTrain::UpdateSignalRequests(LayoutView* view)
{
    // The view and the train it follows agree: a view following nothing
    // takes up a train marked followed, a train whose view follows another
    // is followed no more, and a view that follows the train through
    // another of its vehicles follows its head.
    if ((flags_ & FollowedByView) != 0 && view != nullptr)
    {
        const CTrain* followed = view->GetFollowedTrain();
        if (followed == nullptr || (followed != this && followed->GetHead() == this))
            view->SetFollowedTrain(this);
        else if (followed->GetHead() != this)
            SetFlag(FollowedByView, false);
    }
    if (motion_.speed < StandingSpeed && pendingFeature_ && HasCabDialog() && document_)
    {
        cFeature* feature = pendingFeature_;
        pendingFeature_ = nullptr;
        document_->SetTrainRoute(*this, feature->GetRouteList());
        Halt(FeatureRouteState, true);
        feature->ApplyCommonEffects(this);
    }
    if (motion_.speed < StandingSpeed && stateCode_ < AskingState)
    {
        // Only the signals that face the train are its to ask: one at the
        // node for the other way would set a route toward the train.
        std::vector<cSignal*> signals;
        if (IsSet(targetPoint_))
            signals = SignalsFacingAt(targetPoint_.x, targetPoint_.y);
        if (signals.empty() && IsSet(secondSignal_))
            signals = SignalsFacingAt(secondSignal_.x, secondSignal_.y);
        if (targets_[0].speed == 0.0f)
        {
            const std::vector<cSignal*> atTarget = SignalsFacingAt(targets_[0].x, targets_[0].y);
            signals.insert(signals.end(), atTarget.begin(), atTarget.end());
        }
        for (cSignal* signal : signals)
            signal->RequestRoute(route_, this, RouteDepth(*signal));
    }
    const bool askAgain =
        motion_.speed > MovingAwaySpeed || (motion_.speed < SettlingSpeed && stateCode_ < AskingState);
    if (targetPoint_.x > 0.0f && targetPoint_.y > 0.0f && askAgain)
    {
        if (!FindNodeNear(targetPoint_.x, targetPoint_.y))
        {
            // The signal's node went with an edit.
            targetPoint_ = {};
            targets_[0].speed = -1.0f;
            if (IsFollowedByView())
            {
                platform::CurrentHost().Beep();
                LogDiagnostic(platform::Format("Train %s lost its stop point", route_.c_str()));
            }
        }
        else if (const std::vector<cSignal*> signals = SignalsFacingAt(targetPoint_.x, targetPoint_.y);
                 !signals.empty())
        {
            signals.front()->RequestRoute(route_, this, ApproachRouteDepth(*signals.front()));
        }
    }
}
