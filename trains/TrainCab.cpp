/*
 * Connects a train to its cab window: it opens, closes, finds and hands on the window, fills its
 * readouts, and turns lever and key input into control settings. The window is owned by whichever
 * vehicle is driven, so lookups may have to try several vehicles. The control settings stay on the
 * head vehicle, where slider, lever and key changes are written whichever vehicle received them.
 * Readouts are gathered into one CabReadouts value and pushed to the window, both on opening and
 * on each update.
 */
#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "trains/CabKeys.h"
#include "trains/CabWindow.h"
#include "trains/DisplayUnits.h"
#include "trains/EditTrainWindow.h"
#include "trains/TraceValues.h"

#include <cmath>

namespace
{

constexpr double KilogramsPerTonne = 1000.0;
// The brake's sounds go with the lever crossing this setting.
constexpr int BrakeSoundSetting = 10;
// The application is heard only with pressure in the pipe.
constexpr float BrakeApplyPipe = 25.0f;

} // namespace

// Tries this vehicle's own window first, then cabComponent_, then cabVehicle_. The pointer is
// borrowed: it dangles once the owning vehicle's window is destroyed, and it is null when no
// window is open.
CabWindow* CTrain::GetCabDialog() const
{
    if (cabDialog_)
        return cabDialog_.get();
    for (const CTrain* cab : {cabComponent_, cabVehicle_})
    {
        if (cab && cab->cabDialog_)
            return cab->cabDialog_.get();
    }
    return nullptr;
}

CabWindow* CTrain::FindOpenCab() const
{
    return GetHead()->GetCabDialog();
}

bool CTrain::HasCabDialog() const
{
    return GetCabDialog() != nullptr;
}

// Never null: cabComponent_ wins over cabVehicle_, and a train with neither drives from itself.
CTrain* CTrain::CabDriver()
{
    return cabComponent_ ? cabComponent_ : cabVehicle_ ? cabVehicle_ : this;
}

void CTrain::HandWindowsTo(CTrain& train)
{
    if (editDialog_ && !train.editDialog_ && &train != this)
    {
        train.editDialog_ = std::move(editDialog_);
        train.editDialog_->SetTrain(train);
    }
    CTrain* holder = nullptr;
    for (CTrain* candidate : {this, cabComponent_, cabVehicle_})
    {
        if (candidate && candidate->cabDialog_)
        {
            holder = candidate;
            break;
        }
    }
    CTrain* driver = train.CabDriver();
    // A window already open on the receiving driver is kept, and the holder then keeps its own
    // too.
    if (!holder || driver == holder || driver->cabDialog_)
        return;
    driver->cabDialog_ = std::move(holder->cabDialog_);
    // The window object itself moves across unchanged, so it must be told which train it now
    // serves.
    driver->cabDialog_->SetTrain(*driver);
}

bool CTrain::HasCombinedLever()
{
    const StockDynamics* stock = GetHead()->GetStockDynamics();
    return stock != nullptr && stock->combinedLever;
}

void CTrain::SetCabDialog(std::unique_ptr<CabWindow> window)
{
    cabDialog_ = std::move(window);
}

void CTrain::OpenCab(LayoutView* view)
{
    // The consist may have changed since the cab was last looked for.
    CTrain* head = GetHead();
    head->UpdateConsistTotals();
    head->FindCabVehicle();
    CTrain* driven = CabDriver();
    // Calling this with the cab already open acts as a toggle: the window closes and no new one is
    // made.
    if (driven->cabDialog_)
    {
        driven->CloseCabDialog();
        return;
    }
    driven->adviceFlag_ = 0;
    driven->adviceBytes_ = {};
    driven->cabDialog_ = MakeCabWindow(*driven, view);
    if (!driven->cabDialog_)
        return;
    driven->cabDialog_->BuildCabSliders(GetHead()->motion_.controls, driven);
    // Filled now, not at the next tick, which a paused layout never makes.
    driven->cabDialog_->ShowReadouts(GetCabReadouts());
    if (view != nullptr)
        driven->StartDriveReport(*view);
}

void CTrain::CloseCabDialog()
{
    // A window may be closing itself: each is let go of before it goes.
    CTrain* head = GetHead();
    for (CTrain* cab : {head->cabVehicle_, head->cabComponent_})
    {
        if (cab)
            std::unique_ptr<CabWindow> window = std::move(cab->cabDialog_);
    }
    // If this vehicle was one of the two just emptied, its pointer is null by now and the head's
    // own window is taken instead.
    CTrain* holder = cabDialog_ ? this : head;
    std::unique_ptr<CabWindow> window = std::move(holder->cabDialog_);
}

void CTrain::CloseOwnCabWindows()
{
    std::unique_ptr<CabWindow> own = std::move(cabDialog_);
    for (const Component& component : components_)
        std::unique_ptr<CabWindow> part = std::move(component.vehicle->cabDialog_);
}

CabReadouts CTrain::GetCabReadouts() const
{
    // A train without a document is shown in metric units.
    const bool metric = document_ == nullptr || document_->IsMetric() != 0;
    const CTrain* head = GetHead();
    CabReadouts readouts;
    readouts.speed = platform::Format("%.0f", DisplayUnits::Speed(GetShownSpeed(), metric));
    // Mass is divided before conversion, so 82,900 kg goes in as 82.9; the cast then drops any
    // fraction instead of rounding.
    readouts.load =
        static_cast<int>(DisplayUnits::Weight(head->motion_.totalMass / KilogramsPerTonne, metric));
    readouts.maxSpeed = static_cast<int>(DisplayUnits::Speed(head->motion_.maxSpeed, metric));
    const float limit = head->speedLimit_;
    readouts.limit =
        limit > 0.0f ? platform::Format("%.0f", DisplayUnits::Speed(limit, metric)) : std::string("---");
    const int gradient = head->dynamics_.gradient;
    // Zero is caught first to avoid dividing by it. The sign survives: 75 gives 133 and -75 gives
    // -133.
    readouts.grade = gradient == 0 ? 0.0 : std::round(10000.0 / gradient);
    readouts.brakePressure1 = static_cast<int>(head->dynamics_.parameters[VehicleParam::Reservoir]);
    readouts.brakePressure2 = static_cast<int>(head->dynamics_.parameters[VehicleParam::BrakePipe]);
    if (head->dynamics_.parameters[VehicleParam::AwsCount] > 0.0f)
        readouts.aws = AwsShown::Caution;
    else if (head->dynamics_.parameters[VehicleParam::AwsIndicator] == 1.0f)
        readouts.aws = AwsShown::Clear;
    readouts.state = head->stateCode_;
    readouts.targetPoint = (head->flags_ & StopPointFromSignal) != 0;
    return readouts;
}

void CTrain::UpdateCabDialog()
{
    if (CabWindow* window = FindOpenCab())
        window->ShowReadouts(GetCabReadouts());
}

void CTrain::ReadCabWindow(CabWindow& window, bool heard)
{
    CTrain* head = GetHead();
    CabControls& controls = head->motion_.controls;
    // Must be taken before the window is read, because controls is a reference and the old setting
    // is overwritten.
    const int previousBrake = controls[CabControl::Brake];
    window.ReadCabControls(controls);
    if (head->IsFollowedByView())
        PublishedCabTrace = ReadCabTrace(*this);
    const int brake = controls[CabControl::Brake];
    if (!heard)
        return;
    // Moving from 12 to 9 sounds the release, but 12 to 10 or 9 to 7 is silent.
    if (brake < BrakeSoundSetting && previousBrake >= BrakeSoundSetting)
        head->PlayTrainSound(nullptr, TrainSoundKind::BrakeRelease, false);
    if (brake > BrakeSoundSetting && previousBrake <= BrakeSoundSetting &&
        head->dynamics_.parameters[VehicleParam::BrakePipe] > BrakeApplyPipe)
        head->PlayTrainSound(nullptr, TrainSoundKind::BrakeApply, false);
}

void CTrain::RequestRouteAhead()
{
    CTrain* head = GetHead();
    PlanPoint signalAt = head->secondSignal_;
    // A point with neither coordinate above zero counts as unset, so the scan runs and
    // stoppedSignal_ is read only afterwards.
    if (signalAt.x <= 0.0f && signalAt.y <= 0.0f)
    {
        head->ScanAheadForSignal();
        signalAt = head->stoppedSignal_;
    }
    if (cSignal* signal = head->FindSignalNear(signalAt.x, signalAt.y))
        head->RequestRouteFrom(*signal);
}

void CTrain::SetCabLever(int n, int value)
{
    if (n < 0 || n >= CabControl::Count)
        return;
    CTrain* head = GetHead();
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    head->motion_.controls = ::SetCabLever(head->motion_.controls, n, value);
    CabWindow* window = FindOpenCab();
    if (window == nullptr)
        return;
    window->SetSliderPercent(n, value);
    if (n == CabControl::CombinedLever)
        window->SetSliderPercent(0, value);
}

void CTrain::CabKeyboard(int key)
{
    CTrain* head = GetHead();
    CabLayout layout;
    layout.combinedLever = HasCombinedLever();
    if (head->stock_ != nullptr)
    {
        layout.brakeRange = head->stock_->GetControlRange(CabControl::Brake);
        layout.cutOffRange = head->stock_->GetControlRange(CabControl::CutOff);
    }
    // Only the low byte of the key is used, so 0x141 is handled as 0x41. Without stock, the
    // layout's ranges keep their defaults.
    const CabKeyResult result = PressCabKey(head->motion_.controls, layout, key & 0xFF);
    head->motion_.controls = result.controls;
    if (result.acknowledgeAws)
        head->AcknowledgeAws();
    // The key press returns a whole set of controls, so the sliders are rebuilt from it instead of
    // one being moved.
    if (CabWindow* window = FindOpenCab())
        window->BuildCabSliders(head->motion_.controls, nullptr);
}
