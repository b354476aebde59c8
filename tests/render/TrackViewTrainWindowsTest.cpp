/*
 * Runs a track view with a two-vehicle train through the things that show a drive: the report, the
 * cab trace, the joystick sliders, the AWS display and the scrolling chart. The fixture lays a
 * line, puts the train on it and clicks near it, so that each test starts with a train the view
 * can drive. Window makers and the published cab trace are shared beyond a single test, so whoever
 * sets them clears them again.
 */
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"

#include "platform/gfx/RecordingDevice.h"
#include "render/TraceChart.h"
#include "render/TrackView.h"
#include "trains/CabWindow.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

class TrackViewTrainWindowsTest : public TrainTrackFixture
{
protected:
    TrackViewTrainWindowsTest()
    {
        const auto line = StraightLine(5, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line[1], line[2], 60.0f);
        SetCabWindowMaker([](CTrain&, LayoutView*) { return std::make_unique<StandInCab>(); });
        view_.SetClickPosition(Base, Base + 140.0f);
    }
    ~TrackViewTrainWindowsTest() override { SetCabWindowMaker({}); }

    platform::gfx::RecordingDeviceFactory factory_;
    // Declared after factory_ because it keeps the factory's address: members are destroyed in
    // reverse order, so the view goes first.
    CTrackView view_{document_.get(), &factory_};
    CTrain* train_ = nullptr;
};

TEST_F(TrackViewTrainWindowsTest, DrivingStartsTheReportWithTheTrainAndTheClock)
{
    // Seeds a row and non-zero figures, so that their absence after DriveTrain proves a reset and
    // not just an empty start.
    view_.ShowTrainReport("<tr><td>old</td></tr>", 3.0f, 5.0f);
    train_->SetRoute("<1A05>");
    Document().SetClock(7, 5, false);
    view_.DriveTrain();
    const DriveReport& report = view_.GetDriveReport();
    EXPECT_EQ(report.GetRows().find("old"), std::string::npos) << "the report starts afresh";
    EXPECT_EQ(report.GetCaption(), "Drive Report: 0 out of 0");
    // Names from the layout are escaped where they become HTML.
    EXPECT_NE(report.GetRows().find("&lt;1A05&gt;"), std::string::npos);
    EXPECT_NE(report.GetRows().find("<hr>"), std::string::npos);
    EXPECT_NE(report.GetRows().find(">07:05</td><td style=\"font-size:10pt;\"></td><td style=\"font-size:10pt;\">"
                                    "Start driving</td></tr>"),
              std::string::npos);
}

TEST_F(TrackViewTrainWindowsTest, MovingTheViewsCentreRedrawsTheOpenReportWindow)
{
    struct CountingReportWindow final : DriveReportWindow
    {
        // The maker hands the window over in a unique_ptr, so the count is kept in the test's own
        // variable, where it can still be read.
        explicit CountingReportWindow(int& redraws) : redraws_(redraws) {}
        void ShowReport(const DriveReport&) override {}
        void Redraw() override { ++redraws_; }
        int& redraws_;
    };
    int redraws = 0;
    // Moved before a report window exists, so only the later move by 10 can reach the counter.
    view_.SetViewCentre(Base, Base, 0.0f);
    SetDriveReportWindowMaker([&redraws](CTrackView&)
                              { return std::make_unique<CountingReportWindow>(redraws); });
    view_.ShowDriveReport();
    view_.SetViewCentre(Base + 10.0f, Base, 0.0f);
    // The maker captures the local counter by reference and must not be called after this test
    // returns.
    SetDriveReportWindowMaker({});
    EXPECT_EQ(redraws, 1);
}

TEST_F(TrackViewTrainWindowsTest, TheDrivenTrainPublishesItsValuesWhileFollowed)
{
    train_->SetMaxSpeed(20.0f);
    train_->SetSpeed(10.0f);
    train_->SetControl(CabControl::Power, 40);
    train_->SetControl(CabControl::Brake, 20);
    CabTraceValues values = ReadCabTrace(*train_);
    // Trace values are percentages of the top speed: 10 of 20 gives 50, and a limit of 15 gives 75
    // below.
    EXPECT_EQ(values.speed, 50);
    EXPECT_EQ(values.limit, 100) << "no limit";
    EXPECT_EQ(values.power, 40);
    EXPECT_EQ(values.brake, 20);
    train_->SetSpeedLimit(15.0f);
    EXPECT_EQ(ReadCabTrace(*train_).limit, 75);

    // Cleared first, so that a brake of 0 after the first tick means nothing was written.
    PublishedCabTrace = {};
    train_->OpenCab(&view_);
    train_->TrainTick(&view_, Document().GetMap(), 0.05f);
    EXPECT_EQ(PublishedCabTrace.brake, 0) << "not followed: nothing published";
    view_.FollowVehicle(train_);
    train_->TrainTick(&view_, Document().GetMap(), 0.05f);
    EXPECT_EQ(PublishedCabTrace.brake, 20);
    EXPECT_EQ(PublishedCabTrace.power, 40);
    PublishedCabTrace = {};
}

TEST_F(TrackViewTrainWindowsTest, TheJoystickMovesTheSlidersWithinTheirTravel)
{
    class FractionRecord final : public CabWindow
    {
    public:
        std::map<int, int> positions;
        void BuildCabSliders(const CabControls&, CTrain*) override {}
        void ReadCabControls(CabControls&) override {}
        void SetSliderPercent(int, int) override {}
        void SetSliderFraction(int n, double fraction) override
        {
            positions[n] = SliderPositionFromFraction(fraction, 100);
        }
        void ShowReadouts(const CabReadouts&) override {}
        void SetTrain(CTrain&) override {}
    };
    // Axis 1 reads 11.0, far past full travel, and must stop at 100; axis 2 gives 25. The
    // single-slider call reads another axis, whose 0.6 gives 60.
    const auto axes = [](int axis) { return axis == 1 ? 11.0 : axis == 2 ? 0.25 : 0.6; };
    FractionRecord two;
    FollowJoystick(two, false, axes);
    EXPECT_EQ(two.positions, (std::map<int, int>{{0, 100}, {1, 25}}));
    FractionRecord one;
    FollowJoystick(one, true, axes);
    EXPECT_EQ(one.positions, (std::map<int, int>{{0, 60}}));
    EXPECT_EQ(SliderPositionFromFraction(-0.5, -100), 100);
}

TEST_F(TrackViewTrainWindowsTest, TheCabShowsTheAwsState)
{
    EXPECT_EQ(train_->GetCabReadouts().aws, AwsShown::Dark);
    train_->SetParam(VehicleParam::AwsCount, 2.0f);
    EXPECT_EQ(train_->GetCabReadouts().aws, AwsShown::Caution);
    // The count goes back to zero first, so the clear state is read from the indicator alone.
    train_->SetParam(VehicleParam::AwsCount, 0.0f);
    train_->SetParam(VehicleParam::AwsIndicator, 1.0f);
    EXPECT_EQ(train_->GetCabReadouts().aws, AwsShown::Clear);
}

TEST(TraceChartTest, TheChartScrollsAPixelPerThirtySecondOfASecondAndAtLeastOne)
{
    // At 32 pixels a second, 10 of 1000 is 0.32 and is raised to 1, while 100 of 1000 is 3.2 and
    // is cut to 3.
    EXPECT_EQ(TraceChart::ShiftFor(10, 1000), 1);
    EXPECT_EQ(TraceChart::ShiftFor(100, 1000), 3);
    EXPECT_EQ(TraceChart::ShiftFor(0, 1000), 1);

    TraceChart chart;
    TraceSample sample;
    sample.cab.speed = 50;
    chart.Draw(1000, 1000, sample, {false, true, false});
    // Speed in magenta at the right edge, half way up.
    EXPECT_EQ(chart.PixelAt(TraceChart::Width - 1, TraceChart::Height - 50), 0xFF00FFu);
    // With the traces switched off, a magenta pixel can only be the earlier one, moved left by the
    // shift.
    chart.Draw(1100, 1000, sample, {false, false, false});
    EXPECT_EQ(chart.PixelAt(TraceChart::Width - 4, TraceChart::Height - 50), 0xFF00FFu) << "scrolled by 3";
}

} // namespace
