/*
 * Takes a train off the track, drives it onto the table, turns it by half a turn and puts it back
 * facing the other way. OnTrain accepts the train, Tick then carries it through driving on,
 * pausing, turning and handing back, and HandBack frees the table for the next one. The train's
 * head is held by a plain pointer, so ForgetTrain has to clear it when the train goes. A save in
 * mid-movement stores the train with the table, and Connect later finds the document's matching
 * train and resumes.
 */
#include "features/TurnTable.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "features/TableMotion.h"
#include "network/Node.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const platform::RuntimeClass
    cTurnTable::Class("cTurnTable", 1, []() -> platform::Serializable* { return new cTurnTable(nullptr); });

namespace
{

constexpr float TurnTableNodeRadius = 2.0f;
// Metres a second on and off the table, radians a second turning.
constexpr float TurnTableDriveSpeed = 1.0f / 3.0f;
// Half a turn takes about 31.4 seconds.
constexpr float TurnTableTurnSpeed = 1.0f / 10.0f;
constexpr float TurnTablePauseSeconds = 5.0f;
constexpr std::int16_t HeldOnTable = -10;
constexpr std::int16_t TurnTableHandedBack = 10;

} // namespace

cTurnTable::cTurnTable(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "TurnTable";
    if (document_)
        document_->AddActiveFeature(this);
}

// Defined here because deleting the stored train needs the complete CTrain type.
cTurnTable::~cTurnTable() = default;

// Answers 1 only when the table has taken the train. The label is set on the train even when it is
// leaving or its route does not match.
int cTurnTable::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (!train)
        return 0;
    train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), upDown, train))
        return 0;
    // The table holds one train; another would be left off the track for
    // good, so it is sent back the way it came.
    if (train_)
    {
        train->Reverse();
        return 0;
    }

    // The head is kept because placing the train and handing it back both walk the vehicles from
    // the front. The table's own position is overwritten with the train's, and becomes the centre
    // for the turn and for later node searches.
    train_ = train->GetHead();
    train_->GetPosition(x_, y_);
    const cNode* node = document_ ? document_->FindNearestNode(x_, y_, TurnTableNodeRadius) : nullptr;
    heading_ = node ? static_cast<float>(node->GetHeading()) : 0.0f;

    train_->SetSpeed(0.0f);
    float targetX = 0.0f;
    float targetY = 0.0f;
    train_->GetTargetPoint(targetX, targetY);
    train_->SetTargetPoint(1.0f, targetY);
    train_->Halt(0);
    train_->SetStateCode(HeldOnTable);
    train_->UnregisterFromTrack();

    state_ = DrivingOn;
    // Brings the head vehicle's middle to the centre at the start: a train 60 long with a head of
    // 20 gets offset 20, and drives 60 seconds to centre the whole train. A single vehicle gets 0
    // and goes straight to the pause.
    travelOffset_ = (train_->GetTrainLength() - train_->GetVehicleLength()) / 2.0f;
    return 1;
}

void cTurnTable::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "");
}

void cTurnTable::Tick(LayoutView* view, float elapsedSeconds)
{
    constexpr float Pi = std::numbers::pi_v<float>;
    // A stage that ends within the tick hands the rest of it to the next.
    bool moved = false;
    // Each pass either uses up the seconds or moves the state on, and HandBack clears the train,
    // so the loop ends. A single vehicle on a table at angle 0 needs 5 seconds of pause and about
    // 31.4 of turning, so a tick of 40 completes the whole sequence.
    for (float seconds = elapsedSeconds; train_ && seconds > 0.0f;)
    {
        switch (state_)
        {
        case DrivingOn:
        {
            float step = 0.0f;
            const bool arrived = TravelWithin(travelOffset_, TurnTableDriveSpeed, seconds, step);
            travelOffset_ -= step;
            // This counts the running distance; the placement that follows sets the final centres
            // from the travel offset.
            MoveTrainAlong(*train_, heading_, step);
            PlaceTrainOnTable();
            moved = true;
            if (arrived)
            {
                travelOffset_ = 0.0f;
                state_ = Pausing;
                timer_ = TurnTablePauseSeconds;
            }
            break;
        }
        case Pausing:
            // A completed turn leaves the angle at 0 or half a turn, so successive trains turn the
            // table to the half and to the whole by turns.
            if (WaitWithin(timer_, seconds))
                state_ = angle_ > Pi / 2.0f ? TurningToWhole : TurningToHalf;
            break;
        case TurningToHalf:
        case TurningToWhole:
        {
            // Always round the same way: a table already past its end is there.
            const float end = std::max(state_ == TurningToHalf ? Pi : 2.0f * Pi, angle_);
            const bool turned = TurnWithin(angle_, end, TurnTableTurnSpeed, seconds);
            PlaceTrainOnTable();
            moved = true;
            if (turned)
            {
                // A whole turn is stored as 0, or the next pause would choose the whole turn
                // again. The state must be read here before it changes.
                angle_ = state_ == TurningToHalf ? Pi : 0.0f;
                state_ = HandingBack;
            }
            break;
        }
        case HandingBack:
            HandBack();
            moved = true;
            break;
        default:
            // Without this, a held train in a state not listed would keep the loop running
            // forever.
            seconds = 0.0f;
            break;
        }
    }
    if (moved && view)
        view->Repaint();
}

void cTurnTable::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
}

// The vehicles carried by the train's own vehicles are not placed by this call.
void cTurnTable::PlaceTrainOnTable()
{
    if (train_)
        PlaceTrainOnLine(*train_, x_, y_, heading_ + angle_, travelOffset_, false);
}

// Needs a held train. The order matters: the old link occupancy is cleared first, the new start
// placement is set next, and the path history is rebuilt before the train registers on the track
// again.
void cTurnTable::HandBack()
{
    state_ = Idle;
    cNode* node = document_ ? document_->FindNearestNode(x_, y_, TurnTableNodeRadius) : nullptr;
    for (CTrain* vehicle = train_; vehicle; vehicle = vehicle->GetNextVehicle())
        LeaveNodeLinks(*vehicle, node);
    train_->SetStateCode(TurnTableHandedBack);
    train_->SetDocument(document_);
    train_->SetDriveOnSight(1, 0);
    float x = 0.0f;
    float y = 0.0f;
    int side = 0;
    int slot = 0;
    train_->GetPosition(x, y);
    train_->GetNodeSlots(side, slot);
    // The train now faces the other way, so it starts from the opposite end of the node: side 0
    // becomes 1 and side 1 becomes 0.
    train_->SetStartPlacement(x, y, 1 - side, slot, train_->GetTrackDistance());
    train_->RebuildPathHistory();
    train_->Halt(TurnTableHandedBack);
    train_->RegisterOnTrack(true);
    train_ = nullptr;
}

void cTurnTable::ForgetTrain(CTrain* train)
{
    // Comparing heads lets the caller pass any vehicle of the train.
    if (train && train_ == train->GetHead())
    {
        train_ = nullptr;
        state_ = Idle;
    }
}

void cTurnTable::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        // An area save carries no trains and no running state.
        const bool withTrain = train_ && !SaveAreaOnly;
        archive << updn_ << x_ << y_;
        archive << static_cast<std::uint8_t>(withTrain ? 1 : 0);
        if (withTrain)
            train_->Serialize(archive);
        // An area save writes zeros rather than leaving the fields out, so one reading order
        // serves both kinds of save. The heading and travel offset are not stored; Connect works
        // them out.
        archive << (SaveAreaOnly ? 0.0f : timer_) << (SaveAreaOnly ? 0.0f : angle_)
                << static_cast<std::uint8_t>(SaveAreaOnly ? 0 : state_);
        return;
    }
    archive >> updn_ >> x_ >> y_;
    std::uint8_t withTrain = 0;
    archive >> withTrain;
    // Drops a record left from an earlier read, so that Connect cannot act on it.
    storedTrain_.reset();
    if (withTrain == 1)
    {
        // The document reads its own copy of this train with its trains;
        // Connect finds that copy by this record.
        storedTrain_ = std::make_unique<CTrain>();
        storedTrain_->Serialize(archive);
    }
    std::uint8_t storedState = Idle;
    archive >> timer_ >> angle_ >> storedState;
    state_ = storedState;
}

// Has to run after the document has its nodes and trains, since it searches both. It answers 1 in
// every case, even when the stored train is not found and the table goes idle.
int cTurnTable::Connect()
{
    const cNode* node = document_ ? document_->FindNearestNode(x_, y_, TurnTableNodeRadius) : nullptr;
    heading_ = node ? static_cast<float>(node->GetHeading()) : 0.0f;
    if (!storedTrain_)
        return 1;
    train_ = FindStoredTrain();
    storedTrain_.reset();
    if (!train_)
    {
        state_ = Idle;
        return 1;
    }
    train_->UnregisterFromTrack();
    switch (state_)
    {
    case DrivingOn:
    {
        // The drive on resumes from where the train was placed: its middle
        // lies the travel offset short of the centre.
        const CTrain* last = train_;
        while (last->GetNextVehicle())
            last = last->GetNextVehicle();
        const float midX = (train_->GetEndPoint(0).x + last->GetEndPoint(1).x) / 2.0f;
        const float midY = (train_->GetEndPoint(0).y + last->GetEndPoint(1).y) / 2.0f;
        const double along = heading_ + angle_;
        // Projects the train's middle onto the table's line and changes the sign. With the line
        // along y, the centre at 100 and the middle at 92, the offset is 8, so 8 metres remain to
        // drive.
        travelOffset_ = -static_cast<float>((midX - x_) * std::sin(along) + (midY - y_) * std::cos(along));
        break;
    }
    case Pausing:
    case TurningToHalf:
    case TurningToWhole:
    case HandingBack:
        break;
    default:
        // A held train in no state of the movement would never leave.
        state_ = HandingBack;
        break;
    }
    return 1;
}

// Needs the stored record, so Connect drops that only afterwards. The document's list keeps
// ownership of the train returned.
CTrain* cTurnTable::FindStoredTrain() const
{
    if (!document_)
        return nullptr;
    const std::string composition = storedTrain_->GetComposition();
    const CTrain::PlanPoint front = storedTrain_->GetEndPoint(0);
    const CTrain::PlanPoint rear = storedTrain_->GetEndPoint(1);
    for (const std::unique_ptr<CTrain>& train : document_->GetTrainList())
    {
        // Both records were written from one train by one save.
        const CTrain::PlanPoint trainFront = train->GetEndPoint(0);
        const CTrain::PlanPoint trainRear = train->GetEndPoint(1);
        // Only a head can match, and the coordinates are compared exactly.
        if (!train->GetPrevVehicle() && trainFront.x == front.x && trainFront.y == front.y &&
            trainRear.x == rear.x && trainRear.y == rear.y && train->GetComposition() == composition)
            return train.get();
    }
    return nullptr;
}

// The page edits a copy of the direction, which reaches the table only through ClosePage. Opening
// another page destroys the one before, and with it the reference given out.
TurnTablePage& cTurnTable::AddPage()
{
    if (label_.empty() && document_)
        label_ = document_->GetLabelNear(x_, y_);
    openPage_ = std::make_unique<TurnTablePage>();
    openPage_->updn = updn_;
    return *openPage_;
}

// The answer is whether the page asked for removal, whatever ok says; the table does not remove
// itself. With no page open it is false.
bool cTurnTable::ClosePage(bool ok)
{
    if (!openPage_)
        return false;
    if (ok)
    {
        updn_ = openPage_->updn;
        if (document_)
            document_->SetModifiedFlag();
    }
    // Read before the reset destroys the page.
    const bool remove = openPage_->remove;
    openPage_.reset();
    return remove;
}
