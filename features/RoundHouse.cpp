/*
 * Moves trains between the track and the shed roads with a state machine that Tick drives. OnTrain
 * takes an arrival off the track and starts the way in, from DrivingOnTable to DrivingIntoRoad;
 * CheckDepartures starts the way out, from TurningToLeaver to HandingBack and LettingTrainClear.
 * currentRoad_ is the lock for both: it names the road being served, and -1 lets the next train
 * begin. roads_ holds the trains, while angle_ and travelOffset_ place the table and the train on
 * it. PrepareToAccept comes before an arrival, choosing the road and bringing the table home.
 */
#include "features/RoundHouse.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "features/TableMotion.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "trains/VehicleDynamics.h"
#include "signalling/Signal.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const platform::RuntimeClass cRoundHouse::Class("cRoundHouse", 1,
                                                []() -> platform::Serializable*
                                                { return new cRoundHouse(nullptr); });

namespace
{

constexpr float RoundHouseNodeRadius = 2.0f;
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float DegreesToRadians = Pi / 180.0f;
// Metres a second on and off the table; radians a second turning.
constexpr float RoundHouseDriveSpeed = 1.0f / 3.0f;
constexpr float RoundHouseTurnSpeed = 1.0f / 10.0f;
constexpr float RoundHousePauseSeconds = 10.0f;
// Frames with a free exit after a hand-back before the next train may leave.
constexpr float ClearingFrames = 30.0f;
constexpr float ParkedTimer = 25.0f;
// The table is at rest within this many radians of home.
constexpr float AtRest = 0.01f;
// How far the way out is looked along.
constexpr int WayOutLinks = 10;
// Trains found this close to the centre after a load are on the table.
constexpr float OnTableDistance = 3.0f;
constexpr float FoundBeyondRoad = 5.0f;

// Train state codes the roundhouse sets.
constexpr std::int16_t HeldByRoundHouse = -20;
// Below this a parked train is ready to leave.
constexpr std::int16_t ReadyBelow = 10;
constexpr std::int16_t Waiting = 10;
constexpr std::int16_t RoundHouseHandedBack = 15;
constexpr std::int16_t Parked = 100;
constexpr const char* NeverLeaves = "~";

void ClearSignalPositions(CTrain& vehicle)
{
    vehicle.SetSecondSignalPos(0.0f, 0.0f);
    vehicle.SetStoppedSignalPos(0.0f, 0.0f);
}

} // namespace

cRoundHouse::cRoundHouse(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "RoundHouse";
    if (document_)
        document_->AddActiveFeature(this);
}

cRoundHouse::~cRoundHouse() = default;

// heading_ is in radians, alpha_ and spacing_ in degrees. With the default -100 and 30, road 2
// lies at 2 * 30 - 100 = -40 degrees from the approach heading.
double cRoundHouse::GetRoadDirection(int road) const
{
    return heading_ + (road * spacing_ + alpha_) * std::numbers::pi / 180.0;
}

// Answers none for -1 too, so currentRoad_ can be passed in while no road is served.
CTrain* cRoundHouse::GetRoadTrain(int road) const
{
    return road >= 0 && road < MaxRoads ? roads_[road] : nullptr;
}

cNode* cRoundHouse::ApproachNode() const
{
    return document_ ? document_->FindNearestNode(x_, y_, RoundHouseNodeRadius) : nullptr;
}

bool cRoundHouse::IsExitFree() const
{
    const cNode* node = ApproachNode();
    return !node || (!node->FirstOccupiedLink() && !node->HasReservedLink(false));
}

// Rebuilds roads_ from where the trains stand, because the record does not hold it. A train
// farther out than OnTableDistance is given to the road nearest its bearing; one nearer belongs to
// currentRoad_, the road that was being served.
int cRoundHouse::Connect()
{
    const cNode* node = ApproachNode();
    heading_ = node ? static_cast<float>(node->GetHeading()) : 0.0f;
    if (!document_)
        return 0;
    for (const std::unique_ptr<CTrain>& train : document_->GetTrainList())
    {
        float midX = 0.0f;
        float midY = 0.0f;
        train->GetMidPoint(midX, midY);
        const float dx = midX - x_;
        const float dy = midY - y_;
        const float distance = std::hypot(dx, dy);
        if (!(distance < roadLength_ + FoundBeyondRoad))
            continue;
        if (distance > OnTableDistance)
        {
            // atan2(dx, dy) measures from the y axis. For heading 0, alpha_ -100 and spacing_ 30,
            // a bearing of -40 degrees gives theta 60, and (60 + 15) / 30 is cut to road 2. A
            // bearing of -105 gives -5, then 355, and the step back to -5 yields road 0.
            float theta = (std::atan2(dx, dy) - heading_) / DegreesToRadians - alpha_;
            theta = std::fmod(theta, 360.0f);
            if (theta < 0.0f)
                theta += 360.0f;
            // A train a hair before road 0 belongs to it, not past the last.
            if (theta >= 360.0f - spacing_ / 2.0f)
                theta -= 360.0f;
            const auto road = static_cast<int>((theta + spacing_ / 2.0f) / spacing_);
            if (road >= 0 && road < numberOfRoads_)
            {
                roads_[road] = train.get();
                const float facing = train->GetHeading() + Pi;
                train->SetBogieHeading(0, facing);
                train->SetBogieHeading(1, facing);
            }
        }
        else if (currentRoad_ >= 0)
        {
            roads_[currentRoad_] = train.get();
        }
        for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            vehicle->UnregisterFromTrack();
            ClearSignalPositions(*vehicle);
        }
    }
    return 0;
}

// The location is set even for a train that is then refused or let pass. Answering 0 means that
// the roundhouse has not taken the train.
int cRoundHouse::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (!train)
        return 0;
    train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), upDown, train))
        return 0;
    // One train moves at a time; another is sent back the way it came.
    if (currentRoad_ >= 0)
    {
        train->Reverse();
        return 0;
    }
    // The road chosen when the route was accepted, unless it is gone or
    // taken meanwhile: a parked train must never be overwritten.
    if (nextRoad_ < 0 || nextRoad_ >= numberOfRoads_ || roads_[nextRoad_])
    {
        nextRoad_ = numberOfRoads_ - 1;
        while (nextRoad_ >= 0 && roads_[nextRoad_])
            --nextRoad_;
    }
    if (nextRoad_ < 0)
    {
        train->Reverse();
        return 0;
    }
    currentRoad_ = nextRoad_;

    CTrain& head = *train->GetHead();
    head.GetPosition(x_, y_);
    const cNode* node = ApproachNode();
    heading_ = node ? static_cast<float>(node->GetHeading()) : 0.0f;
    ParkTrain(head);
    state_ = DrivingOnTable;
    angle_ = 0.0f;
    // The head stands at the centre, so the middle of the train is still this far on the approach
    // side: a train of 26 metres led by a vehicle of 18 has (26 - 18) / 2 = 4 metres to go.
    travelOffset_ = (head.GetTrainLength() - head.GetVehicleLength()) / 2.0f;
    return 1;
}

// Needs currentRoad_ to be set already. The entry in roads_ is the head, while every vehicle
// behind it is taken off the track as well.
void cRoundHouse::ParkTrain(CTrain& head)
{
    roads_[currentRoad_] = &head;
    head.SetSpeed(0.0f);
    float targetX = 0.0f;
    float targetY = 0.0f;
    head.GetTargetPoint(targetX, targetY);
    head.SetTargetPoint(1.0f, targetY);
    head.Halt(0);
    head.SetStateCode(HeldByRoundHouse);
    head.SetOnTurntable(1);
    for (CTrain* vehicle = &head; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        ClearSignalPositions(*vehicle);
        vehicle->UnregisterFromTrack();
    }
}

void cRoundHouse::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "");
}

int cRoundHouse::PrepareToAccept()
{
    if (currentRoad_ >= 0)
        return 1;
    // Draws a road and steps down to a free one: a draw of 5 with 5 and 4 taken gives 3. The
    // remainder needs numberOfRoads_ to be at least 1, which SerializeBody and ClosePage ensure.
    nextRoad_ = platform::ProgramRandom().Next() % numberOfRoads_;
    while (nextRoad_ >= 0 && roads_[nextRoad_])
        --nextRoad_;
    if (nextRoad_ < 0)
        return 1;
    // The table stays where its last movement left it, so after parking a train or a half turn it
    // has to come home first. Tick does the turning, and a later call can then succeed.
    if (angle_ > AtRest || angle_ < -AtRest)
    {
        state_ = TurningHome;
        return 1;
    }
    return 0;
}

// Not a mere question: on reaching a signal it calls SetRoute for the train. CheckDepartures
// therefore asks it last, when all its other tests have passed.
bool cRoundHouse::IsWayOutOpen(CTrain& train) const
{
    const cNode* node = ApproachNode();
    if (!node)
        return true;
    cLink* link = node->GetLink(updn_ ? 0 : 1, 0);
    // Looks along at most WayOutLinks links. The first signal met decides alone; with none in
    // reach, or where the track ends, clear links are enough.
    for (int links = 0; link && node && links < WayOutLinks; ++links)
    {
        if (link->FirstOccupant(false) || link->IsReserved(false))
            return false;
        node = link->OtherNode(node);
        if (!node)
            break;
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            auto* signal = dynamic_cast<cSignal*>(feature);
            if (!signal || !feature->IsType("signal"))
                continue;
            return signal->IsOn() && signal->SetRoute(train.GetRoute(), &train, 1) != 0;
        }
        link = node->NextLinkFrom(link);
    }
    return true;
}

// The first ready road with an open way out gets the table. With roads 1 and 4 both ready, road 1
// sets currentRoad_, and road 4 then fails the same test and is set to Waiting.
void cRoundHouse::CheckDepartures()
{
    for (int road = 0; road < numberOfRoads_; ++road)
    {
        CTrain* train = roads_[road];
        if (road == currentRoad_ || !train || train->IsStationary() || train->GetRoute() == NeverLeaves ||
            train->GetStateCode() >= ReadyBelow)
            continue;
        if (currentRoad_ < 0 && IsExitFree() && state_ == Idle && IsWayOutOpen(*train))
        {
            currentRoad_ = road;
            state_ = TurningToLeaver;
            timer_ = RoundHousePauseSeconds;
            train->SetStateCode(HeldByRoundHouse);
            train->SetPantographs(1, 0.0f, 0);
            continue;
        }
        train->SetStateCode(Waiting);
    }
}

float cRoundHouse::TravelSpeed() const
{
    // For a road of 20 metres the factor is 10 * 10 / 50 = 2 halfway and is held at 1 at both
    // ends. Without that lower limit the speed at the centre would be zero and no train would
    // start.
    const float along = std::abs(travelOffset_);
    const float factor = std::clamp(along * (roadLength_ - along) / 50.0f, 1.0f, 4.0f);
    return RoundHouseDriveSpeed * factor;
}

bool cRoundHouse::DriveInRoad(CTrain& train, float distance, float sense, float& seconds)
{
    bool arrived = false;
    while (!arrived && seconds > 0.0f)
    {
        // At most one view tick is taken out of seconds, and what TravelWithin leaves of it is put
        // back, so a train that arrives early hands the rest to the next state.
        float slice = std::min(seconds, ViewTickSeconds);
        seconds -= slice;
        float step = 0.0f;
        arrived = TravelWithin(distance, TravelSpeed(), slice, step);
        seconds += slice;
        distance -= step;
        travelOffset_ += sense * step;
        MoveTrainAlong(train, heading_ + angle_, -sense * step);
    }
    PlaceTrainInRoad(currentRoad_);
    return arrived;
}

void cRoundHouse::PlaceTrainInRoad(int road)
{
    if (CTrain* train = GetRoadTrain(road))
        PlaceTrainOnLine(*train, x_, y_, heading_ + angle_, travelOffset_, true);
}

cRoundHouse::State cRoundHouse::ChooseLeavingTurn(CTrain& train) const
{
    bool forwards = leaveForwards_ != 0;
    const std::string route = platform::ToLower(train.GetRoute());
    const std::string list = platform::ToLower(exceptionList_);
    // The route is compared in lower case, and a match of any of the three kinds inverts the
    // choice.
    if (ContainsWord(route, list) || MatchPrefixWildcards(route, list) || ExpandTrainCondition(list, &train))
        forwards = !forwards;

    const CTrain* second = train.GetNextVehicle();
    const bool headLoco = train.IsLoco() != 0;
    const bool headTender = train.IsTender() != 0;
    const bool secondLoco = second && second->IsLoco() != 0;
    const bool secondTender = second && second->IsTender() != 0;
    bool turnBack = false;
    // With forwards set, a locomotive followed by its tender goes half round, and a tender
    // followed by its locomotive is turned back and reversed. Two locomotives in front count like
    // a leading tender. Without either in the first two places, the way the head vehicle faces
    // decides.
    if (headLoco || headTender || secondLoco || secondTender)
        turnBack = (headTender || secondLoco) ? forwards : !forwards;
    else
        turnBack = train.IsVehicleReversed() == forwards;
    return turnBack ? TurningBackToReverse : TurningHalfRound;
}

void cRoundHouse::Tick(LayoutView* view, float elapsedSeconds)
{
    // A state that ends within the tick hands the rest of it to the next,
    // with the departure check between as at every tick.
    bool moved = false;
    float seconds = elapsedSeconds;
    do
    {
        CheckDepartures();
        // ForgetTrain can empty the served road in mid-movement; the movement then ends and the
        // lock is released.
        if (currentRoad_ >= 0 && !roads_[currentRoad_])
        {
            state_ = Idle;
            currentRoad_ = -1;
        }
        if (state_ == Idle || state_ == Spare)
            break;
        CTrain* train = GetRoadTrain(currentRoad_);
        // A state that moves a train cannot go on without it.
        if (!train && state_ != TurningHome && state_ != LettingTrainClear)
        {
            state_ = Idle;
            currentRoad_ = -1;
            break;
        }
        // Advance stands first so that it runs on each pass; behind a true moved it would be
        // skipped.
        moved = Advance(train, seconds) || moved;
    } while (seconds > 0.0f);
    if (moved && view)
        view->Repaint();
}

bool cRoundHouse::Advance(CTrain* train, float& seconds)
{
    switch (state_)
    {
    case TurningHome:
        if (TurnWithin(angle_, 0.0f, RoundHouseTurnSpeed, seconds))
            state_ = Idle;
        return true;
    case DrivingOnTable:
    {
        float step = 0.0f;
        const bool arrived = TravelWithin(travelOffset_, RoundHouseDriveSpeed, seconds, step);
        travelOffset_ -= step;
        MoveTrainAlong(*train, heading_, step);
        PlaceTrainInRoad(currentRoad_);
        if (arrived)
        {
            travelOffset_ = 0.0f;
            timer_ = RoundHousePauseSeconds;
            train->UnregisterFromTrack();
            train->SetPantographs(0, 0.0f, 0);
            state_ = PausingOnTable;
        }
        return true;
    }
    case PausingOnTable:
        if (WaitWithin(timer_, seconds))
        {
            state_ = TurningToRoad;
            angle_ = 0.0f;
        }
        return false;
    case TurningToRoad:
    {
        const float target = (currentRoad_ * spacing_ + alpha_) * DegreesToRadians;
        const bool reached = TurnWithin(angle_, target, RoundHouseTurnSpeed, seconds);
        PlaceTrainInRoad(currentRoad_);
        if (reached)
        {
            train->SetPantographs(1, 0.0f, 0);
            timer_ = RoundHousePauseSeconds;
            state_ = PausingAtRoad;
        }
        return true;
    }
    case PausingAtRoad:
        if (WaitWithin(timer_, seconds))
            state_ = DrivingIntoRoad;
        return false;
    case DrivingIntoRoad:
    {
        train->SetLocation(platform::Format("%s %d", label_.c_str(), currentRoad_ + 1));
        if (DriveInRoad(*train, travelOffset_ + roadLength_, -1.0f, seconds))
        {
            train->SetPantographs(0, 0.0f, 0);
            train->UnregisterFromTrack();
            int side = 0;
            int slot = 0;
            train->GetNodeSlots(side, slot);
            train->SetStartPlacement(0.0f, 0.0f, side, slot, train->GetTrackDistance());
            // At 100 the code is well above ReadyBelow, so CheckDepartures does not send the train
            // straight out again.
            train->SetStateCode(Parked);
            if (document_)
                document_->SetTrainRoute(*train, label_);
            train->Halt(Parked);
            currentRoad_ = -1;
            timer_ = ParkedTimer;
            state_ = Idle;
        }
        return true;
    }
    case TurningToLeaver:
    {
        float centreX = 0.0f;
        float centreY = 0.0f;
        float centreZ = 0.0f;
        train->GetCentre(centreX, centreY, centreZ);
        const float dx = centreX - x_;
        const float dy = centreY - y_;
        // Measured from the train itself and not from alpha_ and roadLength_, which the page may
        // have changed since it was parked. Negative, as the road's side is.
        travelOffset_ = -std::hypot(dx, dy);
        if (TurnWithin(angle_, std::atan2(dx, dy) - heading_, RoundHouseTurnSpeed, seconds))
        {
            timer_ = RoundHousePauseSeconds;
            state_ = DrivingOutOfRoad;
        }
        return true;
    }
    case DrivingOutOfRoad:
    {
        if (DriveInRoad(*train, -travelOffset_, 1.0f, seconds))
        {
            state_ = ChooseLeavingTurn(*train);
            travelOffset_ = 0.0f;
            timer_ = RoundHousePauseSeconds;
            train->SetPantographs(0, 0.0f, 0);
        }
        return true;
    }
    case TurningHalfRound:
    {
        if (!WaitWithin(timer_, seconds))
            return false;
        // Away from 0, whichever way the table stands.
        const bool turned = TurnWithin(angle_, angle_ < 0.0f ? -Pi : Pi, RoundHouseTurnSpeed, seconds);
        PlaceTrainInRoad(currentRoad_);
        if (turned)
        {
            // From -40 degrees the table turns 140 more, to -180. That is the same line as 180, so
            // both ways end with one value.
            angle_ = Pi;
            state_ = HandingBack;
        }
        return true;
    }
    case TurningBackToReverse:
    {
        if (!WaitWithin(timer_, seconds))
            return false;
        const bool home = TurnWithin(angle_, 0.0f, RoundHouseTurnSpeed, seconds);
        PlaceTrainInRoad(currentRoad_);
        if (home)
        {
            train->Reverse();
            // Reversing can make another vehicle the head, and HandBack takes its train from this
            // entry.
            roads_[currentRoad_] = train->GetHead();
            state_ = HandingBack;
        }
        return true;
    }
    case LettingTrainClear:
        // Counted in view ticks, each with the exit free; a longer tick
        // counts every view tick it stands for.
        if (IsExitFree())
            timer_ -= static_cast<float>(ViewTicksIn(seconds));
        // Reached after 30 free view ticks; an occupied exit holds the count and does not start it
        // afresh. CheckDepartures sends no train out before that.
        if (timer_ < 1.0f)
            state_ = Idle;
        seconds = 0.0f;
        return false;
    case HandingBack:
        HandBack();
        return true;
    default:
        state_ = Idle;
        currentRoad_ = -1;
        seconds = 0.0f;
        return false;
    }
}

// Undoes ParkTrain: the train is placed at the approach node, registered on the track again and
// released from roads_. Relies on the served road holding a train, which Tick has checked.
void cRoundHouse::HandBack()
{
    state_ = LettingTrainClear;
    timer_ = ClearingFrames;
    CTrain* train = roads_[currentRoad_];
    float midX = 0.0f;
    float midY = 0.0f;
    train->GetMidPoint(midX, midY);
    train->SetStartPlacement(x_, y_, updn_, 0, std::hypot(midX - x_, midY - y_));
    // Searches all MaxRoads entries, as one may lie beyond numberOfRoads_ after the page lowered
    // it. A second entry left behind could have a train that is out on the track called to leave
    // again.
    for (int road = 0; road < MaxRoads; ++road)
    {
        if (road != currentRoad_ && roads_[road] == train)
            roads_[road] = nullptr;
    }
    cNode* node = ApproachNode();
    for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        LeaveNodeLinks(*vehicle, node);
        ClearSignalPositions(*vehicle);
        vehicle->SetStateCode(RoundHouseHandedBack);
    }
    train->SetPantographs(1, 0.0f, 0);

    float x = 0.0f;
    float y = 0.0f;
    int side = 0;
    int slot = 0;
    train->GetPosition(x, y);
    train->GetNodeSlots(side, slot);
    // Swaps the side, 0 for 1 and 1 for 0. Placement and path history are settled before
    // RegisterOnTrack puts the train back.
    train->SetStartPlacement(x, y, 1 - side, slot, train->GetTrackDistance());
    train->RebuildPathHistory();
    train->Halt(Waiting);
    train->SetOnTurntable(0);
    train->RegisterOnTrack(true);
    train->SetDriveOnSight(1, 0);
    roads_[currentRoad_] = nullptr;
    currentRoad_ = -1;
}

// roads_ holds plain pointers to trains that the document owns, so an entry must go before its
// train does. Any vehicle of the train will do, since its head is what gets compared.
void cRoundHouse::ForgetTrain(CTrain* train)
{
    if (!train)
        return;
    const CTrain* head = train->GetHead();
    for (int road = 0; road < MaxRoads; ++road)
    {
        if (roads_[road] == head)
            roads_[road] = nullptr;
    }
}

// Reading must follow the order of writing. roads_ is not stored, as pointers mean nothing in a
// file; Connect finds the trains by position.
void cRoundHouse::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        archive << updn_ << x_ << y_ << numberOfRoads_ << roadLength_ << alpha_ << spacing_ << currentRoad_
                << nextRoad_ << label_ << trackType_ << turntableLabel_ << timer_ << angle_ << state_ << ohle_
                << leaveForwards_ << exceptionList_;
        return;
    }
    archive >> updn_ >> x_ >> y_ >> numberOfRoads_ >> roadLength_ >> alpha_ >> spacing_ >> currentRoad_ >>
        nextRoad_ >> label_ >> trackType_ >> turntableLabel_ >> timer_ >> angle_;
    if (LayoutFileVersion >= LayoutVersion::RoundHouseState)
        archive >> state_;
    if (LayoutFileVersion >= LayoutVersion::RoundHouseOhle)
        archive >> ohle_;
    if (LayoutFileVersion >= LayoutVersion::RoundHouseLeaveForwards)
        archive >> leaveForwards_ >> exceptionList_;
    // The road table has room for MaxRoads: a damaged record must not
    // reach past it.
    numberOfRoads_ = std::clamp(numberOfRoads_, 1, MaxRoads);
    // Leaves -1 or a road in range, since currentRoad_ is used as an index unchecked. nextRoad_
    // gets no such test here, for OnTrain checks its range before use.
    if (currentRoad_ >= numberOfRoads_ || currentRoad_ < -1)
        currentRoad_ = -1;
}

void cRoundHouse::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
}

// Hands out copies, so nothing edited reaches the roundhouse before ClosePage. The name filled in
// here is the exception and stays even when the page is cancelled. The reference is good until the
// page is closed.
RoundHousePage& cRoundHouse::AddPage()
{
    if (label_.empty() && document_)
        label_ = document_->GetLabelNear(x_, y_);
    openPage_ = std::make_unique<RoundHousePage>();
    RoundHousePage& page = *openPage_;
    page.updn = updn_;
    page.label = label_;
    page.numberOfRoads = numberOfRoads_;
    page.roadLength = roadLength_;
    page.alpha = alpha_;
    page.spacing = spacing_;
    page.turntableLabel = turntableLabel_;
    page.trackType = trackType_;
    page.ohle = ohle_ != 0;
    page.leaveForwards = leaveForwards_ != 0;
    page.exceptionList = exceptionList_;
    return page;
}

bool cRoundHouse::ClosePage(bool ok)
{
    if (!openPage_)
        return false;
    if (ok)
    {
        const RoundHousePage& page = *openPage_;
        updn_ = page.updn;
        label_ = page.label;
        numberOfRoads_ = std::clamp(page.numberOfRoads, 1, MaxRoads);
        roadLength_ = page.roadLength;
        alpha_ = page.alpha;
        spacing_ = page.spacing;
        turntableLabel_ = page.turntableLabel;
        trackType_ = page.trackType;
        ohle_ = page.ohle ? 1 : 0;
        exceptionList_ = page.exceptionList;
        leaveForwards_ = page.leaveForwards ? 1 : 0;
        if (document_)
            document_->SetModifiedFlag();
        // The turntable and the roads are drawn anew from what was edited.
        turntableModel_ = nullptr;
        roadsObject_.reset();
    }
    // Read before the page is destroyed, and answered even when the edits were cancelled.
    const bool remove = openPage_->remove;
    openPage_.reset();
    return remove;
}
