#include "trains/TimetableStopLookup.h"

#include <gtest/gtest.h>

namespace
{

// Labels at known places: "L" stands in the cell whose centre is (15, 25).
bool FindLabel(const std::string& name, float& x, float& y)
{
    if (name != "L")
        return false;
    x = 15.0f;
    y = 25.0f;
    return true;
}

TEST(TimetableStopLookupTest, NextStopOrPassingTimeAfterTheClock)
{
    struct Case
    {
        const char* text;
        int hour, minute;
        bool up;
        const char* location;
        int time;
        float x, y;
    };
    const Case cases[] = {
        {"L\t{10:30} 11:05", 10, 0, true, "L", 630, 15, 25},
        {"L\t{10:30} 11:05", 10, 45, true, "", 665, 0, 0},     // a passing time clears the stop
        {"L\t{*:15}", 10, 20, true, "L", 675, 15, 25},         // "*" is the coming hour
        {"L\t{*:15}", 10, 10, true, "L", 615, 15, 25},
        {"L\t{10:30 up}\nM\t{10:40}", 10, 0, false, "M", 640, -1, 0}, // up only; M has no label
        {"L\t{10:00}\nM\t{10:40}", 10, 0, true, "M", 640, -1, 0},     // now itself never counts
    };
    for (const Case& c : cases)
    {
        TimetableStopRecord record;
        FindNextTimetableStop(c.text, c.hour, c.minute, c.up, FindLabel, record);
        EXPECT_EQ(record.location, c.location) << c.text << " at " << c.hour << ":" << c.minute;
        EXPECT_EQ(record.time, c.time) << c.text;
        EXPECT_FLOAT_EQ(record.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(record.y, c.y) << c.text;
    }
}

TEST(TimetableStopLookupTest, TextWithoutStopsLeavesTheRecord)
{
    TimetableStopRecord record{"Old", 600, 1.0f, 2.0f};
    FindNextTimetableStop("L\t11:05", 10, 0, true, FindLabel, record);
    EXPECT_EQ(record.location, "Old");
    EXPECT_EQ(record.time, 600);
    EXPECT_FLOAT_EQ(record.x, 1.0f);
}

} // namespace
