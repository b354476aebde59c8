#include "render/TrackView.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "render/StepMark.h"
#include "render/TrainRemoval.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace
{

// How near the click a node has to be.
constexpr float TrainNodeReach = 2.0f;
// How near the line between a vehicle's ends a click on the vehicle lies:
// half its width and a little over.
constexpr float VehicleReach = 2.0f;
// Turning the camera round when the newly followed vehicle runs the other way.
constexpr double TrainHalfTurn = 3.141;
// What Goto lists after a lever frame's name, lowered as it is matched.
constexpr const char* LeverFrameSuffix = " (lever frame)";

cSignal* FirstSignal(const cNode* node)
{
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        if (auto* signal = dynamic_cast<cSignal*>(feature))
            return signal;
    }
    return nullptr;
}

// The whole train that `vehicle` belongs to is one unit: every vehicle has
// a unit id and every vehicle but the last belongs with the next.
bool IsOneUnit(const CTrain& vehicle)
{
    for (const CTrain* v = &vehicle; v; v = v->GetNextVehicle())
    {
        if (v->GetUnitId() == 0 || (v->GetNextVehicle() && !v->IsAttachedToNext()))
            return false;
    }
    return true;
}

// The vehicle standing nearest the point, within a vehicle's reach of the
// line between its ends. A vehicle over a node is entered on one of the two
// links it stands on, so the link under the rest of it shows no occupant.
CTrain* VehicleAt(cTrackDoc& document, float x, float y)
{
    CTrain* nearest = nullptr;
    float nearestDistance = VehicleReach;
    for (const auto& head : document.GetTrainList())
    {
        for (CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            const CTrain::PlanPoint front = vehicle->GetEndPoint(0);
            const CTrain::PlanPoint rear = vehicle->GetEndPoint(1);
            const float dx = rear.x - front.x;
            const float dy = rear.y - front.y;
            const float lengthSquared = dx * dx + dy * dy;
            const float along =
                lengthSquared > 0.0f
                    ? std::clamp(((x - front.x) * dx + (y - front.y) * dy) / lengthSquared, 0.0f, 1.0f)
                    : 0.0f;
            const float distance = std::hypot(x - (front.x + along * dx), y - (front.y + along * dy));
            if (distance <= nearestDistance)
            {
                nearest = vehicle;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

} // namespace

CTrain* CTrackView::GetTrainOnClickedTrack() const
{
    if (document_ == nullptr)
        return nullptr;
    const cLink* link = document_->FindLinkNear(lastClicked_[0], lastClicked_[1], nullptr);
    CTrain* onLink = link != nullptr ? link->FirstOccupant(false) : nullptr;
    // The vehicle under the click decides the train: the nearest link may be
    // another track's, or hold another train ahead of the clicked one.
    CTrain* vehicle = VehicleAt(*document_, lastClicked_[0], lastClicked_[1]);
    if (vehicle == nullptr || (onLink != nullptr && onLink->GetHead() == vehicle->GetHead()))
        return onLink;
    return vehicle;
}

CTrain* CTrackView::GetTrainAtClick() const
{
    if (CTrain* train = GetTrainOnClickedTrack())
        return train;
    return followedTrain_;
}

CTrain* CTrackView::GetTrainOnClickedNode() const
{
    if (document_ == nullptr)
        return nullptr;
    const cNode* node = document_->FindNearestNode(lastClicked_[0], lastClicked_[1], TrainNodeReach);
    CTrain* onNode = node != nullptr ? node->TrainOnConnection(0, 0) : nullptr;
    if (onNode == nullptr)
        return nullptr;
    // A vehicle of another train under the click is the one meant.
    CTrain* vehicle = VehicleAt(*document_, lastClicked_[0], lastClicked_[1]);
    return vehicle != nullptr && vehicle->GetHead() != onNode->GetHead() ? vehicle : onNode;
}

void CTrackView::FollowTrain()
{
    CTrain* train = GetTrainOnClickedTrack();
    if (train == nullptr)
        return;
    if (followedTrain_ != nullptr)
        followedTrain_->MarkFollowedFlag(false);
    CTrain* head = train->GetHead();
    SetFollowedTrain(head);
    head->MarkFollowedFlag(true);
}

void CTrackView::OnUpdateFollowTrain(bool& enabled, bool& checked) const
{
    const CTrain* train = GetTrainOnClickedTrack();
    enabled = train != nullptr;
    checked = train != nullptr && followedTrain_ != nullptr && train->GetHead() == followedTrain_->GetHead();
}

void CTrackView::StopFollowing()
{
    if (followedTrain_ != nullptr)
        followedTrain_->MarkFollowedFlag(false);
    SetFollowedTrain(nullptr);
}

void CTrackView::OnTrainChanged(CTrain* train)
{
    if (train == nullptr || followedTrain_ == nullptr || document_ == nullptr ||
        followedTrain_->GetHead() != train->GetHead())
        return;
    const auto& trains = document_->GetTrainList();
    const bool listed = std::any_of(trains.begin(), trains.end(),
                                    [train](const auto& listedTrain) { return listedTrain.get() == train->GetHead(); });
    // A train that left the layout is followed no more.
    if (!listed)
        StopFollowing();
}

void CTrackView::DriveTrain()
{
    FollowTrain();
    if (followedTrain_ != nullptr)
        followedTrain_->OpenCab(this);
}

void CTrackView::DeleteTrain()
{
    if (CTrain* train = GetTrainAtClick())
        RemoveTrainFromLayout(*this, *train);
}

void CTrackView::UncoupleInFront()
{
    CTrain* train = GetTrainOnClickedNode();
    if (train == nullptr)
        return;
    // Counted as the division counts them: a vehicle coupled for good to the
    // one behind it (a loco to its tender) is one with it.
    int ahead = 0;
    for (const CTrain* vehicle = train->GetPrevVehicle(); vehicle; vehicle = vehicle->GetPrevVehicle())
    {
        if (!vehicle->IsAttachedToNext())
            ++ahead;
    }
    if (ahead > 0)
        train->GetHead()->Uncouple(this, ahead, false, false);
    Redraw();
}

bool CTrackView::FindTrain(const std::string& text)
{
    if (document_ == nullptr)
        return false;
    const std::string wanted = platform::ToLower(text);
    document_->ForceAutoSave();
    for (const auto& head : document_->GetTrainList())
    {
        for (CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            if (platform::ToLower(vehicle->GetRoute()) != wanted &&
                platform::ToLower(vehicle->GetNumber()) != wanted)
                continue;
            // The signalman's box is left for the train.
            OpenLeverFrame(nullptr, 0);
            FollowVehicle(vehicle);
            return true;
        }
    }
    platform::CurrentHost().ShowMessage("Route not found", "Find Train", platform::MessageButtons::Ok,
                                        platform::MessageIcon::Warning);
    return false;
}

void CTrackView::FollowVehicle(CTrain* vehicle)
{
    const bool wasReversed = followedTrain_ != nullptr && followedTrain_->IsVehicleReversed();
    StopFollowing();
    vehicle->MarkFollowedFlag(true);
    vehicle->CentreView(this);
    SetFollowedTrain(vehicle);
    if (vehicle->IsVehicleReversed() != wasReversed && camera_.mode != ViewCamera::Cab)
        camera_.heading -= TrainHalfTurn;
}

std::vector<std::string> CTrackView::ListTrainNames() const
{
    std::vector<std::string> names;
    if (document_ == nullptr)
        return names;
    for (const auto& head : document_->GetTrainList())
    {
        for (CTrain* vehicle = head.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            for (const std::string& name : {vehicle->GetRoute(), vehicle->GetNumber()})
            {
                if (!name.empty() && name.front() != '~')
                    names.push_back(name);
            }
        }
    }
    return names;
}

void CTrackView::ClearTrainNumbers()
{
    if (document_ == nullptr)
        return;
    for (const auto& head : document_->GetTrainList())
        head->ClearNumbers();
    Redraw();
}

void CTrackView::StartNow()
{
    if (followedTrain_ != nullptr)
        followedTrain_->StartNow();
}

bool CTrackView::CanStartNow() const
{
    return followedTrain_ != nullptr && followedTrain_->IsWaiting();
}

void CTrackView::StepOnce()
{
    if (document_ != nullptr && paused_)
    {
        // One second a press, and the clock turns at every press: a layout
        // that has gathered nothing towards its next second yet (a new one)
        // would gather exactly one, which counts only with the next press.
        {
            const StepMark step(stepDepth_);
            document_->AdvanceSimulation(this, std::max(1.0f, document_->TimeToNextSecond()), false);
        }
        Redraw();
    }
}

void CTrackView::PassSignalAtDanger()
{
    CTrain* train = followedTrain_ != nullptr ? followedTrain_ : GetTrainOnClickedNode();
    if (train == nullptr || document_ == nullptr)
        return;
    float x = lastClicked_[0];
    float y = lastClicked_[1];
    if (followedTrain_ != nullptr)
    {
        followedTrain_->GetTargetPoint(x, y);
        if (x == 0.0f && y == 0.0f)
            followedTrain_->GetPosition(x, y);
    }
    const cNode* node = document_->FindNearestNode(x, y, TrainNodeReach);
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature;
         feature = feature->GetNext())
    {
        if (dynamic_cast<cSignal*>(feature) != nullptr)
            train->PassSignalAtDanger(feature);
    }
}

bool CTrackView::CanPassSignalAtDanger() const
{
    const CTrain* train = followedTrain_ != nullptr ? followedTrain_ : GetTrainOnClickedNode();
    if (train == nullptr || document_ == nullptr)
        return false;
    if (train->IsWaitingAtStopSignal() || train->GetHead()->IsHeldAtSignal())
        return true;
    float x = lastClicked_[0];
    float y = lastClicked_[1];
    if (followedTrain_ != nullptr)
        followedTrain_->GetMidPoint(x, y);
    return FirstSignal(document_->FindNearestNode(x, y, TrainNodeReach)) != nullptr;
}

void CTrackView::StableTrain()
{
    if (CTrain* train = GetTrainAtClick())
        train->ResetStateCode();
}

void CTrackView::ToggleUnit()
{
    CTrain* train = GetTrainAtClick();
    if (train == nullptr || document_ == nullptr)
        return;
    if (IsOneUnit(*train))
    {
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
            vehicle->SetUnitId(0);
        return;
    }
    const std::uint16_t unit = document_->NextTrainId();
    bool diagramKept = false;
    for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        vehicle->SetUnitId(unit);
        if (vehicle->GetNextVehicle() != nullptr)
            vehicle->SetAttachedToNext(true);
        // One diagram drives the unit: the first vehicle's that has one.
        if (diagramKept)
            vehicle->SetDiagram(vehicle->GetDiagram(), -1);
        else if (vehicle->GetDiagramLineNumber() > 0)
            diagramKept = true;
    }
}

void CTrackView::OnUpdateUnit(bool& enabled, bool& checked) const
{
    const CTrain* train = GetTrainAtClick();
    enabled = train != nullptr;
    checked = false;
    if (train == nullptr)
        return;
    checked = true;
    for (const CTrain* v = train; v; v = v->GetNextVehicle())
    {
        if ((v->GetNextVehicle() && !v->IsAttachedToNext()) || v->GetUnitId() == 0 ||
            v->GetUnitId() != train->GetUnitId())
            checked = false;
    }
}

void CTrackView::CentreOnClick()
{
    SetViewCentre(lastClicked_[0], lastClicked_[1], 0.0f);
}

void CTrackView::Goto(const std::string& text)
{
    if (document_ == nullptr)
        return;
    document_->ForceAutoSave();
    const std::string wanted = platform::ToLower(text);
    if (const std::size_t suffix = wanted.find(LeverFrameSuffix); suffix != std::string::npos && suffix >= 1)
    {
        const std::string name = wanted.substr(0, wanted.size() - std::string_view(LeverFrameSuffix).size());
        for (cFeature* feature : document_->GetActiveFeatureList())
        {
            auto* frame = dynamic_cast<cLeverFrame*>(feature);
            if (frame != nullptr && feature->IsType("leverframe") && platform::ToLower(frame->GetName()) == name)
            {
                OpenLeverFrame(frame, 1);
                return;
            }
        }
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (document_->FindLabelPosition(text, x, y))
    {
        SetViewCentre(x, y, document_->GetBlockNodeHeight(x, y));
        return;
    }
    std::string_view numbers = text;
    while (!numbers.empty() && numbers.front() == ' ')
        numbers.remove_prefix(1);
    const std::string first(numbers);
    const int px = std::atoi(first.c_str());
    // A comma right at the start is no separator, so both numbers read 0.
    const std::size_t comma = first.find(',');
    const std::string second = comma != std::string::npos && comma >= 1 ? first.substr(comma + 1) : first;
    const int py = std::atoi(second.c_str());
    if (px > 0 || py > 0)
        SetViewCentre(static_cast<float>(px), static_cast<float>(py), 0.0f);
}

std::vector<std::string> CTrackView::ListCellLabels() const
{
    std::vector<std::string> labels;
    if (document_ == nullptr)
        return labels;
    document_->GetMap().FillLabelBox(labels);
    for (cFeature* feature : document_->GetActiveFeatureList())
    {
        if (const auto* frame = dynamic_cast<const cLeverFrame*>(feature))
            labels.push_back(frame->GetName() + " (Lever Frame)");
    }
    return labels;
}
