/*
 * Feeds the document hand-picked slices of time and checks what a simulation step does with them.
 * Time gathers in the document; each second counted off turns the clock and runs the once-a-second
 * work of scripts, trains, panels and features, while movement runs once per slice with its full
 * length. The fixture ties a temporary document to a recording view and a scripted host, so
 * effects are read back as ordered lists of view requests and status texts. Further tests change
 * the conditions: suspended, running ahead, following one train, or a train list that changes
 * during the step.
 */
#include "app/TrackDoc.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "features/Feature.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "signalling/Panel.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/SteppingClock.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

// The host's status texts are looked up by pane index, so the pane ids are turned into indexes
// once here.
const int ClockPane = StatusPane::IndexOf(StatusPane::ClockId);
const int MessagePane = StatusPane::IndexOf(StatusPane::MessageId);

// An active feature that counts the steps it is given.
class SteppedFeature : public cFeature
{
public:
    // Enters itself in the document's active list, so the next step already reaches it. The tests
    // keep the object on the stack.
    explicit SteppedFeature(cTrackDoc* document) : cFeature(document) { document->AddActiveFeature(this); }
    void PeriodicUpdate(LayoutView*) override { ++periodicUpdates; }
    void Tick(LayoutView*, float elapsedSeconds) override
    {
        ++ticks;
        // Keeps the latest slice only; the tick count tells how many there were.
        lastElapsed = elapsedSeconds;
    }

    int periodicUpdates = 0;
    int ticks = 0;
    float lastElapsed = 0.0f;
};

class SimulationStepTest : public ::testing::Test
{
protected:
    SimulationStepTest() : doc_(cTrackDoc::MakeTemporary()) { doc_->AddView(&view_); }
    // The view is declared after the document and so is destroyed before it. Taking it out here
    // keeps the document from holding a pointer to a dead view.
    ~SimulationStepTest() override { doc_->RemoveView(&view_); }

    // A train whose script records its frame events.
    CTrain& AddTrain()
    {
        // The document takes the train over and hands back a plain pointer, so the reference is
        // good only while the document keeps the train.
        CTrain* train = doc_->AddTrain(std::make_unique<CTrain>());
        train->SetScript(std::make_unique<RecordingScript>("Train"));
        return *train;
    }
    static std::size_t FrameEvents(const CTrain& train)
    {
        // The unchecked cast holds because AddTrain gives its trains this kind of script. Do not
        // pass a train whose script was set some other way.
        return static_cast<const RecordingScript*>(train.GetScript())->GetFrames().size();
    }
    std::string ClockHMS() const
    {
        std::uint8_t h = 0, m = 0, s = 0;
        doc_->GetClockHMS(h, m, s);
        return platform::Format("%02d:%02d:%02d", h, m, s);
    }
    // Puts the clock at h:m:s without running anything else.
    void SetClockHMS(int hour, int minute, int second)
    {
        // SetClock takes no seconds and starts the minute at 0, so the seconds are added by an
        // advance. That leaves status texts and view requests behind, which are cleared so that a
        // test sees only its own.
        doc_->SetClock(hour, minute, false);
        doc_->AdvanceClock(second);
        host_.Clear();
        view_.ClearRequests();
    }

    // Declared first, so it is in place before the document is made and still there when the
    // document goes.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> doc_;
    RecordingView view_;
};

TEST_F(SimulationStepTest, WholeSecondsCountOnceAccumulated)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<float> ticks;
        const char* clock;
        float left;
    };
    // A second is counted only when more than one whole second has gathered. A slice of 2.5 counts
    // two and leaves 0.5, while 1.0 counts none; a second 1.0 makes 2.0, which counts one and
    // leaves 1.0. A NaN slice has to be dropped, because added to the gathered time it would spoil
    // every later sum.
    const Case cases[] = {
        {{2.5f}, "12:00:02", 0.5f},
        // A whole second waits for more time: it counts once the trains have
        // run it.
        {{1.0f}, "12:00:00", 1.0f},
        {{1.0f, 1.0f}, "12:00:01", 1.0f},
        {{1.0f, 0.25f}, "12:00:01", 0.25f},
        {{0.5f, 0.5f, 0.5f}, "12:00:01", 0.5f},
        {{nan, 1.5f}, "12:00:01", 0.5f},
    };
    for (const Case& c : cases)
    {
        // Puts the clock back to 12:00:00 and the gathered time to zero, so the cases don't build
        // on each other.
        doc_->InitNewLayout();
        for (float dt : c.ticks)
            doc_->AdvanceSimulation(&view_, dt, false);
        EXPECT_EQ(ClockHMS(), c.clock) << c.clock;
        EXPECT_FLOAT_EQ(doc_->GetAccumulatedTime(), c.left) << c.clock;
    }
}

// Whatever has gathered, a tick of the time to a whole second leaves the
// next second gathered whole and not counted, and a tick of the time to the
// next second turns the clock once and leaves next to nothing gathered.
TEST_F(SimulationStepTest, TicksToAWholeSecondAndToTheNextOneEndEitherSideOfTheSecond)
{
    // The first text is the clock once the ticks have been gathered, the second is the clock one
    // counted second later.
    struct Case
    {
        std::vector<float> ticks;
        const char* clock;
        const char* next;
    };
    // The starting points include the awkward ones: nothing gathered, a tiny amount, just short of
    // a second, and exactly one second. Two ticks of 1.0 have already counted one second and hold
    // another whole one, so the clock starts at 12:00:01 and must turn to 12:00:02.
    const Case cases[] = {
        {{}, "12:00:00", "12:00:01"},     {{1e-9f}, "12:00:00", "12:00:01"},
        {{0.3f}, "12:00:00", "12:00:01"}, {{0.9999999f}, "12:00:00", "12:00:01"},
        {{1.0f}, "12:00:00", "12:00:01"}, {{1.0f, 1.0f}, "12:00:01", "12:00:02"},
    };
    const auto gather = [this](const Case& c)
    {
        doc_->InitNewLayout();
        for (float dt : c.ticks)
            doc_->AdvanceSimulation(&view_, dt, false);
    };
    for (const Case& c : cases)
    {
        gather(c);
        SCOPED_TRACE(testing::Message() << "gathered " << doc_->GetAccumulatedTime() << " at " << ClockHMS());
        // Stops the test if the starting point is wrong, since the checks below would then mean
        // nothing.
        ASSERT_EQ(ClockHMS(), c.clock);

        doc_->AdvanceSimulation(&view_, doc_->TimeToWholeSecond(), false);
        EXPECT_EQ(ClockHMS(), c.clock);
        // Exactly 1.0 is allowed, as a whole second still waits; anything above it would have been
        // counted. The lower bound leaves room for float rounding.
        EXPECT_LE(doc_->GetAccumulatedTime(), 1.0f);
        EXPECT_GT(doc_->GetAccumulatedTime(), 1.0f - 1e-6f);

        // The first half has used up the gathered time, so the same starting point is built again.
        gather(c);
        doc_->AdvanceSimulation(&view_, doc_->TimeToNextSecond(), false);
        EXPECT_EQ(ClockHMS(), c.next);
        // Something must be left over, because the second is counted only once the sum has gone
        // past it.
        EXPECT_GT(doc_->GetAccumulatedTime(), 0.0f);
        EXPECT_LT(doc_->GetAccumulatedTime(), 1e-6f);
    }
}

TEST_F(SimulationStepTest, ClockCarriesSecondsMinutesAndWrapsAtMidnight)
{
    struct Case
    {
        int hour, minute, second, advance;
        const char* expected;
    };
    // The cases carry into the minute, the hour and past midnight, also with several minutes at
    // once: 130 seconds from 12:58:30 pass two full minutes and end at 13:00:40.
    const Case cases[] = {
        {23, 59, 59, 1, "00:00:00"},   {23, 59, 55, 10, "00:00:05"}, {12, 0, 0, 130, "12:02:10"},
        {12, 58, 30, 130, "13:00:40"}, {8, 14, 59, 1, "08:15:00"},
    };
    for (const Case& c : cases)
    {
        SetClockHMS(c.hour, c.minute, c.second);
        doc_->AdvanceClock(c.advance);
        EXPECT_EQ(ClockHMS(), c.expected);
        // One advance shows the clock once with the final time, however many seconds it covers.
        EXPECT_EQ(host_.StatusTexts(ClockPane), std::vector<std::string>{c.expected});
    }
}

TEST_F(SimulationStepTest, ClockTextShowsHoursAndMinutes)
{
    SetClockHMS(7, 5, 42);
    EXPECT_EQ(doc_->GetClockText(), "07:05");
}

TEST_F(SimulationStepTest, MinuteChangeUpdatesDaylightAndOpenMapIsRedrawnEachSecond)
{
    SetClockHMS(9, 30, 58);
    view_.SetLayoutMapOpen(true);
    doc_->AdvanceClock(1);
    doc_->AdvanceClock(1);
    // The first advance reaches 09:30:59 and redraws just the map. The second reaches 09:31:00,
    // where the new minute updates the daylight before the map is redrawn.
    EXPECT_EQ(view_.GetRequests(),
              (std::vector<std::string>{"InvalidateLayoutMap", "UpdateDaylight 0", "InvalidateLayoutMap"}));
}

TEST_F(SimulationStepTest, RunningAheadShowsTheClockOncePerMinuteAndLeavesDaylight)
{
    SetClockHMS(9, 30, 58);
    view_.SetFastForwarding(true);
    doc_->AdvanceClock(1);
    doc_->AdvanceClock(1);
    doc_->AdvanceClock(1);
    // Of 09:30:59, 09:31:00 and 09:31:01, just the one that starts a minute is shown.
    EXPECT_EQ(host_.StatusTexts(ClockPane), std::vector<std::string>{"09:31:00"});
    EXPECT_TRUE(view_.GetRequests().empty());
}

TEST_F(SimulationStepTest, RouteReleaseCountsDownOncePerClockAdvance)
{
    for (int seconds : {10, 120})
    {
        doc_->InitNewLayout();
        host_.Clear();
        doc_->StartRouteReleaseCountdown(seconds);
        std::vector<std::string> expected;
        // Counts the texts down to 1, so a countdown of 10 gives ten of these and then the release
        // text.
        for (int left = seconds; left > 0; --left)
            expected.push_back(platform::Format("Route timeout %d seconds.", left));
        expected.push_back("Routes released.");

        // The advances alternate between 1 and 10 seconds, yet each takes one off the countdown:
        // it counts calls, not clock time. The loop runs past the end to show that the release is
        // not announced again.
        for (int advance = 0; advance < seconds + 5; ++advance)
            doc_->AdvanceClock(advance % 2 ? 10 : 1);

        EXPECT_EQ(host_.StatusTexts(MessagePane), expected) << seconds;
        EXPECT_EQ(doc_->GetRouteReleaseCountdown(), 0);
    }
}

TEST_F(SimulationStepTest, NegativeCountdownReleasesNothing)
{
    // A value below zero must neither count nor announce a release, so the message pane stays
    // empty.
    doc_->StartRouteReleaseCountdown(-3);
    doc_->AdvanceClock(1);
    EXPECT_TRUE(host_.StatusTexts(MessagePane).empty());
}

TEST_F(SimulationStepTest, SuspendedDocumentMovesNothing)
{
    CTrain& train = AddTrain();
    SteppedFeature feature(doc_.get());
    doc_->SetSuspended(true);

    // Five seconds would otherwise turn the clock and move the train. They are not gathered
    // either, so nothing is caught up on later.
    doc_->AdvanceSimulation(&view_, 5.0f, false);

    EXPECT_EQ(ClockHMS(), "12:00:00");
    EXPECT_FLOAT_EQ(doc_->GetAccumulatedTime(), 0.0f);
    // No counter can be negative, so a zero sum means that each of them is zero.
    EXPECT_EQ(train.GetSecondTicks() + train.GetTicks() + FrameEvents(train), 0u);
    EXPECT_EQ(feature.periodicUpdates + feature.ticks, 0);
    EXPECT_TRUE(host_.StatusTexts(ClockPane).empty());
}

TEST_F(SimulationStepTest, EachSecondStepsScriptTrainsPanelsAndFeaturesThenEachTickMoves)
{
    auto layoutScript = std::make_unique<RecordingScript>("Layout");
    auto panelScript = std::make_unique<RecordingScript>("Front");
    // References are taken before the scripts are moved away. The objects stay where they are, now
    // held by the document and the panel, and can still be read after the step.
    const RecordingScript& layoutRuns = *layoutScript;
    const RecordingScript& panelRuns = *panelScript;
    doc_->SetDocumentScript(std::move(layoutScript));
    CTrain& first = AddTrain();
    CTrain& second = AddTrain();
    auto front = std::make_unique<cPanel>(doc_.get(), "Front");
    front->SetScript(std::move(panelScript));
    // Hangs the second panel behind the first, so that one AddPanel call hands over the whole
    // chain.
    front->Append(new cPanel(doc_.get(), "Back"));
    cPanel* back = front->GetNext();
    doc_->AddPanel(std::move(front));
    SteppedFeature feature(doc_.get());

    // Counts two seconds and leaves 0.5 gathered: work done by the second runs twice, movement
    // once.
    doc_->AdvanceSimulation(&view_, 2.5f, false);

    EXPECT_EQ(layoutRuns.GetTimerEvents(), 2);
    for (CTrain* train : {&first, &second})
    {
        EXPECT_EQ(train->GetSecondTicks(), 2);
        EXPECT_FALSE(train->GetLastFastForward());
        EXPECT_EQ(train->GetTicks(), 1);
        EXPECT_EQ(static_cast<const RecordingScript*>(train->GetScript())->GetFrames(),
                  std::vector<float>{2.5f});
    }
    EXPECT_EQ(panelRuns.GetTimerEvents(), 2);
    // Each panel redraws itself and the panels behind it.
    EXPECT_EQ(doc_->GetFirstPanel()->GetRedrawRequests(), 2);
    // Four requests: two seconds, each with one from the panel itself and one from the front
    // panel.
    EXPECT_EQ(back->GetRedrawRequests(), 4);
    EXPECT_EQ(feature.periodicUpdates, 2);
    EXPECT_EQ(feature.ticks, 1);
    EXPECT_FLOAT_EQ(feature.lastElapsed, 2.5f);
}

// A layout script that asks for the layout to be cleared from its timer
// event, as a script command does.
class ClearingScript final : public LayoutScript
{
public:
    // The count is written to a variable of the test, because the clear frees this script before
    // the test can ask it.
    ClearingScript(cTrackDoc& document, std::size_t& trainsSeen) : document_(document), trainsSeen_(trainsSeen) {}

    void SetDocument(cTrackDoc*) override {}
    void Load(const std::string&) override {}
    void RunMacro(const std::string&) override {}
    void RunFunction(const std::string&, CTrain*, const std::string&) override {}
    void OnTimer() override
    {
        // Pushing must do no more than queue the clear. The trains are counted right after it, so
        // a clear carried out on the spot would show as 0.
        document_.GetLayoutCommands().Push({LayoutCommandQueue::Kind::Clear, {}});
        trainsSeen_ = document_.GetTrainList().size();
    }
    void OnGlobalTrain(CTrain*) override {}
    void SerializeVariables(platform::Archive&) override {}

private:
    cTrackDoc& document_;
    std::size_t& trainsSeen_;
};

TEST_F(SimulationStepTest, AClearAskedForDuringTheStepWaitsForItsEnd)
{
    std::size_t trainsSeen = 0;
    doc_->SetDocumentScript(std::make_unique<ClearingScript>(*doc_, trainsSeen));
    // Adding a train also marks the layout as modified, which is what makes the clear ask about
    // saving.
    AddTrain();
    // The clear asks about the changes as File > New does.
    host_.ExpectMessage("Save changes", platform::MessageAnswer::No);

    // 1.5 seconds count one second, so the timer event comes once and a single clear is queued.
    doc_->AdvanceSimulation(&view_, 1.5f, false);

    // The script and the trains were there for the whole step.
    EXPECT_EQ(trainsSeen, 1u);
    EXPECT_TRUE(doc_->GetTrainList().empty());
    EXPECT_EQ(doc_->GetDocumentScript(), nullptr);
    // The command has left the queue, so the next step won't clear again.
    EXPECT_TRUE(doc_->GetLayoutCommands().Empty());
}

TEST_F(SimulationStepTest, RunningAheadSkipsThePanels)
{
    CTrain& train = AddTrain();
    auto panel = std::make_unique<cPanel>(doc_.get(), "Box");
    auto script = std::make_unique<RecordingScript>("Box");
    const RecordingScript& runs = *script;
    panel->SetScript(std::move(script));
    doc_->AddPanel(std::move(panel));
    view_.SetFastForwarding(true);

    doc_->AdvanceSimulation(&view_, 3.5f, false);

    // The train still gets each of the three seconds and is told that it is running ahead, while
    // the panel gets neither timer events nor redraws.
    EXPECT_EQ(train.GetSecondTicks(), 3);
    EXPECT_TRUE(train.GetLastFastForward());
    EXPECT_EQ(runs.GetTimerEvents(), 0);
    EXPECT_EQ(doc_->GetFirstPanel()->GetRedrawRequests(), 0);
}

TEST_F(SimulationStepTest, FollowedOnlyMovesTheFollowedTrainButRunsEveryTrainsScripts)
{
    CTrain& followed = AddTrain();
    CTrain& other = AddTrain();
    // The last argument of the step below limits movement to trains with this flag.
    followed.MarkFollowedFlag(true);

    doc_->AdvanceSimulation(&view_, 1.5f, true);

    EXPECT_EQ(followed.GetSecondTicks(), 1);
    EXPECT_EQ(followed.GetTicks(), 1);
    EXPECT_EQ(other.GetSecondTicks(), 0);
    EXPECT_EQ(other.GetTicks(), 0);
    EXPECT_EQ(FrameEvents(followed), 1u);
    // Scripts are not limited to the followed train, so the other one gets its frame event though
    // it stands still.
    EXPECT_EQ(FrameEvents(other), 1u);
}

TEST_F(SimulationStepTest, ChangedTrainListEndsTheMovementForTheTick)
{
    CTrain& first = AddTrain();
    CTrain& changer = AddTrain();
    CTrain& last = AddTrain();
    // With this result a train reports that the list being walked has changed, so the walk cannot
    // simply go on to the next train.
    changer.SetTickResult(CTrain::TrainListChanged);
    SteppedFeature feature(doc_.get());

    doc_->AdvanceSimulation(&view_, 0.1f, false);
    EXPECT_EQ(first.GetTicks(), 1);
    EXPECT_EQ(changer.GetTicks(), 1);
    EXPECT_EQ(last.GetTicks(), 0);
    // Frame events and feature ticks don't depend on the cut-short walk, so they come all the
    // same.
    EXPECT_EQ(FrameEvents(last), 1u);
    EXPECT_EQ(feature.ticks, 1);

    changer.SetTickResult(0);
    doc_->AdvanceSimulation(&view_, 0.1f, false);
    // One tick after two steps: the slice missed in the first step is not made up.
    EXPECT_EQ(last.GetTicks(), 1);

    // Running ahead a tick is a whole second, which the trains after would
    // lose: they take it all the same, once.
    changer.SetTickResult(CTrain::TrainListChanged);
    view_.SetFastForwarding(true);
    doc_->AdvanceSimulation(&view_, 1.0f, false);
    view_.SetFastForwarding(false);
    // One tick per step, three in all, so taking up the rest of the list must not move the trains
    // before the changer twice.
    EXPECT_EQ(first.GetTicks(), 3);
    EXPECT_EQ(last.GetTicks(), 2);
}

TEST_F(SimulationStepTest, TrainMovementIsTimedForTheProfilingDisplay)
{
    SteppingClock clock{7, 1000, 1'000'000'000'000};
    platform::SetCurrentClock(&clock);
    AddTrain();
    doc_->AdvanceSimulation(&view_, 0.1f, false);
    // The program holds a plain pointer to the clock, so it is taken out before the clock leaves
    // its scope.
    platform::SetCurrentClock(nullptr);
    EXPECT_EQ(TrainMovementCounts, 7u);
}

TEST_F(SimulationStepTest, SettingTheClockRedrawsAndReappliesStoppedTrainsRoutes)
{
    // Each train's diagram takes a new route at each of its two lines.
    const std::string diagram = "Northgate First\nSouthgate First\nNorthgate Second\nSouthgate Second";
    CTrain& stopped = AddTrain();
    stopped.SetLocation("Northgate");
    stopped.SetDiagram(diagram);
    CTrain& moving = AddTrain();
    moving.SetLocation("Southgate");
    moving.SetSpeed(12.0f);
    // Starts at a later place in the diagram, while its speed is what keeps the route from being
    // applied below.
    moving.SetDiagram(diagram, 1);
    // Also clears the requests made while setting up, so the list below holds those of the next
    // SetClock alone.
    SetClockHMS(10, 10, 10);

    doc_->SetClock(6, 45, true);

    EXPECT_EQ(ClockHMS(), "06:45:00");
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"UpdateDaylight 1", "Repaint"}));
    EXPECT_EQ(stopped.GetRoute(), "First");
    EXPECT_NE(moving.GetRoute(), "First");

    doc_->SetClock(7, 0, false);
    // Without the last argument the routes are left alone: a train taken through its diagram again
    // could have moved on to another route.
    EXPECT_EQ(stopped.GetRoute(), "First");
}

} // namespace
