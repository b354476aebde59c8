#pragma once

#include <cstdint>

class cTrackDoc;

// Headway mode of stops and reversers: a dwell of -N keeps successive
// departures N minutes apart. The time of the last departure is handed to a
// linked stop or reverser at another node, so that two platforms feeding one
// line keep the interval between them too.
struct DepartureHeadway
{
    // The stored byte 157: nothing has left yet.
    static constexpr std::int8_t NoDeparture = -99;

    std::int8_t lastHour = NoDeparture;
    std::int8_t lastMinute = NoDeparture;
    // Whole metres; 0 means no link.
    std::int16_t linkedX = 0;
    std::int16_t linkedY = 0;

    // The last departure plus the interval, which may lie before the clock
    // time (the caller takes the later of the two). A last departure more
    // than two intervals ahead of the clock belongs to the day before, and
    // the answer is then the clock time. The hour may exceed 23.
    void GetDepartureTime(int& hour, int& minute, int dwell, const cTrackDoc& document) const;
    // Records the departure and, with `passOn`, gives it to the first stop or
    // reverser of the node at the linked position (which passes it no
    // further).
    void SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn);
    // (hour, minute) is the earliest the train could leave; it becomes the
    // headway departure time when that is later, is brought into the day,
    // and is recorded as the last departure and passed on.
    void ScheduleDeparture(int& hour, int& minute, int dwell, cTrackDoc& document);
};

// Minutes since midnight, for comparing times of day; wide enough for an
// hour carried far past the day.
inline std::int64_t MinutesOfDay(std::int64_t hour, std::int64_t minute)
{
    return hour * 60 + minute;
}
