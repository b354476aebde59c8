#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class TrainMovementTest : public TrainTrackFixture
{
protected:
    // Runs the train forward `step` metres a tick.
    static void Run(CTrain* train, int metres, int step = 1)
    {
        train->SetRunning();
        for (int run = 0; run < metres; run += step)
        {
            const float dt = static_cast<float>(step) / 8.0f;
            train->SetSpeed(8.0f);
            train->MoveVehicles(nullptr, dt, -1.0f, nullptr);
            train->PlaceVehicles(nullptr, dt, false);
        }
    }

    // The links of the line that list the vehicle, by the index of their
    // south node.
    static std::vector<int> LinksHolding(const std::vector<cNode*>& line, const CTrain* vehicle)
    {
        std::vector<int> holding;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
        {
            const auto& occupants =
                line[i]->LinkToward(line[i + 1]->GetX(), line[i + 1]->GetY())->GetOccupants();
            if (std::find(occupants.begin(), occupants.end(), vehicle) != occupants.end())
                holding.push_back(static_cast<int>(i));
        }
        return holding;
    }
};

TEST_F(TrainMovementTest, TrainStopsWithItsFrontAtTheBufferStop)
{
    const auto line = StraightLine(3, 50.0f);
    CTrain* train = Train({"Loco"}, line[1], line[2], 5.0f);
    train->SetRunning();
    train->SetSpeed(8.0f);
    const float bufferStop = line[2]->GetY();

    int ticks = 0;
    while (train->GetSpeed() > 0.0f && ticks < 100)
    {
        train->MoveVehicles(nullptr, 0.125f, -1.0f, nullptr);
        train->PlaceVehicles(nullptr, 0.125f, false);
        ASSERT_LE(train->GetEndPoint(0).y, bufferStop + 1e-3f);
        ++ticks;
    }
    // 35 m to run at 1 m a tick: the 36th tick would carry the front past.
    EXPECT_EQ(ticks, 36);
    EXPECT_EQ(train->GetSpeed(), 0.0f);
    EXPECT_NEAR(train->GetEndPoint(0).y, bufferStop, 1e-3f);
    EXPECT_TRUE(train->IsAtEndOfTrack());
}

// Each move asks the view for a frame, so the picture follows a running
// train; a suppressed request asks nothing.
TEST_F(TrainMovementTest, EveryMoveAsksTheViewForAFrame)
{
    const auto line = StraightLine(3, 50.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 20.0f);
    train->SetRunning();
    train->SetSpeed(5.0f);
    RecordingView view;
    const auto repaints = [&view]
    { return std::count(view.GetRequests().begin(), view.GetRequests().end(), "Repaint"); };
    train->MoveVehicles(&view, 0.1f, -1.0f, nullptr);
    train->MoveVehicles(&view, 0.1f, -1.0f, nullptr);
    EXPECT_EQ(repaints(), 2);
    CTrain::RedrawView(&view, 1);
    CTrain::RedrawView(nullptr, 0);
    EXPECT_EQ(repaints(), 2);
}

TEST_F(TrainMovementTest, FeaturesAreToldOnceOnArrivalThenWhileTheTrainStays)
{
    const auto line = StraightLine(3, 50.0f);
    auto* feature = new StandInFeature("Location", 0);
    line[1]->AddFeature(feature);
    CTrain* train = Train({"Wagon"}, line[0], line[1], 49.8f);
    train->SetSpeed(5.0f);
    train->MoveVehicles(nullptr, 0.1f, -1.0f, nullptr);
    train->SetSpeed(0.0f);
    train->MoveVehicles(nullptr, 0.1f, -1.0f, nullptr);
    train->MoveVehicles(nullptr, 0.1f, -1.0f, nullptr);
    EXPECT_EQ(feature->calls, (std::vector<int>{1, 0, 0}));
    float x = 0.0f;
    float y = 0.0f;
    train->GetPosition(x, y);
    EXPECT_EQ(y, line[1]->GetY());
}

TEST_F(TrainMovementTest, WhatAFeatureAnswersDecidesTheTrainsNextStep)
{
    struct Case
    {
        const char* kind;
        bool cab;
        int result;
        bool snapped;
        std::size_t boxes;
    };
    const Case cases[] = {
        // A signal passed at danger stops the user driving, and no one else.
        {"Signal", true, 0, false, 1},
        {"Signal", false, 0, false, 0},
        // A stop that holds the train puts its centre on the node.
        {"Stop", false, 0, true, 0},
        // An alert takes the train over: the caller stops walking the list.
        {"Alert", false, CTrain::TrainListChanged, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << (c.cab ? " with the cab open" : ""));
        host_.Clear();
        const auto line = StraightLine(3, 50.0f);
        line[1]->AddFeature(new StandInFeature(c.kind, 1));
        CTrain* train = Train({"Loco"}, line[0], line[1], 49.5f);
        train->SetCabDialog(c.cab ? OpenCab() : nullptr);
        train->SetSpeed(10.0f);
        RecordingView view;

        EXPECT_EQ(train->MoveVehicles(&view, 0.1f, -1.0f, nullptr), c.result);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train->GetCentre(x, y, z);
        EXPECT_EQ(y == line[1]->GetY(), c.snapped);
        const auto messages = host_.RecordedMessages();
        ASSERT_EQ(messages.size(), c.boxes);
        if (c.boxes == 0)
            continue;
        EXPECT_EQ(messages[0].text, "Signal Passed At Danger");
        EXPECT_EQ(messages[0].caption, "SPAD");
        EXPECT_EQ(view.GetRequests(),
                  (std::vector<std::string>{"PauseSimulation", "RunSimulation", "Repaint"}));
        // Standing at the signal afterwards asks nothing more.
        train->SetSpeed(0.0f);
        train->MoveVehicles(&view, 0.1f, -1.0f, nullptr);
        EXPECT_EQ(host_.RecordedMessages().size(), 1u);
        train->SetCabDialog(nullptr);
    }
}

// While the box is open the simulation stands: nothing may go on playing.
TEST_F(TrainMovementTest, PassingASignalAtDangerStopsEverySoundWhileTheBoxIsOpen)
{
    const auto line = StraightLine(3, 50.0f);
    line[1]->AddFeature(new StandInFeature("Signal", 1));
    CTrain* train = Train({"Loco"}, line[0], line[1], 49.5f);
    RecordingSoundSlots sound;
    sound.PlaySound("engine.wav", true, -1);
    sound.PlaySound("horn.wav", false, -1);
    RecordingView view;
    view.SetSoundSlots(&sound);
    train->SetCabDialog(OpenCab());
    train->SetSpeed(10.0f);

    train->MoveVehicles(&view, 0.1f, -1.0f, nullptr);

    ASSERT_EQ(host_.RecordedMessages().size(), 1u);
    EXPECT_EQ(sound.OccupiedCount(), 0);
    train->SetCabDialog(nullptr);
}

// An edit took away the node the train was on: it picks the track up at the
// first node of its way that lies beyond its front end, not one under it.
TEST_F(TrainMovementTest, ATrainWhoseNodeWentTakesUpTheFirstNodeBeyondItsFront)
{
    cNode* start = AddNode(Base, Base);
    cNode* gone = AddNode(Base, Base + 50.0f);
    cNode* underTrain = AddNode(Base, Base + 56.0f);
    cNode* beyond = AddNode(Base, Base + 150.0f);
    Lay(start, gone);
    Lay(gone, underTrain);
    Lay(underTrain, beyond);
    CTrain* train = Train({"Loco"}, gone, underTrain, 3.0f);
    ASSERT_GT(train->GetEndPoint(0).y, underTrain->GetY());
    cCell* cell = Document().GetCell(gone->GetX(), gone->GetY(), false);
    ASSERT_TRUE(cell->UnlinkNode(gone));

    train->MoveVehicles(nullptr, 0.1f, 0.0f, nullptr);

    EXPECT_EQ(train->GetY(), beyond->GetY());
    cell->AddNode(gone);
}

// Slipping wheels turn under power; with the regulator shut they stand
// while the brakes hold them or the train has all but stopped.
TEST_F(TrainMovementTest, SlippingWheelsTurnOnlyWhenNothingHoldsThem)
{
    folder_.Write("Stock/tank.stk", "name Tank\nmetric\nlength 1000\nwheelbase 600\nweight 50 tonnes\n"
                                    "power 500 kw\nloco\n<steam>\nDriverDia 150\nNumCylinder 2\n</steam>\n");
    StockIndex.Rebuild();
    struct Case
    {
        int power;
        float reservoir;
        float speed;
        bool turns;
    };
    const Case cases[] = {
        {50, 0.0f, 0.0f, true},    {9, 100.0f, 5.0f, true},  {9, 24.0f, 5.0f, false},
        {9, 100.0f, 0.05f, false}, {10, 24.0f, 0.05f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.power << " " << c.reservoir << " " << c.speed);
        const auto line = StraightLine(3, 100.0f);
        CTrain* train = Train({"Tank"}, line[0], line[1], 20.0f);
        train->SetParam(VehicleParam::SlipRatio, 2.0f);
        train->SetParam(VehicleParam::Reservoir, c.reservoir);
        train->SetControl(CabControl::Power, static_cast<std::uint8_t>(c.power));
        train->SetSpeed(c.speed);
        const float before = train->GetRunningDistance();
        train->MoveVehicles(nullptr, 0.0f, -1.0f, nullptr);
        EXPECT_EQ(train->GetRunningDistance() > before, c.turns);
    }
}

TEST_F(TrainMovementTest, ShuntingTrainCouplesWhenSlowAndReversesWhenNot)
{
    struct Case
    {
        float speed;
        bool couples;
    };
    for (const Case c : {Case{0.5f, true}, Case{2.0f, false}})
    {
        SCOPED_TRACE(c.speed);
        const auto line = StraightLine(3, 100.0f);
        CTrain* wagon = Train({"Wagon"}, line[0], line[1], 70.05f);
        CTrain* loco = Train({"Loco"}, line[0], line[1], 50.0f);
        loco->SetRunning();
        loco->SetShuntMode(true, false);
        loco->SetSpeed(c.speed);

        const std::size_t trains = Document().GetTrainList().size();
        const float result = loco->CheckShuntContact();
        if (c.couples)
        {
            EXPECT_EQ(result, static_cast<float>(CTrain::TrainListChanged));
            EXPECT_EQ(Document().GetTrainList().size(), trains - 1);
            EXPECT_EQ(wagon->GetHead(), loco);
            // The loco turned round to lead away from the wagon.
            EXPECT_EQ(loco->GetComposition(), "!Loco+Wagon");
            EXPECT_EQ(loco->GetStateCode(), 15);
            EXPECT_FALSE(loco->IsShunting());
            // The wagon stays where it stood, behind the turned loco.
            float x = 0.0f;
            float y = 0.0f;
            wagon->GetMidPoint(x, y);
            EXPECT_NEAR(y, Base + 70.0f, 0.1f);
        }
        else
        {
            EXPECT_NEAR(result, 0.05f, 1e-3f);
            EXPECT_EQ(Document().GetTrainList().size(), trains);
            EXPECT_TRUE(loco->IsReverseRequested());
        }
    }
}

TEST_F(TrainMovementTest, AVehicleBehindWithoutALinkStandsOnTheLinkUnderItsBogiesUntilItLeavesIt)
{
    struct Case
    {
        const char* name;
        int metresRun;
        int metresATick;
        bool takenOff;
        std::vector<int> holding;
    };
    // The wagon stands on link 0, the loco on link 1.
    const Case cases[] = {
        {"registered where it stands", 0, 1, false, {0}},
        {"taken off where it stands", 0, 1, true, {}},
        {"run onto the next link", 40, 1, false, {1}},
        // Its first placement finds it on a link it was not entered on.
        {"run onto the next link within a tick", 40, 10, false, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto line = StraightLine(5, 50.0f);
        CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 15.0f);
        CTrain* wagon = train->GetNextVehicle();
        wagon->RegisterOnTrack(false);
        wagon->SetOccupiedLink(nullptr);
        ASSERT_EQ(LinksHolding(line, wagon), std::vector<int>{});

        wagon->RegisterOnTrack(true);
        Run(train, c.metresRun, c.metresATick);
        if (c.takenOff)
            wagon->RegisterOnTrack(false);
        EXPECT_EQ(LinksHolding(line, wagon), c.holding);
    }
}

// A train that has not moved is entered again on the link it stands on
// (the view does so when the user ends its shunt move). A route another
// train holds over that link, set by a shunt signal to bring a loco onto
// it, stays: entering a link where it already stood uses up nothing.
TEST_F(TrainMovementTest, ATrainEnteredAgainWhereItStandsLeavesAnotherTrainsRoute)
{
    const auto line = StraightLine(4, 50.0f);
    CTrain* train = Train({"Loco"}, line[1], line[2], 25.0f);
    ASSERT_EQ(LinksHolding(line, train), std::vector<int>{1});
    cLink* standing = line[1]->LinkToward(line[2]->GetX(), line[2]->GetY());
    standing->Reserve(line[0]->GetX(), line[0]->GetY(), 0);

    train->RegisterConsistOnTrack(true);

    EXPECT_EQ(LinksHolding(line, train), std::vector<int>{1});
    EXPECT_TRUE(standing->IsReservedBy(line[0]->GetX(), line[0]->GetY()));
}

TEST_F(TrainMovementTest, OnAShuntMoveTheDrivenTrainLeavesItsLinkAndIsEnteredOnNoneUntilTheMoveEnds)
{
    const auto line = StraightLine(5, 50.0f);
    CTrain* train = Train({"Loco"}, line[1], line[2], 25.0f);
    ASSERT_EQ(LinksHolding(line, train), std::vector<int>{1});
    RecordingView view;
    Document().AddView(&view);
    train->MarkFollowedFlag(true);
    view.SetShuntMovePending(true);

    Run(train, 50);
    EXPECT_EQ(LinksHolding(line, train), std::vector<int>{}) << "nothing would take it off link 1 again";

    // Turning round ends the move.
    train->Reverse();
    EXPECT_FALSE(view.IsShuntMovePending());
    EXPECT_EQ(LinksHolding(line, train), std::vector<int>{2});
    Document().RemoveView(&view);
}

} // namespace
