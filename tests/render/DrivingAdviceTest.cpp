#include "render/DrivingAdvice.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "library/LibraryLists.h"
#include "platform/core/Strings.h"
#include "render/DriveReport.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/StandIns.h"
#include "trains/CabWindow.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class DrivingAdviceTest : public ::testing::Test
{
protected:
    DrivingAdviceTest()
    {
        ResetMovementReport();
        train_.SetMaxSpeed(25.0f);
        train_.SetRunning();
        train_.SetCentre(0.0f, 0.0f, 0.0f);
    }

    // The layout counts in miles per hour.
    DrivingAdvicePanel Advise() { return GiveDrivingAdvice(train_, *document_, nullptr, report_); }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    CTrain train_;
    DriveReport report_;
};

TEST_F(DrivingAdviceTest, OverspeedWarnsEveryFrameAndReportsEachQuarterMetrePerSecondMore)
{
    train_.SetSpeed(30.0f);
    const DrivingAdvicePanel panel = Advise();
    EXPECT_EQ(panel.fill, DrivingAdvicePanel::Warning);
    ASSERT_EQ(panel.messages.size(), 1u);
    EXPECT_EQ(panel.messages[0], "Overspeed!  Max speed: 56 mph");
    EXPECT_NE(report_.GetRows().find("Overspeed!  Speed: 67 mph / Max 56 mph"), std::string::npos);
    // The lost points would take the score below 0, where it stops.
    EXPECT_EQ(report_.GetScore(), 0.0);

    const std::string rows = report_.GetRows();
    train_.SetSpeed(30.2f);
    Advise();
    EXPECT_EQ(report_.GetRows(), rows) << "within a quarter of the last report";
    train_.SetSpeed(30.3f);
    Advise();
    EXPECT_GT(report_.GetRows().size(), rows.size());
}

// A feature's instruction to the driver ("Uncouple", "Reverse") stands in
// the panel until the train moves on and the view forgets it.
TEST_F(DrivingAdviceTest, TheCabInstructionIsShownUntilTheViewForgetsIt)
{
    RecordingView view;
    train_.SetSpeed(0.0f);
    view.SetCabInstruction("Uncouple");
    DrivingAdvicePanel panel = GiveDrivingAdvice(train_, *document_, &view, report_);
    EXPECT_NE(panel.fill, 0u);
    EXPECT_EQ(panel.messages, std::vector<std::string>{"Uncouple"});

    view.SetCabInstruction("");
    panel = GiveDrivingAdvice(train_, *document_, &view, report_);
    EXPECT_TRUE(panel.messages.empty());
}

TEST_F(DrivingAdviceTest, StandingAtAStopScoresByHowCloseTheTrainStopped)
{
    struct Case
    {
        float distance;
        double score;
    } const cases[] = {{2.5f, 10.0}, {1.0f, 10.0}, {25.0f, 1.0}, {99.0f, 25.0 / 99.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // Each stop is a new arrival.
        train_.SetSpeed(1.0f);
        Advise();
        train_.SetSpeed(0.0f);
        DriveReport report;
        train_.AddTarget(0.0f, 0.0f, c.distance, "Stop");
        GiveDrivingAdvice(train_, *document_, nullptr, report);
        EXPECT_NEAR(report.GetScore(), c.score, 1e-5);
        EXPECT_EQ(report.GetPossible(), 10.0);
        EXPECT_NE(report.GetRows().find(platform::Format("Stopped at %.1lf metres", double(c.distance))),
                  std::string::npos);
        // The stop is made once: the target goes.
        DriveReport again;
        GiveDrivingAdvice(train_, *document_, nullptr, again);
        EXPECT_EQ(again.GetPossible(), 0.0);
    }
}

// The look-ahead finds a stop just ahead of a train standing short of it and
// sets its target again on every tick.
TEST_F(DrivingAdviceTest, AStopIsScoredOnceWhileTheTrainStandsThoughItsTargetComesBack)
{
    const auto standTicks = [this](int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            train_.AddTarget(0.0f, 0.0f, 1.3f, "Stop");
            Advise();
        }
    };
    const auto stops = [this] { return CountOf(report_.GetRows(), "Stopped at 1.3 metres"); };
    train_.SetSpeed(0.0f);
    standTicks(50);
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(report_.GetPossible(), 10.0);

    // Drawn up and halted again: a new stop.
    train_.SetSpeed(0.5f);
    Advise();
    train_.SetSpeed(0.0f);
    standTicks(50);
    EXPECT_EQ(stops(), 2);
    EXPECT_EQ(report_.GetPossible(), 20.0);
}

TEST_F(DrivingAdviceTest, TheLocationIsEscapedWhereItBecomesHtml)
{
    train_.SetLocation("<b>Mill & Co</b>");
    train_.SetParam(6, 2.0f);
    Advise();
    EXPECT_NE(report_.GetRows().find("&lt;b&gt;Mill &amp; Co&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(report_.GetRows().find("<b>"), std::string::npos);
}

TEST_F(DrivingAdviceTest, ARestrictionAheadWarnsWithItsNameOrItsSpeed)
{
    train_.SetSpeed(20.0f);
    train_.AddTarget(10.0f, 0.0f, 400.0f, "");
    DrivingAdvicePanel panel = Advise();
    ASSERT_EQ(panel.messages.size(), 1u);
    EXPECT_EQ(panel.messages[0], "Speed 22 in 400.0 metres");
    EXPECT_EQ(panel.fill, DrivingAdvicePanel::Warning);

    train_.AddTarget(5.0f, 0.0f, 300.0f, "Bridge");
    panel = Advise();
    ASSERT_EQ(panel.messages.size(), 1u);
    EXPECT_EQ(panel.messages[0], "Bridge in 300.0 metres");
}

TEST_F(DrivingAdviceTest, RightAwayOnceAHeldTrainIsReleasedAndMovingWithoutPermissionIsReportedOnce)
{
    train_.SetStateCode(CTrain::StateWaiting);
    EXPECT_TRUE(Advise().messages.empty());
    train_.SetRunning();
    DrivingAdvicePanel panel = Advise();
    EXPECT_EQ(panel.fill, DrivingAdvicePanel::RightAway);
    ASSERT_EQ(panel.messages.size(), 1u);
    EXPECT_EQ(panel.messages[0], "Right away!");
    train_.SetSpeed(1.0f);
    EXPECT_TRUE(Advise().messages.empty());

    train_.SetStateCode(CTrain::StateWaiting);
    report_.Add("", 15.0f, 0.0f);
    Advise();
    Advise();
    // Reported once: 10 of the 15 points go.
    EXPECT_NEAR(report_.GetScore(), 5.0, 1e-6);
    EXPECT_NE(report_.GetRows().find("Moving before given permission"), std::string::npos);
}

// The sample layout from the program folder, whose train a cab can be
// opened on.
class SampleLayoutDrivingAdviceTest : public ::testing::Test
{
protected:
    SampleLayoutDrivingAdviceTest()
    {
        // The layout carries this build's number.
        ReadProgramVersion();
        LoadLibraryLists();
        ResetMovementReport();
        SetCabWindowMaker([](CTrain&, LayoutView*) { return std::make_unique<StandInCab>(); });
    }
    ~SampleLayoutDrivingAdviceTest() override
    {
        SetCabWindowMaker({});
        document_.reset();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

// The user's run: the cab opened on the sample layout's train, driven to
// the station and brought to a stand short of its stop, then left standing
// for a minute while the look-ahead keeps finding the stop ahead.
TEST_F(SampleLayoutDrivingAdviceTest, DrivenToAStandShortOfTheStationsStopTheStopIsReportedOnce)
{
    constexpr float BrakingDistance = 30.0f;
    constexpr int MinuteOfTicks = 1200;
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    document_->GetTrainList().front()->OpenCab(nullptr);
    DriveReport report;
    bool braking = false;
    int standing = 0;
    for (int tick = 0; tick < 20000 && standing < MinuteOfTicks; ++tick)
    {
        CTrain& train = *document_->GetTrainList().front();
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        train.GetCentre(x, y, z);
        for (int i = 1; i < CTrain::SpeedTargetCount; ++i)
        {
            const CTrain::SpeedTarget& target = train.GetSpeedTarget(i);
            braking = braking ||
                      (target.name == "Stop" && std::hypot(target.x - x, target.y - y) < BrakingDistance);
        }
        train.SetControl(CabControl::Power, braking ? 0 : 40);
        train.SetControl(CabControl::Brake, braking ? 100 : 0);
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        CTrain& advised = *document_->GetTrainList().front();
        GiveDrivingAdvice(advised, *document_, nullptr, report);
        if (braking && advised.GetSpeed() == 0.0f)
            ++standing;
    }
    ASSERT_EQ(standing, MinuteOfTicks);
    EXPECT_EQ(CountOf(report.GetRows(), "Stopped at"), 1) << report.GetRows();
    EXPECT_EQ(report.GetPossible(), 10.0);
}

// Turned round with the cab's "Rev." where the driver brought it to a stand
// well short of the station's stop, the train is the same train at the same
// stop, now led by its other end: the stop is not scored again and the train
// keeps its maximum speed, there and back.
TEST_F(SampleLayoutDrivingAdviceTest, TurnedRoundWhereItStandsTheStopIsReportedOnceAndTheMaximumHolds)
{
    constexpr int SecondOfTicks = 20;
    ASSERT_TRUE(document_->OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    CTrain* train = document_->GetTrainList().front().get();
    const float maximum = train->GetMaxSpeed();
    const int shownMaximum = train->GetCabReadouts().maxSpeed;
    ASSERT_GT(shownMaximum, 0);
    train->OpenCab(nullptr);
    DriveReport report;
    const auto advise = [&]
    {
        document_->AdvanceSimulation(nullptr, 0.05f, false);
        GiveDrivingAdvice(*document_->GetTrainList().front(), *document_, nullptr, report);
    };
    // Away at full power for 40 s, then the brake on until it stands.
    train->SetControl(CabControl::Power, 100);
    for (int tick = 0; tick < 40 * SecondOfTicks; ++tick)
        advise();
    train = document_->GetTrainList().front().get();
    train->SetControl(CabControl::Power, 0);
    train->SetControl(CabControl::Brake, 100);
    for (int tick = 0; tick < 60 * SecondOfTicks && !train->IsStopped(); ++tick)
        advise();
    advise();
    ASSERT_EQ(CountOf(report.GetRows(), "Stopped at"), 1) << report.GetRows();

    for (int turn = 1; turn <= 2; ++turn)
    {
        SCOPED_TRACE(turn);
        CTrain* head = document_->GetTrainList().front().get();
        ASSERT_TRUE(head->IsStopped());
        head->RequestReverse();
        for (int tick = 0; tick < 5 * SecondOfTicks; ++tick)
            advise();
        head = document_->GetTrainList().front().get();
        EXPECT_EQ(head->GetMaxSpeed(), maximum);
        EXPECT_EQ(head->GetCabReadouts().maxSpeed, shownMaximum);
        EXPECT_EQ(CountOf(report.GetRows(), "Stopped at"), 1) << report.GetRows();
        EXPECT_EQ(report.GetPossible(), 10.0);
    }
}

} // namespace
