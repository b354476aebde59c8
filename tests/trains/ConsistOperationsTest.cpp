/*
 * Checks the operations that cut, halt and start trains built of linked CTrain vehicles. The tests
 * call Uncouple, Divide, Halt or StartNow on a vehicle and read the state, route, stops and links
 * of the parts that result. ConsistOperationsTest links its vehicles by hand in a temporary
 * document without laying track, while ConsistOnTrackTest puts them on a line, for whatever
 * depends on place, signals or departure times. A route of "~" marks a part that has no route,
 * whether it is out of service or waiting.
 */
#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "signalling/Signal.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/RecordingScript.h"
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/Timetable.h"
#include "trains/TrainHaltNotice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

class ConsistOperationsTest : public LibraryFixture
{
protected:
    // The handler is set for the whole program and captures this, so the destructor must take it
    // away; a later halt would otherwise call into a fixture that is gone.
    ConsistOperationsTest() { SetTrainHaltHandler([this] { ++haltsTold_; }); }
    ~ConsistOperationsTest() override { SetTrainHaltHandler({}); }

    // A train of the given stock names, head first, in the document; a name
    // written "+Name" is joined to the vehicle ahead as one unit.
    CTrain* Consist(std::initializer_list<std::string> stocks)
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        // Taken by value, because the "+" is cut off the name below.
        for (std::string stock : stocks)
        {
            const bool joined = stock.front() == '+';
            if (joined)
                stock.erase(0, 1);
            auto vehicle = std::make_unique<CTrain>(document_.get(), stock, 0.0f, 0.0f, 0.0f);
            if (!head)
            {
                // Only the head is handed to the document's list. The others are reached through
                // the links from the vehicle ahead.
                head = last = document_->AddTrain(std::move(vehicle));
                continue;
            }
            last->SetNextVehicle(vehicle.get());
            vehicle->SetPrevVehicle(last);
            // Each side of a coupling has its own mark, so both are set to the same value.
            last->SetAttachedToNext(joined);
            vehicle->SetAttachedToPrevious(joined);
            // The unique_ptr lets go here, or the vehicle would be destroyed at the end of the
            // round while still linked.
            last = vehicle.release();
        }
        head->SetRoute("Express");
        head->SetRunning();
        return head;
    }

    // Engine and tender joined as one unit, then three coaches.
    CTrain* SteamTrain() { return Consist({"Engine", "+Tender", "Coach1", "Coach2", "Coach3"}); }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    int haltsTold_ = 0;
};

TEST_F(ConsistOperationsTest, UncoupleCountsUnitsFromEitherEnd)
{
    struct Case
    {
        int count;
        bool fromRear;
        const char* remaining; // empty when nothing is detached
        const char* detached;
    };
    const Case cases[] = {
        {1, false, "Engine+Tender", "Coach1+Coach2+Coach3"},
        {2, false, "Engine+Tender+Coach1", "Coach2+Coach3"},
        {3, false, "Engine+Tender+Coach1+Coach2", "Coach3"},
        // The last vehicle has nothing behind it to detach.
        {4, false, "", ""},
        {9, false, "", ""},
        {0, false, "", ""},
        {1, true, "Engine+Tender+Coach1+Coach2", "Coach3"},
        {3, true, "Engine+Tender", "Coach1+Coach2+Coach3"},
        // The tender is not counted, so the walk runs off the front.
        {4, true, "", ""},
    };
    // Counts are in units, and engine with tender is one: 1 from the front keeps both of them, and
    // 3 from the rear takes the three coaches.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << (c.fromRear ? " from the rear" : " from the front"));
        CTrain* train = SteamTrain();
        // Noted to show that a refused cut adds no train to the document.
        const std::size_t listed = document_->GetTrainList().size();
        CTrain* detached = train->Uncouple(nullptr, c.count, false, c.fromRear);
        if (*c.remaining == '\0')
        {
            EXPECT_EQ(detached, nullptr);
            EXPECT_EQ(train->GetComposition(), "Engine+Tender+Coach1+Coach2+Coach3");
            EXPECT_EQ(document_->GetTrainList().size(), listed);
            continue;
        }
        ASSERT_NE(detached, nullptr);
        EXPECT_EQ(train->GetComposition(), c.remaining);
        EXPECT_EQ(detached->GetComposition(), c.detached);
        EXPECT_EQ(detached->GetPrevVehicle(), nullptr);
        // The cut-off part becomes a train of its own, at the end of the list.
        EXPECT_EQ(document_->GetTrainList().back().get(), detached);
        // The detached part stands out of service; the train runs on.
        EXPECT_EQ(detached->GetStateCode(), CTrain::StateStabled);
        EXPECT_EQ(detached->GetRoute(), "~");
        EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
        EXPECT_EQ(train->GetRoute(), "Express");
        // With no stop known ahead the train goes on by sight.
        EXPECT_EQ(train->GetDriveOnSight(), 3);
    }
}

TEST_F(ConsistOperationsTest, UncouplingWithTheRearRunningHandsTheTrainToTheRearPart)
{
    CTrain* train = SteamTrain();
    train->SetQueryFlag(true);
    train->MarkFollowedFlag(true);

    // The third argument hands the running to the rear part. Two units from the front keep engine,
    // tender and Coach1, so Coach2 and Coach3 come off.
    CTrain* detached = train->Uncouple(nullptr, 2, true, false);

    // The last coach must come out in the lead, and "!" marks each vehicle as reversed.
    ASSERT_NE(detached, nullptr);
    // The rear part runs on, turned round, under the train's route.
    EXPECT_EQ(detached->GetComposition(), "!Coach3+!Coach2");
    EXPECT_EQ(detached->GetRoute(), "Express");
    EXPECT_EQ(detached->GetStateCode(), 15);
    EXPECT_TRUE(detached->GetQueryFlag());
    EXPECT_TRUE(detached->IsFollowedByView());
    EXPECT_EQ(document_->GetTrainList().back().get(), detached);

    // The front part gives up its route, its speed limit and the view that followed it, so that
    // only one part runs as the Express.
    EXPECT_EQ(train->GetRoute(), "~");
    EXPECT_EQ(train->GetStateCode(), CTrain::StateStabled);
    EXPECT_EQ(train->GetMaxSpeed(), 0.0f);
    EXPECT_FALSE(train->IsFollowedByView());
}

TEST_F(ConsistOperationsTest, DivideWithContinueCarriesTheRunningStateOver)
{
    CTrain* train = SteamTrain();
    train->SetSpeed(12.0f);
    train->SetMaxSpeed(30.0f);
    train->SetControl(1, 40);
    // Each parameter gets a value of its own, so one copied into the wrong slot would show.
    for (int n = 0; n < CTrain::ParameterCount; ++n)
        train->SetParam(n, static_cast<float>(n + 100));

    // A negative count works from the rear: -2 takes the last two coaches. Local goes to the
    // detached part, Depot to the one that stays, and the last flag lets the detached part run on.
    CTrain* detached = train->Divide(nullptr, -2, "Local", "Depot", "Platform 2", false, false, true);

    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetComposition(), "Coach2+Coach3");
    EXPECT_EQ(detached->GetRoute(), "Local");
    EXPECT_EQ(train->GetRoute(), "Depot");
    EXPECT_EQ(detached->GetLocation(), "Platform 2");
    EXPECT_EQ(detached->GetStateCode(), CTrain::StateRunning);
    EXPECT_EQ(detached->GetSpeed(), 12.0f);
    EXPECT_EQ(detached->GetMaxSpeed(), 30.0f);
    EXPECT_EQ(detached->GetControl(1), 40);
    for (int n = 0; n < CTrain::ParameterCount; ++n)
    {
        // Parameters 7 to 9 are not carried over; for these the two parts must differ.
        const bool enginesOwn = n >= 7 && n <= 9;
        EXPECT_EQ(detached->GetParam(n) == train->GetParam(n), !enginesOwn) << n;
    }
    // A part that continues follows nobody, unlike one divided off to wait, which follows the
    // train it came from.
    EXPECT_EQ(detached->GetFollowTarget(), nullptr);
}

TEST_F(ConsistOperationsTest, HaltRunsTheStopEventsUnlessUnmovedOnRequest)
{
    auto documentScript = std::make_unique<RecordingScript>("layout");
    // A plain pointer is kept for the checks, because the move below empties the unique_ptr.
    RecordingScript* layoutScript = documentScript.get();
    document_->SetDocumentScript(std::move(documentScript));
    CTrain* train = Consist({"Engine", "Coach1"});
    auto ownScript = std::make_unique<RecordingScript>("engine");
    RecordingScript* engineScript = ownScript.get();
    train->SetScript(std::move(ownScript));
    train->SetLocationAndDirection("Platform 1", 0);
    train->SetStartPlacement(10.0f, 20.0f, 0, 0, 0.0f);

    train->Halt(30, true);
    ASSERT_EQ(engineScript->GetFunctionRuns().size(), 1u);
    EXPECT_EQ(engineScript->GetFunctionRuns()[0].handler, "OnStop");
    EXPECT_EQ(engineScript->GetFunctionRuns()[0].location, "Platform 1");
    EXPECT_EQ(layoutScript->GetFunctionRuns().size(), 1u);

    // The train has not moved since the first halt, so with this flag nothing runs. The call after
    // it leaves the flag out and runs the events again.
    train->Halt(30, true);
    EXPECT_EQ(engineScript->GetFunctionRuns().size(), 1u);
    EXPECT_EQ(haltsTold_, 1) << "a halt that does nothing tells the program nothing";
    train->Halt(30);
    EXPECT_EQ(engineScript->GetFunctionRuns().size(), 2u);
    EXPECT_EQ(layoutScript->GetFunctionRuns().size(), 2u);
    // Halting the coach halts the engine first: each halt tells the program.
    train->GetNextVehicle()->Halt(30);
    // Two halts had taken effect before, and the coach's call adds one for the engine and one for
    // the coach.
    EXPECT_EQ(haltsTold_, 4);
}

TEST_F(ConsistOperationsTest, HaltTakesATrainNothingCanDriveOutOfService)
{
    folder_.Write("Stock/loco.stk", "name Loco\npower 1000 kw\nloco\ncab\n");
    folder_.Write("Stock/coach.stk", "name Coach\nlength 20\n");
    // The loco file has power and a cab and the coach file has neither. The index is loaded once
    // both are written, before a train uses them.
    StockIndex.Load();

    CTrain* powered = Consist({"Loco", "Coach"});
    powered->UpdateConsistTotals();
    powered->Halt(30);
    EXPECT_EQ(powered->GetStateCode(), 30);
    EXPECT_EQ(powered->GetRoute(), "Express");

    CTrain* coaches = Consist({"Coach", "Coach"});
    coaches->UpdateConsistTotals();
    // The same call as for the powered train, yet the state of 30 it asks for gives way to stabled
    // and the route is lost.
    coaches->Halt(30);
    EXPECT_EQ(coaches->GetStateCode(), CTrain::StateStabled);
    EXPECT_EQ(coaches->GetRoute(), "~");
    EXPECT_EQ(haltsTold_, 2) << "taken out of service or not, the halt is told";
}

TEST_F(ConsistOperationsTest, StartNowRunsAWaitingTrainAtOnce)
{
    CTrain* train = Consist({"Engine", "Coach1"});
    train->SetStateCode(12);
    train->SetStartTime(10, 30);
    // Called on the coach, but it is the head that must start.
    train->GetNextVehicle()->StartNow();
    EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
    EXPECT_EQ(train->GetSpeed(), 1.0f);
    int hour = 0;
    int minute = 0;
    train->GetStartTime(hour, minute);
    // -1 for both means that no start time is left to wait for.
    EXPECT_EQ(hour, -1);
    EXPECT_EQ(minute, -1);

    // A running train keeps its speed.
    train->SetSpeed(20.0f);
    train->StartNow();
    EXPECT_EQ(train->GetSpeed(), 20.0f);
}

TEST_F(ConsistOperationsTest, AddTargetFillsAFreeSlotAheadOfADuplicate)
{
    CTrain* train = Consist({"Engine"});
    train->AddTarget(10.0f, 1.0f, 1.0f, "first");
    train->AddTarget(10.0f, 2.0f, 2.0f, "second");
    train->AddTarget(10.0f, 3.0f, 3.0f, "third");
    // Frees slot 2, between two slots still in use.
    train->ClearTargetAt(2.0f, 2.0f);

    // This point is 0.2 from the third target, near enough to count as the same place. Slot 2 is
    // free and comes before slot 3, so the new target goes there and slot 3 keeps the old one.
    train->AddTarget(10.0f, 3.2f, 3.0f, "again");

    EXPECT_EQ(train->GetSpeedTarget(2).name, "again");
    EXPECT_EQ(train->GetSpeedTarget(3).name, "third");
}

using ConsistOnTrackTest = TrainTrackFixture;

TEST_F(ConsistOnTrackTest, TrainLeftAfterUncouplingLooksForItsNextStopAlongTheTrack)
{
    struct Case
    {
        const char* what;
        const char* kind; // "Signal", "Repeater" or a feature kind
        int node;         // where it stands on the line
        bool facing;
        bool signalStop; // the next stop is its node
        bool onSight;    // nothing found: the train goes on by sight
    };
    const Case cases[] = {
        {"a signal ahead", "Signal", 4, true, true, false},
        {"a signal ahead facing the other way", "Signal", 4, false, false, true},
        {"a repeater ahead", "Repeater", 4, true, false, true},
        {"a stop ahead", "Stop", 4, true, false, false},
        {"a stop ahead facing the other way", "Stop", 4, false, false, true},
        // The train's own node lies behind its front: it has passed that.
        {"a signal the train has passed", "Signal", 1, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto line = StraightLine(7, 50.0f);
        CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 30.0f);
        train->SetRoute("Express");
        int side = 0;
        int slot = 0;
        train->GetNodeSlots(side, slot);
        // UpDn equal to the train's own side faces the train; 1 - side turns the signal or stop
        // the other way.
        const int facing = c.facing ? side : 1 - side;
        cNode* node = line[c.node];
        if (std::string(c.kind) == "Stop")
        {
            auto* stop = new StandInFeature(c.kind, 0);
            stop->SetUpDn(facing);
            node->AddFeature(stop);
        }
        else
        {
            auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
            signal->SetUpDn(facing);
            signal->SetRepeater(std::string(c.kind) == "Repeater");
        }
        // Set to a point that no node supplies, so the 0 checked below proves that the old target
        // was dropped.
        train->SetTargetPoint(5.0f, 5.0f);

        // One unit stays, so the loco goes on and the wagon comes off.
        ASSERT_NE(train->Uncouple(nullptr, 1, false, false), nullptr);

        float x = 0.0f;
        float y = 0.0f;
        train->GetTargetPoint(x, y);
        EXPECT_EQ(x, 0.0f);
        train->GetSecondSignalPos(x, y);
        // Only a signal ahead that faces the train leaves its position here. A facing stop ends
        // the running by sight without giving one, and a repeater does neither.
        EXPECT_EQ(y, c.signalStop ? node->GetY() : 0.0f);
        EXPECT_EQ(train->GetDriveOnSight() != 0, c.onSight);
    }
}

TEST_F(ConsistOnTrackTest, DivideWithoutContinueLeavesTheDetachedPartWaitingBehind)
{
    const auto line = StraightLine(7, 50.0f);
    // A detached part that nothing drives would be stabled.
    CTrain* train = Train({"Loco", "Loco", "Wagon"}, line[1], line[2], 30.0f);
    int side = 0;
    int slot = 0;
    train->GetNodeSlots(side, slot);
    auto* signal = new cSignal(&Document(), line[4]->GetX(), line[4]->GetY());
    signal->SetUpDn(side);

    // With the last flag off, the detached part does not run on. It is given an empty route name,
    // which reads back as "~".
    CTrain* detached = train->Divide(nullptr, 1, "", "", "Yard", false, false, false);

    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->GetRoute(), "~");
    // Any code from 15 to 24 will do; the test leaves the exact one open.
    EXPECT_GE(detached->GetStateCode(), 15);
    EXPECT_LT(detached->GetStateCode(), 25);
    EXPECT_EQ(detached->GetSpeed(), 0.0f);
    EXPECT_EQ(detached->GetFollowTarget(), train);
    // It stops where the train will: at the signal ahead of both.
    float x = 0.0f;
    float y = 0.0f;
    detached->GetTargetPoint(x, y);
    EXPECT_EQ(y, line[4]->GetY());
    train->GetSecondSignalPos(x, y);
    EXPECT_EQ(y, line[4]->GetY());
    EXPECT_EQ(train->GetDriveOnSight(), 0);

    // Only the loco is left by now, so a count of 5 cannot be met and nothing is detached.
    EXPECT_EQ(train->Divide(nullptr, 5, "", "", "", false, false, false), nullptr);
}

// Each part is given its route from the place of division, so that the
// timetable of its route gives it its departure from there.
TEST_F(ConsistOnTrackTest, EachDividedPartLeavesAtItsTimetabledTime)
{
    Document().SetClock(9, 0, false);
    // Both routes call at Yard, the place given to Divide, at times after the clock's 9:00. The
    // route's name then decides which time a part gets.
    Document().GetTimetable()->EntryFor("Local").SetText("Yard 09:30\r\n");
    Document().GetTimetable()->EntryFor("Depot").SetText("Yard 09:45\r\n");
    const auto line = StraightLine(4, 50.0f);
    CTrain* train = Train({"Loco", "Loco"}, line[1], line[2], 30.0f);

    CTrain* detached = train->Divide(nullptr, 1, "Local", "Depot", "Yard", false, false, false);

    ASSERT_NE(detached, nullptr);
    int hour = -1;
    int minute = -1;
    detached->GetStartTime(hour, minute);
    // Minutes since midnight put hour and minute into one figure, 570 here and 585 below.
    EXPECT_EQ(hour * 60 + minute, 9 * 60 + 30);
    train->GetStartTime(hour, minute);
    EXPECT_EQ(hour * 60 + minute, 9 * 60 + 45);
}

TEST_F(ConsistOnTrackTest, DetachedPartStandsWhereItWasAndRunsOnItsOwn)
{
    struct Case
    {
        bool fromRear;
        int detachedVehicles;
    };
    // Cut after the loco, the first wagon stands on the loco's link and the
    // second on the link behind; cut from the rear, the last wagon alone.
    for (const Case c : {Case{false, 2}, Case{true, 1}})
    {
        SCOPED_TRACE(c.fromRear ? "from the rear" : "from the front");
        const auto line = StraightLine(5, 50.0f);
        // With vehicles of 20 m the middles lie 130, 110 and 90 m from Base. Cut from the front,
        // the part's first wagon stands 10 m past the node at 100; cut from the rear, the last
        // wagon stands 40 m past the node at 50.
        CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[2], line[3], 30.0f);
        // Front ends are noted before the cut, which must not shift a vehicle.
        std::vector<float> before;
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
            before.push_back(vehicle->GetEndPoint(0).y);

        CTrain* detached = train->Uncouple(nullptr, 1, false, c.fromRear);
        ASSERT_NE(detached, nullptr);
        ASSERT_EQ(detached->CountConsistVehicles(), c.detachedVehicles);

        // The part's own track position lays its vehicles where they stood.
        detached->PlaceVehicles(nullptr, 0.0f, false);
        // The detached vehicles are the last in the list, so the first of them has index 3 - 2 = 1
        // or 3 - 1 = 2.
        std::size_t index = before.size() - static_cast<std::size_t>(c.detachedVehicles);
        for (CTrain* vehicle = detached; vehicle; vehicle = vehicle->GetNextVehicle(), ++index)
            EXPECT_NEAR(vehicle->GetEndPoint(0).y, before[index], 0.01f) << index;
        const float front = before[before.size() - static_cast<std::size_t>(c.detachedVehicles)];
        const float centre = front - VehicleLength / 2.0f;
        // Nodes are 50 m apart, so rounding down gives the node behind the middle: 110 leads to
        // 100, and 90 to 50.
        const float nodeY = Base + 50.0f * std::floor((centre - Base) / 50.0f);
        float x = 0.0f;
        float y = 0.0f;
        detached->GetPosition(x, y);
        EXPECT_EQ(y, nodeY);
        EXPECT_NEAR(detached->GetTrackDistance(), centre - nodeY, 0.01f);
        const cNode* node = Document().FindNearestNode(x, y, 2.0f);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(detached->GetOccupiedLink(), node->LinkToward(x, y + 50.0f));
        EXPECT_EQ(detached->GetPathHistory(CTrain::CurrentNode).y, y);
        // The entry before the current one holds the node the part is heading for.
        EXPECT_EQ(detached->GetPathHistory(CTrain::CurrentNode - 1).y, y + 50.0f);

        // The part runs on along the line while the train stands.
        const float trainFront = train->GetEndPoint(0).y;
        detached->SetRunning();
        detached->SetSpeed(2.0f);
        // The distance of -1 leaves the run to speed and time: 2 m/s for 1 s makes 2 m.
        detached->MoveVehicles(nullptr, 1.0f, -1.0f, nullptr);
        detached->PlaceVehicles(nullptr, 1.0f, false);
        EXPECT_NEAR(detached->GetEndPoint(0).y, front + 2.0f, 0.01f);
        // The part must run without pulling the train along, so the cut has to part their movement
        // as well as their links.
        EXPECT_EQ(train->GetEndPoint(0).y, trainFront);
    }
}

} // namespace
