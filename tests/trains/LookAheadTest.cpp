/*
 * Checks how a running train turns what lies ahead into a permitted speed, a stop point or a halt.
 * The first tests call the braking and timetable formulas directly; the others lay track, put a
 * train on it, set its targets, stops or driving on sight, and run UpdateTargets for one tick of
 * 0.05 s or more. The outcome is then read back from the train, mostly as parameter 12, the
 * permitted speed, or as the distance and target point found on sight. A train has to be given its
 * maximum speed and set running before the update.
 */
#include "trains/LookAhead.h"

#include "features/Reverse.h"
#include "signalling/Signal.h"
#include "tests/support/RecordingScript.h"
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/Timetable.h"
#include "trains/TraceValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>

namespace
{

TEST(BrakingCurveTest, PermittedSpeedComesDownToTheTarget)
{
    struct Case
    {
        float distance;
        float targetSpeed;
        bool stopTarget;
        float permitted;
    };
    const Case cases[] = {
        // 25.1 - (10 + 4) = 11.1 m to stop in.
        {25.0f, 0.0f, true, 0.8329f},
        // Within the run-in of a fast target: its own speed, exactly.
        {50.0f, 20.0f, false, 20.0f},
        // Close behind a stop target, the margin leaves nothing.
        {5.0f, 0.0f, true, 0.0f},
        {100.0f, 5.0f, false, 5.0f + 2.5017f},
    };
    // The tolerance of 1e-3 covers the rounded figures in the table.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const float d = BrakingDistance(c.distance, c.targetSpeed, c.stopTarget, 20.0f);
        EXPECT_NEAR(BrakingCurveSpeed(d, c.targetSpeed, 1.0), c.permitted, 1e-3f);
    }
    // The loop would let a small error through, so the fast target is checked again for exact
    // equality: inside the run-in the curve must add nothing to the target speed.
    EXPECT_EQ(BrakingCurveSpeed(BrakingDistance(50.0f, 20.0f, false, 20.0f), 20.0f, 1.0), 20.0f);
}

TEST(BrakingCurveTest, TimetableStopIsReachedOnTime)
{
    struct Case
    {
        int stopMinute;
        int second;
        std::optional<float> cap;
    };
    // The clock stands at 10:00 and the stop is 18000 m off. Due at 10:30, it leaves 1800 s, so
    // the cap is 10 m/s; 30 s later only 1770 s are left and the cap rises to about 10.17. A stop
    // an hour away gives no cap, although 18000 / 3600 would be 5 m/s. A stop due now or already
    // overdue gives none either, which also keeps the division away from zero or negative time.
    const Case cases[] = {
        {30, 0, 10.0f},       {30, 30, 18000.0f / 1770.0f}, {60, 0, std::nullopt},
        {0, 0, std::nullopt}, {-5, 0, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stopMinute);
        const auto cap = TimetableSpeedCap(18000.0f, 10 * 60 + c.stopMinute, 10, 0, c.second);
        // Asserted rather than expected, because the comparison below reads both optionals.
        ASSERT_EQ(cap.has_value(), c.cap.has_value());
        if (cap)
        {
            EXPECT_FLOAT_EQ(*cap, *c.cap);
        }
    }
}

class LookAheadTest : public TrainTrackFixture
{
protected:
    // A running train whose centre stands 10 m along a long straight line.
    CTrain* RunningTrain()
    {
        // Three nodes 500 m apart make 1000 m of track.
        const auto line = StraightLine(3, 500.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
        train->SetMaxSpeed(40.0f);
        train->SetRunning();
        return train;
    }

    static float CentreY(const CTrain* train)
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train->GetCentre(x, y, z);
        return y;
    }
};

TEST_F(LookAheadTest, TargetThatRecedesIsDropped)
{
    // The target starts 100 m ahead. Moving the train back by 49 m or 51 m leaves it 149 m or 151
    // m away; the first is kept and the second dropped, so a target may recede to about one and a
    // half times its earlier distance.
    for (const float later : {149.0f, 151.0f})
    {
        SCOPED_TRACE(later);
        CTrain* train = RunningTrain();
        const float x = train->GetX();
        const float y = CentreY(train);
        train->AddTarget(3.0f, x, y + 100.0f, "");
        // This update runs while the target is 100 m off, giving the next one a nearer distance to
        // compare with.
        train->UpdateTargets(0.05f);
        train->SetPosition(x, y - (later - 100.0f));
        train->UpdateTargets(0.05f);
        // A dropped target reads back as a negative speed, so zero still counts as a target,
        // namely one to stop at.
        EXPECT_EQ(train->GetTargetSpeed(1) >= 0.0f, later < 150.0f);
    }
}

// A target is braked for no farther off than the track ahead takes the train
// to it: on the line ahead, and past the end of the line, where the train is
// not going, as far off as in a straight line.
TEST_F(LookAheadTest, ATargetOnTheLineAheadOrPastItsEndIsBrakedForInAStraightLine)
{
    // The line runs on for 990 m ahead of the train's centre.
    for (const float ahead : {300.0f, 1200.0f})
    {
        SCOPED_TRACE(ahead);
        CTrain* train = RunningTrain();
        train->AddTarget(0.0f, train->GetX(), CentreY(train) + ahead, "Stop");
        train->UpdateTargets(0.05f);
        EXPECT_FLOAT_EQ(train->GetParam(12), BrakingCurveSpeed(BrakingDistance(ahead, 0.0f, false, 0.0f),
                                                               0.0f, train->GetBrakeFactor()));
    }
}

TEST_F(LookAheadTest, PermittedSpeedKeepsToTheTimetable)
{
    Document().SetClock(10, 0, false);
    for (const int minutes : {30, 60})
    {
        SCOPED_TRACE(minutes);
        CTrain* train = RunningTrain();
        TimetableStopRecord stop;
        stop.location = "Far";
        stop.time = 10 * 60 + minutes;
        // The stop lies to the east while the line runs north, so the distance used here is the
        // straight line to the stop and not a length of track.
        stop.x = train->GetX() + 18000.0f;
        stop.y = CentreY(train);
        train->SetTimetableStop(stop);
        train->UpdateTargets(0.05f);
        // 18000 m in 30 minutes allows 10 m/s. With 60 minutes to go there is no timetable cap,
        // and the train's own maximum of 40 stands.
        EXPECT_FLOAT_EQ(train->GetParam(12), minutes == 30 ? 10.0f : 40.0f);
    }
}

TEST_F(LookAheadTest, ANewRouteLeavesTheOldRoutesStopBehind)
{
    Document().SetClock(10, 0, false);
    CTrain* train = RunningTrain();
    TimetableStopRecord stop;
    stop.location = "Far";
    stop.time = 10 * 60 + 30;
    stop.x = train->GetX() + 18000.0f;
    stop.y = CentreY(train);
    train->SetTimetableStop(stop);
    train->UpdateTargets(0.05f);
    // Asserted first, so that the 40 expected after the change of route can only come from the
    // stop having been dropped.
    ASSERT_FLOAT_EQ(train->GetParam(12), 10.0f);

    // No timetable is written for this route, so nothing takes the place of the old stop.
    train->SetRoute("Relief");
    train->UpdateTargets(0.05f);

    EXPECT_FLOAT_EQ(train->GetParam(12), 40.0f);

    // A route with a timetable of its own gives its next stop at once.
    Document().GetTimetable()->EntryFor("Express").SetText("Next\t{10:30}\n");
    Document().GetCell(1205.0f, 1305.0f, true)->SetLabel("next");
    train->SetRoute("Express");
    EXPECT_EQ(train->GetTimetableStop().location, "Next");
    EXPECT_EQ(train->GetTimetableStop().time, 10 * 60 + 30);
}

TEST_F(LookAheadTest, TheNextTimetableStopIsLookedUpOnceTheTimeHasGone)
{
    // At 10:00 both times for Far have gone, which leaves Next at 10:30 as the first stop still to
    // come.
    Document().GetTimetable()->EntryFor("Loco").SetText("Far\t{08:10} {09:55}\nNext\t{10:30}\n");
    // The label gives the stop its place on the map. It differs from the timetable's spelling in
    // its capital, so the lookup must match names regardless of case.
    Document().GetCell(1205.0f, 1305.0f, true)->SetLabel("next");
    Document().SetClock(10, 0, false);
    CTrain* train = RunningTrain();
    // Setting the location is enough to look up the next stop; no update has run yet.
    train->SetLocation("Near");
    EXPECT_EQ(train->GetTimetableStop().location, "Next");
    EXPECT_EQ(train->GetTimetableStop().time, 10 * 60 + 30);
    EXPECT_FLOAT_EQ(train->GetTimetableStop().x, 1205.0f);
    EXPECT_FLOAT_EQ(train->GetTimetableStop().y, 1305.0f);

    struct Case
    {
        int stopTime;
        int expected;
    };
    // 5 minutes past, the stop gives way to the next; 100 minutes past, and
    // still to come, it stands.
    const Case cases[] = {
        {9 * 60 + 55, 10 * 60 + 30}, {8 * 60 + 20, 8 * 60 + 20}, {10 * 60 + 20, 10 * 60 + 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stopTime);
        TimetableStopRecord stop;
        stop.location = "Far";
        stop.time = c.stopTime;
        stop.x = train->GetX();
        stop.y = CentreY(train) + 1000.0f;
        // This replaces the stop that was looked up, so each case starts from a stop of its own
        // and shows whether the update leaves it alone.
        train->SetTimetableStop(stop);
        train->UpdateTargets(0.05f);
        EXPECT_EQ(train->GetTimetableStop().time, c.expected);
    }
}

// A train driving on sight, its centre 10 m along the first of a line of
// 100 m links north, and what it sees ahead.
TEST_F(LookAheadTest, DrivingOnSightKeepsClearOfWhatLiesAhead)
{
    struct Case
    {
        const char* what;
        float gap;
        bool stopPoint;
    };
    // The front bogie is 17 m along; the traffic light 283 m ahead of it.
    // The gap ends 8 m short of where the crossing fouls the line.
    constexpr float Fouled = -1.0f;
    // The line runs on well past 300 m, so 300 is the figure reported when nothing shortens the
    // view. The signal at caution keeps that figure yet still becomes the stop point, whereas the
    // amber traffic light also shortens the gap, to 2 m before it.
    const Case cases[] = {
        {"a clear line", 300.0f, false},
        {"a train on a crossing", Fouled, false},
        {"a train coming up to a crossing routed for it", Fouled, false},
        {"a train near a crossing that no route holds", 300.0f, false},
        {"a signal at caution", 300.0f, true},
        {"a traffic light at amber", 283.0f - 2.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        const auto line = StraightLine(6, 100.0f);
        const float x = line[0]->GetX();
        constexpr double East = std::numbers::pi / 2.0;
        // The crossing track runs east to west at Base + 250, halfway along the link between the
        // third and fourth nodes of the line.
        cNode* west = AddNode(x - 60.0f, Base + 250.0f, East);
        cNode* east = AddNode(x + 60.0f, Base + 250.0f, East);
        cLink* crossing = Lay(west, east);
        cLink* approach = Lay(east, AddNode(x + 160.0f, Base + 250.0f, East));
        CTrain standIn;
        if (what == "a train on a crossing")
            crossing->SetOccupant(&standIn, true);
        // Both of these cases put a train on the link leading to the crossing, not on the crossing
        // itself. They differ only in the reservation below.
        if (what.find("coming up to a crossing") != std::string::npos ||
            what.find("near a crossing") != std::string::npos)
            approach->SetOccupant(&standIn, true);
        // The match is on the whole word, so the case that says no route holds the crossing does
        // not reserve it.
        if (what.find("routed") != std::string::npos)
            crossing->Reserve(5.0f, 5.0f, 0);

        CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
        int side = 0;
        int slot = 0;
        train->GetNodeSlots(side, slot);
        if (what.find("signal") != std::string::npos || what.find("traffic") != std::string::npos)
        {
            auto* signal = new cSignal(&Document(), x, line[3]->GetY());
            // The signal is given the side that the train reports for itself, so that it applies
            // to the train's direction of travel.
            signal->SetUpDn(side);
            signal->ClearOn();
            signal->SetCaution(true);
            if (what.find("traffic") != std::string::npos)
                signal->SetTrafficLight(true, 0);
        }
        train->SetMaxSpeed(40.0f);
        train->SetRunning();
        train->SetDriveOnSight(1, 0);
        train->UpdateTargets(0.05f);

        float foulX = 0.0f;
        float foulY = 0.0f;
        ASSERT_TRUE(line[3]->LinkToward(x, Base + 200.0f)->FoulingPoint(*crossing, line[2], foulX, foulY));
        // The fouling point depends on the geometry of the two links, so the expected gap is
        // worked out here. It is taken from the train's centre at Base + 10, less the 8 m: a
        // fouling point at Base + 240 would give 222 m.
        const float gap = c.gap == Fouled ? foulY - (Base + 10.0f) - 8.0f : c.gap;
        EXPECT_NEAR(train->GetDriveOnSightDistance(), gap, 0.5f);
        float stopX = 0.0f;
        float stopY = 0.0f;
        train->GetTargetPoint(stopX, stopY);
        // Compared exactly, because a stop point at the signal takes over the node's own
        // coordinate.
        EXPECT_EQ(stopY == line[3]->GetY(), c.stopPoint);
        // The links were given the address of a local train, so both must let go of it before it
        // goes out of scope at the end of the pass.
        crossing->RemoveOccupant(&standIn);
        approach->RemoveOccupant(&standIn);
    }
}

// A stop ahead of a train driving on sight lets the scan see one node
// beyond it, and no further.
TEST_F(LookAheadTest, AStopLetsTheScanLookOneNodeBeyondIt)
{
    const auto line = StraightLine(5, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
    int side = 0;
    int slot = 0;
    train->GetNodeSlots(side, slot);
    std::vector<StandInFeature*> features;
    for (const char* kind : {"stop", "speed", "speed"})
    {
        auto* feature = new StandInFeature(kind, 0);
        feature->SetUpDn(side);
        // The vector grows after each feature is placed, so the stop goes on the second node and
        // the two speed features on the third and fourth.
        line[features.size() + 1]->AddFeature(feature);
        features.push_back(feature);
    }
    train->SetMaxSpeed(40.0f);
    train->SetRunning();
    train->SetDriveOnSight(1, 0);
    train->UpdateTargets(0.05f);

    EXPECT_EQ(features[0]->lookAheads, 1);
    EXPECT_EQ(features[1]->lookAheads, 1) << "the node just beyond the stop";
    EXPECT_EQ(features[2]->lookAheads, 0);
}

TEST_F(LookAheadTest, ASignalAtDangerHoldsTheTrainUnlessItReleasesIt)
{
    for (const char* kind : {"plain", "hold", "permissive"})
    {
        SCOPED_TRACE(kind);
        const auto line = StraightLine(3, 100.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
        auto* signal = new cSignal(&Document(), line[1]->GetX(), line[1]->GetY());
        signal->SetHold(std::string(kind) == "hold");
        signal->SetPermissive(std::string(kind) == "permissive");
        train->SetMaxSpeed(40.0f);
        train->SetRunning();
        // The stop is handed to the train directly, without driving on sight, so the test covers
        // only how the train treats a signal it already knows of.
        train->SetSignalStop(1, line[1]->GetX(), line[1]->GetY());
        train->UpdateTargets(0.05f);
        // No signal here is cleared. The plain one holds the train, while one marked hold or
        // permissive does not.
        EXPECT_EQ(train->IsHeldAtSignal(), std::string(kind) == "plain");
    }
}

TEST_F(LookAheadTest, ATrainComingToASignalAtDangerHaltsThereOnce)
{
    auto script = std::make_unique<RecordingScript>("layout");
    // The document takes over the script in the next step, so a plain pointer is kept for reading
    // its runs afterwards.
    const RecordingScript* layoutScript = script.get();
    Document().SetDocumentScript(std::move(script));
    const auto line = StraightLine(3, 100.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
    // The centre is set back by half the vehicle's length, which puts the front at 99.5 m, half a
    // metre short of the signal at 100 m. A 20 m vehicle would have its centre at 89.5 m.
    ASSERT_TRUE(train->PutOnTrack(line[1]->GetX(), line[1]->GetY(), 99.5f - train->GetVehicleLength() / 2.0f));
    int side = 0;
    int slot = 0;
    train->GetNodeSlots(side, slot);
    (new cSignal(&Document(), line[1]->GetX(), line[1]->GetY()))->SetUpDn(side);
    train->SetMaxSpeed(40.0f);
    train->SetRunning();
    train->SetDriveOnSight(1, 1);
    // The train needs some speed, or the halt checked below could not be told from a train that
    // never moved.
    train->SetSpeed(2.0f);

    train->UpdateTargets(0.05f);
    EXPECT_EQ(train->GetSpeed(), 0.0f);
    // Standing there, it is not halted again at every look ahead.
    for (int scan = 0; scan < 5; ++scan)
        train->UpdateTargets(0.05f);
    const auto& runs = layoutScript->GetFunctionRuns();
    // Six updates have run by now, and the stop handler must have been called by just one of them.
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const auto& run) { return run.handler == "OnStop"; }), 1);
}

TEST_F(LookAheadTest, AControlledSignalClearedForAnotherTrainIsNoStopPoint)
{
    for (const bool forAnother : {true, false})
    {
        SCOPED_TRACE(forAnother);
        const auto elsewhere = StraightLine(2, 100.0f);
        CTrain* other = Train({"Loco"}, elsewhere[0], elsewhere[1], 50.0f);
        const auto line = StraightLine(7, 100.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 10.0f);
        int side = 0;
        int slot = 0;
        train->GetNodeSlots(side, slot);
        auto* signal = new cSignal(&Document(), line[2]->GetX(), line[2]->GetY());
        signal->SetUpDn(side);
        signal->SetControlled(true);
        // Creating a signal also places it in the node at those coordinates, which is why the next
        // step can fetch it as the node's first feature.
        new cSignal(&Document(), line[6]->GetX(), line[6]->GetY());
        line[6]->GetFirstFeature()->SetUpDn(side);
        // The route names the train it is set for, and the signal is cleared only afterwards, so
        // the clear aspect belongs to that train. If the route is refused, the test ends here with
        // the reason.
        ASSERT_EQ(signal->SetRoute("Up", forAnother ? other : train, 0), 1) << RouteResultText();
        signal->ClearOn();
        train->SetMaxSpeed(40.0f);
        train->SetRunning();
        train->SetDriveOnSight(1, 0);
        train->UpdateTargets(0.05f);

        float x = 0.0f;
        float y = 0.0f;
        train->GetTargetPoint(x, y);
        // Cleared for this train, the signal is its target point; cleared for the other, it is
        // passed over.
        EXPECT_EQ(y == line[2]->GetY(), !forAnother);
        // This holds in both passes, so it is the target point that tells the two cases apart.
        EXPECT_TRUE(train->IsSignalStopPoint());
    }
}

TEST_F(LookAheadTest, AQueuedTrainTakesOverTheReverserOfTheTrainInFront)
{
    for (const int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        const auto line = StraightLine(5, 100.0f);
        CTrain* leader = Train({"Loco"}, line[2], line[3], 10.0f);
        line[2]->AddFeature(new cReverse(&Document(), line[2]->GetX(), line[2]->GetY()));
        // Its front bogie 0.5 m short of touching the leader.
        CTrain* queued = Train({"Loco"}, line[1], line[2], 82.5f);
        queued->SetMaxSpeed(40.0f);
        queued->SetRunning();
        queued->SetDriveOnSight(1, mode);
        queued->UpdateTargets(0.05f);

        EXPECT_NEAR(queued->GetDriveOnSightDistance(), 0.5f, 0.01f);
        // In mode 1 the leader is made to follow the queued train and to drive on sight itself. In
        // mode 0 nothing changes hands, although the gap measured is the same.
        EXPECT_EQ(leader->GetFollowTarget() == queued, mode == 1);
        EXPECT_EQ(leader->GetDriveOnSight(), mode == 1 ? 1 : 0);
    }
}

// The trace window plots a train the program drives as it plots one driven
// from the cab, against the speed the driver was allowed.
TEST_F(LookAheadTest, AFollowedTrainTheProgramDrivesPublishesItsTrace)
{
    for (const bool followed : {false, true})
    {
        SCOPED_TRACE(followed);
        // The trace is a global, so it is cleared before each pass and again at the end; otherwise
        // values from an earlier train could pass for this one's.
        PublishedCabTrace = {};
        CTrain* train = RunningTrain();
        train->GetOccupiedLink()->SetLimit(20.0f);
        train->MarkFollowedFlag(followed);
        train->UpdateTargets(0.05f);
        // The trace gives the limit as a percentage of the maximum speed of 40, with the fraction
        // cut off: 8.9 m/s would be 22.25 and is published as 22.
        const int allowed = static_cast<int>(train->GetParam(12) * 100.0f / 40.0f);
        EXPECT_EQ(PublishedCabTrace.limit, followed ? allowed : 0);
        EXPECT_EQ(PublishedCabTrace.power, followed ? train->GetControl(CabControl::Power) : 0);
        if (followed)
        {
            // Equal values could both be zero, so the power must also be above zero, and the limit
            // below 100 shows that the link's limit was plotted and not the train's maximum.
            EXPECT_GT(PublishedCabTrace.power, 0);
            EXPECT_LT(PublishedCabTrace.limit, 100);
        }
    }
    PublishedCabTrace = {};
}

// Turned round by the reverser it took over, a queued train of two
// vehicles is led by its other vehicle: the tick of the vehicle that led it
// ends there, and the caller learns that the list changed.
TEST_F(LookAheadTest, AQueuedTrainTurnedRoundByTheReverserEndsItsTick)
{
    const auto line = StraightLine(5, 100.0f);
    Train({"Loco"}, line[2], line[3], 10.0f);
    line[2]->AddFeature(new cReverse(&Document(), line[2]->GetX(), line[2]->GetY()));
    CTrain* queued = Train({"Loco", "Wagon"}, line[1], line[2], 82.5f);
    CTrain* wagon = queued->GetNextVehicle();
    queued->SetMaxSpeed(40.0f);
    queued->SetRunning();
    queued->SetDriveOnSight(1, 1);
    // A value the update would not produce itself. A tick that runs to its end writes the
    // permitted speed here, so finding -5 afterwards shows that it stopped early.
    queued->SetParam(12, -5.0f);

    EXPECT_EQ(queued->UpdateTargets(0.05f), CTrain::TrainListChanged);

    EXPECT_EQ(queued->GetHead(), wagon);
    EXPECT_EQ(queued->GetParam(12), -5.0f) << "the old head's tick went no further";
    // The wagon was behind the locomotive before; as the new head it must have an entry of its own
    // in the document's list of trains.
    const auto& trains = Document().GetTrainList();
    EXPECT_NE(std::find_if(trains.begin(), trains.end(), [wagon](const auto& t) { return t.get() == wagon; }),
              trains.end());
}

TEST_F(LookAheadTest, LinkSpeedLimitCapsTheTrainOnIt)
{
    CTrain* train = RunningTrain();
    train->GetOccupiedLink()->SetLimit(20.0f);
    train->UpdateTargets(0.05f);
    // The limit set on the link is in other units than the train's speed, so the comparison uses
    // the link's own conversion.
    EXPECT_FLOAT_EQ(train->GetParam(12), train->GetOccupiedLink()->SpeedLimitMetresPerSecond());
    // Without this the test could also pass with a limit that never came below the train's
    // maximum.
    EXPECT_LT(train->GetParam(12), 40.0f);
}

} // namespace
