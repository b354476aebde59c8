/*
 * Carries values between a train and its edit window, and takes single vehicles out of a train.
 * GetEditFields and GetEditReadouts format the train's state as text; ReadEditWindow applies a
 * field only where the window's text differs from what the train itself would show. Taking a
 * vehicle out unlinks it and closes its windows first, then clears the references to it, and only
 * then hands it to the document.
 */
#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "trains/CabWindow.h"
#include "trains/DiagramEditor.h"
#include "trains/DisplayUnits.h"
#include "trains/EditTrainWindow.h"

#include <memory>
#include <utility>

namespace
{

constexpr double EditKilogramsPerTonne = 1000.0;

// Without a document the units are metric.
bool IsMetric(const cTrackDoc* document)
{
    return document == nullptr || document->IsMetric() != 0;
}

} // namespace

void CTrain::OpenEditDialog()
{
    // The readouts include power and weight of the whole consist, so the totals are renewed before
    // they are shown.
    FindCabVehicle();
    UpdateConsistTotals();
    if (editDialog_)
    {
        editDialog_->BringForward();
        return;
    }
    editDialog_ = MakeEditTrainWindow(*this);
    if (!editDialog_)
        return;
    editDialog_->ShowFields(GetEditFields());
    UpdateEditReadouts(nullptr);
}

void CTrain::CloseEditDialog()
{
    // A vehicle that holds no window itself closes the one held by its head.
    CTrain* owner = editDialog_ ? this : GetHead();
    // The window may be closing itself: it is let go of before it goes.
    std::unique_ptr<EditTrainWindow> window = std::move(owner->editDialog_);
}

EditTrainFields CTrain::GetEditFields() const
{
    EditTrainFields fields;
    fields.route = GetRoute();
    fields.note = GetNote();
    // ReadEditWindow compares against these same texts, so the format decides what counts as a
    // typed change.
    fields.maxSpeed = platform::Format("%.0f", DisplayUnits::Speed(GetMaxSpeed(), IsMetric(document_)));
    fields.showInRoster = showInRoster_ != 0;
    return fields;
}

EditTrainReadouts CTrain::GetEditReadouts() const
{
    const bool metric = IsMetric(document_);
    // Type and shown speed are those of this vehicle; the other readouts come from the head.
    const CTrain* head = GetHead();
    EditTrainReadouts readouts;
    readouts.aws = head->IsSignalStopPoint();
    readouts.type = stockName_;
    readouts.speed = platform::Format("%.0f", DisplayUnits::Speed(GetShownSpeed(), metric));
    const float limit = head->speedLimit_;
    readouts.limit = limit > 0.0f ? platform::Format("%.0f", DisplayUnits::Speed(limit, metric)) : std::string("---");
    const int power = head->totalPower_;
    // Multiplied before dividing, since these are whole numbers: 75 gives 10050 / 100 = 100, while
    // 134 / 100 taken first would be 1.
    readouts.power = platform::Format("%d", metric ? power : power * 134 / 100);
    readouts.weight = platform::Format("%d", static_cast<int>(DisplayUnits::Weight(
                                                 head->motion_.totalMass / EditKilogramsPerTonne, metric)));
    readouts.wait = head->startHour_ != TimeUnset && head->startMinute_ != TimeUnset
                        ? platform::Format("%02d:%02d", head->startHour_, head->startMinute_)
                        : platform::Format("%d", head->stateCode_);
    const int gradient = head->dynamics_.gradient;
    // Level track is caught first because it would divide by zero; a gradient of 50 shows as 200,
    // and -50 as -200.
    readouts.grade = gradient != 0 ? platform::Format("%3.0lf", 10000.0 / gradient) : std::string("Lvl");
    readouts.brakePressure1 = static_cast<int>(head->dynamics_.parameters[VehicleParam::Reservoir]);
    readouts.brakePressure2 = static_cast<int>(head->dynamics_.parameters[VehicleParam::BrakePipe]);
    readouts.powerTenths = head->motion_.controls[CabControl::Power] / 10;
    readouts.brakeTenths = head->motion_.controls[CabControl::Brake] / 10;
    return readouts;
}

void CTrain::UpdateEditReadouts(EditTrainWindow* window)
{
    // Null stands for the train's own window; if there is none either, nothing is shown.
    if (window == nullptr)
        window = editDialog_.get();
    if (window != nullptr)
        window->ShowReadouts(GetEditReadouts());
}

void CTrain::ShowInWindows()
{
    UpdateEditReadouts(nullptr);
    UpdateCabDialog();
}

void CTrain::ReadEditWindow()
{
    if (!editDialog_)
        return;
    // Both sets are read before the first setter runs, so that an effect of one setter is not
    // taken for typing in a later field.
    const EditTrainFields shown = GetEditFields();
    const EditTrainFields fields = editDialog_->ReadFields();
    if (fields.route != shown.route)
        SetRoute(fields.route);
    if (fields.note != shown.note)
        SetNote(fields.note);
    if (fields.showInRoster != shown.showInRoster)
        SetShownInRoster(fields.showInRoster);
    // Read back only when typed: the shown whole number would otherwise
    // round the train's own maximum every tick.
    if (fields.maxSpeed != shown.maxSpeed)
    {
        const bool metric = IsMetric(document_);
        // Metric input may carry decimals; otherwise it is read as a whole number.
        const double typed = metric ? platform::ParseDouble(fields.maxSpeed) : platform::ParseInt(fields.maxSpeed);
        GetHead()->SetMaxSpeed(static_cast<float>(DisplayUnits::MetresPerSecond(typed, metric)));
    }
    UpdateEditReadouts(nullptr);
    if (editDialog_)
        editDialog_->ShowFields(GetEditFields());
}

void CTrain::SetShownInRoster(bool shown)
{
    // Vehicles ahead of this one keep their setting, so call it on the head to change a whole
    // train.
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->showInRoster_ = shown ? 1 : 0;
}

bool CTrain::RemoveVehicleAt(int index)
{
    CTrain* current = this;
    // The index counts from this vehicle: 1 is the one right behind it, 0 is refused, and an index
    // past the tail finds no next vehicle and answers false.
    for (int i = 1; i < index && current->next_; ++i)
        current = current->next_;
    CTrain* removed = index >= 1 ? current->next_ : nullptr;
    if (removed == nullptr)
        return false;
    removed->ReleaseVehicle();
    removed->UnregisterFromTrack();

    // Totals and cab vehicle are worked out after the unlinking, so the removed vehicle no longer
    // counts.
    CTrain* head = GetHead();
    head->UpdateConsistTotals();
    head->FindCabVehicle();
    if (document_ == nullptr)
    {
        delete removed;
        return true;
    }
    document_->ForgetTrain(removed);
    for (LayoutView* view : document_->GetViews())
    {
        if (view->GetFollowedTrain() == removed)
            view->SetFollowedTrain(nullptr);
    }
    document_->KeepRemovedTrain(std::unique_ptr<CTrain>(removed));
    document_->SetModifiedFlag();
    return true;
}

void CTrain::ReleaseVehicle()
{
    // Unlinked first: while it stands in its train, the train's windows
    // would be taken for its own.
    if (prev_ && prev_->next_ == this)
        prev_->next_ = next_;
    if (next_ && next_->prev_ == this)
        next_->prev_ = prev_;
    prev_ = nullptr;
    next_ = nullptr;
    ReleaseVehicleSound(nullptr);
    CloseOwnCabWindows();
    // Held in a local, the window goes only when the function ends, with editDialog_ already empty
    // and the diagram editor closed.
    std::unique_ptr<EditTrainWindow> window = std::move(editDialog_);
    CloseDiagramEditor();
}
