#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "script/LayoutScript.h"

#include <memory>

namespace
{
constexpr int CoupledState = 15;
constexpr const char* OutOfServiceRoute = "~";
} // namespace

// The program's driver takes the standing train's route and follows the
// standing train's and its own setting of how the two join. The driver in
// the cab, shunting by hand, always turns round and draws the standing
// train behind, led by the vehicle touched; the standing train's route
// comes with it only when it is set to give it, and a standing train set to
// reverse on coupling turns the joined train round.
int CTrain::CoupleTo(CTrain& touched, Coupler coupler)
{
    CTrain* standing = touched.GetHead();
    if (document_ && document_->GetDocumentScript())
        document_->GetDocumentScript()->OnCouple(this, &touched);
    if (script_)
        script_->OnCouple(this, &touched);

    standing->SetFollowTarget(nullptr);
    const bool followed = IsFollowedByView() || standing->IsFollowedByView();
    // The text a combiner or divider left with the standing train, for the
    // train the two make.
    const std::string routeAfterCoupling = standing->couplingRoute_;
    const bool fromCab = coupler == Coupler::Cab;
    if (fromCab ? (standing->flags_ & RouteOnCouple) != 0 : standing->route_ != OutOfServiceRoute)
        SetRoute(standing->route_);

    const bool reverseOnCouple = (standing->flags_ & ReverseOnCouple) != 0;
    if (fromCab || ((flags_ & Propelling) == 0 && !reverseOnCouple))
    {
        // This train turns round and draws the standing one behind it, led
        // by the vehicle it touched.
        if (touched.prev_ && !touched.next_)
        {
            touched.Reverse();
            standing = &touched;
        }
        if (standing->flags_ & RouteOnCouple)
            SetRoute(standing->route_);
        Reverse();
        TakeOffLayout(*standing);
        next_ = standing;
        standing->prev_ = this;
        const bool turnRound = fromCab && reverseOnCouple;
        if (turnRound)
        {
            PlaceVehicles(nullptr, 1.0f, false);
            Reverse();
        }
        FinishCoupling(*this, routeAfterCoupling, followed, turnRound);
        return TrainListChanged;
    }

    const auto shareRoute = [this, standing]
    {
        if (standing->route_ == OutOfServiceRoute)
            standing->SetRoute(route_);
        else if (standing->flags_ & RouteOnCouple)
            SetRoute(standing->route_);
    };
    if (touched.prev_ && !touched.next_)
    {
        // The standing train leads, and this one is hung on behind it as it
        // runs.
        shareRoute();
        TakeOffLayout(*this);
        touched.next_ = this;
        prev_ = &touched;
        standing->FinishCoupling(*this, routeAfterCoupling, followed, true);
        return TrainListChanged;
    }

    // The standing train is drawn in behind this one's far end, and the
    // joined train turns round to be led from the standing train's end.
    Reverse();
    shareRoute();
    GetHead()->UnregisterFromTrack();
    const PlanPoint standingToldNode = standing->lastToldNode_;
    TakeOffLayout(*standing);
    CTrain* last = this;
    while (last->next_)
        last = last->next_;
    last->next_ = standing;
    standing->prev_ = last;
    PlaceVehicles(nullptr, 1.0f, false);
    Reverse();
    CTrain* head = GetHead();
    head->lastToldNode_ = standingToldNode;
    head->FinishCoupling(*this, routeAfterCoupling, followed, true);
    return TrainListChanged;
}

void CTrain::TakeOffLayout(CTrain& head)
{
    if (!document_)
        return;
    // Unlinking takes it off the track and tells the views; the consist it
    // joins owns it from now on.
    (void)document_->UnlinkTrain(&head).release();
    document_->ForgetTrain(&head);
}

void CTrain::FinishCoupling(CTrain& mover, const std::string& routeAfterCoupling, bool followed,
                            bool standingLeads)
{
    CTrain* head = GetHead();
    head->PlaceVehicles(nullptr, 1.0f, false);
    head->UpdateConsistTotals();
    head->FindCabVehicle();
    mover.SetShuntMode(false, false);
    SetShuntMode(false, false);
    if (standingLeads)
    {
        head->SetFlag(Combining, false);
        head->stateCode_ = StateRunning;
        if (head->motion_.maxSpeed == 0.0f)
            head->motion_.maxSpeed = mover.motion_.maxSpeed;
    }
    head->Halt(CoupledState, false);
    head->PlayTrainSound(nullptr, TrainSoundKind::Couple, false);
    head->RegisterConsistOnTrack(true);
    if (document_)
        document_->SetTrainRoute(*head, routeAfterCoupling);
    if (followed)
    {
        for (CTrain* vehicle = head; vehicle; vehicle = vehicle->next_)
            vehicle->SetFlag(FollowedByView, false);
        head->SetFlag(FollowedByView, true);
    }
    head->DropFromRosters();
    head->NotifyViews();
}
