/*
 * Steps trains through their once-a-second work and checks what each second changes. Most tests
 * put a train near a fixed signal position, set its state code, clock or stop point, call
 * SecondTick and read back the train, the status panes or the recorded sounds. A positive state
 * code is a wait that the tick counts down; reaching certain values closes doors, sounds the horn
 * or lets the train look at the signal ahead. The tick's argument tells whether the view is
 * running ahead, in which case sounds and published cab values are held back.
 */
#include "trains/Train.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "signalling/Panel.h"
#include "tests/signalling/SignalFixture.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/CabDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Trains are placed relative to this point: 40 short of it counts as within reach of the signal,
// 300 short does not.
constexpr float SignalX = 1000.0f;
constexpr float SignalY = 1000.0f;

class TrainHousekeepingTest : public SignalFixture
{
protected:
    // The clock step is shared by the whole program and one test sets it to 10. Resetting it here
    // works even if that test stops early.
    ~TrainHousekeepingTest() override { ClockStepSeconds = 1; }

    CTrain* AddTrain(const std::string& route)
    {
        // The document takes the train over; the pointer returned is for use during the test only.
        CTrain* train = Document().AddTrain(MakeTrain(route));
        train->SetCentre(SignalX - 40.0f, SignalY, 0.0f);
        return train;
    }

    // A train held at the signal ahead of it.
    CTrain* HeldTrain(std::int16_t state)
    {
        // The tests count the hold in seconds, so the train starts out already held, with the
        // signal's position in its second signal point.
        CTrain* train = AddTrain("Express");
        train->SetLocation("Junction");
        train->SetStateCode(state);
        train->SetSecondSignalPos(SignalX, SignalY);
        train->SetHeldAtSignal(true);
        return train;
    }

    // The seconds (counted from 1) at which the tick showed a message.
    std::vector<int> MessageSeconds(CTrain& train, int seconds)
    {
        std::vector<int> shown;
        for (int second = 1; second <= seconds; ++second)
        {
            const std::size_t before = Messages().size();
            train.SecondTick(false);
            // Clearing the pane also records a text, an empty one, so a longer list alone does not
            // count as a message.
            if (Messages().size() > before && !Messages().back().empty())
                shown.push_back(second);
        }
        return shown;
    }

    std::vector<std::string> Messages() { return Host().StatusTexts(StatusPane::MessageId); }
};

TEST_F(TrainHousekeepingTest, HeldTrainIsReportedEveryTenSecondsAfterNinety)
{
    Document().SetClock(9, 15, false);
    CTrain* waiting = HeldTrain(0);
    // Second 90 itself brings nothing; the first multiple of ten after it is 100, then 110. The
    // clock's 09:15 supplies the "since" of the text.
    EXPECT_EQ(MessageSeconds(*waiting, 115), (std::vector<int>{100, 110}));
    // 960 is the x of the train's own centre, 40 less than the signal's 1000.
    EXPECT_EQ(Messages().back(), "Express held at signal 960,1000 [Junction] since 09:15");

    // A train with a wait of its own is not reported.
    CTrain* dwelling = HeldTrain(200);
    // A wait of 200 outlasts the 125 ticks. The train still becomes stuck, so its wait holds back
    // the message and not the state.
    EXPECT_TRUE(MessageSeconds(*dwelling, 125).empty());
    EXPECT_TRUE(dwelling->IsStuck());

    // Leaving the hold clears the text and the counter.
    waiting->SetHeldAtSignal(false);
    waiting->SecondTick(false);
    EXPECT_EQ(Messages().back(), "");
    EXPECT_EQ(waiting->GetStoppedCount(), 0);
}

// The stopped counter climbs until second 40, drops, and then drops again every 15 seconds. It
// therefore stays short of the point where messages begin, even over 200 seconds.
TEST_F(TrainHousekeepingTest, ExemptSignalKeepsAHeldTrainFromBecomingStuck)
{
    AddSignal(SignalX, SignalY)->UnpackFlags(cSignal::K3ExemptFlag);
    CTrain* train = HeldTrain(0);
    std::vector<int> fallsBack;
    for (int second = 1; second <= 200; ++second)
    {
        // Read before the tick, because a fall shows only against the value of the second before.
        const int before = train->GetStoppedCount();
        train->SecondTick(false);
        if (train->GetStoppedCount() < before)
            fallsBack.push_back(second);
        EXPECT_FALSE(train->IsStuck());
    }
    EXPECT_EQ(std::vector<int>(fallsBack.begin(), fallsBack.begin() + 3), (std::vector<int>{40, 55, 70}));
    EXPECT_TRUE(Messages().empty());
}

// With a start at 10:00 and a window of 10 minutes, 10:09 is 9 minutes late and starts the train,
// while 10:15 is 15 late and does not. Without a window the same 15 minutes are no obstacle. A
// start at 24:10 is compared as 0:10.
TEST_F(TrainHousekeepingTest, StartTimeIsKeptWithinItsWindow)
{
    struct Case
    {
        int startHour, startMinute, window;
        int clockHour, clockMinute;
        bool starts;
    };
    const Case cases[] = {
        // Past midnight the start hour is read as early morning.
        {24, 10, CTrain::TimeUnset, 0, 5, false},
        {24, 10, CTrain::TimeUnset, 0, 10, true},
        {10, 0, CTrain::TimeUnset, 10, 15, true},
        {10, 0, 10, 10, 15, false},
        {10, 0, 10, 10, 9, true},
        // Late by more than half a day means early by the next day.
        {23, 50, CTrain::TimeUnset, 0, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.startHour << ":" << c.startMinute << " at " << c.clockHour << ":" << c.clockMinute);
        Document().SetClock(c.clockHour, c.clockMinute, false);
        CTrain* train = AddTrain("Local");
        train->SetStateCode(CTrain::StateWaiting);
        train->SetStartTime(c.startHour, c.startMinute, c.window);
        train->SecondTick(false);
        int hour = 0;
        int minute = 0;
        train->GetStartTime(hour, minute);
        // Starting uses up the start time, so a negative hour afterwards means that the train has
        // started.
        EXPECT_EQ(hour < 0, c.starts);
        if (c.starts)
        {
            // The wait given at the start is checked as a range, 0 to 29, and not as one value.
            EXPECT_GE(train->GetStateCode(), 0);
            EXPECT_LT(train->GetStateCode(), 30);
        }
        else
        {
            EXPECT_EQ(train->GetStateCode(), CTrain::StateWaiting);
        }
    }
}

TEST_F(TrainHousekeepingTest, WaitCountsDownOneSecondATickRunningAheadToo)
{
    CTrain* train = AddTrain("Local");
    train->SetStateCode(5);
    // The clock moves ten seconds a tick, more than the wait of 5. Taking the full step off would
    // pass zero, so the wait loses 1 and becomes 4.
    ClockStepSeconds = 10;
    train->SecondTick(true);
    EXPECT_EQ(train->GetStateCode(), 4) << "a wait is never counted past zero";

    ClockStepSeconds = 1;
    train->SetStateCode(3);
    train->SecondTick(false);
    // Counting from 3 to 2 is the moment at which the horn is asked for.
    EXPECT_TRUE(train->IsHornPending());
}

// As the wait runs from 1 to 0, the second signal position becomes the stop point. If its signal
// is at danger within reach, the train is held at once: the target goes back to 0 and the position
// stays in the second point.
TEST_F(TrainHousekeepingTest, TrainStopsForASignalAtDangerWithinReach)
{
    cSignal* signal = AddSignal(SignalX, SignalY);
    signal->SetOn(true);
    CTrain* near = AddTrain("Express");
    near->SetStateCode(1);
    near->SetSecondSignalPos(SignalX, SignalY);
    near->SecondTick(false);
    EXPECT_EQ(near->GetStateCode(), CTrain::StateWaiting);
    EXPECT_TRUE(near->IsHeldAtSignal());
    float x = 0.0f;
    float y = 0.0f;
    near->GetSecondSignalPos(x, y);
    EXPECT_EQ(x, SignalX);
    near->GetTargetPoint(x, y);
    EXPECT_EQ(x, 0.0f);

    CTrain* far = AddTrain("Express");
    far->SetCentre(SignalX - 300.0f, SignalY, 0.0f);
    far->SetStateCode(1);
    far->SetSecondSignalPos(SignalX, SignalY);
    far->SecondTick(false);
    EXPECT_FALSE(far->IsHeldAtSignal());
    // Too far off to be held, the train keeps the signal as its target.
    far->GetTargetPoint(x, y);
    EXPECT_EQ(x, SignalX);

    // A node with no signal drops the stop.
    AddNode(2000.0f, 2000.0f);
    CTrain* lost = AddTrain("Express");
    lost->SetStateCode(1);
    lost->SetTargetPoint(2000.0f, 2000.0f);
    lost->SecondTick(false);
    lost->GetTargetPoint(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(lost->IsHeldAtSignal());
}

// The leader's 30 plus 20 makes 50, which replaces the follower's own wait of 3. The leader is not
// ticked, so its 30 does not change.
TEST_F(TrainHousekeepingTest, FollowerWaitsTwentyLongerThanTheTrainAhead)
{
    CTrain* leader = AddTrain("Express");
    leader->SetStateCode(30);
    CTrain* follower = AddTrain("Express");
    follower->SetStateCode(3);
    follower->SetFollowTarget(leader);
    follower->SecondTick(false);
    EXPECT_EQ(follower->GetFollowTarget(), leader);
    // 50, less the second just counted down.
    EXPECT_EQ(follower->GetStateCode(), 49);
}

TEST_F(TrainHousekeepingTest, ScriptsCountersAndStateText)
{
    CTrain* train = AddTrain("Express");
    auto ownScript = std::make_unique<RecordingScript>("train");
    // Kept to read the recorded runs, since the train owns the script from the next line on.
    RecordingScript* script = ownScript.get();
    train->SetScript(std::move(ownScript));
    train->SetCountdown(2);
    train->SetParam(22, 1.0f);
    train->SetStateCode(20);
    train->MarkFollowedFlag(true);
    train->SetControl(1, 40);
    train->SetSpeed(250.0f);

    train->SecondTick(false);

    ASSERT_EQ(script->GetFunctionRuns().size(), 1u);
    EXPECT_EQ(script->GetFunctionRuns()[0].handler, "OnTimer");
    EXPECT_EQ(script->GetFunctionRuns()[0].train, train);
    // One tick moves the two counters in opposite directions: the countdown from 2 to 1, parameter
    // 22 from 1 to 2.
    EXPECT_EQ(train->GetCountdown(), 1);
    EXPECT_EQ(train->GetParam(22), 2.0f);
    EXPECT_EQ(Host().StatusTexts(StatusPane::IndexOf(StatusPane::TrainValuesId)),
              std::vector<std::string>{"20"});
    EXPECT_EQ(PublishedCabValues.brake, 40);
    EXPECT_EQ(PublishedCabValues.speed, 2);

    Document().SetClock(6, 0, false);
    // The start time is still over an hour away, so the train does not start, and the pane shows
    // that time in place of the state code.
    train->SetStartTime(7, 5);
    train->SetControl(1, 60);
    train->SecondTick(true);
    // A tick while running ahead leaves the published brake at 40; the next ordinary tick brings
    // it to 60.
    EXPECT_EQ(PublishedCabValues.brake, 40);
    train->SecondTick(false);
    EXPECT_EQ(PublishedCabValues.brake, 60);
    EXPECT_EQ(Host().StatusTexts(StatusPane::IndexOf(StatusPane::TrainValuesId)).back(), "07:05");
}

using StopSignalAspectTest = TrainTrackFixture;

// The steps build on one another with the same train and signal, so their order matters. Once put
// on the panel the signal stays there, and the last step starts from the danger aspect left by the
// one before.
TEST_F(StopSignalAspectTest, CabLampStockTakesTheAspectOfThePanelSignalAtItsNextStop)
{
    const auto line = StraightLine(3, 50.0f);
    CTrain* train = Train({"Loco"}, line[0], line[1], 20.0f);
    train->SetRunning();
    auto* signal = new cSignal(&Document(), line[2]->GetX(), line[2]->GetY());
    signal->SetOn(true);
    train->SetSecondSignalPos(line[2]->GetX(), line[2]->GetY());
    auto owned = std::make_unique<cPanel>(&Document(), "Box");
    cPanel* panel = owned.get();
    Document().AddPanel(std::move(owned));

    struct Step
    {
        const char* what;
        bool lamp;
        bool onPanel;
        bool on;
        // A value of -1 means that the expected aspect is whatever the signal itself reports.
        int aspect;
    };
    const Step steps[] = {
        {"a signal on no panel", true, false, true, 0},
        {"stock without cab lamps", false, true, true, 0},
        {"a panel signal at danger", true, true, true, 0x8000},
        // Kept until the signal shows another aspect.
        {"a panel signal cleared", true, true, false, -1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The lamp record sits on the library entry, not on the vehicle, so each step either sets
        // a new one or clears it.
        train->GetLibraryEntry()->SetLamp(step.lamp ? std::make_unique<cLampRecord>() : nullptr);
        if (step.onPanel)
            signal->AddPanel(panel);
        signal->SetOn(step.on);
        train->SecondTick(false);
        EXPECT_EQ(train->GetStopSignalAspect(), step.aspect < 0 ? signal->GetAspect() : step.aspect);
    }
}

// From 4 the first tick leads to 3 and changes nothing; the second leads to 2, where the doors
// close and the whistle sounds. Setting 3 again reaches 2 once more, but with the doors already
// shut.
TEST_F(TrainHousekeepingTest, TheGuardWhistlesAsTheDoorsCloseAtTheEndOfTheWait)
{
    RecordingSoundSlots sounds;
    RecordingView view;
    view.SetSoundSlots(&sounds);
    Document().AddView(&view);
    CTrain* train = AddTrain("Express");
    train->SetDoors(1, 0, 0.0f);
    train->SetStateCode(4);

    train->SecondTick(false);
    EXPECT_TRUE(train->AreDoorsOpen());
    EXPECT_EQ(sounds.PlayCount("gwhistle.wav"), 0);
    train->SecondTick(false);
    EXPECT_FALSE(train->AreDoorsOpen());
    EXPECT_EQ(sounds.PlayCount("gwhistle.wav"), 1);
    train->SetStateCode(3);
    train->SecondTick(false);
    EXPECT_EQ(sounds.PlayCount("gwhistle.wav"), 1) << "closed doors close no more";
    // The view is local to the test and is destroyed before the fixture's document, so it has to
    // come off first.
    Document().RemoveView(&view);
}

// Runs the same wait twice, from 4 down to 2, once watched and once running ahead, so that the
// first pass shows the sounds which the second must lack.
TEST_F(TrainHousekeepingTest, AWaitEndingWhileTheViewRunsAheadIsNotHeardThenOrAfterwards)
{
    for (const bool runningAhead : {false, true})
    {
        SCOPED_TRACE(runningAhead ? "running ahead" : "watched");
        RecordingSoundSlots sounds;
        RecordingView view;
        view.SetSoundSlots(&sounds);
        // Running ahead is told in two places, to the view here and to the tick by its argument,
        // and both agree in each pass.
        view.SetFastForwarding(runningAhead);
        Document().AddView(&view);
        CTrain* train = AddTrain("Express");
        train->SetDoors(1, 0, 0.0f);
        train->SetStateCode(4);

        // At 2 the doors close with the guard's whistle and the driver
        // sounds the horn.
        train->SecondTick(runningAhead);
        train->SecondTick(runningAhead);
        EXPECT_EQ(sounds.PlayCount("gwhistle.wav"), runningAhead ? 0 : 1);
        // The horn request must not be left pending either, or it could still sound after the view
        // has stopped running ahead.
        EXPECT_EQ(train->IsHornPending(), !runningAhead);
        Document().RemoveView(&view);
    }
}

} // namespace
