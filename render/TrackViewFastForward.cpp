#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "trains/Train.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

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

// One side of "hh:mm": its digits and nothing else. A number too large for
// an int is no time rather than a wrapped one.
std::optional<int> ParseTimeField(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "hh:mm", from 00:00 to 23:59, with white space around it.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> hour = ParseTimeField(text.substr(0, colon));
    const std::optional<int> minute = ParseTimeField(text.substr(colon + 1));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return TimeOfDay{*hour, *minute};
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
