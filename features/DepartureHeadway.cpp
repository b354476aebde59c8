/*
 * Spaces departures by a negative dwell, taken as an interval in minutes. ScheduleDeparture asks
 * GetDepartureTime for the last departure plus the interval, keeps the later of that and the
 * caller's time, and lets SetLastDeparture store the result and hand it to the linked feature.
 * Both sides then reckon from the same last departure.
 */
#include "features/DepartureHeadway.h"

#include "app/TrackDoc.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "network/Node.h"

namespace
{

constexpr float LinkedNodeRadius = 2.0f;
constexpr int HoursPerDay = 24;

} // namespace

void DepartureHeadway::GetDepartureTime(int& hour, int& minute, int dwell, const cTrackDoc& document) const
{
    std::uint8_t clockHour = 0;
    std::uint8_t clockMinute = 0;
    document.GetClock(clockHour, clockMinute);
    // Wide, since a dwell read from a file may be any 32-bit value.
    const std::int64_t interval = -static_cast<std::int64_t>(dwell);
    const std::int64_t now = MinutesOfDay(clockHour, clockMinute);
    // With dwell -10, a last departure at 23:55 (1435) and a clock of 0:05 (5), 1435 exceeds 25,
    // so the clock time is given. NoDeparture yields -6039 and falls through to the sum below.
    if (MinutesOfDay(lastHour, lastMinute) > now + 2 * interval)
    {
        hour = clockHour;
        minute = clockMinute;
        return;
    }
    // Last departure 10:50 with dwell -15 gives 65 minutes, which becomes 11:05.
    const std::int64_t minutes = lastMinute + interval;
    hour = static_cast<int>(lastHour + (minutes >= 60 ? minutes / 60 : 0));
    minute = static_cast<int>(minutes >= 60 ? minutes % 60 : minutes);
}

void DepartureHeadway::SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn)
{
    lastHour = static_cast<std::int8_t>(hour);
    lastMinute = static_cast<std::int8_t>(minute);
    if (!passOn || linkedX == 0 || linkedY == 0 || !document)
        return;
    cNode* node = document->FindNearestNode(linkedX, linkedY, LinkedNodeRadius);
    if (!node)
        return;
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (!feature->IsType("stop") && !feature->IsType("reverse"))
            continue;
        // Passing false stops two features linked to each other from calling back and forth
        // without end.
        if (auto* stop = dynamic_cast<cStop*>(feature))
            stop->SetLastDeparture(hour, minute, document, false);
        else if (auto* reverser = dynamic_cast<cReverse*>(feature))
            reverser->SetLastDeparture(hour, minute, document, false);
        return;
    }
}

void DepartureHeadway::ScheduleDeparture(int& hour, int& minute, int dwell, cTrackDoc& document)
{
    int headwayHour = 0;
    int headwayMinute = 0;
    GetDepartureTime(headwayHour, headwayMinute, dwell, document);
    if (MinutesOfDay(headwayHour, headwayMinute) > MinutesOfDay(hour, minute))
    {
        hour = headwayHour;
        minute = headwayMinute;
    }
    // An interval of several hours can carry the time past midnight.
    hour %= HoursPerDay;
    // The hour is reduced first because the record narrows it to eight bits.
    SetLastDeparture(hour, minute, &document, true);
}
