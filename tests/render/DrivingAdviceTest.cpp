#include "render/DrivingAdvice.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "render/DriveReport.h"
#include "tests/support/RecordingView.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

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

} // namespace
