#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/Splitter.h"
#include "library/LibraryLists.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "tests/support/PacificOnAStraight.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TrainPlaces.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/StandIns.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int RunAheadStepSeconds = 10;

// Running ahead against running at one second a step: the same layout, run
// both ways from the same start, is looked at after every ten simulated
// seconds and must look the same.
class RunningAheadTest : public ::testing::Test
{
protected:
    RunningAheadTest()
    {
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~RunningAheadTest() override
    {
        ClockStepSeconds = 1;
        UnloadLibrary();
        ProgramBuild = 0;
    }

    struct Run
    {
        std::vector<std::string> looks;
        bool stabled = false;
    };

    // Builds the layout on a new document, brings it to where the run starts
    // at one second a step, then runs it for `seconds`, ahead or not.
    Run RunLayout(const std::function<void(cTrackDoc&)>& build, const std::function<bool(cTrackDoc&)>& ready,
                  const std::function<std::string(cTrackDoc&)>& look, int seconds, bool ahead)
    {
        platform::ProgramRandom().Seed(7);
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        build(*document);
        RecordingView view;
        document->AddView(&view);
        for (int second = 0; second < 600 && !ready(*document); ++second)
            document->AdvanceSimulation(&view, 1.0f, false);
        EXPECT_TRUE(ready(*document)) << "the run's start was never reached";

        Run run;
        view.SetFastForwarding(ahead);
        ClockStepSeconds = ahead ? RunAheadStepSeconds : 1;
        for (int step = 0; step < seconds / RunAheadStepSeconds; ++step)
        {
            for (int tick = 0; tick < (ahead ? 1 : RunAheadStepSeconds); ++tick)
                document->AdvanceSimulation(&view, 1.0f, false);
            run.looks.push_back(look(*document));
            for (const auto& train : document->GetTrainList())
                run.stabled = run.stabled || train->GetStateCode() == CTrain::StateStabled;
        }
        ClockStepSeconds = 1;
        view.SetFastForwarding(false);
        document->RemoveView(&view);
        return run;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host_;
};

std::string Clock(const cTrackDoc& document)
{
    std::uint8_t hour = 0, minute = 0, second = 0;
    document.GetClockHMS(hour, minute, second);
    return platform::Format("%02d:%02d:%02d", hour, minute, second);
}

std::string LookAtTrains(cTrackDoc& document)
{
    std::string text = Clock(document);
    for (const auto& train : document.GetTrainList())
        text += platform::Format(" (%.3f,%.3f) %.4f m/s state %d", train->GetX(), train->GetY(),
                                 train->GetSpeed(), train->GetStateCode());
    return text;
}

// A line of five nodes north with two controlled signals, the first cleared
// for a permissive move whose countdown runs, and a traffic light that
// changes with the clock's seconds; the routes are released after a while.
void BuildSignals(cTrackDoc& document)
{
    constexpr float Base = 1000.0f;
    std::vector<cNode*> line;
    for (int i = 0; i < 5; ++i)
    {
        auto* node = new cNode(&document, Base, Base + 50.0f * static_cast<float>(i));
        node->SetHeading(0.0);
        document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
        if (i > 0)
            new cLink(&document, TrackLayingSettings{}, line.back(), node);
        line.push_back(node);
    }
    const auto signalAt = [&document](const cNode* node)
    {
        auto* signal = new cSignal(&document, node->GetX(), node->GetY());
        signal->SetUpDn(0);
        signal->SetControlled(true);
        return signal;
    };
    cSignal* permissive = signalAt(line[0]);
    signalAt(line[4]);
    EXPECT_EQ(permissive->SetRoute("Down", nullptr, 0), 1);
    permissive->ClearOn();
    permissive->SetPermissiveBit(true);
    permissive->SetPassCountdown(35);
    cSignal* lights = signalAt(line[2]);
    lights->SetTrafficLight(true, 1);
    document.StartRouteReleaseCountdown(45);
}

std::string LookAtSignals(cTrackDoc& document)
{
    std::string text = Clock(document);
    for (cFeature* feature : document.GetActiveFeatureList())
    {
        if (const auto* signal = dynamic_cast<const cSignal*>(feature))
            text += platform::Format(" [%d %s %04x]", signal->GetPassCountdown(),
                                     signal->IsOn() ? "on" : "off", signal->GetAspect());
    }
    return text + platform::Format(" release %d", document.GetRouteReleaseCountdown());
}

TEST_F(RunningAheadTest, EverythingStandsWhereRunningAtOneSecondAStepLeavesIt)
{
    const std::string stopLayout = (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                    "user-loop-train-runs-past-stop-and-signal.trk3")
                                       .string();
    const auto open = [](const std::string& path)
    { return [path](cTrackDoc& document) { ASSERT_TRUE(document.OpenLayout(path)); }; };
    const auto fromTheStart = [](cTrackDoc&) { return true; };
    const auto firstTrain = [](cTrackDoc& document) { return document.GetTrainList().front().get(); };
    struct Case
    {
        const char* name;
        std::function<void(cTrackDoc&)> build;
        std::function<bool(cTrackDoc&)> ready;
        std::function<std::string(cTrackDoc&)> look;
        int seconds;
    };
    const Case cases[] = {
        // It gathers speed from a stand, calls at the station and runs laps.
        {"timetabled train on the sample layout", open(VIREON_SAMPLE_LAYOUT), fromTheStart, LookAtTrains,
         600},
        // Each lap it brakes to a stand at a stop of 20 s.
        {"train with a stop on its loop", open(stopLayout), fromTheStart, LookAtTrains, 300},
        {"train waiting 4 s at its stop", open(stopLayout),
         [&](cTrackDoc& document)
         {
             const CTrain* train = firstTrain(document);
             return train->GetSpeed() == 0.0f && train->GetStateCode() == 4;
         },
         LookAtTrains, 120},
        {"permissive signal, traffic light and route release", BuildSignals, fromTheStart, LookAtSignals, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Run stepping = RunLayout(c.build, c.ready, c.look, c.seconds, false);
        const Run ahead = RunLayout(c.build, c.ready, c.look, c.seconds, true);
        EXPECT_EQ(ahead.looks, stepping.looks);
        EXPECT_FALSE(ahead.stabled);
        // Something happened on the way that a step could miss.
        ASSERT_FALSE(stepping.looks.empty());
        EXPECT_NE(stepping.looks.front(), stepping.looks.back());
    }
}

// A straight of links a good deal shorter than a second's run at line speed,
// with the express on it at line speed, 90 mph, brakes released, coming up
// to the nodes ahead.
PacificOnAStraight LayExpressOnAStraight(cTrackDoc& document)
{
    const PacificOnAStraight straight = LayPacificOnAStraight(document, 320, 25.0f);
    CTrain* express = straight.train;
    constexpr float LineSpeed = 90.0f * 0.44704f;
    express->SetMaxSpeed(LineSpeed);
    express->SetRunning();
    express->SetSpeed(LineSpeed);
    for (CTrain* vehicle = express; vehicle; vehicle = vehicle->GetNextVehicle())
    {
        vehicle->SetParam(VehicleParam::BrakePipe, 105.0f);
        vehicle->SetParam(VehicleParam::Reservoir, 100.0f);
    }
    return straight;
}

// How the express comes to a signal at danger.
enum class Meeting
{
    // Told of the signal as its stop point, it runs on at speed until the
    // signal's braking curve comes down to it and brakes to a stand short
    // of it.
    Told,
    // Not told, it meets the signal at speed and is held there.
    Unwarned,
    // Driven from its cab with the regulator open, it is stopped dead at
    // the signal and held there, creeping on by the little each tick moves
    // it before the signal stops it again.
    FromTheCab,
};

std::function<void(cTrackDoc&)> ExpressAtLineSpeed(int signalAt, Meeting meeting)
{
    return [signalAt, meeting](cTrackDoc& document)
    {
        const PacificOnAStraight straight = LayExpressOnAStraight(document);
        ASSERT_TRUE(straight.SignalAt(document, signalAt)->IsOn());
        const cNode* signalNode = straight.line[static_cast<std::size_t>(signalAt)];
        if (meeting == Meeting::Told)
            straight.train->SetSignalStop(1, signalNode->GetX(), signalNode->GetY());
        if (meeting == Meeting::FromTheCab)
            straight.train->SetCabDialog(std::make_unique<FullPowerCab>());
    };
}

// The express drives on sight up to a signal cleared for its route; there it
// learns of the slack in the section beyond, 20 mph well beyond its sight,
// and drives on sight no more.
void ExpressOnSightPastAClearSignal(cTrackDoc& document)
{
    constexpr int ClearAt = 80;
    constexpr int SlackAt = 100;
    constexpr int SlackLinks = 4;
    constexpr int SectionEndsAt = 200;
    constexpr int DangerAt = 300;
    const PacificOnAStraight straight = LayExpressOnAStraight(document);
    straight.train->SetRoute("Down");
    straight.train->SetDriveOnSight(1, 0);
    straight.SignalAt(document, DangerAt);
    for (const int at : {SectionEndsAt, ClearAt})
    {
        cSignal* signal = straight.SignalAt(document, at);
        ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1);
        signal->ClearOn();
    }
    for (int at = SlackAt; at < SlackAt + SlackLinks; ++at)
        straight.line[static_cast<std::size_t>(at)]->GetLink(straight.side, 0)->SetLimit(20.0f);
}

// The Pacific with its tender and two coaches at 40 mph, brakes released,
// holding its speed or gathering speed up to `maxSpeed`, toward a splitter at
// node `splitterAt` that sends the coaches on by themselves. Running ahead, a
// train holding its speed runs in stretches up to each node, one gathering
// speed in short ones; on links of `linkLength` shorter than its run in a
// second, one holding its speed passes nodes in a second's later stretches.
std::function<void(cTrackDoc&)> DividedOnTheMove(int splitterAt, float maxSpeed, float linkLength = 25.0f)
{
    return [splitterAt, maxSpeed, linkLength](cTrackDoc& document)
    {
        const PacificOnAStraight straight =
            LayPacificOnAStraight(document, 320, linkLength, {"Green Coach", "Green Coach"});
        CTrain* train = straight.train;
        train->SetMaxSpeed(maxSpeed);
        train->SetRunning();
        train->SetSpeed(18.0f);
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            vehicle->SetParam(VehicleParam::BrakePipe, 105.0f);
            vehicle->SetParam(VehicleParam::Reservoir, 100.0f);
        }
        cNode* node = straight.line[static_cast<std::size_t>(splitterAt)];
        auto* splitter = new cSplitter(&document, node->GetX(), node->GetY());
        splitter->SetUpDn(train->GetUpDown());
        splitter->SetUncoupleAt(2);
        node->AddFeature(splitter);
    };
}

// The Pacific with its tender and a coach, turned to face the near end of a
// straight, holding 40 mph with its brakes released, is asked to reverse: it
// turns round at once and runs the other way. A splitter at node
// `splitterAt`, when given, cuts the coach off, the head it turned from.
std::function<void(cTrackDoc&)> ReversingOnTheMove(float linkLength, int splitterAt = 0)
{
    return [linkLength, splitterAt](cTrackDoc& document)
    {
        const PacificOnAStraight straight = LayPacificOnAStraight(document, 320, linkLength, {"Green Coach"});
        straight.train->Reverse();
        CTrain* train = document.GetTrainList().front().get();
        constexpr float Speed = 18.0f;
        train->SetMaxSpeed(Speed);
        train->SetRunning();
        train->SetSpeed(Speed);
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            vehicle->SetParam(VehicleParam::BrakePipe, 105.0f);
            vehicle->SetParam(VehicleParam::Reservoir, 100.0f);
            vehicle->SetParam(VehicleParam::PermittedSpeed, Speed);
        }
        train->RequestReverse();
        if (splitterAt == 0)
            return;
        cNode* node = straight.line[static_cast<std::size_t>(splitterAt)];
        auto* splitter = new cSplitter(&document, node->GetX(), node->GetY());
        splitter->SetUpDn(straight.side);
        splitter->SetUncoupleAt(2);
        node->AddFeature(splitter);
    };
}

// Running ahead to a time leaves every train where watching it run at the
// view's tick leaves it, within a few metres: compared after every ten
// seconds, so also just after a train divides, through starts, calls, stops
// and laps, for an express at line speed, for a train reversing on the move
// and for both parts of a train divided on the move.
TEST_F(RunningAheadTest, EveryTrainStandsWhereRunningAtTheViewsTickLeavesIt)
{
    const std::string stopLayout = (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                    "user-loop-train-runs-past-stop-and-signal.trk3")
                                       .string();
    // Opens the layout; every train's route is given the timetable, when one
    // is given.
    const auto open = [](const std::string& path, const char* timetable = "")
    {
        return [path, timetable](cTrackDoc& document)
        {
            ASSERT_TRUE(document.OpenLayout(path));
            if (*timetable == '\0')
                return;
            for (const auto& train : document.GetTrainList())
                document.GetTimetable()->EntryFor(train->GetRoute()).SetText(timetable);
        };
    };
    struct Case
    {
        const char* name;
        std::function<void(cTrackDoc&)> build;
        int minutes;
        // Where the run divides a train: the trains it ends with.
        std::size_t dividedInto = 0;
    };
    const Case cases[] = {
        {"train calling at the sample layout's stop", open(VIREON_SAMPLE_LAYOUT), 12},
        {"train keeping a timetable on the sample layout",
         open(VIREON_SAMPLE_LAYOUT, "Ashcombe 12:02, 12:05, 12:07, 12:09\r\n"), 12},
        {"train with a stop on its loop", open(stopLayout), 6},
        {"express braking from line speed for a signal at danger", ExpressAtLineSpeed(280, Meeting::Told), 8},
        {"express meeting a signal at danger at line speed", ExpressAtLineSpeed(40, Meeting::Unwarned), 2},
        {"express driven from its cab held at a signal at danger",
         ExpressAtLineSpeed(40, Meeting::FromTheCab), 2},
        {"express driving on sight past a clear signal", ExpressOnSightPastAClearSignal, 2},
        {"train holding its speed, reversing on the move", ReversingOnTheMove(50.0f), 1},
        // Node 3 lies 10 m ahead of the Pacific's middle: the train divides
        // in the second it turns in.
        {"train holding its speed, reversing on the move and divided behind its new head",
         ReversingOnTheMove(20.0f, 3), 1, 2},
        // The splitter's node decides where in a second of running ahead the
        // train divides, and whether it does so in the second's first stretch:
        // the part cut off in a later one has less than the second to run.
        {"train holding its speed on short links, divided on the move at node 52",
         DividedOnTheMove(52, 18.0f, 8.0f), 1, 2},
        {"train holding its speed on short links, divided on the move at node 54",
         DividedOnTheMove(54, 18.0f, 8.0f), 1, 2},
        {"train gathering speed, divided on the move at node 13", DividedOnTheMove(13, 30.0f), 1, 2},
        {"train gathering speed, divided on the move at node 14", DividedOnTheMove(14, 30.0f), 1, 2},
        {"train gathering speed, divided on the move at node 16", DividedOnTheMove(16, 30.0f), 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool ahead)
        {
            platform::ProgramRandom().Seed(7);
            std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
            c.build(*document);
            RecordingView view;
            document->AddView(&view);
            view.SetFastForwarding(ahead);
            ClockStepSeconds = ahead ? RunAheadStepSeconds : 1;
            std::vector<std::vector<TrainPlace>> looks;
            for (int step = 0; step < c.minutes * 60 / RunAheadStepSeconds; ++step)
            {
                if (ahead)
                {
                    document->AdvanceSimulation(&view, 1.0f, false);
                }
                else
                {
                    for (int tick = 0; tick < static_cast<int>(RunAheadStepSeconds / ViewTick); ++tick)
                        document->AdvanceSimulation(&view, ViewTick, false);
                }
                looks.push_back(TrainPlaces(*document));
            }
            ClockStepSeconds = 1;
            view.SetFastForwarding(false);
            document->RemoveView(&view);
            return looks;
        };
        const auto watched = run(false);
        const auto ahead = run(true);
        ASSERT_EQ(ahead.size(), watched.size());
        if (c.dividedInto != 0)
        {
            EXPECT_EQ(watched.back().size(), c.dividedInto);
        }
        for (std::size_t look = 0; look < watched.size(); ++look)
        {
            ASSERT_EQ(ahead[look].size(), watched[look].size());
            for (std::size_t train = 0; train < watched[look].size(); ++train)
            {
                EXPECT_LT(Apart(ahead[look][train], watched[look][train]), RunAheadTolerance)
                    << (look + 1) * RunAheadStepSeconds << " s, train " << train;
            }
        }
    }
}

} // namespace
