#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "platform/core/Clock.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/TemporaryFolder.h"
#include "trains/CabWindow.h"
#include "trains/SmokePuff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

// A train of a loco and two wagons standing on a straight line, and the view
// of its layout.
class TrackViewTrainCommandsTest : public TrainTrackFixture
{
protected:
    TrackViewTrainCommandsTest()
    {
        line_ = StraightLine(5, 100.0f);
        train_ = Train({"Loco", "Wagon", "Wagon"}, line_[1], line_[2], 60.0f);
        train_->SetRoute("1A05");
        SetCabWindowMaker([](CTrain&, LayoutView*) { return std::make_unique<StandInCab>(); });
    }
    ~TrackViewTrainCommandsTest() override { SetCabWindowMaker({}); }

    // A point on the track beside the middle of the train.
    void ClickOnTrain() { view_.SetClickPosition(Base, Base + 140.0f); }
    void ClickOffTrack() { view_.SetClickPosition(Base + 300.0f, Base + 140.0f); }

    // The simulation runs from 12:00, the view following the train; the
    // layout's script counts the simulated seconds.
    const RecordingScript& RunFollowingTheTrainFromNoon()
    {
        auto script = std::make_unique<RecordingScript>("Layout");
        const RecordingScript& runs = *script;
        document_->SetDocumentScript(std::move(script));
        document_->SetClock(12, 0, false);
        view_.SetFollowedTrain(train_);
        view_.RunSimulation();
        return runs;
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    std::vector<cNode*> line_;
    CTrain* train_ = nullptr;
};

TEST_F(TrackViewTrainCommandsTest, DriveTrainFollowsTheTrainAtTheClickAndOpensItsCab)
{
    ClickOffTrack();
    bool enabled = true;
    bool checked = true;
    view_.OnUpdateFollowTrain(enabled, checked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(view_.GetTrainAtClick(), nullptr);

    ClickOnTrain();
    ASSERT_NE(view_.GetTrainAtClick(), nullptr);
    view_.DriveTrain();
    EXPECT_EQ(view_.GetFollowedTrain(), train_);
    EXPECT_TRUE(train_->IsFollowedByView());
    EXPECT_TRUE(train_->HasCabDialog());
    view_.OnUpdateFollowTrain(enabled, checked);
    EXPECT_TRUE(enabled && checked);

    // Off the track the followed train is the one at the click.
    ClickOffTrack();
    EXPECT_EQ(view_.GetTrainAtClick(), train_);
    view_.StopFollowing();
    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);
    EXPECT_FALSE(train_->IsFollowedByView());
}

// A train on track whose nodes lie closer than its vehicles are long: each
// vehicle stands on several links and is entered on one of them. A click
// anywhere along any vehicle finds the train.
TEST_F(TrackViewTrainCommandsTest, AClickOnAnyVehicleFindsItsTrain)
{
    const std::vector<cNode*> shortLinks = StraightLine(12, 8.0f);
    CTrain* across = Train({"Loco", "Wagon", "Wagon"}, shortLinks[6], shortLinks[7], 0.0f);
    int index = 0;
    for (CTrain* vehicle = across; vehicle; vehicle = vehicle->GetNextVehicle(), ++index)
    {
        const CTrain::PlanPoint front = vehicle->GetEndPoint(0);
        const CTrain::PlanPoint rear = vehicle->GetEndPoint(1);
        for (const float along : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        {
            view_.SetClickPosition(front.x + (rear.x - front.x) * along,
                                   front.y + (rear.y - front.y) * along);
            SCOPED_TRACE(testing::Message()
                         << "vehicle " << index << " at y " << view_.GetLastClickedPoint()[1]);
            const CTrain* found = view_.GetTrainAtClick();
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetHead(), across);
            bool enabled = false;
            bool checked = true;
            view_.OnUpdateFollowTrain(enabled, checked);
            EXPECT_TRUE(enabled);
            EXPECT_FALSE(checked);
        }
    }
    const CTrain::PlanPoint loco = across->GetEndPoint(0);
    view_.SetClickPosition(loco.x, loco.y - 5.0f);
    view_.FollowTrain();
    EXPECT_EQ(view_.GetFollowedTrain(), across);
}

// A wagon standing followed on the loco's own link ahead of it, or on a
// track beside it nearer the click: a click on the loco drives and follows
// the loco's train, not the wagon.
TEST_F(TrackViewTrainCommandsTest, TheVehicleUnderTheClickDecidesTheTrain)
{
    struct Case
    {
        const char* where;
        float besideX;
        // Where the wagon stands, back from the north end of its link.
        float back;
        float clickX;
    };
    for (const Case& c :
         {Case{"on the loco's link", 0.0f, 15.0f, 0.0f}, Case{"on the track beside", 3.0f, 60.0f, 1.6f}})
    {
        SCOPED_TRACE(c.where);
        cNode* south = line_[1];
        cNode* north = line_[2];
        if (c.besideX != 0.0f)
        {
            south = AddNode(Base + c.besideX, Base + 100.0f);
            north = AddNode(Base + c.besideX, Base + 200.0f);
            Lay(south, north);
        }
        CTrain* wagon = Train({"Wagon"}, north, south, c.back);
        view_.SetFollowedTrain(wagon);
        const float locoMiddle = (train_->GetEndPoint(0).y + train_->GetEndPoint(1).y) / 2.0f;
        view_.SetClickPosition(Base + c.clickX, locoMiddle);

        ASSERT_EQ(view_.GetTrainAtClick(), train_);
        view_.DriveTrain();
        EXPECT_EQ(view_.GetFollowedTrain(), train_);
        EXPECT_TRUE(train_->HasCabDialog());

        // On the wagon, the wagon is found.
        view_.SetClickPosition(Base + c.besideX, (wagon->GetEndPoint(0).y + wagon->GetEndPoint(1).y) / 2.0f);
        EXPECT_EQ(view_.GetTrainAtClick(), wagon);
        view_.DeleteTrain();
        EXPECT_EQ(Document().GetTrainList().size(), 1u);
        EXPECT_EQ(Document().GetTrainList().front().get(), train_);
        view_.StopFollowing();
        train_->CloseCabDialog();
    }
}

// Uncouple (in front) divides the train just in front of the vehicle on the
// clicked node, also behind a loco and its tender, which count as one.
TEST_F(TrackViewTrainCommandsTest, UncoupleInFrontDividesInFrontOfTheClickedVehicleBehindATender)
{
    Document().DeleteAllTrains();
    const std::vector<cNode*> line = StraightLine(16, 8.0f);
    CTrain* loco = Train({"Loco", "Wagon", "Wagon", "Wagon"}, line[8], line[9], 0.0f);
    loco->SetAttachedToNext(true);
    loco->GetNextVehicle()->SetAttachedToPrevious(true);
    CTrain* last = loco->GetNextVehicle()->GetNextVehicle()->GetNextVehicle();
    const cNode* under = nullptr;
    for (const cNode* node : line)
    {
        view_.SetClickPosition(node->GetX(), node->GetY());
        if (view_.GetTrainOnClickedNode() == last)
            under = node;
    }
    ASSERT_NE(under, nullptr) << "a node under the last vehicle";
    view_.SetClickPosition(under->GetX(), under->GetY());

    view_.UncoupleInFront();

    EXPECT_EQ(last->GetPrevVehicle(), nullptr);
    EXPECT_EQ(loco->CountConsistVehicles(), 3);
    ASSERT_EQ(Document().GetTrainList().size(), 2u);
}

TEST_F(TrackViewTrainCommandsTest, DeleteTrainClosesItsCabAndStopsFollowingIt)
{
    ClickOnTrain();
    view_.DriveTrain();
    view_.DeleteTrain();
    EXPECT_TRUE(Document().GetTrainList().empty());
    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);
    EXPECT_FALSE(train_->HasCabDialog());
}

// The status bar's figure of the followed train, its wait counting down at
// a stop, goes with the train: neither a train followed no more nor one
// taken off the layout leaves its last figure standing.
TEST_F(TrackViewTrainCommandsTest, ATrainFollowedNoMoreLeavesNoFigureInTheStatusBar)
{
    const int pane = StatusPane::IndexOf(StatusPane::TrainValuesId);
    const auto figure = [&]
    {
        const std::vector<std::string> texts = host_.StatusTexts(pane);
        return texts.empty() ? std::string("(none)") : texts.back();
    };
    const auto waitAtAStop = [&]
    {
        ClickOnTrain();
        view_.FollowTrain();
        train_->SetRunning();
        train_->Halt(15);
        document_->AdvanceSimulation(&view_, document_->TimeToNextSecond(), false);
        EXPECT_EQ(figure(), "15");
    };

    waitAtAStop();
    view_.StopFollowing();
    EXPECT_EQ(figure(), "");
    document_->AdvanceSimulation(&view_, document_->TimeToNextSecond(), false);
    EXPECT_EQ(figure(), "") << "the train followed no more writes none";

    waitAtAStop();
    view_.DeleteTrain();
    EXPECT_EQ(figure(), "");
}

// A script that takes the vehicles behind the loco off the layout leaves the
// view following none of them; a view following the loco follows it still.
TEST_F(TrackViewTrainCommandsTest, DeleteFollowingInAScriptStopsFollowingTheVehiclesItTakesOff)
{
    document_->AddView(&view_);
    CTrain* lastWagon = train_->GetNextVehicle()->GetNextVehicle();
    for (CTrain* followed : {lastWagon, train_})
    {
        SCOPED_TRACE(followed == train_ ? "the loco" : "the last wagon");
        if (train_->GetNextVehicle() == nullptr)
            train_->AddVehicles("Wagon", 2);
        view_.SetFollowedTrain(followed);
        cScript script("layout");
        script.SetDocument(document_.get());
        script.Load("Init()\n{\ntrain tr;\n}\nF()\n{\ntr.DeleteFollowing();\n}\n");
        script.SetObjectVariable("tr", ScriptObjects::Kind::Train, train_);
        script.CallFunction("F()", nullptr, {});

        EXPECT_EQ(train_->GetNextVehicle(), nullptr);
        EXPECT_EQ(view_.GetFollowedTrain(), followed == train_ ? train_ : nullptr);
    }
    document_->RemoveView(&view_);
}

TEST_F(TrackViewTrainCommandsTest, FindTrainMatchesRoutesAndNumbersInAnyCase)
{
    train_->GetNextVehicle()->SetNumber("W123");
    host_.Clear();
    EXPECT_TRUE(view_.FindTrain("1a05"));
    EXPECT_EQ(view_.GetFollowedTrain(), train_);
    EXPECT_TRUE(view_.FindTrain("w123"));
    EXPECT_EQ(view_.GetFollowedTrain(), train_->GetNextVehicle());
    EXPECT_TRUE(host_.Messages().empty());

    // From inside a signal box, the box is left for the train.
    view_.OpenLeverFrame(new cLeverFrame(document_.get(), Base, Base), 1);
    ASSERT_NE(view_.GetActiveLeverFrame(), nullptr);
    EXPECT_TRUE(view_.FindTrain("1A05"));
    EXPECT_EQ(view_.GetActiveLeverFrame(), nullptr);
    EXPECT_NE(view_.GetCabViewMode(), ViewCamera::LeverFrame);

    EXPECT_FALSE(view_.FindTrain("2B10"));
    ASSERT_EQ(host_.RecordedMessages().size(), 1u);
    EXPECT_EQ(host_.RecordedMessages()[0].text, "Route not found");
    EXPECT_EQ(host_.RecordedMessages()[0].caption, "Find Train");

    // Freshly uncoupled portions are left out of the list, but can be typed.
    train_->GetNextVehicle()->GetNextVehicle()->SetRoute("~");
    const std::vector<std::string> names = view_.ListTrainNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "W123"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "~"), names.end());
}

TEST_F(TrackViewTrainCommandsTest, WorkingALeverFrameStopsFollowingTheTrainForGood)
{
    document_->AddView(&view_);
    train_->SetRunning();
    ClickOnTrain();
    view_.FollowTrain();
    ASSERT_TRUE(train_->IsFollowedByView());

    cLeverFrame* frame = new cLeverFrame(document_.get(), Base, Base);
    view_.OpenLeverFrame(frame, 1);
    // The train's mark of being followed by the view goes too.
    EXPECT_FALSE(train_->IsFollowedByView());

    // The train's next step must not take the view out of the box again.
    view_.PauseSimulation();
    view_.StepOnce();
    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);
    EXPECT_EQ(view_.GetActiveLeverFrame(), frame);
    EXPECT_TRUE(view_.IsLeverFrameCamera());
    document_->RemoveView(&view_);
}

TEST_F(TrackViewTrainCommandsTest, OpeningAnotherLayoutFromInsideASignalBoxLetsGoOfTheFollowedTrainFirst)
{
    document_->AddView(&view_);
    // A train still marked followed is taken up again by the view in the box
    // at the next tick.
    view_.OpenLeverFrame(new cLeverFrame(document_.get(), Base, Base), 1);
    view_.SetFollowedTrain(train_);

    // Leaving the box as its frame goes turns the camera, which asks the
    // followed train which way it faces: the train must not be freed yet.
    document_->ClearLayout();

    EXPECT_EQ(view_.GetFollowedTrain(), nullptr);
    EXPECT_EQ(view_.GetActiveLeverFrame(), nullptr);
    document_->RemoveView(&view_);
}

TEST_F(TrackViewTrainCommandsTest, GotoCentresOnALabelOrOnTypedCoordinates)
{
    Document().GetCell(Base + 55.0f, Base + 55.0f, true)->SetLabel("Yard");
    view_.Goto("YARD");
    EXPECT_NEAR(view_.GetFocusPoint()[0], Base + 55.0f, 5.0f);
    EXPECT_NEAR(view_.GetFocusPoint()[1], Base + 55.0f, 5.0f);
    EXPECT_EQ(view_.ListCellLabels(), std::vector<std::string>{"Yard"});

    struct Case
    {
        const char* text;
        float x;
        float y;
    };
    for (const Case& c : {Case{"500", 500, 500}, Case{"500,300", 500, 300}, Case{"0,300", 0, 300},
                          Case{"  700, 20", 700, 20}})
    {
        view_.Goto(c.text);
        EXPECT_EQ(view_.GetFocusPoint()[0], c.x) << c.text;
        EXPECT_EQ(view_.GetFocusPoint()[1], c.y) << c.text;
    }
    // A comma at the start is no separator: both numbers read 0.
    for (const char* nothing : {" ,300", "Nowhere"})
    {
        view_.Goto(nothing);
        EXPECT_EQ(view_.GetFocusPoint()[0], 700.0f) << nothing;
    }
}

TEST_F(TrackViewTrainCommandsTest, UnitJoinsTheVehiclesAndSplitsThemAgain)
{
    ClickOnTrain();
    train_->GetNextVehicle()->SetDiagram("a\nb", 2);
    train_->GetNextVehicle()->GetNextVehicle()->SetDiagram("c\nd", 1);
    bool enabled = false;
    bool checked = true;
    view_.OnUpdateUnit(enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);

    view_.ToggleUnit();
    view_.OnUpdateUnit(enabled, checked);
    EXPECT_TRUE(checked);
    for (CTrain* v = train_; v; v = v->GetNextVehicle())
    {
        EXPECT_NE(v->GetUnitId(), 0);
        EXPECT_EQ(v->GetUnitId(), train_->GetUnitId());
        EXPECT_EQ(v->IsAttachedToNext(), v->GetNextVehicle() != nullptr);
    }
    // Only the first vehicle with a diagram keeps it.
    EXPECT_EQ(train_->GetNextVehicle()->GetDiagramLineNumber(), 2);
    EXPECT_EQ(train_->GetNextVehicle()->GetNextVehicle()->GetDiagramLineNumber(), -1);

    view_.ToggleUnit();
    view_.OnUpdateUnit(enabled, checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(train_->GetUnitId(), 0);
    EXPECT_TRUE(train_->IsAttachedToNext());
}

TEST_F(TrackViewTrainCommandsTest, FastForwardRunsTheClockAheadToTheMinuteThenPauses)
{
    const RecordingScript& runs = RunFollowingTheTrainFromNoon();
    host_.QueueText("12:30");
    document_->AddView(&view_);

    view_.FastForward();

    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document_->GetClockHMS(hour, minute, second);
    EXPECT_EQ((hour * 60 + minute) * 60 + second, (12 * 60 + 30) * 60);
    const int secondsRun = 30 * 60;
    EXPECT_EQ(runs.GetTimerEvents(), secondsRun) << "every simulated second runs";
    // The clock pane follows the minutes, and the run's end.
    const std::vector<std::string> clock = host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId));
    ASSERT_EQ(clock.size(), 31u);
    EXPECT_EQ(clock[29], "12:30:00");
    EXPECT_EQ(clock.back(), "12:30:00");
    EXPECT_FALSE(view_.IsFastForwarding());
    EXPECT_EQ(ClockStepSeconds, 1);
    EXPECT_TRUE(view_.IsPaused());

    // The minute the clock shows, which the prompt offers, is reached: the
    // run takes no step, where the next such minute is a day away.
    view_.PauseSimulation();
    view_.StepOnce();
    host_.QueueText("12:30");
    view_.FastForward();
    document_->RemoveView(&view_);
    EXPECT_EQ(runs.GetTimerEvents(), secondsRun + 1);

    // A time that is no time of day runs nothing and is offered again to
    // correct; a number too large for an int never wraps round to one that
    // is.
    const std::string beyondInt = ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                                "fast_forward-time-prompt-hour-past-int-range-accepted.txt");
    for (const std::string& text : {std::string("25:00"), std::string("12:60"), std::string("-1:30"),
                                    std::string("12:30 pm"), std::string("12"), std::string(":30"),
                                    std::string("12:4294967326"), beyondInt})
    {
        SCOPED_TRACE(text);
        host_.QueueText(text);
        host_.QueueText(std::nullopt);
        view_.FastForward();
        EXPECT_EQ(host_.LastMessage().text, "Give the time as hh:mm, from 00:00 to 23:59.");
        EXPECT_EQ(host_.TextPromptInitials().back(), text) << "offered again as typed";
        EXPECT_EQ(runs.GetTimerEvents(), secondsRun + 1);
    }
}

// The run shows the time it has reached and lets the windows have their
// events after every step; Cancel there ends it before the next step, with
// every second up to it run and the clock pane showing it, and the layout
// runs on from where it stopped.
TEST_F(TrackViewTrainCommandsTest, FastForwardShowsTheTimeReachedAndCancelEndsItAtTheNextStep)
{
    const RecordingScript& runs = RunFollowingTheTrainFromNoon();
    document_->AddView(&view_);
    int arrivals = 0;
    host_.OnEventsLetThrough(
        [&]
        {
            EXPECT_TRUE(view_.IsInStep()) << "the view's ticks leave the simulation to the run";
            EXPECT_TRUE(host_.ProgressShown());
            if (++arrivals == 45)
            {
                EXPECT_TRUE(host_.CancelProgress());
            }
        });
    host_.QueueText("23:00");

    view_.FastForward();
    host_.OnEventsLetThrough(nullptr);

    EXPECT_EQ(arrivals, 45) << "no step after Cancel";
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document_->GetClockHMS(hour, minute, second);
    // The last second run waits in the accumulated time for more to come.
    EXPECT_EQ((hour * 60 + minute) * 60 + second, (12 * 60 + 7) * 60 + 30);
    EXPECT_EQ(runs.GetTimerEvents(), 45 * 10);
    EXPECT_EQ(host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId)).back(), "12:07:30");
    EXPECT_EQ(host_.ProgressTitle(), "Fast Forward");
    const std::vector<std::string> lines = host_.ProgressLines();
    ASSERT_EQ(lines.size(), 1u + 8u) << "a line for each minute reached";
    EXPECT_EQ(lines.front(), "Running ahead to 23:00");
    EXPECT_EQ(lines[1], "Simulated time 12:00");
    EXPECT_EQ(lines.back(), "\rSimulated time 12:07");
    EXPECT_FALSE(host_.ProgressShown());
    EXPECT_FALSE(host_.CancelProgress()) << "the Cancel went with the window";
    EXPECT_FALSE(view_.IsFastForwarding());
    EXPECT_FALSE(view_.IsInStep());
    EXPECT_EQ(ClockStepSeconds, 1);
    EXPECT_TRUE(view_.IsPaused());

    view_.RunSimulation();
    document_->AdvanceSimulation(&view_, 1.0f, false);
    document_->RemoveView(&view_);
    document_->GetClockHMS(hour, minute, second);
    EXPECT_EQ((hour * 60 + minute) * 60 + second, (12 * 60 + 7) * 60 + 31);
    EXPECT_EQ(runs.GetTimerEvents(), 45 * 10 + 1);
}

// Step turns the clock one second at every press: on a layout that has not
// run yet as on one paused in the middle of a second.
TEST_F(TrackViewTrainCommandsTest, StepTurnsTheClockAtEveryPress)
{
    document_->AddView(&view_);
    view_.OnPause();
    const auto clock = [this]
    {
        std::uint8_t hour = 0, minute = 0, second = 0;
        document_->GetClockHMS(hour, minute, second);
        return platform::Format("%02d:%02d:%02d", hour, minute, second);
    };
    std::vector<std::string> afterEachPress;
    for (int press = 0; press < 3; ++press)
    {
        // Half a second at the view's ticks between the last two.
        if (press == 2)
            document_->AdvanceSimulation(&view_, 0.5f, false);
        view_.StepOnce();
        afterEachPress.push_back(clock());
    }
    document_->RemoveView(&view_);

    const std::vector<std::string> turned{"12:00:01", "12:00:02", "12:00:03"};
    EXPECT_EQ(afterEachPress, turned);
    EXPECT_EQ(host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId)), turned);
}

TEST_F(TrackViewTrainCommandsTest, FastForwardOffersCancelWhichLeavesTheClockAndTheRunAsTheyWere)
{
    document_->SetClock(12, 0, false);
    view_.RunSimulation();
    host_.QueueText(std::nullopt);

    view_.FastForward();

    EXPECT_EQ(host_.TextPromptButtons(),
              std::vector<platform::MessageButtons>{platform::MessageButtons::OkCancel});
    // The field starts at the simulated time.
    EXPECT_EQ(host_.TextPromptInitials(), std::vector<std::string>{"12:00"});
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document_->GetClockHMS(hour, minute, second);
    EXPECT_EQ(hour * 60 * 60 + minute * 60 + second, 12 * 60 * 60);
    EXPECT_FALSE(view_.IsPaused());
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(TrackViewTrainCommandsTest, FastForwardLeavesNoExhaustBehind)
{
    // A tank engine working hard along a long line puffs at every beat,
    // watched from where it starts.
    folder_.Write("Stock/tank.stk", "name Tank\nmetric\nlength 1000\nwheelbase 600\nweight 50 tonnes\n"
                                    "power 500 kw\nte 200\nbrakerate 2\nmax 60 mph\nloco\n<steam>\n"
                                    "DriverDia 150\nNumCylinder 2\nchimney 0 800 400\n</steam>\n");
    StockIndex.Rebuild();
    const std::vector<cNode*> line = StraightLine(10, 100.0f);
    CTrain* tank = Train({"Tank"}, line[0], line[1], 50.0f);
    float startX = 0, startY = 0;
    tank->GetMidPoint(startX, startY);
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    RecordingViewWindow window;
    view_.SetWindow(&window);
    view_.InitD3D(0);
    // Driven from the cab, full power at 10 m/s.
    view_.SetClickPosition(startX, startY);
    view_.DriveTrain();
    EXPECT_TRUE(tank->HasCabDialog());
    tank->SetSpeed(10.0f);
    tank->SetControl(CabControl::Power, 100);
    view_.SetCamera(startX + 20.0f, 5.0f, startY, -100.0f, 0.0f, 0.0f);
    document_->SetClock(12, 0, false);
    document_->AddView(&view_);

    // A minute ahead, ten seconds a step.
    view_.RunSimulation();
    view_.RunAheadTo(12, 1);
    float x = 0, y = 0;
    tank->GetMidPoint(x, y);
    EXPECT_GT(y - startY, 50.0f);
    EXPECT_TRUE(view_.GetSmokePuffs().Items().empty());

    // Run on, it smokes from its chimney again, and only there.
    view_.RunSimulation();
    view_.OnTimer();
    clock.AdvanceMilliseconds(500);
    view_.OnTimer();
    tank->GetMidPoint(x, y);
    const auto& puffs = view_.GetSmokePuffs().Items();
    EXPECT_FALSE(puffs.empty());
    float farthest = 0.0f;
    for (const auto& puff : puffs)
        farthest = std::max(farthest, std::fabs(puff->y - y));
    EXPECT_LT(farthest, 8.0f);

    document_->RemoveView(&view_);
    view_.SetWindow(nullptr);
    platform::SetCurrentClock(nullptr);
}

} // namespace
