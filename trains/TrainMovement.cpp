/*
 * Moves a train over the track network, one simulation step at a time. Its place is a node, an end
 * and slot that pick a link there, and a distance along that link; the centre on the plan is
 * worked out from these. When a step carries the distance past either end of the link, the train
 * changes to the next or previous node and its path history shifts with it. The features at the
 * node are told afterwards and may take the train off. Shunting uses the same history to search
 * the links for a standing vehicle ahead.
 */
#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/sound/SoundSlots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float WheelTurnPerSlip = 3.141f / 2.2f;
constexpr int SpinningPower = 10;
constexpr float SpinHoldingReservoir = 25.0f;
constexpr float SpinStandingSpeed = 0.1f;
// Also the limit of the search, which starts from this value: a gap of 300 or more is never
// reported.
constexpr float NoVehicleAhead = 300.0f;
constexpr float TouchingDistance = 0.1f;
constexpr float CouplingSpeed = 1.0f;
constexpr float NodePassingMargin = 0.01f;
constexpr int LastEntry = CTrain::PathHistoryLength - 1;

float Distance(float ax, float ay, float bx, float by)
{
    return std::hypot(ax - bx, ay - by);
}

// Clamped before the cast because the result is 16 bits wide: 40000 becomes 32767 instead of
// wrapping round to a negative gradient.
std::int16_t ClampedGradient(double gradient)
{
    return static_cast<std::int16_t>(TruncatedInt(std::clamp(gradient, -32768.0, 32767.0)));
}
} // namespace

void CTrain::SetPosition(float x, float y)
{
    centreX_ = x;
    centreY_ = y;
}

// A negative forcedSpeed leaves the train its own speed; zero or more replaces it, so 0 halts the
// train. The result is TrainListChanged when a feature took the train over, and 0 otherwise.
int CTrain::MoveVehicles(LayoutView* view, float dt, float forcedSpeed, cFeature* feature)
{
    (void)feature;
    int result = 0;
    if (forcedSpeed >= 0.0f)
        motion_.speed = forcedSpeed;
    float step = motion_.speed * dt;
    // A tick without time still nudges a moving train along.
    if (step == 0.0f && motion_.speed != 0.0f)
        step = 1.0f;

    const StockDynamics* stock = GetStockDynamics();
    if (dynamics_.parameters[VehicleParam::SlipRatio] > 1.0f && stock)
    {
        // Wheels spin under power only: with the regulator closed they stand
        // while the brakes hold or the train has all but stopped.
        const bool held = motion_.controls[CabControl::Power] < SpinningPower &&
                          (dynamics_.parameters[VehicleParam::Reservoir] < SpinHoldingReservoir ||
                           motion_.speed < SpinStandingSpeed);
        if (!held)
            runningDistance_ += stock->driverDiameter * WheelTurnPerSlip * static_cast<float>(ViewTicksIn(dt));
    }
    else
        runningDistance_ += IsVehicleReversed() ? -step : step;
    // The place on the link moves by the real step even while the wheels slip; only the running
    // distance above follows the turning of the wheels.
    distance_ += step;

    cNode* node = FindNodeNear(nodeX_, nodeY_);
    const PlanPoint lookedUp{nodeX_, nodeY_};
    cNode* const lookedUpNode = node;
    if (!node)
    {
        // The node went with an edit: pick the track up again at the first
        // node of the history that still stands ahead of the front end.
        for (int i = CurrentNode - 1; i >= 0 && !node; --i)
        {
            if (!IsSet(pathHistory_[i]) || !(node = FindNodeNear(pathHistory_[i].x, pathHistory_[i].y)))
                continue;
            // A rejected node is cleared again because the loop ends at the first one that is not
            // null. Lower entries of the history lie further ahead, so the search runs from the
            // nearest outwards.
            if (!IsAheadOfFront(*node))
            {
                node = nullptr;
                continue;
            }
            // The next higher entry is the node passed just before this one, which tells
            // ChooseExit from which side the train arrives.
            const PlanPoint behind = pathHistory_[i + 1];
            int end = 0;
            int slot = 0;
            node->ChooseExit(this, behind.x, behind.y, end, slot);
            nodeX_ = node->GetX();
            nodeY_ = node->GetY();
            side_ = static_cast<std::int8_t>(end);
            slot_ = static_cast<std::uint8_t>(slot);
            distance_ = 0.0f;
        }
    }
    if (node)
    {
        PlanPoint far;
        if (!node->GetFarNodePosition(far.x, far.y, static_cast<std::uint8_t>(side_), slot_))
        {
            side_ = 0;
            slot_ = 0;
            platform::CurrentHost().Beep();
            LogDiagnostic(platform::Format("Train %s has no link at node %.1f,%.1f", route_.c_str(),
                                           static_cast<double>(nodeX_), static_cast<double>(nodeY_)));
            // Cleared so that nothing the failed call may have written is taken for a position
            // below.
            far = {};
        }
        float length = 0.0f;
        node->GetLinkLength(static_cast<std::uint8_t>(side_), slot_, length);
        // The centre lies at the travelled share of the link: from x 100 to x 200 with length 100,
        // a distance of 25 gives x 125. A zero length would divide by zero, so the centre then
        // stays as it was.
        if (length != 0.0f)
        {
            centreX_ = node->GetX() + (far.x - node->GetX()) * distance_ / length;
            centreY_ = node->GetY() + (far.y - node->GetY()) * distance_ / length;
        }

        const float halfLength = GetVehicleLength() / 2.0f;
        // Tests the front end, not the centre: on a link of 100 with half a vehicle of 10, a
        // distance of 95 puts the front at 105. If no link follows, the distance goes back to 90,
        // which also keeps the train from passing the far node below.
        if (length < halfLength + distance_ && IsSet(far))
        {
            if (const cNode* end = FindNodeNear(far.x, far.y))
            {
                int exitEnd = 0;
                int exitSlot = 0;
                end->ChooseExit(this, node->GetX(), node->GetY(), exitEnd, exitSlot);
                if (!end->GetLink(exitEnd, exitSlot))
                {
                    // The line ends here: the front stops at the last node.
                    distance_ = length - halfLength;
                    motion_.speed = 0.0f;
                    flags_ |= EndOfTrack;
                }
            }
        }
        // One call passes at most one node. A distance still longer than the new link is left for
        // the next call.
        if (distance_ > length)
            PassFarNode(view, length, far);
        else if (distance_ < 0.0f)
            PassNodeBehind();
    }

    // Nothing on the way moved a node: where the train still stands at the
    // node looked up first, that lookup holds.
    cNode* const here = lookedUpNode != nullptr && nodeX_ == lookedUp.x && nodeY_ == lookedUp.y
                            ? lookedUpNode
                            : FindNodeNear(nodeX_, nodeY_);
    if (here)
    {
        result = TellFeatures(view, *here);
        // Once a feature has taken the train off, the pending feature, the redraw and the smoke
        // below are skipped.
        if (IsTakenOff())
            return result;
        // The setting tools follow the train, not each of its vehicles.
        if (view && !prev_ && step != 0.0f)
            view->OnTrainStep(*here, side_, slot_, step);
    }
    if (pendingFeature_)
        pendingFeature_->OnTrain(this, 0, 0, nullptr);
    RedrawView(view, 0);
    EmitSmoke(view, step, dt);
    return result;
}

// Gives infinity for a train that has no node or is not moving forward. With 20 left of the link
// and a speed of 10 it gives 2.001 seconds: the margin carries the train beyond the node, as the
// movement's test asks for more than the link's length.
float CTrain::SecondsToPassNextNode() const
{
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    if (!node || !(motion_.speed > 0.0f))
        return std::numeric_limits<float>::infinity();
    float length = 0.0f;
    node->GetLinkLength(static_cast<std::uint8_t>(side_), slot_, length);
    // The movement passes the node once the train stands beyond it.
    return (std::max(length - distance_, 0.0f) + NodePassingMargin) / motion_.speed;
}

void CTrain::RedrawView(LayoutView* view, int suppress)
{
    if (view != nullptr && suppress == 0)
        view->Repaint();
}

void CTrain::PassFarNode(LayoutView* view, float linkLength, PlanPoint far)
{
    flags_ &= static_cast<std::uint16_t>(~EndOfTrack);
    if (view)
        view->SetCabInstruction("");
    // An authority to pass a signal at danger holds for that signal only.
    if ((flags_ & PassAtDanger) && driveOnSight_ == 0 && authorisedSignal_)
    {
        float x = 0.0f;
        float y = 0.0f;
        authorisedSignal_->GetPosition(x, y);
        if (far.x != x && far.y != y)
        {
            flags_ &= static_cast<std::uint16_t>(~PassAtDanger);
            authorisedSignal_ = nullptr;
        }
    }
    // Done while node, side and slot still describe the old link; the matching call with true
    // comes after they are set to the new one.
    RegisterOnTrack(false);
    // Runs from the oldest entry down, so that each is copied before it is overwritten; running
    // upwards would spread entry 0 over the whole history.
    for (int i = LastEntry; i >= 1; --i)
        pathHistory_[i] = pathHistory_[i - 1];
    // The overshoot carries over: 103 on a link of 100 starts the next link at 3.
    distance_ -= linkLength;

    cNode* next = IsSet(far) ? FindNodeNear(far.x, far.y) : nullptr;
    if (!next)
    {
        LogDiagnostic(platform::Format("Train %s finds no node at %.1f,%.1f", route_.c_str(),
                                       static_cast<double>(far.x), static_cast<double>(far.y)));
        return;
    }
    const PlanPoint old{nodeX_, nodeY_};
    int end = 0;
    int slot = 0;
    next->ChooseExit(this, old.x, old.y, end, slot);
    // Toggled after the exit is chosen, so that the change cannot alter the way this train takes
    // now.
    next->ToggleAlternates(this, old.x, old.y);
    if (old.x != previousNode_.x || old.y != previousNode_.y)
        previousNode_ = old;
    nodeX_ = next->GetX();
    nodeY_ = next->GetY();
    side_ = static_cast<std::int8_t>(end);
    slot_ = static_cast<std::uint8_t>(slot);
    occupiedLink_ = next->GetLink(end, slot);
    dynamics_.parameters[VehicleParam::SimpleBrake] = 0.0f;
    if (occupiedLink_)
        TakeRackMode(*occupiedLink_);
    RegisterOnTrack(true);
    FillPathAhead(false);
    dynamics_.gradient = ClampedGradient(next->GradientAt(end, slot));
    if (view)
        view->OnTrainReachesNode(*next, end, slot);
}

void CTrain::PassNodeBehind()
{
    RegisterOnTrack(false);
    // After the move the node fields hold the node behind, which is also the next entry of the
    // history. Without this flag that entry would match too, and the train would run back through
    // node after node.
    bool moved = false;
    for (int i = 0; i < LastEntry; ++i)
    {
        const PlanPoint behind = pathHistory_[i + 1];
        if (!moved && pathHistory_[i].x == nodeX_ && pathHistory_[i].y == nodeY_ && IsSet(behind))
        {
            cNode* node = FindNodeNear(nodeX_, nodeY_);
            cNode* back = FindNodeNear(behind.x, behind.y);
            if (node && back)
            {
                // The distance is negative here and is now counted from the node behind: -3 with a
                // link of 100 becomes 97.
                if (const cLink* link = node->LinkToward(behind.x, behind.y))
                    distance_ += link->GetLength();
                // The train now stands on the link from the node behind.
                int end = 0;
                int slot = 0;
                back->ConnectionToward(nodeX_, nodeY_, end, slot);
                nodeX_ = back->GetX();
                nodeY_ = back->GetY();
                side_ = static_cast<std::int8_t>(end);
                slot_ = static_cast<std::uint8_t>(slot);
                occupiedLink_ = back->GetLink(end, slot);
                moved = true;
            }
        }
        pathHistory_[i] = behind;
    }
    RegisterOnTrack(true);
    if (cNode* node = FindNodeNear(nodeX_, nodeY_))
    {
        float length = 0.0f;
        node->GetLinkLength(static_cast<std::uint8_t>(side_), slot_, length);
        float farX = 0.0f;
        float farY = 0.0f;
        float farHeight = 0.0f;
        if (node->GetFarNodePosition(farX, farY, static_cast<std::uint8_t>(side_), slot_))
        {
            if (const cNode* far = FindNodeNear(farX, farY))
                farHeight = far->GetHeight();
        }
        // Positive when the far node is higher: a rise of 1.5 over a length of 100 gives 150.
        if (length > 0.0f)
            dynamics_.gradient = ClampedGradient((farHeight - node->GetHeight()) * 10000.0 / length);
    }
}

int CTrain::TellFeatures(LayoutView* view, cNode& node)
{
    const PlanPoint here{node.GetX(), node.GetY()};
    const int upDown = static_cast<std::uint8_t>(side_);
    // At a node already told, the features are called again on each step, but with 0 as second
    // argument and without the view. An answer then does no more than put the centre on the node.
    if (here.x == lastToldNode_.x && here.y == lastToldNode_.y)
    {
        for (cFeature* feature = node.GetFirstFeature(); feature; feature = feature->GetNext())
        {
            if (feature->OnTrain(this, 0, upDown, nullptr) != 0)
                SetPosition(here.x, here.y);
        }
        return 0;
    }

    // Noted before the features are called, so that a return from the middle of the loop still
    // counts the node as told.
    lastToldNode_ = here;
    // Reaching another node is moving on from the last halt, also when a
    // loop brings the train back to the node where it halted.
    if (here.x != lastStopX_ || here.y != lastStopY_)
        hasHalted_ = false;
    for (cFeature* feature = node.GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (flags_ & QueryPending)
            feature->ContextAction(this, view, 0, 0);
        const int answer = feature->OnTrain(this, 1, upDown, view);
        // A train taken off here meets none of the features after.
        if (IsTakenOff())
            return 0;
        if (answer == 0)
            continue;
        ClearTargetAt(here.x, here.y);
        // The feature took the train over; the list may have changed.
        if (feature->IsType("alert") || feature->IsType("turntable"))
        {
            SetPosition(here.x, here.y);
            return TrainListChanged;
        }
        // A signal that answers leaves the centre where the movement put it; the other features
        // set it on the node.
        if (feature->IsType("signal"))
        {
            if (HasCabDialog() || (cabComponent_ && cabComponent_->HasCabDialog()))
                ReportSignalPassedAtDanger(view);
        }
        else
        {
            SetPosition(here.x, here.y);
        }
    }
    return 0;
}

void CTrain::ReportSignalPassedAtDanger(LayoutView* view)
{
    // The box is modal inside the simulation step; the view's step guard
    // keeps its timer out of the step until the box closes, so nothing
    // would fade the sounds: they stop, and each train starts its own again
    // at its next tick.
    if (view)
    {
        if (platform::sound::SoundSlots* sound = view->GetSoundSlots(); sound && document_)
        {
            sound->ReleaseSounds();
            for (const std::unique_ptr<CTrain>& train : document_->GetTrainList())
            {
                // The list entry's coupled vehicles are reached through next_, so that those
                // behind give up their sound slots as well.
                for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->next_)
                    vehicle->ResetSoundSlots();
            }
        }
        view->PauseSimulation();
    }
    platform::CurrentHost().ShowMessage("Signal Passed At Danger", "SPAD", platform::MessageButtons::Ok,
                                        platform::MessageIcon::Error);
    if (view)
        view->RunSimulation();
}

CTrain* CTrain::FindStandingVehicleAhead(float& best)
{
    best = NoVehicleAhead;
    CTrain* touched = nullptr;
    const float ownHalf = GetVehicleLength() / 2.0f;
    // Begins with the link behind the train and works forward, stopping after the first link that
    // holds a match. The history must reach at least to entry CurrentNode + 2, which the first
    // round reads.
    for (int i = CurrentNode + 1; i >= 0 && best >= NoVehicleAhead; --i)
    {
        const cNode* node =
            IsSet(pathHistory_[i]) ? FindNodeNear(pathHistory_[i].x, pathHistory_[i].y) : nullptr;
        cLink* link = node ? node->LinkToward(pathHistory_[i + 1].x, pathHistory_[i + 1].y) : nullptr;
        // The link behind the train may end at a buffer stop; what lies
        // ahead is still to be looked at.
        if (!link && i >= CurrentNode)
            continue;
        // A gap in the path ahead ends the search, since the links beyond it cannot be tied to
        // this train's way.
        if (!link)
            break;
        for (CTrain* vehicle : link->GetOccupants())
        {
            if (vehicle->GetHead() == this)
                continue;
            float mx = 0.0f;
            float my = 0.0f;
            vehicle->GetMidPoint(mx, my);
            // Behind this train: nearer its rear bogie than its front one.
            if (Distance(mx, my, bogies_[1].x, bogies_[1].y) < Distance(mx, my, bogies_[0].x, bogies_[0].y))
                continue;
            if (!vehicle->IsStationary())
                continue;
            // The gap between the ends, in a straight line: centres 30 apart with two vehicles of
            // length 20 leave 10. It turns negative when they overlap.
            const float d =
                Distance(mx, my, centreX_, centreY_) - vehicle->GetVehicleLength() / 2.0f - ownHalf;
            if (d < best)
            {
                best = d;
                touched = vehicle;
            }
        }
    }
    return touched;
}

// Returns -1 when the train is not shunting or nothing stands ahead, the result of CoupleTo when
// it couples, and otherwise the gap. The stored shunt distance is reset first, so that no gap from
// an earlier call remains.
float CTrain::CheckShuntContact()
{
    dynamics_.parameters[VehicleParam::ShuntDistance] = -1.0f;
    if (!IsShunting())
        return -1.0f;
    float distance = 0.0f;
    CTrain* touched = FindStandingVehicleAhead(distance);
    if (!touched)
        return -1.0f;
    dynamics_.parameters[VehicleParam::ShuntDistance] = distance;
    // With a gap of 0.05, a speed of 0.5 couples, while a speed of 2 asks for a reverse and still
    // returns the gap.
    if (distance < TouchingDistance)
    {
        if (std::fabs(motion_.speed) < CouplingSpeed)
            return static_cast<float>(CoupleTo(*touched, Coupler::Cab));
        RequestReverse();
    }
    return distance;
}
