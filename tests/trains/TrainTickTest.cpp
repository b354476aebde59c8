#include "tests/trains/TrainTrackFixture.h"

#include "tests/script/ScriptTestSupport.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"

#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "app/VRNMap.h"
#include "features/StockChange.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "signalling/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

class TrainTickTest : public TrainTrackFixture
{
protected:
    // Ticks every train of the document as the simulation step does.
    void Tick(CTrain* train, int ticks, float dt = 0.05f)
    {
        for (int i = 0; i < ticks; ++i)
            train->GetHead()->TrainTick(nullptr, Document().GetMap(), dt);
    }

    static float CentreY(const CTrain* vehicle)
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle->GetCentre(x, y, z);
        return y;
    }
};

TEST_F(TrainTickTest, RunningTrainDrivesItselfAlongTheTrack)
{
    const auto line = StraightLine(10, 100.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 40.0f);
    train->SetMaxSpeed(15.0f);
    train->SetRunning();
    const float start = CentreY(train);

    Tick(train, 600);
    EXPECT_GT(train->GetSpeed(), 1.0f);
    EXPECT_LE(train->GetSpeed(), 15.0f + 0.5f);
    EXPECT_GT(CentreY(train), start + 20.0f);
    // The consist keeps together, head in front.
    const CTrain* wagon = train->GetNextVehicle();
    EXPECT_NEAR(CentreY(train) - CentreY(wagon), VehicleLength, 0.05f);
    EXPECT_NEAR(CentreY(wagon) - CentreY(wagon->GetNextVehicle()), VehicleLength, 0.05f);
}

// Running ahead, a long tick is taken in parts and the vehicles behind the
// head are laid once it is over: in each part they still pass every node
// they come to, a stock change on the way changing each one as it passes,
// and as the tick ends each stands where laying the train puts it.
TEST_F(TrainTickTest, RunningAheadTheVehiclesBehindTheHeadPassEveryNodeAndEndEachTickLaid)
{
    folder_.Write("Stock/van.stk",
                  "name Van\nmetric\nlength 2000\nwheelbase 1400\nweight 30 tonnes\nbrakerate 2\n");
    StockIndex.Rebuild();
    // Links of 10 m: at 15 m/s a vehicle passes one or two nodes a second.
    const auto line = StraightLine(60, 10.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon", "Wagon"}, line[6], line[7], 5.0f);
    train->SetMaxSpeed(15.0f);
    train->SetRunning();
    train->SetSpeed(15.0f);
    for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        vehicle->SetParam(VehicleParam::BrakePipe, 105.0f);
        vehicle->SetParam(VehicleParam::Reservoir, 100.0f);
    }
    auto* change = new cStockChange(&Document());
    change->SetChanges("Wagon>Van");
    change->SetUpDn(train->GetUpDown());
    line[20]->AddFeature(change);
    RecordingView view;
    view.SetFastForwarding(true);

    // Where each vehicle stands: its centre and the middle of its ends.
    const auto places = [train]
    {
        std::vector<std::array<float, 4>> stands;
        for (const CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            std::array<float, 4> at{};
            float z = 0.0f;
            vehicle->GetCentre(at[0], at[1], z);
            vehicle->GetMidPoint(at[2], at[3]);
            stands.push_back(at);
        }
        return stands;
    };
    for (int second = 0; second < 16; ++second)
    {
        SCOPED_TRACE(second);
        train->TrainTick(&view, Document().GetMap(), 1.0f);
        const auto ticked = places();
        train->PlaceVehicles(nullptr, 0.0f, false);
        EXPECT_EQ(ticked, places());
    }
    EXPECT_GT(CentreY(train->GetNextVehicle()->GetNextVehicle()->GetNextVehicle()), line[20]->GetY());
    for (const CTrain* wagon = train->GetNextVehicle(); wagon; wagon = wagon->GetNextVehicle())
        EXPECT_EQ(wagon->GetType(), "Van");
}

// A loco changed to other stock (a Stock Change feature, a script's SetType)
// pulls as the new stock from the next tick, not as the one it first ticked
// with.
TEST_F(TrainTickTest, ChangedStockPullsAsTheNewStockFromTheNextTick)
{
    folder_.Write("Stock/shunter.stk", "name Shunter\nmetric\nlength 2000\nwheelbase 1400\nweight 80 tonnes\n"
                                       "power 150 kw\nte 30\nbrakerate 2\nmax 60 mph\nloco\ncab\n");
    StockIndex.Rebuild();
    const auto runningTrain = [this](const std::string& loco)
    {
        const auto line = StraightLine(20, 100.0f);
        CTrain* train = Train({loco, "Wagon"}, line[1], line[2], 40.0f);
        train->SetMaxSpeed(25.0f);
        train->SetRunning();
        Tick(train, 1);
        return train;
    };
    CTrain* changed = runningTrain("Loco");
    CTrain* shunter = runningTrain("Shunter");
    CTrain* loco = runningTrain("Loco");
    changed->SetType("Shunter");
    changed->SetStock("Shunter");
    changed->UpdateConsistTotals();

    for (CTrain* train : {changed, shunter, loco})
        Tick(train, 400);
    ASSERT_GT(shunter->GetSpeed(), 1.0f);
    EXPECT_GT(loco->GetSpeed(), 1.5f * shunter->GetSpeed()) << "the two stocks pull apart";
    EXPECT_NEAR(changed->GetSpeed(), shunter->GetSpeed(), 0.05f * shunter->GetSpeed());
}

// A wagon's script that changes the leading loco's stock twice while the
// step works out the forces: the loco behind it still reads the leader's
// figures the step started with, and the leader pulls as the last stock from
// the next tick, so the train runs as one whose leader was changed straight
// to that stock. The figures set aside by the first change must outlive the
// second: were they freed, only the address sanitizer would tell, as a
// plain build still finds them in the freed memory.
TEST_F(TrainTickTest, StockChangedTwiceWithinOneTickLeavesTheFiguresTheTickReads)
{
    folder_.Write("Stock/shunter.stk", "name Shunter\nmetric\nlength 2000\nwheelbase 1400\nweight 80 tonnes\n"
                                       "power 150 kw\nte 30\nbrakerate 2\nmax 60 mph\nloco\ncab\n");
    StockIndex.Rebuild();
    const auto changedBy = [this](const std::string& changes)
    {
        const auto line = StraightLine(20, 100.0f);
        CTrain* train = Train({"Shunter", "Wagon", "Shunter"}, line[1], line[2], 40.0f);
        train->SetMaxSpeed(25.0f);
        train->SetRunning();
        Tick(train, 1);
        train->GetNextVehicle()->SetScript(LoadedScript("Init()\n{\nint changes;\ntrain Lead;\n}\n"
                                                        "DragForce()\n{\nif(changes == 0)\n{\n"
                                                        "changes = 1;\n" +
                                                        changes + "}\nreturn -1;\n}\n"));
        return train;
    };
    CTrain* twice = changedBy("Lead.SetType(\"Loco\");\nLead.SetType(\"Shunter\");\n");
    CTrain* once = changedBy("Lead.SetType(\"Shunter\");\n");

    Tick(twice, 400);
    Tick(once, 400);

    EXPECT_EQ(twice->GetType(), "Shunter");
    EXPECT_GT(twice->GetSpeed(), 1.0f);
    EXPECT_EQ(twice->GetSpeed(), once->GetSpeed());
}

TEST_F(TrainTickTest, OnlyARunningTrainMoves)
{
    struct Case
    {
        std::int16_t state;
        float doorsAfterOneSecond;
    };
    // A stabled train is only animated; a halted one is held at a stand
    // whatever it was doing, and its doors close as its stop ends.
    for (const Case c : {Case{CTrain::StateStabled, 25.0f}, Case{5, 0.0f}})
    {
        SCOPED_TRACE(c.state);
        const auto line = StraightLine(3, 100.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
        train->SetStateCode(c.state);
        train->SetSpeed(5.0f);
        train->SetDoors(1, 0, 0.0f);
        const float start = CentreY(train);

        Tick(train, 20);
        EXPECT_EQ(CentreY(train), start);
        EXPECT_NEAR(train->GetDoorPosition(), c.doorsAfterOneSecond, 1e-3f);
        if (c.state != CTrain::StateStabled)
        {
            EXPECT_EQ(train->GetSpeed(), 0.0f);
        }
    }
}

TEST_F(TrainTickTest, AVehiclesScriptDecidesItsTractionUnlessItDeclines)
{
    struct Case
    {
        const char* script;
        bool moves;
    };
    const Case cases[] = {
        {nullptr, true},
        {"F()\n{\n}\n", true},
        {"AccelerationForce()\n{\nreturn -1;\n}\n", true},
        {"AccelerationForce()\n{\nreturn 0;\n}\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script ? c.script : "no script");
        const auto line = StraightLine(4, 100.0f);
        CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
        train->SetMaxSpeed(15.0f);
        train->SetRunning();
        if (c.script)
            train->SetScript(LoadedScript(c.script));
        Tick(train, 200);
        if (c.moves)
            EXPECT_GT(train->GetSpeed(), 1.0f);
        else
            EXPECT_EQ(train->GetSpeed(), 0.0f);
    }
}

// The program drives the train; a vehicle's script has the last word on the
// controls at every tick.
TEST_F(TrainTickTest, VehicleScriptsSetTheControlsAfterTheDriverEveryTick)
{
    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
    train->SetMaxSpeed(15.0f);
    train->SetRunning();
    std::unique_ptr<cScript> owned = LoadedScript(
        "Init()\n{\nint runs;\n}\nSetControls()\n{\nruns = runs + 1;\nTrain.SetControl(0, 0);\n}\n");
    cScript& script = *owned;
    train->GetNextVehicle()->SetScript(std::move(owned));

    Tick(train, 100);

    EXPECT_EQ(script.Values()[script.FindVariable("runs")].integer, 100);
    EXPECT_EQ(train->GetSpeed(), 0.0f);
}

TEST_F(TrainTickTest, TheFollowedTrainsSpeedShowsInTheLayoutsUnits)
{
    struct Case
    {
        bool metric;
        const char* mode;
        const char* shown;
    };
    const Case cases[] = {
        {true, "sight", "[54]"},  {true, "shunting", "54~"}, {true, "signal stop", "54 *"},
        {false, "signal stop", "34 *"}, {false, "plain", "34  "},
    };
    const int pane = StatusPane::IndexOf(StatusPane::TrainValuesId);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ProgramSettings.Metric = c.metric ? 1 : 0;
        const std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        ProgramSettings.Metric = 0;
        CTrain train(document.get(), "Loco", 0.0f, 0.0f, 0.0f);
        train.SetSpeed(15.0f);
        if (std::string(c.mode) == "sight")
            train.SetDriveOnSight(1, 0);
        else if (std::string(c.mode) == "shunting")
            train.SetShuntMode(true, false);
        else if (std::string(c.mode) == "signal stop")
            train.SetSignalStop(1, 10.0f, 10.0f);
        train.ShowSpeedReadout();
        ASSERT_FALSE(host_.StatusTexts(pane).empty());
        EXPECT_EQ(host_.StatusTexts(pane).back(), c.shown);
    }

    // Only the followed train shows its speed, and only while it runs.
    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco"}, line[1], line[2], 40.0f);
    train->SetRunning();
    const std::size_t before = host_.StatusTexts(pane).size();
    Tick(train, 1);
    EXPECT_EQ(host_.StatusTexts(pane).size(), before);
    train->MarkFollowedFlag(true);
    Tick(train, 1);
    EXPECT_EQ(host_.StatusTexts(pane).size(), before + 1);
    train->SetStateCode(5);
    Tick(train, 1);
    EXPECT_EQ(host_.StatusTexts(pane).size(), before + 1);
}

TEST_F(TrainTickTest, DrivingOnSightFromTheCabStopsAtTheFirstFacingSignalInSight)
{
    struct Case
    {
        const char* name;
        int signalNode;
        bool facing;
        int stopNode; // 0: none
        bool stopsAtSignal;
    };
    // Nodes every 50 m; the train's front stands about 20 m past node 0.
    const Case cases[] = {
        {"signal ahead", 4, true, 0, true},
        {"signal facing away", 4, false, 0, false},
        {"signal out of sight", 7, true, 0, false},
        {"a stop before it", 4, true, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto line = StraightLine(9, 50.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
        train->SetRunning();
        train->SetCabDialog(OpenCab());
        train->SetDriveOnSight(1, 0);
        const int facing = train->GetUpDown();
        auto* signal = new StandInFeature("signal", 1);
        signal->SetUpDn(c.facing ? facing : 1 - facing);
        line[c.signalNode]->AddFeature(signal);
        StandInFeature* stop = nullptr;
        if (c.stopNode != 0)
        {
            stop = new StandInFeature("stop", 1);
            stop->SetUpDn(facing);
            line[c.stopNode]->AddFeature(stop);
        }

        Tick(train, 1);
        float x = 0.0f;
        float y = 0.0f;
        train->GetTargetPoint(x, y);
        EXPECT_EQ(train->IsSignalStopPoint(), c.stopsAtSignal);
        EXPECT_EQ(y, c.stopsAtSignal ? line[c.signalNode]->GetY() : 0.0f);
        if (stop != nullptr)
        {
            EXPECT_EQ(stop->lookAheads, 1);
        }
        train->SetCabDialog(nullptr);
    }
}

// A train on its way to the signal it is to stop at asks that signal for a
// route at every tick, not only once a second; a train all but standing, not
// yet held, does not ask. A stop point whose node went with an edit is
// forgotten, and the followed train's driver hears of it.
TEST_F(TrainTickTest, ATrainOnItsWayAsksTheSignalItIsToStopAtForARoute)
{
    for (const float speed : {5.0f, 0.3f})
    {
        SCOPED_TRACE(speed);
        const auto line = StraightLine(6, 100.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
        train->SetRunning();
        train->SetRoute("Down");
        train->SetSpeed(speed);
        // A route runs from the signal to the next one.
        cSignal* signal = nullptr;
        for (const int at : {5, 3})
        {
            signal = new cSignal(&Document(), line[at]->GetX(), line[at]->GetY());
            signal->SetUpDn(train->GetUpDown());
            signal->SetControlled(true);
        }
        train->SetTargetPoint(line[3]->GetX(), line[3]->GetY());

        Tick(train, 1, ViewTickSeconds);
        EXPECT_EQ(signal->GetRouteName(), speed > 0.5f ? "Down" : "");
    }

    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
    train->SetRunning();
    train->SetSpeed(5.0f);
    train->MarkFollowedFlag(true);
    train->SetSignalStop(1, line[3]->GetX() + 500.0f, line[3]->GetY());
    Tick(train, 1, ViewTickSeconds);
    float x = 1.0f;
    float y = 1.0f;
    train->GetTargetPoint(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(train->GetSpeedTarget(0).speed, -1.0f);
    EXPECT_EQ(host_.Beeps(), 1);
}

// A train standing short of its stop point asks the signals there that face
// it for a route, whichever comes first at the node; the one there for the
// other way would set its route toward the train, and is not asked.
TEST_F(TrainTickTest, AStandingTrainAsksTheSignalsFacingItAtItsStopPoint)
{
    const auto line = StraightLine(6, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
    train->SetRunning();
    train->SetRoute("Down");
    const int facing = train->GetUpDown();
    const auto signalAt = [this, &line](int at, int upDn)
    {
        auto* signal = new cSignal(&Document(), line[at]->GetX(), line[at]->GetY());
        signal->SetUpDn(upDn);
        signal->SetControlled(true);
        return signal;
    };
    // A node lists the feature added last first.
    const cSignal* stop = signalAt(3, facing);
    const cSignal* otherWay = signalAt(3, 1 - facing);
    signalAt(5, facing);
    train->SetTargetPoint(line[3]->GetX(), line[3]->GetY());

    Tick(train, 1, ViewTickSeconds);

    EXPECT_EQ(stop->GetRouteName(), "Down");
    EXPECT_EQ(stop->GetRoutedTrain(), train);
    EXPECT_EQ(otherWay->GetRouteName(), "");
    EXPECT_EQ(otherWay->GetRoutedTrain(), nullptr);
}

// The train learns what lies in the section of the signal it is on its way
// to as it asks for the route, once a tick: running ahead, the parts of a
// long tick that ask again walk the section no more.
TEST_F(TrainTickTest, ATrainOnItsWayLearnsTheSignalsSectionOnceATick)
{
    const auto line = StraightLine(8, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
    train->SetRunning();
    train->SetRoute("Down");
    train->SetSpeed(5.0f);
    const auto signalAt = [&](int at)
    {
        auto* signal = new cSignal(&Document(), line[at]->GetX(), line[at]->GetY());
        signal->SetUpDn(train->GetUpDown());
        signal->SetControlled(true);
        return signal;
    };
    signalAt(6);
    cSignal* signal = signalAt(3);
    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
    signal->ClearOn();
    auto* sign = new StandInFeature("sign", 0);
    sign->SetUpDn(train->GetUpDown());
    line[4]->AddFeature(sign);
    train->SetTargetPoint(line[3]->GetX(), line[3]->GetY());
    RecordingView view;

    for (int tick = 1; tick <= 3; ++tick)
    {
        train->TrainTick(&view, Document().GetMap(), ViewTickSeconds);
        EXPECT_EQ(sign->lookAheads, tick);
    }
    view.SetFastForwarding(true);
    train->TrainTick(&view, Document().GetMap(), 1.0f);
    EXPECT_EQ(sign->lookAheads, 4);
    train->TrainTick(&view, Document().GetMap(), 1.0f);
    EXPECT_EQ(sign->lookAheads, 5);
}

// Two trains on their way to the same signal, under routes that part at the
// points beyond it, both asking it for a route at every tick, whichever the
// document moves first: the route set for the train that comes to it first
// holds, points and all, until that train has passed over them; then the
// train behind is given its own.
TEST_F(TrainTickTest, ARouteSetForTheTrainAheadHoldsWhileTheTrainBehindAsksForAnother)
{
    for (const bool aheadListedFirst : {true, false})
    {
        SCOPED_TRACE(aheadListedFirst);
        const auto line = StraightLine(9, 50.0f);
        // Points at node 5: the straight road on north, a branch to the
        // north-east; "Branch" trains take the branch.
        cNode* points = line[5];
        cNode* branch = AddNode(points->GetX() + 30.0f, points->GetY() + 50.0f);
        cNode* branchEnd = AddNode(points->GetX() + 60.0f, points->GetY() + 100.0f);
        cLink* straightRoad = points->LinkToward(line[6]->GetX(), line[6]->GetY());
        cLink* branchRoad = Lay(points, branch);
        Lay(branch, branchEnd);
        int end = 0;
        int slot = 0;
        points->ConnectionToward(line[4]->GetX(), line[4]->GetY(), end, slot);
        points->GetConnection(end, slot)->conditions[cNodeConnection::OtherRoute] = "Branch";

        // Both hold 5 m/s, 100 m apart.
        const auto addTrain = [&](const std::string& route, const cNode* from, const cNode* toward)
        {
            CTrain* train = Train({"Loco"}, from, toward, 10.0f);
            train->SetRoute(route);
            train->SetMaxSpeed(5.0f);
            train->SetRunning();
            train->SetSpeed(5.0f);
            return train;
        };
        CTrain* ahead = nullptr;
        CTrain* behind = nullptr;
        if (aheadListedFirst)
        {
            ahead = addTrain("Down", line[2], line[3]);
            behind = addTrain("Branch", line[0], line[1]);
        }
        else
        {
            behind = addTrain("Branch", line[0], line[1]);
            ahead = addTrain("Down", line[2], line[3]);
        }
        const auto signalAt = [&](const cNode* node)
        {
            auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
            signal->SetUpDn(ahead->GetUpDown());
            signal->SetControlled(true);
            return signal;
        };
        signalAt(line[8]);
        signalAt(branchEnd);
        cSignal* signal = signalAt(line[4]);
        for (CTrain* train : {ahead, behind})
            train->SetTargetPoint(line[4]->GetX(), line[4]->GetY());

        const auto lies = [&] { return points->GetSelectedSlot(1 - end); };
        const int straight = [&]
        {
            int straightEnd = 0;
            int straightSlot = 0;
            points->ConnectionToward(line[6]->GetX(), line[6]->GetY(), straightEnd, straightSlot);
            return straightSlot;
        }();
        // On the links from the signal over the points.
        const auto overThePoints = [&](const CTrain* train)
        {
            for (const cLink* link : {points->LinkToward(line[4]->GetX(), line[4]->GetY()), straightRoad})
            {
                const auto& occupants = link->GetOccupants();
                if (std::find(occupants.begin(), occupants.end(), train) != occupants.end())
                    return true;
            }
            return false;
        };
        bool crossedThePoints = false;
        bool setForBehind = false;
        for (int tick = 0; tick < 6000 && !(crossedThePoints && setForBehind); ++tick)
        {
            Document().AdvanceSimulation(nullptr, ViewTickSeconds, false);
            const bool aheadOverThePoints = overThePoints(ahead);
            crossedThePoints = crossedThePoints || aheadOverThePoints;
            if (!crossedThePoints)
            {
                ASSERT_EQ(signal->GetRouteName(), "Down") << "tick " << tick;
                ASSERT_EQ(signal->GetRoutedTrain(), ahead) << "tick " << tick;
                ASSERT_FALSE(signal->IsOn()) << "tick " << tick;
                ASSERT_TRUE(straightRoad->IsReservedBy(line[4]->GetX(), line[4]->GetY())) << "tick " << tick;
            }
            if (aheadOverThePoints)
            {
                ASSERT_EQ(lies(), straight) << "tick " << tick;
                ASSERT_FALSE(branchRoad->IsReserved(false)) << "tick " << tick;
            }
            setForBehind = signal->GetRouteName() == "Branch" && signal->GetRoutedTrain() == behind;
        }
        EXPECT_TRUE(crossedThePoints);
        ASSERT_TRUE(setForBehind);
        EXPECT_NE(lies(), straight);
        EXPECT_TRUE(branchRoad->IsReservedBy(line[4]->GetX(), line[4]->GetY()));
    }
}

// A train marked followed and the view agree at every tick on which train
// the view follows.
TEST_F(TrainTickTest, TheViewFollowsTheTrainMarkedFollowed)
{
    const auto line = StraightLine(6, 100.0f);
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 40.0f);
    CTrain* other = Train({"Loco"}, line[3], line[4], 40.0f);
    train->SetRunning();
    struct Case
    {
        const char* name;
        CTrain* followed;
        CTrain* followedAfter;
        bool markedAfter;
    };
    const Case cases[] = {
        {"following nothing", nullptr, train, true},
        {"following the train's wagon", train->GetNextVehicle(), train, true},
        {"following another train", other, other, false},
        {"following the train", train, train, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingView view;
        view.SetFollowedTrain(c.followed);
        train->MarkFollowedFlag(true);
        train->TrainTick(&view, Document().GetMap(), ViewTickSeconds);
        EXPECT_EQ(view.GetFollowedTrain(), c.followedAfter);
        EXPECT_EQ(train->IsFollowedByView(), c.markedAfter);
    }
}

TEST_F(TrainTickTest, AVehicleStandsOnTheLinkUnderItsBogiesUntilItLeavesTheTrack)
{
    const auto line = StraightLine(4, 100.0f);
    // The wagon stands behind the loco, on the link before node 1.
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 10.0f);
    CTrain* wagon = train->GetNextVehicle();
    cLink* under = line[0]->LinkToward(line[1]->GetX(), line[1]->GetY());
    ASSERT_NE(under, nullptr);
    under->SetOccupant(wagon, false);
    wagon->SetOccupiedLink(nullptr);

    wagon->RegisterAtBogies();
    const auto& occupants = under->GetOccupants();
    EXPECT_EQ(std::count(occupants.begin(), occupants.end(), wagon), 1);
    train->UnregisterFromTrack();
    EXPECT_EQ(std::count(occupants.begin(), occupants.end(), wagon), 0);
}

TEST_F(TrainTickTest, DoorsWaitOutTheirDelay)
{
    const auto line = StraightLine(2, 100.0f);
    CTrain* train = Train({"Wagon"}, line[0], line[1], 40.0f);
    train->SetDoors(0, 1, 3.0f);
    Tick(train, 59);
    EXPECT_EQ(train->GetDoorPosition(), 0.0f);
    Tick(train, 3);
    EXPECT_GT(train->GetDoorPosition(), 0.0f);
}

TEST_F(TrainTickTest, RequestedReversalTurnsTheTrainWhereItStands)
{
    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 10.0f);
    train->SetRunning();
    const CTrain* last = train->GetNextVehicle()->GetNextVehicle();
    const float lastCentre = CentreY(last);
    train->RequestReverse();

    Tick(train, 1, 0.0f);
    CTrain* head = Document().GetTrainList().front().get();
    ASSERT_EQ(head, last);
    EXPECT_FALSE(head->IsReverseRequested());
    // The next placement lays the turned train where it stood, facing south.
    Tick(head, 1, 0.0f);
    EXPECT_NEAR(CentreY(head), lastCentre, 0.01f);
    EXPECT_NEAR(CentreY(train), lastCentre + 2.0f * VehicleLength, 0.01f);
    EXPECT_LT(head->GetEndPoint(0).y, head->GetEndPoint(1).y);
}

} // namespace
