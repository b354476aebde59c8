#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "trains/Train.h"

#include <cstdio>
#include <optional>
#include <string>

namespace
{

constexpr std::int16_t RunAheadStepSeconds = 10;
// A day of steps brings the clock round to any time of day.
constexpr int MostRunAheadSteps = 24 * 60 * 60 / RunAheadStepSeconds + 1;
constexpr const char* FastForwardCaption = "Fast Forward";

struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
};

// "hh:mm", from 00:00 to 23:59.
std::optional<TimeOfDay> ParseTimeOfDay(const std::string& text)
{
    TimeOfDay time;
    char rest = 0;
    if (std::sscanf(text.c_str(), " %d:%d %c", &time.hour, &time.minute, &rest) != 2)
        return std::nullopt;
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59)
        return std::nullopt;
    return time;
}

} // namespace

void CTrackView::FastForward()
{
    if (document_ == nullptr)
        return;
    platform::Host& host = platform::CurrentHost();
    // The field starts at the simulated time, from which the run goes ahead.
    const std::optional<std::string> answer =
        host.AskText("Run ahead to the time (hh:mm):", FastForwardCaption, platform::MessageButtons::OkCancel,
                     document_->GetClockText());
    if (!answer)
        return;
    const std::optional<TimeOfDay> time = ParseTimeOfDay(*answer);
    if (!time)
    {
        host.ShowMessage("Give the time as hh:mm, from 00:00 to 23:59.", FastForwardCaption,
                         platform::MessageButtons::Ok, platform::MessageIcon::Warning);
        return;
    }
    RunAheadTo(time->hour, time->minute);
}

void CTrackView::RunAheadTo(int hour, int minute)
{
    if (document_ == nullptr)
        return;
    fastForwarding_ = true;
    ClockStepSeconds = RunAheadStepSeconds;
    for (int step = 0; fastForwarding_ && step < MostRunAheadSteps; ++step)
    {
        std::uint8_t clockHour = 0;
        std::uint8_t clockMinute = 0;
        document_->GetClock(clockHour, clockMinute);
        if (clockHour == hour && clockMinute == minute)
            break;
        document_->AdvanceSimulation(this, 1.0f, false);
        // A step stands for ten seconds: the exhaust it made has blown away
        // by the next, and the chimneys smoke afresh once the run-ahead ends.
        smokePuffs_.Clear();
    }
    fastForwarding_ = false;
    ClockStepSeconds = 1;
    if (followedTrain_ != nullptr)
        followedTrain_->CentreView(this);
    OnPause();
}
