#pragma once

#include <functional>
#include <string>

// The next time a train running to its timetable must keep: the location,
// the time in minutes since midnight and, when the train stops there, where
// it stops on the plan.
struct TimetableStopRecord
{
    std::string location;
    int time = 0;
    // (0, 0) for a passing time; x is -1 before the first lookup.
    float x = -1.0f;
    float y = 0.0f;
};

// Where a location's label lies on the plan; false when no label has that
// name.
using LabelPositionFinder = std::function<bool(const std::string& location, float& x, float& y)>;

// Reads the train's timetable text (lines of a location, a tab and its
// times; braced times are stops, bare ones passing times, "*" for the hour
// means the coming hour) and records the first time after the clock that
// applies to the train's direction (`up`). A text without any stop leaves
// the record as it is.
void FindNextTimetableStop(const std::string& text, int clockHour, int clockMinute, bool up,
                           const LabelPositionFinder& findLabel, TimetableStopRecord& record);
