/*
 * Compares whole formatted strings: blanks before a time shrink to one tab, its hour becomes a
 * star, and the line end after the last line is dropped.
 */
#include "trains/TimetableAutoFormat.h"

#include <gtest/gtest.h>

TEST(TimetableAutoFormatTest, TimesBecomeStarredMinutesAndLinesEndInCarriageReturns)
{
    struct Case
    {
        const char* text;
        const char* formatted;
    } const cases[] = {
        {"Bay 10:30", "Bay\t*:30"},
        {"  Bay   9:05 \nJunction\n", "Bay\t*:05\r\nJunction"},
        {"Up Main 10:30\r\nDown 11:45", "Up Main\t*:30\r\nDown\t*:45"},
        {":30", ":30"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AutoFormatTimetable(c.text), c.formatted);
    }
}
