/*
 * Checks the lines of text that CabDisplayLines makes from a CabReadings. Route, speed and
 * gradient come first and are read by index; later lines are looked up by their whole text, as
 * their place depends on which others are shown. The early tests fill the readings by hand,
 * starting from Standing(). The last one puts a real train on a track and gets them through
 * ReadCabReadings, so it also covers how clock, timetable and cell labels reach the display.
 */
#include "trains/CabDisplay.h"

#include "tests/trains/TrainTrackFixture.h"
#include "trains/Timetable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The match is exact, padding spaces included, so a change of column width in the display fails
// these tests.
bool Shows(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// No limit is set here, so the speed line falls back on the maximum speed: 25 m/s, shown as 90
// km/h in brackets.
CabReadings Standing()
{
    CabReadings readings;
    readings.route = "Up Express";
    readings.maxSpeed = 25.0f;
    return readings;
}

TEST(CabDisplayTest, RouteSpeedAndTheLowerLimitInTheLayoutsUnits)
{
    CabReadings readings = Standing();
    readings.speed = 10.0f;
    std::vector<std::string> lines = CabDisplayLines(readings);
    // An assertion that ends the test, since the lines are indexed right after it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Up Express");
    EXPECT_EQ(lines[1], "36.0 kph (90)");

    // The link's limit replaces a higher or unset current limit.
    readings.speedLimit = 20.0f;
    // The lower limit wins: 12.5 m/s is 45 km/h, where 20 m/s would read 72. In miles per hour it
    // is 27.96, shown as 28.
    readings.linkLimit = 12.5f;
    EXPECT_EQ(CabDisplayLines(readings)[1], "36.0 kph 45");
    readings.metric = false;
    EXPECT_EQ(CabDisplayLines(readings)[1], "22.4 mph 28");
}

TEST(CabDisplayTest, GradientLines)
{
    // The gradient counts ten-thousandths. Metric shows it per thousand, -30 as -3; otherwise it
    // is the run for a rise of one, 10000 / 200 = 50 and 10000 / -30 = -333. Zero has its own text
    // and so never becomes a divisor.
    struct Case
    {
        std::int16_t gradient;
        bool metric;
        const char* line;
    } const cases[] = {
        {0, true, "Level"},
        {-30, true, "Grade: -3"},
        {-30, false, "1 in -333"},
        {200, false, "1 in 50"},
    };
    for (const Case& c : cases)
    {
        CabReadings readings = Standing();
        readings.gradient = c.gradient;
        readings.metric = c.metric;
        EXPECT_EQ(CabDisplayLines(readings)[2], c.line);
    }
}

TEST(CabDisplayTest, BrakeSettingsOfANonSelfLappingBrakeAreNamed)
{
    // 19 and 20 lie on either side of the change from release to lap.
    struct Case
    {
        std::uint8_t setting;
        const char* line;
    } const cases[] = {
        {20, "Brake:      Lap   (0/0)"},
        {19, "Brake:  Release   (0/0)"},
        {81, "Brake:     Full   (0/0)"},
        {45, "Brake: Apply  2   (0/0)"},
    };
    for (const Case& c : cases)
    {
        CabReadings readings = Standing();
        readings.selfLappingBrake = false;
        readings.controls[1] = c.setting;
        EXPECT_TRUE(Shows(CabDisplayLines(readings), c.line)) << c.line;
    }
    // A self-lapping brake, the default of the readings, shows the lever as a percentage instead
    // of a name. The figures in brackets are parameters 1 and 2.
    CabReadings readings = Standing();
    readings.controls[1] = 45;
    readings.parameters[1] = 350.0f;
    readings.parameters[2] = 490.0f;
    EXPECT_TRUE(Shows(CabDisplayLines(readings), "Brake: 45% (350/490)"));
}

TEST(CabDisplayTest, GearsOfADieselMechanicalCountUpOrDownFromNeutral)
{
    // Five positions are neutral and four gears, so a gear takes 100 / 4 = 25 of the lever. 60
    // lies in the second place after neutral: gear 2 counting up, gear 3 where the labels run N,
    // 4, 3, 2, 1.
    struct Case
    {
        std::uint8_t control;
        bool n4321;
        const char* line;
    } const cases[] = {
        {60, false, "Gear: 2 RPM: 1500"},
        {60, true, "Gear: 3 RPM: 1500"},
        {0, true, "Gear: N RPM: 1500"},
    };
    for (const Case& c : cases)
    {
        CabReadings readings = Standing();
        readings.dieselMechanical = true;
        readings.gearPositions = 5;
        readings.gearLabelsN4321 = c.n4321;
        readings.controls[8] = c.control;
        readings.parameters[7] = 1500.0f;
        EXPECT_TRUE(Shows(CabDisplayLines(readings), c.line)) << c.line;
    }
    CabReadings single = Standing();
    single.dieselMechanical = true;
    single.gearPositions = 1;
    EXPECT_NO_FATAL_FAILURE(CabDisplayLines(single)) << "one gear position has no step to divide by";
}

TEST(CabDisplayTest, ControlsSteamShuntingTargetsAndWarnings)
{
    CabReadings readings = Standing();
    readings.masterController = true;
    readings.controls[6] = 90;
    readings.combinedControl = true;
    readings.controls[5] = 40;
    readings.boilerPressure = 1200000.0f;
    readings.controls[3] = 35;
    readings.shunting = true;
    readings.parameters[4] = 12.5f;
    // A target speed of 0 is shown as a stop; 15 m/s becomes "Speed 54" in km/h. The boiler
    // pressure is shown divided by 1000.
    readings.targets[0] = {0.0f, 300.0f};
    readings.targets[1] = {15.0f, 1500.0f};
    readings.targets[2] = {20.0f, 500.0f};
    readings.cautionDistance = 800.0f;
    readings.parameters[6] = 1.5f;
    const std::vector<std::string> lines = CabDisplayLines(readings);
    for (const char* line : {"Master: Fwd", "Combined: 40 %", "CutOFF: 35 %", "BP: 1200.0", "Shunting: 12.5m",
                             "Stop: 300.0 metre", "Speed 54: 1500.0 metre", "Caution 800.0m ", "Slipping"})
        EXPECT_TRUE(Shows(lines, line)) << line;
    // The combined lever's line takes the place of the power line.
    EXPECT_FALSE(Shows(lines, "Power: 0 %"));

    // Parameter 6 still holds the value that showed "Slipping", but rack mode hides it.
    readings.parameters[5] = 1.0f;
    EXPECT_TRUE(Shows(CabDisplayLines(readings), "Rack Mode"));
    EXPECT_FALSE(Shows(CabDisplayLines(readings), "Slipping"));
}

TEST(CabDisplayTest, TheTimingLineShowsNoRequiredSpeedOnceNoTimeIsLeft)
{
    CabReadings readings = Standing();
    readings.clockHour = 10;
    readings.clockMinute = 0;
    // The due time is in minutes after midnight, so 602 leaves two minutes from 10:00. The line
    // below the name holds the distance, the minutes left and the speed needed, 10 m/s being 36
    // km/h.
    readings.timing = CabReadings::Timing{"Ashby", 10 * 60 + 2, 1200.0f};
    std::vector<std::string> lines = CabDisplayLines(readings);
    ASSERT_TRUE(Shows(lines, "Timing: Ashby"));
    EXPECT_TRUE(Shows(lines, "         1200  2 36")) << "1200 m in 120 s is 10 m/s";

    // Due now, the distance would be divided by zero seconds. The speed is left out, and the loop
    // makes sure that no line prints an infinity.
    readings.timing->due = 10 * 60;
    lines = CabDisplayLines(readings);
    EXPECT_TRUE(Shows(lines, "         1200  0"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
}

using CabDisplayOfATrainTest = TrainTrackFixture;

// A train keeping a timetable shows its next stop, how far off it is, the
// minutes left and the speed that makes it on time; a train whose next time
// is only a passing time, or that has no stop in its timetable, shows none.
TEST_F(CabDisplayOfATrainTest, ATimetabledTrainShowsItsTimingPoint)
{
    // Braces mark a stop, a bare time a passing. In the second case the passing at 10:05 comes
    // before the stop at 10:30, so no timing is shown although the timetable has a stop.
    struct Case
    {
        const char* timetable;
        std::vector<std::string> timing;
    };
    // 615 m in 600 s is 1.025 m/s, 3.7 km/h.
    const Case cases[] = {
        {"Ashby\t{10:10}\n", {"Timing: Ashby", "         615  10 4"}},
        {"Ashby\t{10:30} 10:05\n", {}},
        {"Ashby\t10:10\n", {}},
    };
    Document().SetMetric(1);
    Document().SetClock(10, 0, false);
    // The label's cell has its centre 615 m north of the train's.
    Document().GetCell(1005.0f, 1625.0f, true)->SetLabel("Ashby");
    cNode* south = AddNode(1005.0f, 1000.0f);
    cNode* north = AddNode(1005.0f, 1500.0f);
    Lay(south, north);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timetable);
        Document().GetTimetable()->EntryFor("Express").SetText(c.timetable);
        CTrain* train = Train({"Loco"}, south, north, 10.0f);
        // The route name is what ties the train to the timetable entry set above.
        train->SetRoute("Express");

        const std::vector<std::string> lines = CabDisplayLines(ReadCabReadings(*train, Document()));
        const auto timing = std::find(lines.begin(), lines.end(), "Timing: Ashby");
        // Takes everything from the timing line to the end, so nothing may follow the timing. When
        // the line is missing, find returns end() and the empty range equals the empty
        // expectation.
        EXPECT_EQ(std::vector<std::string>(timing, lines.end()), c.timing);
        // The next case puts its own train on the same stretch of track.
        Document().RemoveTrain(train);
    }
}

} // namespace
