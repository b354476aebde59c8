#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "signalling/Signal.h"
#include "trains/CabWindow.h"
#include "trains/DiagramEditor.h"
#include "trains/EditTrainWindow.h"
#include "trains/StockNumbering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

const platform::RuntimeClass CTrain::Class("CTrain", 1,
                                           []() -> platform::Serializable* { return new CTrain; });

namespace
{
constexpr float AddTargetTolerance = 0.5f;
constexpr float ClearTargetTolerance = 1.0f;
constexpr float StoppedSpeed = 0.01f;
constexpr float StationaryMaxSpeed = 1.0f;
constexpr float EngineChangeSeconds = 10.0f;
constexpr float NodeSearchDistance = 2.0f;
constexpr int HeldLongState = 5;
constexpr float StopSignalSpeed = 0.1f;
// Where the direction selector stands on a train that turned round.
constexpr std::uint8_t ReversedDirectionSetting = 75;
// Cab forwardness of a component starts below any real one.
constexpr float NoCabForwardness = -100.0f;
// A model whose parts name one another in a circle would make component
// vehicles for ever; real articulated sets nest one or two deep.
constexpr int MaxComponentDepth = 4;
int componentDepth = 0;

// Parameter slots that binding a stock model sets.
constexpr int RevolutionsParam = 7;
constexpr int BoilerPressureParam = 8;
constexpr int ShuntModeParam = 14;
constexpr int LocoBrakeParam = 23;
constexpr std::uint8_t BoilerPressureKey = 'f';
constexpr std::uint8_t DrivableKey = 2;
constexpr std::uint8_t UnitNumberKey = 10;

// The entry with its header values read.
cLibraryEntry* Loaded(cLibraryEntry* entry)
{
    if (entry && !entry->IsLoaded())
        entry->LoadModelFile(false);
    return entry;
}
} // namespace

CTrain::CTrain() : CTrain(nullptr, "", 0.0f, 0.0f, 0.0f) {}

CTrain::CTrain(cTrackDoc* document, const std::string& text, float x, float y, float maxSpeed)
    : document_(document), stockName_(text)
{
    const std::size_t dollar = text.find('$');
    if (dollar != std::string::npos && dollar > 0)
    {
        number_ = text.substr(dollar + 1);
        stockName_ = text.substr(0, dollar);
    }
    route_ = stockName_;
    nodeX_ = centreX_ = x;
    nodeY_ = centreY_ = y;
    pathHistory_.fill({x, y});
    if (maxSpeed != 0.0f)
        motion_.maxSpeed = maxSpeed;
    dynamics_.parameters[ShuntModeParam] = 2.0f;
    SetStock(stockName_);
}

CTrain::~CTrain()
{
    // A looping sound would otherwise play on after its vehicle has gone.
    ReleaseVehicleSound(nullptr);
    TheScriptObjects().Forget(this);
    DeleteChain(next_, &CTrain::next_);
}

void CTrain::SetFlag(std::uint16_t bit, bool on)
{
    if (on)
        flags_ |= bit;
    else
        flags_ &= static_cast<std::uint16_t>(~bit);
}

// --- document, script, consist links ---

void CTrain::SetDocument(cTrackDoc* document)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->document_ = document;
        if (vehicle->script_)
            vehicle->script_->SetDocument(document);
        for (Component& component : vehicle->components_)
            component.vehicle->SetDocument(document);
    }
}

void CTrain::SetScript(std::unique_ptr<LayoutScript> script)
{
    script_ = std::move(script);
    if (script_)
        script_->SetDocument(document_);
}

CTrain* CTrain::GetHead()
{
    CTrain* head = this;
    while (head->prev_)
        head = head->prev_;
    return head;
}

const CTrain* CTrain::GetHead() const
{
    const CTrain* head = this;
    while (head->prev_)
        head = head->prev_;
    return head;
}

int CTrain::CountConsistVehicles() const
{
    int count = 0;
    for (const CTrain* vehicle = GetHead(); vehicle; vehicle = vehicle->next_)
        ++count;
    return count;
}

std::string CTrain::GetComposition() const
{
    std::string composition;
    for (const CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle != this)
            composition += '+';
        if (vehicle->IsVehicleReversed())
            composition += '!';
        composition += vehicle->stockName_;
    }
    return composition;
}

void CTrain::ForgetTrain(const CTrain* train)
{
    const auto isOfTrain = [train](const CTrain* vehicle)
    {
        for (const CTrain* own = train; own; own = own->next_)
        {
            if (own == vehicle)
                return true;
        }
        return false;
    };
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->followTarget_ && isOfTrain(vehicle->followTarget_))
            vehicle->followTarget_ = nullptr;
        if (vehicle->cabVehicle_ == train)
            vehicle->cabVehicle_ = nullptr;
    }
}

int CTrain::CountVehicles() const
{
    int count = 0;
    for (const CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (!vehicle->next_ || !vehicle->attachedToNext_)
            ++count;
    }
    return count;
}

void CTrain::AddComponent(const std::string& stockName, float offset, bool reversed)
{
    auto vehicle = std::make_unique<CTrain>(document_, stockName, 0.0f, 0.0f, 0.0f);
    vehicle->number_ = number_;
    vehicle->displayedNumber_ = displayedNumber_;
    components_.insert(components_.begin(), Component{std::move(vehicle), offset, reversed});
}

// --- route, type, number, texts ---

std::string CTrain::GetRoute() const
{
    return GetHead()->route_;
}

void CTrain::SetRoute(const std::string& text)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->route_ = text;
        vehicle->timetableStop_.x = -1.0f;
        // The window's field would otherwise be read back as the person's
        // change at the next tick and undo this one.
        if (vehicle->editDialog_)
            vehicle->editDialog_->ShowRoute(text);
        // Labels may show the route: they are made again.
        if (vehicle->labelTexture_ > 0)
            vehicle->labelTexture_ = -vehicle->labelTexture_;
        for (Component& component : vehicle->components_)
        {
            if (component.vehicle->labelTexture_ > 0)
                component.vehicle->labelTexture_ = -component.vehicle->labelTexture_;
        }
    }
    // The next stop was the old route's: the new route's timetable gives
    // the one to keep to now.
    FindNextTimetableStop();
}

std::string CTrain::GetNumber()
{
    if (number_.empty() && unitId_ != 0)
    {
        for (const CTrain* vehicle = prev_; vehicle && vehicle->unitId_ == unitId_; vehicle = vehicle->prev_)
        {
            if (!vehicle->number_.empty())
                return number_ = vehicle->number_;
        }
        for (const CTrain* vehicle = next_; vehicle && vehicle->unitId_ == unitId_; vehicle = vehicle->next_)
        {
            if (!vehicle->number_.empty())
                return number_ = vehicle->number_;
        }
    }
    return number_;
}

void CTrain::AssignNumber()
{
    if (number_.empty())
        AssignNumberFromStock(document_, stock_);
}

void CTrain::AssignNumberFromStock(cTrackDoc* document, const cLibraryEntry* entry)
{
    // The entry is the index's own; reading its header changes no value a
    // caller holds.
    cLibraryEntry* stock = Loaded(const_cast<cLibraryEntry*>(entry));
    if (!stock)
        return;
    if (stock->numberText.empty())
    {
        number_ = GetNumber();
        displayedNumber_ = stock->LookupName(number_);
        return;
    }

    const int first = stock->numberRange[0];
    const int last = stock->numberRange[1];
    long long n = first;
    if (first < last)
        n += platform::ProgramRandom().Next() % (static_cast<long long>(last) - first);
    const auto takenByAnother = [&](const std::string& candidate)
    {
        if (!document)
            return false;
        for (const std::unique_ptr<CTrain>& train : document->GetTrainList())
        {
            for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->next_)
            {
                if (vehicle != this && vehicle->GetNumber() == candidate)
                    return true;
            }
        }
        return false;
    };
    std::string previous;
    std::string candidate;
    for (;;)
    {
        candidate = WithCheckDigit(FormatStockNumber(stock->numberText, n));
        if (candidate == previous)
        {
            platform::ShowMessage("Non unique number found");
            number_.clear();
            return;
        }
        previous = candidate;
        ++n;
        if (!takenByAnother(candidate))
            break;
    }
    number_ = candidate;
    displayedNumber_ = stock->LookupName(number_);
    if (stock->GetParam(UnitNumberKey, 0.0f) != 0.0f)
    {
        for (CTrain* vehicle = this; vehicle->attachedToNext_ && vehicle->next_; vehicle = vehicle->next_)
        {
            vehicle->next_->number_ = number_;
            vehicle->next_->displayedNumber_ = displayedNumber_;
        }
    }
    for (Component& component : components_)
    {
        component.vehicle->number_ = number_;
        component.vehicle->displayedNumber_ = displayedNumber_;
    }
}

void CTrain::ClearNumbers()
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->number_.clear();
}

void CTrain::SetDestination(const std::string& text)
{
    // A new destination may change the timetable the train keeps to.
    timetableStop_.x = -1.0f;
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->destination_ = text;
        vehicle->labelTexture_ = -1;
        for (Component& component : vehicle->components_)
        {
            component.vehicle->destination_ = text;
            component.vehicle->labelTexture_ = -1;
        }
    }
}

std::string CTrain::GetNote() const
{
    return GetHead()->note_;
}

void CTrain::SetNote(const std::string& text)
{
    GetHead()->note_ = text;
}

void CTrain::LoadScripts(const std::string& text)
{
    script_.reset();
    if (!text.empty())
        scriptText_ = text;
    const std::string stockScript = stock_ ? Loaded(stock_)->GetScript() : std::string();
    if ((stockScript.empty() && scriptText_.empty()) || !document_)
        return;
    script_ = document_->MakeScript(platform::Format("Train %s: %s", stockName_.c_str(), number_.c_str()));
    if (!stockScript.empty())
        script_->Load(stockScript);
    if (!scriptText_.empty())
        script_->Load(scriptText_);
}

void CTrain::ReplaceScript(const std::string& text)
{
    scriptText_ = text;
    LoadScripts({});
}

void CTrain::EditScript()
{
    if (scriptText_.empty() && cabVehicle_ && cabVehicle_ != this)
    {
        cabVehicle_->EditScript();
        return;
    }
    OpenScriptEditor(scriptEditor_, {.vehicle = this}, scriptText_);
}

void CTrain::SetLocation(const std::string& text)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->location_ = text;
    FindNextTimetableStop();
    RunLocationEvents(text);
}

// The cab vehicle's script speaks for the train; a cab vehicle that is this
// vehicle runs its script once.
void CTrain::RunLocationEvents(const std::string& text)
{
    CTrain* cab = GetHead()->cabVehicle_;
    if (cab && cab != this && cab->script_)
        cab->script_->OnLocation(this, text);
    if (script_)
        script_->OnLocation(this, text);
    if (document_ && document_->GetDocumentScript())
        document_->GetDocumentScript()->OnLocation(this, text);
}

void CTrain::SetLocationAndDirection(const std::string& text, int direction)
{
    direction_ = direction;
    SetLocation(text);
}

// --- stock ---

void CTrain::SetStock(const std::string& name)
{
    script_.reset();
    const cLibraryEntry* previous = stock_;
    stock_ = StockIndex.FindModel(name);
    moduleId_ = 0;
    if (!stock_)
        stock_ = StockIndex.FindModel("default");
    // The figures the dynamics read come from the new stock from the next
    // tick on, and its own sounds take over the slots. Figures set aside by
    // an earlier change in this tick stay where they are while no newer ones
    // were read since: the tick may still be reading them.
    if (stockDynamics_)
        previousStockDynamics_ = std::move(stockDynamics_);
    if (stock_ != previous)
        ReleaseVehicleSound(nullptr);

    components_.clear();
    if (stock_ && componentDepth < MaxComponentDepth)
    {
        ++componentDepth;
        stock_->AttachSubUnits([this](const std::string& model, float offset, bool reversed)
                               { AddComponent(model, offset, reversed); });
        --componentDepth;
    }
    if (!components_.empty())
        SetDestination(destination_);

    LoadScripts("");
    if (stock_)
        dynamics_.parameters[BoilerPressureParam] = stock_->GetParam(BoilerPressureKey, 0.0f);
    dynamics_.parameters[RevolutionsParam] = 80.0f;
    dynamics_.parameters[LocoBrakeParam] = 100.0f;
    adviceBytes_ = {};
}

void CTrain::RefreshStock()
{
    for (CTrain* vehicle = GetHead(); vehicle; vehicle = vehicle->next_)
        vehicle->SetStock(vehicle->stockName_);
    UpdateConsistTotals();
}

void CTrain::UpdateConsistTotals()
{
    motion_.totalMass = 0;
    totalPower_ = 0;
    totalTractiveEffort_ = 0;
    int vehicles = 0;
    int brakes = 0;
    for (const CTrain* vehicle = GetHead(); vehicle; vehicle = vehicle->next_)
    {
        ++vehicles;
        if (cLibraryEntry* stock = Loaded(vehicle->stock_))
        {
            motion_.totalMass += stock->GetMassKG();
            totalPower_ += stock->GetPowerKW();
            totalTractiveEffort_ += stock->GetTractiveEffort();
            brakes += stock->brakeRate;
        }
    }
    dynamics_.brakeFactor = static_cast<double>(brakes) / vehicles;
}

int CTrain::GetStockPower() const
{
    return stock_ ? stock_->GetPowerKW() : 0;
}

bool CTrain::IsRoadVehicle() const
{
    return stock_ && Loaded(stock_)->isRoad != 0;
}

int CTrain::IsLoco() const
{
    return stock_ ? Loaded(stock_)->isLoco : 0;
}

int CTrain::IsTender() const
{
    return stock_ ? Loaded(stock_)->isTender : 0;
}

float CTrain::GetVehicleLength() const
{
    return stock_ ? stock_->GetLength() : 0.0f;
}

float CTrain::GetWheelbase() const
{
    return stock_ ? stock_->GetWheelbase() : 0.0f;
}

CTrain* CTrain::FindDrivableVehicle()
{
    const auto drivable = [](const CTrain* vehicle)
    { return vehicle && vehicle->stock_ && Loaded(vehicle->stock_)->GetParam(DrivableKey, 0.0f) != 0.0f; };
    if (drivable(this))
        return this;
    if (attachedToPrevious_ && drivable(prev_))
        return prev_;
    if (attachedToNext_ && drivable(next_))
        return next_;
    return nullptr;
}

float CTrain::GetTrainLength() const
{
    float length = 0.0f;
    for (const CTrain* vehicle = GetHead(); vehicle; vehicle = vehicle->next_)
        length += vehicle->GetVehicleLength();
    return length;
}

// --- position and geometry ---

void CTrain::GetPosition(float& x, float& y) const
{
    x = nodeX_;
    y = nodeY_;
}

void CTrain::GetNodeSlots(int& side, int& slot) const
{
    side = static_cast<std::uint8_t>(side_);
    slot = slot_;
}

void CTrain::SetStartPlacement(float x, float y, int side, int slot, float distance)
{
    nodeX_ = x;
    nodeY_ = y;
    side_ = static_cast<std::int8_t>(side);
    slot_ = static_cast<std::uint8_t>(slot);
    distance_ = distance;
}

void CTrain::GetMidPoint(float& x, float& y) const
{
    x = (ends_[0].x + ends_[1].x) / 2.0f;
    y = (ends_[0].y + ends_[1].y) / 2.0f;
}

void CTrain::GetCentre(float& x, float& y, float& z) const
{
    x = centreX_;
    y = centreY_;
    z = centreZ_;
}

void CTrain::SetCentre(float x, float y, float z)
{
    centreX_ = x;
    centreY_ = y;
    centreZ_ = z;
}

void CTrain::SetBogiePoint(int index, float x, float y, float height)
{
    bogies_.at(index) = {x, y};
    bogieHeights_.at(index) = height;
}

float CTrain::GetHeading() const
{
    return std::atan2(bogies_[0].x - bogies_[1].x, bogies_[0].y - bogies_[1].y);
}

void CTrain::TransformPlanPositions(const std::function<void(float& x, float& y)>& applyXY,
                                    const std::function<void(float& x, float& y, float& z)>& apply)
{
    applyXY(nodeX_, nodeY_);
    apply(centreX_, centreY_, centreZ_);
    for (PlanPoint& end : ends_)
        applyXY(end.x, end.y);
    for (std::size_t i = 0; i < bogies_.size(); ++i)
        apply(bogies_[i].x, bogies_[i].y, bogieHeights_[i]);
    for (SpeedTarget& target : targets_)
        applyXY(target.x, target.y);
    applyXY(stoppedSignal_.x, stoppedSignal_.y);
    applyXY(secondSignal_.x, secondSignal_.y);
    for (PlanPoint& entry : pathHistory_)
        applyXY(entry.x, entry.y);
}

// --- track registration and placement ---

void CTrain::RegisterOnTrack(bool add)
{
    if (!document_ || IsOnTurntable())
        return;
    // A driven train on a shunt move is not entered on the links it runs
    // through, but it still leaves the link it stood on: nothing would take
    // it off that link once the move is over.
    if (add && IsOnShuntMove())
        return;
    // A head without a link (just loaded, or turned round) takes the one
    // of its track position at its node.
    if (!prev_ && !occupiedLink_)
        ReattachLink();
    if (occupiedLink_)
    {
        occupiedLink_->SetOccupant(this, add);
        return;
    }
    // A vehicle that has no link of its own yet (behind the head, or a head
    // away from any node) stands on the link under its bogies.
    if (add)
    {
        EnterLinkUnderBogies();
        return;
    }
    // It leaves the link it was entered on, wherever it has moved since.
    if (cLink* link = registeredLink_ ? registeredLink_ : LinkUnderBogies())
        link->SetOccupant(this, false);
    registeredLink_ = nullptr;
}

void CTrain::RegisterConsistOnTrack(bool add)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->RegisterOnTrack(add);
}

cLink* CTrain::LinkUnderBogies() const
{
    return document_ ? document_->FindLinkAt((bogies_[0].x + bogies_[1].x) / 2.0f,
                                             (bogies_[0].y + bogies_[1].y) / 2.0f)
                     : nullptr;
}

void CTrain::RegisterAtBogies()
{
    if (!IsOnTurntable())
        EnterLinkUnderBogies();
}

void CTrain::EnterLinkUnderBogies()
{
    cLink* link = LinkUnderBogies();
    if (!link)
        return;
    LeaveLinkUnderBogies(link);
    link->SetOccupant(this, true);
    registeredLink_ = link;
}

void CTrain::LeaveLinkUnderBogies(const cLink* now)
{
    // The occupied link keeps the vehicle for as long as it stands on it.
    if (registeredLink_ && registeredLink_ != now && registeredLink_ != occupiedLink_)
        registeredLink_->SetOccupant(this, false);
    registeredLink_ = nullptr;
}

void CTrain::UnregisterFromTrack()
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->occupiedLink_)
            vehicle->occupiedLink_->RemoveOccupant(vehicle);
        // A link it stood on by its bogies must not keep a vehicle that goes.
        if (vehicle->registeredLink_ && vehicle->registeredLink_ != vehicle->occupiedLink_)
            vehicle->registeredLink_->RemoveOccupant(vehicle);
        vehicle->registeredLink_ = nullptr;
    }
}

std::vector<cFeature*> CTrain::SignalsAtWaitPosition() const
{
    std::vector<cFeature*> signals;
    if (waitSignalX_ < 1.0f || waitSignalY_ < 1.0f)
        return signals;
    cNode* node = FindNodeNear(waitSignalX_, waitSignalY_);
    for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
            signals.push_back(feature);
    }
    return signals;
}

void CTrain::ResolveWaitSignal()
{
    if (const std::vector<cFeature*> signals = SignalsAtWaitPosition(); !signals.empty())
        waitSignal_ = signals.back();
}

void CTrain::NotifyViews()
{
    if (!document_)
        return;
    for (LayoutView* view : document_->GetViews())
        view->OnTrainChanged(this);
}

void CTrain::ClearFollowed(LayoutView* view)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (view && view->GetFollowedTrain() == vehicle)
            view->SetFollowedTrain(nullptr);
        vehicle->flags_ &= static_cast<std::uint16_t>(~FollowedByView);
    }
}

void CTrain::ReattachLink()
{
    cNode* node = nullptr;
    if (document_)
    {
        float searchDistance = NodeSearchDistance;
        document_->GetMap().FindNearestNodeInTree(nodeX_, nodeY_, searchDistance, node);
    }
    occupiedLink_ = node ? node->GetLink(side_, slot_) : nullptr;
}

void CTrain::FindSignalAtPosition()
{
    if (const std::vector<cFeature*> signals = SignalsAtWaitPosition(); !signals.empty())
        waitSignal_ = signals.front();
}

// --- flags ---

bool CTrain::IsFollowedByView() const
{
    return (GetHead()->flags_ & FollowedByView) != 0;
}

void CTrain::MarkFollowedFlag(bool followed)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->prev_)
        vehicle->SetFlag(FollowedByView, followed);
}

void CTrain::SetOnTurntable(int held)
{
    GetHead()->SetFlag(HeldByRoundhouse, held != 0);
}

bool CTrain::IsOnTurntable() const
{
    return (GetHead()->flags_ & HeldByRoundhouse) != 0;
}

void CTrain::SetQueryFlag(bool on)
{
    GetHead()->SetFlag(QueryPending, on);
}

bool CTrain::GetQueryFlag() const
{
    return (GetHead()->flags_ & QueryPending) != 0;
}

void CTrain::SetShuntMode(bool on, bool propel)
{
    SetFlag(Shunting, on);
    SetFlag(Propelling, propel);
}

void CTrain::HideFromRoster()
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->showInRoster_ = 0;
}

// --- speed and state ---

float CTrain::GetSpeed() const
{
    return GetHead()->motion_.speed;
}

float CTrain::GetShownSpeed() const
{
    const CTrain* head = GetHead();
    return head->stateCode_ == StateStabled ? 0.0f : head->motion_.speed;
}

float CTrain::GetMaxSpeed() const
{
    return GetHead()->motion_.maxSpeed;
}

float CTrain::GetSpeedLimit() const
{
    return GetHead()->speedLimit_;
}

void CTrain::SetMaxSpeed(float metresPerSecond)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->motion_.maxSpeed = metresPerSecond;
}

void CTrain::ResetStateCode()
{
    GetHead()->stateCode_ = StateStabled;
}

bool CTrain::IsWaiting() const
{
    return GetHead()->stateCode_ != StateRunning;
}

bool CTrain::IsHeldLong() const
{
    return GetHead()->stateCode_ > HeldLongState;
}

bool CTrain::IsDueToRun() const
{
    const CTrain* head = GetHead();
    const bool unset =
        static_cast<std::int8_t>(head->startHour_) < 0 || static_cast<std::int8_t>(head->startMinute_) < 0;
    return unset && head->stateCode_ >= StateRunning && head->stateCode_ <= StateWaiting;
}

bool CTrain::IsWaitingAtStopSignal() const
{
    const CTrain* head = GetHead();
    return (head->flags_ & StopPointFromSignal) != 0 && head->targetPoint_.x > 0.0f &&
           head->targetPoint_.y > 0.0f && !head->HasCabDialog() && head->motion_.speed < StopSignalSpeed;
}

bool CTrain::IsStopped() const
{
    return GetHead()->motion_.speed < StoppedSpeed;
}

bool CTrain::IsStationary() const
{
    const CTrain* head = GetHead();
    if (head->stateCode_ == StateStabled)
        return true;
    if (head->stateCode_ < StateStabled)
        return false;
    return head->motion_.maxSpeed < StationaryMaxSpeed;
}

bool CTrain::IsWaitingForDeparture() const
{
    int hour = 0;
    int minute = 0;
    GetStartTime(hour, minute);
    return hour >= 0 && minute >= 0 && GetHead()->stateCode_ > 0;
}

// --- targets, stop point, signals ---

void CTrain::AddTarget(float speed, float x, float y, const std::string& name)
{
    // Slot by slot: a free slot ahead of a duplicate takes the target.
    CTrain* head = GetHead();
    auto& targets = head->targets_;
    for (int slot = 1; slot < SpeedTargetCount; ++slot)
    {
        SpeedTarget& target = targets[slot];
        if (target.speed == speed && PlanDistance(target.x, target.y, x, y) < AddTargetTolerance)
            return;
        if (target.speed < 0.0f)
        {
            target = SpeedTarget{speed, x, y, 0.0f, name};
            return;
        }
    }
    // A full table keeps the nearest targets: the farthest one gives up its
    // slot to a nearer newcomer, so a near stop or limit is never lost to a
    // far one.
    const auto away = [head](const SpeedTarget& target)
    { return PlanDistance(head->centreX_, head->centreY_, target.x, target.y); };
    SpeedTarget* farthest = &targets[1];
    for (int slot = 2; slot < SpeedTargetCount; ++slot)
    {
        if (away(targets[slot]) > away(*farthest))
            farthest = &targets[slot];
    }
    const SpeedTarget arriving{speed, x, y, 0.0f, name};
    if (away(arriving) < away(*farthest))
        *farthest = arriving;
}

void CTrain::ClearTargetAt(float x, float y)
{
    for (SpeedTarget& target : GetHead()->targets_)
    {
        if (target.speed != -1.0f && PlanDistance(target.x, target.y, x, y) < ClearTargetTolerance)
            target = SpeedTarget{};
    }
}

bool CTrain::MarkSectionLearned(const cSignal& signal, const std::string& route)
{
    CTrain* head = GetHead();
    auto& learned = head->sectionsLearned_;
    if (head->sectionsTick_ != tickCount_)
    {
        learned.clear();
        head->sectionsTick_ = tickCount_;
    }
    const std::pair<const cSignal*, std::string> section{&signal, route};
    if (std::find(learned.begin(), learned.end(), section) != learned.end())
        return false;
    learned.push_back(section);
    return true;
}

void CTrain::GetTargetPoint(float& x, float& y) const
{
    x = GetHead()->targetPoint_.x;
    y = GetHead()->targetPoint_.y;
}

void CTrain::SetTargetPoint(float x, float y)
{
    GetHead()->targetPoint_ = {x, y};
}

void CTrain::SetRouteTarget(std::int32_t x, std::int32_t y, std::int16_t value,
                            const std::string& couplingRoute, cFeature* feature)
{
    routeTargetX_ = x;
    routeTargetY_ = y;
    routeTargetValue_ = value;
    couplingRoute_ = couplingRoute;
    pendingFeature_ = value < 0 ? feature : nullptr;
}

void CTrain::SetSignalStop(int fromSignal, float x, float y)
{
    CTrain* head = GetHead();
    head->SetFlag(StopPointFromSignal, fromSignal != 0);
    if (fromSignal == 0)
    {
        head->targets_[0].speed = -1.0f;
        head->targets_[0].distance = -1.0f;
    }
    head->targetPoint_ = {x, y};
}

void CTrain::GetStoppedSignalPos(float& x, float& y) const
{
    x = stoppedSignal_.x;
    y = stoppedSignal_.y;
}

void CTrain::GetSecondSignalPos(float& x, float& y) const
{
    x = secondSignal_.x;
    y = secondSignal_.y;
}

void CTrain::ResetRouteAtSignal()
{
    CTrain* head = GetHead();
    if (head->targetPoint_.x < 0.0f || head->targetPoint_.y < 0.0f)
        return;
    cSignal* signal = head->FindSignalNear(head->targetPoint_.x, head->targetPoint_.y);
    if (!signal)
        return;
    // The route is set again for the train's new route; the one beyond, set
    // for the old, is given up.
    signal->CancelRoute();
    head->RequestRouteFrom(*signal);
    float nextX = 0.0f;
    float nextY = 0.0f;
    signal->GetNextSignalPosition(nextX, nextY);
    if (cSignal* next = head->FindSignalNear(nextX, nextY))
        next->CancelRoute();
}

void CTrain::ClearPassAuthority()
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->prev_)
    {
        vehicle->SetFlag(PassAtDanger, false);
        vehicle->authorisedSignal_ = nullptr;
    }
}

void CTrain::PassSignalAtDanger(cFeature* signal)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->prev_)
    {
        vehicle->flags_ |= PassAtDanger;
        vehicle->authorisedSignal_ = signal;
        vehicle->stateCode_ = StateRunning;
        vehicle->targetPoint_ = {};
        vehicle->targets_[0].speed = -1.0f;
        vehicle->SetFlag(HeldAtSignal, false);
    }
}

cFeature* CTrain::GetAuthorisedSignal() const
{
    return GetHead()->authorisedSignal_;
}

void CTrain::SetDriveOnSight(int on, int mode)
{
    driveOnSight_ = static_cast<std::uint8_t>((on & 1) | ((mode & 1) << 1));
    if (on != 0)
    {
        SetTargetPoint(0.0f, 0.0f);
        stoppedSignal_ = {};
    }
}

// --- stop bookkeeping and times ---

void CTrain::GetStartTime(int& hour, int& minute) const
{
    hour = static_cast<std::int8_t>(GetHead()->startHour_);
    minute = static_cast<std::int8_t>(GetHead()->startMinute_);
}

void CTrain::SetStartTime(int hour, int minute, int window)
{
    CTrain* head = GetHead();
    head->startHour_ = static_cast<std::uint8_t>(hour);
    head->startMinute_ = static_cast<std::uint8_t>(minute);
    head->startWindow_ = static_cast<std::uint8_t>(window);
}

void CTrain::ClearStartTime()
{
    CTrain* head = GetHead();
    head->startHour_ = TimeUnset;
    head->startMinute_ = TimeUnset;
}

void CTrain::SetDepartureTime(int hour, int minute)
{
    CTrain* head = GetHead();
    head->startHour_ = static_cast<std::uint8_t>(hour);
    head->startMinute_ = static_cast<std::uint8_t>(minute);
}

// --- doors, pantographs, engine ---

void CTrain::SetDoors(int left, int right, float delay)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        const bool reversed = vehicle->IsVehicleReversed();
        vehicle->doorSide_ = reversed ? std::array<int, 2>{right, left} : std::array<int, 2>{left, right};
        vehicle->modelState_.doorSide1 = vehicle->doorSide_[0];
        vehicle->modelState_.doorSide2 = vehicle->doorSide_[1];
        vehicle->doorDelay_ = delay;
        if (left != 0 || right != 0)
            vehicle->doorsOpen_ = 1;
    }
}

void CTrain::GetDoorSides(int& left, int& right) const
{
    left = doorSide_[0];
    right = doorSide_[1];
}

void CTrain::SetPantographs(int state, float delay, int manual)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        vehicle->pantographWanted_ = {state, state};
        vehicle->pantographManual_ = manual;
        vehicle->pantographLowered_ = state == 0 ? 1 : 0;
        if (delay != 0.0f)
            vehicle->pantographDelay_ = delay;
    }
}

void CTrain::SetEngineOff(int value)
{
    CTrain* head = GetHead();
    head->engineOff_ = value;
    head->engineChangeTimer_ = EngineChangeSeconds;
}

int CTrain::GetEngineOff() const
{
    return GetHead()->engineOff_;
}

float CTrain::GetEngineChangeTimer() const
{
    return GetHead()->engineChangeTimer_;
}

// --- following, horn, cab, view ---

void CTrain::SetFollowTarget(CTrain* train)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        vehicle->followTarget_ = train;
}

CTrain* CTrain::FindCabVehicle()
{
    CTrain* head = GetHead();
    head->cabVehicle_ = nullptr;
    head->cabComponent_ = nullptr;
    for (CTrain* vehicle = head; vehicle && vehicle->stock_; vehicle = vehicle->next_)
    {
        if (Loaded(vehicle->stock_)->hasCab)
        {
            head->cabVehicle_ = vehicle;
            break;
        }
        const float halfLength = vehicle->GetVehicleLength() / 2.0f;
        CTrain* furthest = nullptr;
        float forwardness = NoCabForwardness;
        for (const Component& component : vehicle->components_)
        {
            cLibraryEntry* stock = Loaded(component.vehicle->stock_);
            if (!stock || !stock->hasCab)
                continue;
            const float ahead =
                vehicle->IsVehicleReversed() ? halfLength - component.offset : component.offset - halfLength;
            if (ahead > forwardness)
            {
                forwardness = ahead;
                furthest = component.vehicle.get();
            }
        }
        if (furthest)
        {
            if (!furthest->document_)
                furthest->document_ = vehicle->document_;
            head->cabComponent_ = furthest;
            break;
        }
    }
    // The head drives itself.
    if (head->cabVehicle_ == head)
        head->cabVehicle_ = nullptr;
    return head->cabVehicle_ ? head->cabVehicle_ : head->cabComponent_;
}

void CTrain::CentreView(LayoutView* view)
{
    if (view == nullptr)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    GetCentre(x, y, z);
    view->SetViewCentre(x, y, z);
}

// --- consist operations ---

CTrain* CTrain::ReverseVehicles()
{
    CTrain* vehicle = GetHead();
    // The routes set ahead were set for the way the train no longer goes.
    vehicle->ReleaseSignalRoutes();
    if (vehicle->IsFollowedByView() && document_)
    {
        for (LayoutView* view : document_->GetViews())
            view->ClearShuntMove();
    }
    CTrain* newHead = vehicle;
    while (vehicle)
    {
        CTrain* following = vehicle->next_;
        std::swap(vehicle->next_, vehicle->prev_);
        std::swap(vehicle->bogies_[0], vehicle->bogies_[1]);
        std::swap(vehicle->bogieHeights_[0], vehicle->bogieHeights_[1]);
        std::swap(vehicle->bogieHeadings_[0], vehicle->bogieHeadings_[1]);
        std::swap(vehicle->ends_[0], vehicle->ends_[1]);
        std::swap(vehicle->attachedToPrevious_, vehicle->attachedToNext_);
        std::swap(vehicle->modelState_.level1, vehicle->modelState_.level2);
        vehicle->direction_ = vehicle->direction_ ? 0 : 1;
        vehicle->SetFlag(VehicleReversed, !vehicle->IsVehicleReversed());
        vehicle->stoppedSignal_ = {};
        vehicle->targetPoint_ = {};
        vehicle->secondSignal_ = {};
        vehicle->routeTargetX_ = -1;
        vehicle->routeTargetY_ = -1;
        for (SpeedTarget& target : vehicle->targets_)
            target.speed = -1.0f;
        newHead = vehicle;
        vehicle = following;
    }
    newHead->dynamics_.parameters[VehicleParam::Decaying] = std::numbers::pi_v<float>;
    newHead->FindCabVehicle();
    return newHead;
}

void CTrain::Reverse()
{
    stoppedCount_ = 0;
    CTrain* oldHead = GetHead();
    // A driven train sent along a shunt move looks for no signal ahead.
    const bool shuntMove = oldHead->IsOnShuntMove();
    // The consist comes off the track and is entered again where it stands
    // once it faces the other way: its head by the link of its new track
    // position, the others by the links under their bogies.
    oldHead->UnregisterFromTrack();
    for (CTrain* vehicle = oldHead; vehicle; vehicle = vehicle->next_)
    {
        vehicle->followTarget_ = nullptr;
        vehicle->occupiedLink_ = nullptr;
    }
    oldHead->motion_.controls[CabControl::Direction] = ReversedDirectionSetting;
    oldHead->SetFlag(ReverseRequested, false);
    if (!oldHead->next_)
    {
        const TrackPlace before = oldHead->GetTrackPlace();
        oldHead->ReverseVehicles();
        oldHead->pathHistory_ = MirroredHistory(oldHead->pathHistory_);
        oldHead->TakeReversedTrackPosition(before);
        oldHead->FinishReversal(*oldHead, shuntMove);
        return;
    }

    // The document's list owns the train through its head: the new head takes
    // the old one's place there before the chain turns round, so that no
    // vehicle is ever owned twice or not at all.
    std::unique_ptr<CTrain>* listSlot = nullptr;
    if (oldHead->document_)
    {
        for (std::unique_ptr<CTrain>& entry : oldHead->document_->GetTrainList())
        {
            if (entry.get() == oldHead)
                listSlot = &entry;
        }
    }

    CTrain* newHead = oldHead->ReverseVehicles();
    if (listSlot)
    {
        (void)listSlot->release();
        listSlot->reset(newHead);
    }

    newHead->stateCode_ = oldHead->stateCode_;
    newHead->tickLeft_ = std::exchange(oldHead->tickLeft_, NoTickLeft);
    newHead->driveOnSight_ =
        static_cast<std::uint8_t>((newHead->driveOnSight_ & ~1) | (oldHead->driveOnSight_ & 1));
    newHead->motion_.speed = oldHead->motion_.speed;
    newHead->startHour_ = oldHead->startHour_;
    newHead->startMinute_ = oldHead->startMinute_;
    newHead->startWindow_ = oldHead->startWindow_;
    newHead->route_ = oldHead->route_;
    newHead->motion_.maxSpeed = oldHead->motion_.maxSpeed;
    newHead->speedLimit_ = oldHead->speedLimit_;
    newHead->SetFlag(QueryPending, (oldHead->flags_ & QueryPending) != 0);
    newHead->location_ = oldHead->location_;
    // A note of the new head's own is not lost to an empty one.
    if (!oldHead->note_.empty() || newHead->note_.empty())
        newHead->note_ = oldHead->note_;
    if ((oldHead->flags_ & FollowedByView) != 0)
    {
        for (CTrain* vehicle = newHead; vehicle; vehicle = vehicle->next_)
            vehicle->SetFlag(FollowedByView, false);
        newHead->SetFlag(FollowedByView, true);
    }
    // The box's register binding goes with the train: it is reported from
    // the head when the train leaves the section.
    if (oldHead->pendingLeverFrame_)
    {
        newHead->pendingLeverFrame_ = std::exchange(oldHead->pendingLeverFrame_, nullptr);
        newHead->pendingLeverValue_ = std::exchange(oldHead->pendingLeverValue_, 0);
    }
    oldHead->HandWindowsTo(*newHead);
    // The view follows the train by its new head: what the driver was told
    // standing here (the stop scored) is not told again for the other end.
    newHead->drawState_.advice = oldHead->drawState_.advice;

    newHead->motion_.controls = oldHead->motion_.controls;
    newHead->pathHistory_ = MirroredHistory(oldHead->pathHistory_);
    newHead->TakeReversedTrackPosition(oldHead->GetTrackPlace());
    oldHead->UpdateConsistTotals();
    newHead->UpdateConsistTotals();
    newHead->FinishReversal(*oldHead, shuntMove);
}

void CTrain::FinishReversal(const CTrain& oldHead, bool shuntMove)
{
    // The look-ahead reads the way the train now runs from the first tick.
    FillPathAhead(false);
    if (!shuntMove)
        FindStopAhead();
    // The reversal ended any shunt move, on which the head was not entered
    // on the links it reached.
    RegisterConsistOnTrack(true);
    DropFromRosters();
    NotifyViews();
    TellViewsReversed(oldHead);
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        const int negated = -vehicle->dynamics_.gradient;
        vehicle->dynamics_.gradient = static_cast<std::int16_t>(std::min(negated, 32767));
    }
}

CTrain::PathHistory CTrain::MirroredHistory(const PathHistory& history)
{
    // The history is kept around the node the train stands at.
    PathHistory mirrored = history;
    for (int q = 0; q <= CurrentNode; ++q)
    {
        mirrored[CurrentNode + q] = history[CurrentNode - q];
        mirrored[CurrentNode - q] = history[CurrentNode + q];
    }
    return mirrored;
}

void CTrain::TakeReversedTrackPosition(const TrackPlace& old)
{
    // The new head's centre lies the length of the train between the two
    // centres behind the old head's. Measured along the track rather than
    // across the plan, it holds on curves too.
    const float between = GetTrainLength() - old.vehicleLength / 2.0f - GetVehicleLength() / 2.0f;
    distance_ = between - old.distance;
    // A train held by a turntable or roundhouse stands off the track; it
    // keeps the node it will leave by.
    if (!IsOnTurntable())
        AlignHistoryWithCentre();
    nodeX_ = pathHistory_[CurrentNode].x;
    nodeY_ = pathHistory_[CurrentNode].y;
    side_ = static_cast<std::int8_t>(1 - old.side);
    slot_ = 0;
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    const PlanPoint ahead = pathHistory_[CurrentNode - 1];
    int end = 0;
    int slot = 0;
    if (node && IsSet(ahead) && node->ConnectionToward(ahead.x, ahead.y, end, slot))
    {
        side_ = static_cast<std::int8_t>(end);
        slot_ = static_cast<std::uint8_t>(slot);
    }
    lastToldNode_ = {nodeX_, nodeY_};
}

float CTrain::HistoryLinkLength(int from, int toward) const
{
    const PlanPoint a = pathHistory_[from];
    const PlanPoint b = pathHistory_[toward];
    const cNode* node = IsSet(a) && IsSet(b) ? FindNodeNear(a.x, a.y) : nullptr;
    const cLink* link = node ? node->LinkToward(b.x, b.y) : nullptr;
    return link ? link->GetLength() : 0.0f;
}

void CTrain::AlignHistoryWithCentre()
{
    // The node of the track position must be the last one the centre has
    // passed: the history moves along until the centre lies on the link
    // from it to the next node ahead.
    for (int shift = 0; shift < PathHistoryLength - 1; ++shift)
    {
        if (distance_ >= 0.0f)
        {
            const float ahead = HistoryLinkLength(CurrentNode, CurrentNode - 1);
            // Where the known track ends, the movement stops the train.
            if (ahead <= 0.0f || distance_ <= ahead)
                return;
            std::copy_backward(pathHistory_.begin(), pathHistory_.end() - 1, pathHistory_.end());
            distance_ -= ahead;
            continue;
        }
        const float behind = HistoryLinkLength(CurrentNode + 1, CurrentNode);
        if (behind <= 0.0f)
            break;
        std::copy(pathHistory_.begin() + 1, pathHistory_.end(), pathHistory_.begin());
        distance_ += behind;
    }
    platform::CurrentHost().Beep();
    LogDiagnostic("rn");
}

// --- simulation ---

void CTrain::RunSetControlsScripts()
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->script_)
            vehicle->script_->SetControls(this);
    }
}

void CTrain::RunFrameScripts(float dt)
{
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        if (vehicle->script_)
            vehicle->script_->OnFrame(vehicle, dt);
    }
}
