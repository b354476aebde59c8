/*
 * Exercises the feature that halts trains at a place: how long they wait, when they may leave,
 * where along the track they come to rest, and how the settings survive binary records, XML
 * elements and the edit page. Most behaviour is tested by placing a train on the stop's node and
 * calling OnTrain, then reading the train's state code, which holds the wait while it stands. A
 * negative dwell switches from a plain wait to a headway in minutes between departures. The global
 * layout version decides which fields a binary record is read with, so it is put back around each
 * test.
 */
#include "features/Stop.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "common/XmlNode.h"
#include "features/Reverse.h"
#include "platform/core/Archive.h"
#include "platform/core/Random.h"
#include "signalling/Signal.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

class StopTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        LayoutFileVersion = CurrentLayoutFileVersion;
        // The extra waiting time is drawn at random, so a fixed seed makes each test see the same
        // waits on every run.
        platform::ProgramRandom().Seed(1);
        node_ = AddNode(Base, Base, 0.0);
    }

    // One test lowers this global to read old records. Left that way, it would affect whatever
    // test runs next.
    void TearDown() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    // A stop placed at the node and chained there, as the editing tools do.
    cStop* PlaceStop()
    {
        // A stop's facing depends on the stops already at its node, so repeated calls within one
        // test do not give equal stops.
        auto* stop = new cStop(&Document(), Base, Base);
        node_->AddFeature(stop);
        return stop;
    }

    // The train arrives at the node and, standing at the stop point, is
    // halted at once.
    CTrain* Arrive(cStop& stop, const std::string& route = "Local")
    {
        CTrain* train = PlaceTrain(Document(), Base, Base, route);
        // The two ones say that the train is arriving and that it travels in direction 1. A stop
        // facing 0 would let it pass.
        stop.OnTrain(train, 1, 1, nullptr);
        return train;
    }

    cNode* node_ = nullptr;
};

TEST_F(StopTest, DefaultsAndLabelOfThePlace)
{
    Document().GetCell(Base + 30.0f, Base, true)->SetLabel("Hillside");
    cStop* stop = PlaceStop();
    EXPECT_EQ(stop->GetTypeName(), "Stop");
    EXPECT_EQ(stop->GetDwell(), 15);
    EXPECT_EQ(stop->GetLabel(), "Hillside");
    EXPECT_EQ(stop->GetDoorLeft(), 1);
    EXPECT_EQ(stop->GetDoorRight(), 0);
    // A new stop has no departure on record, which lets the first train under a headway leave
    // without waiting.
    EXPECT_EQ(stop->GetHeadway().lastHour, DepartureHeadway::NoDeparture);
    EXPECT_EQ(stop->GetUpDn(), 1);
}

TEST_F(StopTest, PlacedStopTakesTheNearestLabelledCellInMapOrderOnTies)
{
    // Labels stand at their cells' centres; Base is the corner of a cell.
    struct Place
    {
        float x;
        float y;
        const char* label;
    };
    struct Case
    {
        const char* name;
        float x;
        float y;
        std::vector<Place> places;
        const char* expected;
    };
    // Distances run from the stop's exact position to the cell centres, not from cell to cell. In
    // the first row the diagonal centre is 14.9 and 10 away, about 17.9 in all, while the one
    // beyond is 15.1 away and wins. In the second both centres are 5 away, and in the third both
    // are 30 away, so the order of the search decides.
    const Case cases[] = {
        {"a cell two away is nearer than the diagonal neighbour",
         Base + 19.9f,
         Base + 15.0f,
         {{Base + 5.0f, Base + 5.0f, "Diagonal"}, {Base + 35.0f, Base + 15.0f, "Beyond"}},
         "Beyond"},
        {"on the border the neighbour met first wins over the own cell",
         Base + 20.0f,
         Base + 15.0f,
         {{Base + 25.0f, Base + 15.0f, "Own"}, {Base + 15.0f, Base + 15.0f, "Neighbour"}},
         "Neighbour"},
        {"of two at the same distance the one of the lower column wins",
         Base + 15.0f,
         Base + 15.0f,
         {{Base + 45.0f, Base + 15.0f, "East"}, {Base + 15.0f, Base - 15.0f, "South"}},
         "South"},
        {"a far place counts when nothing is near",
         Base + 15.0f,
         Base + 15.0f,
         {{Base + 3005.0f, Base + 5.0f, "Far"}},
         "Far"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const Place& place : c.places)
            Document().GetCell(place.x, place.y, true)->SetLabel(place.label);
        // Constructing the stop is enough to give it a label. It need not be added to a node.
        const cStop stop(&Document(), c.x, c.y);
        EXPECT_EQ(stop.GetLabel(), c.expected);
        // A label left behind would compete with those of the next case.
        for (const Place& place : c.places)
            Document().GetCell(place.x, place.y, false)->RemoveLabel();
    }
}

TEST_F(StopTest, EachFurtherStopAtANodeFacesTheOtherWay)
{
    EXPECT_EQ(PlaceStop()->GetUpDn(), 1);
    EXPECT_EQ(PlaceStop()->GetUpDn(), 0);
    EXPECT_EQ(PlaceStop()->GetUpDn(), 1);
    // Only stops at the same node count. This one stands 50 away and starts with 1 again.
    cStop elsewhere(&Document(), Base + 50.0f, Base);
    EXPECT_EQ(elsewhere.GetUpDn(), 1);
}

TEST_F(StopTest, DwellWaitsUpToATenthLonger)
{
    struct Case
    {
        int dwell;
        int shortest;
        int longest;
    };
    // The extra is at most a tenth in whole seconds: 15 gives 15 or 16, 100 gives 100 to 110, and
    // 0 has nothing to add.
    for (const Case& c : {Case{15, 15, 16}, Case{100, 100, 110}, Case{0, 0, 0}})
    {
        cStop* stop = PlaceStop();
        // The stops of earlier cases are still at the node, so the facing of a new one alternates.
        // Without this line the second stop would face 0 and ignore the trains that Arrive sends.
        stop->SetUpDn(1);
        stop->SetDwell(c.dwell);
        std::set<int> waits;
        // With at most eleven possible waits, 300 arrivals are plenty to meet both the shortest
        // and the longest.
        for (int i = 0; i < 300; ++i)
        {
            CTrain* train = Arrive(*stop);
            if (c.dwell > 0)
                waits.insert(train->GetStateCode());
            // Once halted, the train is no longer heading for a stop.
            EXPECT_EQ(train->GetStoppingAt(), nullptr);
        }
        if (c.dwell == 0)
            continue;
        // The set is sorted, so its first and last entries are the shortest and longest wait seen.
        EXPECT_EQ(*waits.begin(), c.shortest) << c.dwell;
        EXPECT_EQ(*waits.rbegin(), c.longest) << c.dwell;
    }
}

TEST_F(StopTest, DwellBeyondTheWaitCountIsHeldAtItsLargest)
{
    cStop* stop = PlaceStop();
    stop->SetDwell(99999);
    // The wait is held at the largest signed 16-bit number, and the random tenth does not push it
    // any further.
    EXPECT_EQ(Arrive(*stop)->GetStateCode(), 32767);
}

TEST_F(StopTest, ArrivalGivesLocationDoorsAndRouteText)
{
    cStop* stop = PlaceStop();
    stop->SetLabel("Hillside");
    stop->SetUpDirection(1);
    stop->SetDoors(0, 1);
    CTrain* train = PlaceTrain(Document(), Base, Base, "Local");
    // The diagram must be in place before the arrival, since it reacts to the location the stop
    // hands over: "Hillside" matches, and the train takes "Onward" as its route.
    train->SetDiagram("Hillside Onward");
    stop->OnTrain(train, 1, 1, nullptr);
    EXPECT_EQ(train->GetLocation(), "Hillside");
    EXPECT_EQ(train->GetDirection(), 1);
    // The location is the train's route event: its diagram acts on it.
    EXPECT_EQ(train->GetRoute(), "Onward");
    int left = -1;
    int right = -1;
    train->GetDoorSides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);

    // Against the stop's direction the train is told the other direction,
    // and is not stopped.
    CTrain* opposite = PlaceTrain(Document(), Base, Base, "Local");
    stop->OnTrain(opposite, 1, 0, nullptr);
    EXPECT_EQ(opposite->GetDirection(), 0);
    EXPECT_EQ(opposite->GetLocation(), "Hillside");
    EXPECT_EQ(opposite->GetStateCode(), CTrain::StateRunning);
}

TEST_F(StopTest, TrainsTheFilterRefusesAreNotStopped)
{
    cStop* stop = PlaceStop();
    stop->SetOnly(1);
    stop->SetRouteList("Express");
    // A tenth of 5 is 0 in whole seconds, so the wait is exactly 5 and can be compared without a
    // range.
    stop->SetDwell(5);
    CTrain* local = Arrive(*stop, "Local");
    EXPECT_EQ(local->GetStateCode(), CTrain::StateRunning);
    EXPECT_EQ(local->GetStoppingAt(), nullptr);
    EXPECT_EQ(Arrive(*stop, "Express")->GetStateCode(), 5);
}

TEST_F(StopTest, HeadwayKeepsDeparturesApart)
{
    struct Case
    {
        int lastHour;
        int lastMinute;
        int clockHour;
        int clockMinute;
        int departHour;
        int departMinute;
    };
    // A train leaves at the last departure plus ten minutes, or at the clock's time if that is
    // later. So 9:55 and 10 give 10:05, and 23:55 gives 0:05 while the clock still shows 23:58.
    // After midnight the old departure no longer counts: at 0:02 the train may go at once,
    // although only seven minutes have passed.
    const Case cases[] = {
        {DepartureHeadway::NoDeparture, DepartureHeadway::NoDeparture, 9, 0, 9, 0}, // first train
        {9, 0, 9, 3, 9, 10},                                                        // 10 minutes after
        {9, 0, 9, 25, 9, 25},                                                       // interval long past
        {9, 55, 9, 58, 10, 5},                                                      // into the next hour
        {23, 55, 23, 58, 0, 5},                                                     // past midnight
        {23, 55, 0, 2, 0, 2},                                                       // yesterday's departure
    };
    for (const Case& c : cases)
    {
        cStop* stop = PlaceStop();
        // Stops pile up at the node from row to row and alternate in facing, so the facing is set
        // to the one Arrive uses.
        stop->SetUpDn(1);
        // A negative dwell is a headway: -10 keeps departures ten minutes apart.
        stop->SetDwell(-10);
        stop->SetLastDeparture(c.lastHour, c.lastMinute, &Document(), false);
        Document().SetClock(c.clockHour, c.clockMinute, false);
        CTrain* train = Arrive(*stop);
        int hour = 0;
        int minute = 0;
        train->GetStartTime(hour, minute);
        EXPECT_EQ(hour, c.departHour) << c.clockHour << ":" << c.clockMinute;
        EXPECT_EQ(minute, c.departMinute) << c.clockHour << ":" << c.clockMinute;
        // The stop remembers the planned departure, not the arrival, so the following train is
        // spaced from the time this one leaves.
        EXPECT_EQ(stop->GetHeadway().lastHour, c.departHour);
        EXPECT_EQ(stop->GetHeadway().lastMinute, c.departMinute);
        // The state code is the same in every row, whether the train has to wait or may go at
        // once. The time of leaving is carried by the start time instead.
        EXPECT_EQ(train->GetStateCode(), 10);
    }
}

TEST_F(StopTest, HeadwayArrivalsAtNineAndThreePastLeaveTenMinutesApart)
{
    cStop* stop = PlaceStop();
    stop->SetDwell(-10);
    int hour = 0;
    int minute = 0;
    Document().SetClock(9, 0, false);
    // Nothing is set by hand here: the first arrival records 9:00 itself, and the second, at 9:03,
    // is held until 9:10 because of it.
    Arrive(*stop)->GetStartTime(hour, minute);
    EXPECT_EQ(hour * 100 + minute, 900);
    Document().SetClock(9, 3, false);
    Arrive(*stop)->GetStartTime(hour, minute);
    EXPECT_EQ(hour * 100 + minute, 910);
}

TEST_F(StopTest, HeadwayFromADamagedRecordStillDepartsWithinTheDay)
{
    cStop* stop = PlaceStop();
    // This value has no positive counterpart in 32 bits, so simply negating it to get the minutes
    // would overflow. The test asks only for a valid time of day, not for a particular one.
    stop->SetDwell(std::numeric_limits<std::int32_t>::min());
    stop->SetLastDeparture(9, 0, &Document(), false);
    Document().SetClock(9, 0, false);
    int hour = -1;
    int minute = -1;
    Arrive(*stop)->GetStartTime(hour, minute);
    EXPECT_GE(hour, 0);
    EXPECT_LE(hour, 23);
    EXPECT_GE(minute, 0);
    EXPECT_LE(minute, 59);
}

TEST_F(StopTest, HeadwayDeparturePassesToTheLinkedReverser)
{
    cNode* other = AddNode(Base + 100.0f, Base, 0.0);
    auto* reverser = new cReverse(&Document(), Base + 100.0f, Base);
    other->AddFeature(reverser);
    cStop* stop = PlaceStop();
    stop->SetDwell(-10);
    // The partner is named by its map position in 16-bit whole numbers, not by a pointer, so the
    // position must match that of the reverser placed above.
    stop->SetLinkedPosition(static_cast<std::int16_t>(Base + 100.0f), static_cast<std::int16_t>(Base));
    Document().SetClock(14, 20, false);
    Arrive(*stop);
    // With no earlier departure the train leaves at the clock's time, and the reverser receives
    // that same time. A train turning there is then spaced from this one.
    EXPECT_EQ(reverser->GetHeadway().lastHour, 14);
    EXPECT_EQ(reverser->GetHeadway().lastMinute, 20);
}

TEST_F(StopTest, DriveOnSightTrainStopsOnceThenPassesTheNextStop)
{
    cStop* stop = PlaceStop();
    stop->SetDwell(5);
    CTrain* train = PlaceTrain(Document(), Base, Base, "Local");
    train->SetDriveOnSight(1, 1);
    stop->OnTrain(train, 1, 1, nullptr);
    EXPECT_EQ(train->GetStateCode(), 5);
    EXPECT_EQ(train->GetStopWaitFlag(), 1);

    // Set moving again by hand, the train meets the same stop a second time. The flag from the
    // first halt lets it through and is used up in doing so.
    train->SetRunning();
    stop->OnTrain(train, 1, 1, nullptr);
    EXPECT_EQ(train->GetStopWaitFlag(), 0);
    EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
}

TEST_F(StopTest, LookAheadTargetsTheNodeForMatchingTrains)
{
    cStop* stop = PlaceStop();
    stop->SetOnly(1);
    stop->SetRouteList("Local");
    CTrain* local = PlaceTrain(Document(), Base - 200.0f, Base, "Local");
    CTrain* express = PlaceTrain(Document(), Base - 200.0f, Base, "Express");
    stop->OnLookAhead(Base, Base, local, 1, "");
    stop->OnLookAhead(Base, Base, express, 1, "");
    // The target is a speed of 0 at the node itself. The train the filter refuses keeps a negative
    // speed in that slot, which cannot be mistaken for an order to stop.
    EXPECT_EQ(local->GetSpeedTarget(1).speed, 0.0f);
    EXPECT_EQ(local->GetSpeedTarget(1).name, "Stop");
    EXPECT_EQ(local->GetSpeedTarget(1).x, Base);
    EXPECT_LT(express->GetSpeedTarget(1).speed, 0.0f);
}

TEST_F(StopTest, MidAndRearMoveTheStoppingPointAlongTheTrack)
{
    // Track runs north from the stop's node, the way it faces.
    cNode* previous = node_;
    // Three links of 50 each give a line that ends 150 north of the stop.
    for (const float north : {50.0f, 100.0f, 150.0f})
    {
        cNode* next = AddNode(Base, Base + north, 0.0);
        Lay(previous, next);
        previous = next;
    }
    enum class SignalAt50
    {
        None,
        Facing,
        FacingAway,
        Repeater,
    };
    struct Case
    {
        std::int8_t position;
        float trainLength;
        float headModelLength;
        SignalAt50 signal;
        float expectedNorth;
    };
    // The point moves on by the train's length, or half of it for the middle, less half the front
    // vehicle: 100 - 10 = 90 and 50 - 10 = 40. A front vehicle of length 0 takes nothing off,
    // which gives 100. A signal at 50 that faces the train limits the point to 50 - 10 = 40, while
    // one facing away or a repeater is passed over.
    const Case cases[] = {
        {cStop::StopFront, 100.0f, 20.0f, SignalAt50::None, 0.0f},
        // The point is where the front vehicle's middle halts: for a 100 m
        // train of 20 m vehicles, 90 m on brings the rear to the node.
        {cStop::StopRear, 100.0f, 20.0f, SignalAt50::None, 90.0f},
        {cStop::StopMid, 100.0f, 20.0f, SignalAt50::None, 40.0f},
        {cStop::StopRear, 100.0f, 0.0f, SignalAt50::None, 100.0f},
        // Half a vehicle short of a signal met on the way.
        {cStop::StopRear, 100.0f, 20.0f, SignalAt50::Facing, 40.0f},
        {cStop::StopRear, 100.0f, 20.0f, SignalAt50::FacingAway, 90.0f},
        {cStop::StopRear, 100.0f, 20.0f, SignalAt50::Repeater, 90.0f},
        // Past the end of the line the point stays at its last node.
        {cStop::StopRear, 400.0f, 0.0f, SignalAt50::None, 150.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << int{c.position} << " " << c.trainLength << " " << static_cast<int>(c.signal));
        cStop stop(&Document(), Base, Base);
        // Direction 0 makes the stop look north, along the track laid above.
        stop.SetUpDn(0);
        stop.SetStopPosition(c.position);
        cSignal* signal = nullptr;
        if (c.signal != SignalAt50::None)
        {
            signal = new cSignal(&Document(), Base, Base + 50.0f);
            signal->SetUpDn(c.signal == SignalAt50::FacingAway ? 1 : 0);
            signal->SetRepeater(c.signal == SignalAt50::Repeater);
        }
        float x = Base;
        float y = Base;
        // The coordinates go in as the place where the stop was found and come back as the
        // stopping point.
        stop.AdjustStopPoint(c.trainLength, c.headModelLength, x, y);
        EXPECT_NEAR(x, Base, 0.05f);
        EXPECT_NEAR(y, Base + c.expectedNorth, 0.05f);
        if (signal)
        {
            cNode* signalNode = Document().FindNearestNode(Base, Base + 50.0f, 2.0f);
            // The signal must be gone before the next case, or it would cut short that stopping
            // distance too.
            signalNode->RemoveFeature(signal, true);
        }
    }

    // Away from any node the point stays where the train found the stop.
    cStop stray(&Document(), Base + 500.0f, Base);
    stray.SetStopPosition(cStop::StopRear);
    float x = Base + 500.0f;
    float y = Base;
    stray.AdjustStopPoint(100.0f, 20.0f, x, y);
    EXPECT_EQ(x, Base + 500.0f);
    EXPECT_EQ(y, Base);
}

TEST_F(StopTest, PageShowsThePositionAsTextAndCompletesTheLabel)
{
    cStop stop(&Document(), Base, Base);
    // Numbers outside the three positions show as empty text instead of being forced to the
    // nearest one.
    const std::pair<std::int8_t, const char*> shown[] = {
        {0, "Front"}, {1, "Mid"}, {2, "Rear"}, {3, ""}, {-1, ""}};
    for (const auto& [position, text] : shown)
    {
        stop.SetStopPosition(position);
        EXPECT_EQ(stop.GetStopPositionText(), text) << int{position};
    }
    const std::pair<const char*, std::int8_t> chosen[] = {{"Rear", cStop::StopRear},
                                                          {"Mid", cStop::StopMid},
                                                          {"Front", cStop::StopFront},
                                                          {"", cStop::StopFront}};
    for (const auto& [text, position] : chosen)
    {
        // Starting from Rear shows that empty text really sets Front and does not just leave the
        // old position.
        stop.SetStopPosition(cStop::StopRear);
        stop.SetStopPositionText(text);
        EXPECT_EQ(stop.GetStopPosition(), position) << text;
    }

    Document().GetCell(Base + 30.0f, Base, true)->SetLabel("Hillside");
    stop.SetLabel("");
    stop.CompleteLabel();
    EXPECT_EQ(stop.GetLabel(), "Hillside");
    stop.SetLabel("Quay");
    stop.CompleteLabel();
    // Only an empty label is filled in from the map. One that is already there stays, even with a
    // labelled place nearby.
    EXPECT_EQ(stop.GetLabel(), "Quay");
}

// Gives a stop values that differ from those of a new one, such as facing 0 instead of 1 and doors
// 0 and 1 instead of 1 and 0. A field lost on the way through a record then shows up as its
// default. No document is needed for this.
void FillStop(cStop& stop)
{
    stop.SetExcept(1);
    stop.SetRouteList("Express, Local*");
    stop.SetDwell(-7);
    stop.SetLabel("Hillside");
    stop.SetUpDirection(1);
    stop.SetLastDeparture(9, 41, nullptr, false);
    stop.SetLinkedPosition(1200, -3);
    stop.SetUpDn(0);
    stop.SetStopPosition(cStop::StopRear);
    stop.SetPantographChange(1, 0);
    stop.SetDoors(0, 1);
    stop.SetEngineOff(1);
}

TEST_F(StopTest, RecordRoundTrips)
{
    cStop stored(nullptr, 0.0f, 0.0f);
    FillStop(stored);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, nullptr);

    cStop loaded(nullptr, 0.0f, 0.0f);
    auto in = platform::Archive::LoadFromMemory(out.Bytes());
    loaded.SerializeBody(in, nullptr);
    // Loading must use up exactly the bytes that storing wrote. A remainder would be taken for the
    // start of whatever follows in a layout file.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_TRUE(loaded.IsEqual(stored));
    // These fields are checked one by one too, so the test does not depend on IsEqual comparing
    // them.
    EXPECT_EQ(loaded.GetExcept(), 1);
    EXPECT_EQ(loaded.GetUpDirection(), 1);
    EXPECT_EQ(loaded.GetEngineOff(), 1);
    EXPECT_EQ(loaded.GetLowerPantograph(), 1);
    EXPECT_EQ(loaded.GetHeadway().lastHour, 9);
    EXPECT_EQ(loaded.GetHeadway().lastMinute, 41);
}

TEST_F(StopTest, OlderRecordsReadTheFieldsTheirVersionHad)
{
    struct Case
    {
        std::int16_t version;
        bool upDirection;
        bool updn;
        bool stopPosition;
        bool effects;
        bool rightDoors;
        bool engineOff;
    };
    // The rows stand on either side of the versions where the record grew: 13 brings the facing,
    // 14 the stop position, 17 the right doors and 129 the engine setting. The pantograph and left
    // door numbers are there by 16, and the up direction by 31.
    const Case cases[] = {
        {12, false, false, false, false, false, false}, {13, false, true, false, false, false, false},
        {14, false, true, true, false, false, false},   {16, false, true, true, true, false, false},
        {17, false, true, true, true, true, false},     {31, true, true, true, true, true, false},
        {128, true, true, true, true, true, false},     {129, true, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        auto out = platform::Archive::StoreToMemory();
        // The number for "only" is the second one here, whereas the record of a stock change has
        // it first.
        out << std::int32_t{0} << std::int32_t{1} << std::string("Local") << std::int32_t{40}
            << std::string("Quay");
        // This field joined the record later than several that follow it, but it sits in the
        // middle. Its place in the sequence must not change, or all later fields shift.
        if (c.upDirection)
            out << std::int32_t{1};
        out << std::int8_t{8} << std::int8_t{30} << std::int16_t{5} << std::int16_t{6};
        if (c.updn)
            out << std::int32_t{0};
        if (c.stopPosition)
            out << std::int8_t{cStop::StopMid};
        // The middle one of these three is the left door.
        if (c.effects)
            out << std::int32_t{1} << std::int32_t{0} << std::int32_t{1};
        if (c.rightDoors)
            out << std::int32_t{1};
        if (c.engineOff)
            out << std::int32_t{1};

        // Reading depends on this global, so it has to be set before the body is loaded. The bytes
        // above were written by hand and do not depend on it.
        LayoutFileVersion = c.version;
        cStop loaded(nullptr, 0.0f, 0.0f);
        auto in = platform::Archive::LoadFromMemory(out.Bytes());
        loaded.SerializeBody(in, nullptr);
        SCOPED_TRACE(c.version);
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(loaded.GetOnly(), 1);
        EXPECT_EQ(loaded.GetRouteList(), "Local");
        EXPECT_EQ(loaded.GetDwell(), 40);
        EXPECT_EQ(loaded.GetHeadway().linkedY, 6);
        EXPECT_EQ(loaded.GetUpDirection(), c.upDirection ? 1 : 0);
        // A field the version lacks keeps the value of a new stop, here 1 for the facing. The
        // records hold 0, so the two outcomes can be told apart.
        EXPECT_EQ(loaded.GetUpDn(), c.updn ? 0 : 1);
        EXPECT_EQ(loaded.GetStopPosition(), c.stopPosition ? cStop::StopMid : cStop::StopFront);
        EXPECT_EQ(loaded.GetDoorLeft(), c.effects ? 0 : 1);
        EXPECT_EQ(loaded.GetRaisePantograph(), c.effects ? 1 : 0);
        EXPECT_EQ(loaded.GetDoorRight(), c.rightDoors ? 1 : 0);
        EXPECT_EQ(loaded.GetEngineOff(), c.engineOff ? 1 : 0);
    }
}

TEST_F(StopTest, LoadedStopWithoutLabelTakesTheNearestPlace)
{
    Document().GetCell(15.0f, 15.0f, true)->SetLabel("Origin Halt");
    // Without a document there is no map to take a label from, so the record is stored with none.
    cStop stored(nullptr, 0.0f, 0.0f);
    auto out = platform::Archive::StoreToMemory();
    stored.SerializeBody(out, &Document());

    cStop loaded(nullptr, 0.0f, 0.0f);
    auto in = platform::Archive::LoadFromMemory(out.Bytes());
    loaded.SerializeBody(in, &Document());
    // The name is asked for in a separate step after loading. The stop stands at 0, 0, and the
    // cell labelled above is the only named place.
    loaded.TakeAwaitedPlaceName(Document());
    EXPECT_EQ(loaded.GetLabel(), "Origin Halt");
}

TEST_F(StopTest, DifferentialElementWritesItsOwnLines)
{
    cStop stop(nullptr, 0.0f, 0.0f);
    stop.SetRouteList("A & B");
    stop.SetStopPosition(cStop::StopMid);
    stop.SetDwell(45);
    stop.SetLinkedPosition(120, 340);
    stop.SetDoors(1, 0);
    stop.SetPantographChange(0, 1);
    std::string output;
    stop.WriteFeatureXmlEnd(output);
    // The flags are four digits in a fixed order: left door, right door, lower pantograph, raise
    // pantograph. Doors 1 and 0 with pantograph 0 and 1 give 1001. The route text is escaped, so
    // its "&" becomes "&amp;".
    EXPECT_EQ(output, "\t<Feature type=\"Stop\">\n"
                      "\t\t<updn>1</updn>\n\t\t<only>0</only>\n\t\t<except>0</except>\n"
                      "\t\t<route>A &amp; B</route>\n"
                      "\t\t<pos>1</pos>\n\t\t<sec>45</sec>\n\t\t<lnkx>120</lnkx>\n\t\t<lnky>340</lnky>\n"
                      "\t\t<flags>1001</flags>\n\t</Feature>\n");

    // An x of 0 or a y of -1 is enough on its own to leave out both link lines.
    for (const auto& [x, y] : {std::pair{0, 340}, std::pair{120, -1}})
    {
        stop.SetLinkedPosition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        output.clear();
        stop.WriteFeatureXmlEnd(output);
        EXPECT_EQ(output.find("lnk"), std::string::npos);
    }
}

TEST_F(StopTest, DifferentialElementReadsWhatItHolds)
{
    struct Case
    {
        const char* element;
        int dwell;
        int position;
        int linkedX;
        int doorLeft;
        int doorRight;
        int lower;
        int raise;
    };
    // Flags are replaced as a whole: digits that are missing, or a missing element, count as 0, so
    // "1" leaves only the left door set. The other values stay as they were when their element is
    // absent. Numbers too large for their field are held at its limit, as with 1e30 for the dwell
    // and -99999 for the 16-bit link.
    const Case cases[] = {
        {"<flags>1</flags>", 15, 0, 7, 1, 0, 0, 0},
        {"<flags>0111</flags><sec>-5</sec><pos>2</pos><lnkx>90</lnkx>", -5, 2, 90, 0, 1, 1, 1},
        {"", 15, 0, 7, 0, 0, 0, 0},
        {"<sec>1e30</sec><lnkx>-99999</lnkx>", 2147483647, 0, -32768, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        cStop stop(nullptr, 0.0f, 0.0f);
        // The link and all four flags are set beforehand, so the rows show which values an absent
        // element keeps and which it clears.
        stop.SetLinkedPosition(7, 8);
        stop.SetDoors(1, 1);
        stop.SetPantographChange(1, 1);
        cXmlNode element(std::string("<Feature type=\"Stop\">") + c.element + "</Feature>");
        stop.ReadXml(element);
        SCOPED_TRACE(c.element);
        EXPECT_EQ(stop.GetDwell(), c.dwell);
        EXPECT_EQ(stop.GetStopPosition(), c.position);
        EXPECT_EQ(stop.GetHeadway().linkedX, c.linkedX);
        EXPECT_EQ(stop.GetHeadway().linkedY, 8);
        EXPECT_EQ(stop.GetDoorLeft(), c.doorLeft);
        EXPECT_EQ(stop.GetDoorRight(), c.doorRight);
        EXPECT_EQ(stop.GetLowerPantograph(), c.lower);
        EXPECT_EQ(stop.GetRaisePantograph(), c.raise);
    }
}

TEST_F(StopTest, EqualityCoversTheStopsOwnFields)
{
    cStop a(nullptr, 0.0f, 0.0f);
    cStop b(nullptr, 5.0f, 5.0f);
    // The two stops stand at different positions, which equality leaves out of account.
    EXPECT_TRUE(a.IsEqual(b));
    b.SetDwell(20);
    EXPECT_FALSE(a.IsEqual(b));
    // Putting the dwell back to its default leaves the stop position as the only difference for
    // the next check.
    b.SetDwell(15);
    b.SetStopPosition(cStop::StopRear);
    EXPECT_FALSE(a.IsEqual(b));
    cReverse reverser(nullptr, 0.0f, 0.0f);
    EXPECT_FALSE(a.IsEqual(reverser));
}

} // namespace
