#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/sound/OpenAlSoundSlots.h"
#include "render/Device.h"
#include "render/StepMark.h"
#include "trains/Train.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace
{

constexpr int RunAheadStepSeconds = 10;
constexpr int SecondsADay = 24 * 60 * 60;
// A day of steps brings the clock round to any time of day.
constexpr int MostRunAheadSteps = SecondsADay / RunAheadStepSeconds + 1;
constexpr const char* FastForwardCaption = "Fast Forward";
constexpr const char* SimulatedTimeLabel = "Simulated time ";

// While a run ahead lasts the view's fast-forward flag is set, the clock
// steps up to ten seconds at a time, the run is one long step of the view
// (the view's ticks that arrive while the run lets the windows repaint leave
// the simulation to it) and nothing is heard. All of it ends with the run.
class RunAhead
{
public:
    RunAhead(bool& fastForwarding, int& stepDepth, platform::sound::OpenAlSoundSlots* sounds)
        : fastForwarding_(fastForwarding), step_(stepDepth), sounds_(sounds)
    {
        fastForwarding_ = true;
        if (sounds_ != nullptr)
            sounds_->Hold();
    }
    ~RunAhead()
    {
        ClockStepSeconds = 1;
        fastForwarding_ = false;
        if (sounds_ != nullptr)
            sounds_->Resume();
    }
    RunAhead(const RunAhead&) = delete;
    RunAhead& operator=(const RunAhead&) = delete;

private:
    bool& fastForwarding_;
    const StepMark step_;
    platform::sound::OpenAlSoundSlots* sounds_;
};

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

int SecondsOfDay(const cTrackDoc& document)
{
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document.GetClockHMS(hour, minute, second);
    return (hour * 60 + minute) * 60 + second;
}

int DayWrapped(int seconds)
{
    return (seconds % SecondsADay + SecondsADay) % SecondsADay;
}

// The seconds from the document's clock to `hour`:`minute`:00, over midnight
// where that comes first; none while the clock shows that minute already.
int SecondsUntil(const cTrackDoc& document, int hour, int minute)
{
    std::uint8_t clockHour = 0;
    std::uint8_t clockMinute = 0;
    std::uint8_t clockSecond = 0;
    document.GetClockHMS(clockHour, clockMinute, clockSecond);
    if (clockHour == hour && clockMinute == minute)
        return 0;
    return DayWrapped((hour * 60 + minute) * 60 - SecondsOfDay(document));
}

// Whether a step that began at `before`, `left` seconds short of the time
// asked, took the clock to that time or past it. A script may set the clock
// itself: set past the time, the run ends where it stands rather than going
// round to that time a day later; set back (or more than half a day on,
// which reads the same), the run goes on up to the time.
bool ReachedOrPassed(const cTrackDoc& document, int before, int left)
{
    const int moved = DayWrapped(SecondsOfDay(document) - before);
    return moved >= left && moved < SecondsADay / 2;
}

} // namespace

void CTrackView::FastForward()
{
    if (document_ == nullptr)
        return;
    platform::Host& host = platform::CurrentHost();
    // The field starts at the simulated time, from which the run goes ahead.
    // A time that cannot be read is said so and offered again to correct.
    std::string typed = document_->GetClockText();
    for (;;)
    {
        const std::optional<std::string> answer = host.AskText(
            "Run ahead to the time (hh:mm):", FastForwardCaption, platform::MessageButtons::OkCancel, typed);
        if (!answer)
            return;
        if (const std::optional<TimeOfDay> time = ParseTimeOfDay(*answer))
            return RunAheadTo(time->hour, time->minute);
        host.ShowMessage("Give the time as hh:mm, from 00:00 to 23:59.", FastForwardCaption,
                         platform::MessageButtons::Ok, platform::MessageIcon::Warning);
        typed = *answer;
    }
}

void CTrackView::RunAheadTo(int hour, int minute)
{
    if (document_ == nullptr)
        return;
    platform::Host& host = platform::CurrentHost();
    {
        const RunAhead run(fastForwarding_, stepDepth_, device_ ? &device_->GetSound() : nullptr);
        // The person may end the run: Cancel clears the flag, and the run
        // stops before its next step, where every step left the layout
        // whole.
        const platform::ScopedProgress progress(FastForwardCaption, [this] { EndRunAhead(); });
        host.AddProgressLine(platform::Format("Running ahead to %02d:%02d", hour, minute));
        // The exhaust of before the run has blown away by its first step;
        // the engines make none while it lasts and smoke afresh after.
        smokePuffs_.Clear();
        // The run first takes the trains to where the clock's next second
        // has gathered whole. From there each one-second tick turns the clock
        // once, the trains having run that second, and its work comes where
        // it does at the view's ticks: trains leave at their times alike.
        const float toWholeSecond = document_->TimeToWholeSecond();
        const int leftAtStart = SecondsUntil(*document_, hour, minute);
        const int startedAt = SecondsOfDay(*document_);
        if (leftAtStart > 0 && toWholeSecond > 0.0f)
        {
            ClockStepSeconds = 1;
            document_->AdvanceSimulation(this, toWholeSecond, false);
        }
        bool reachedTime = leftAtStart == 0 || ReachedOrPassed(*document_, startedAt, leftAtStart);
        std::string reached;
        for (int step = 0; fastForwarding_ && !reachedTime && step < MostRunAheadSteps; ++step)
        {
            const int left = SecondsUntil(*document_, hour, minute);
            const int before = SecondsOfDay(*document_);
            // The minute's own second counts as soon as the trains have run
            // up to it, and the run ends with the clock on the minute and the
            // trains where the view's ticks leave them as it turns.
            if (left > 1)
            {
                ClockStepSeconds = static_cast<std::int16_t>(std::min(left - 1, RunAheadStepSeconds));
                document_->AdvanceSimulation(this, 1.0f, false);
            }
            else
            {
                ClockStepSeconds = 1;
                document_->AdvanceSimulation(this, document_->TimeToNextSecond(), false);
            }
            if (document_->GetClockText() != reached)
            {
                // A line of its own the first time, in its own place after.
                host.AddProgressLine(std::string(reached.empty() ? "" : "\r") + SimulatedTimeLabel +
                                     document_->GetClockText());
                reached = document_->GetClockText();
            }
            host.LetEventsThrough();
            reachedTime = ReachedOrPassed(*document_, before, left);
        }
    }
    // Running ahead, the clock pane and the daylight followed the minutes
    // only, and the train windows and engine sounds were left as the run
    // found them; they show where the run ended.
    document_->ShowClock();
    UpdateDaylight(0);
    for (const auto& train : document_->GetTrainList())
    {
        train->ShowInWindows();
        // The engines sound as they work where the run left them; a stabled
        // train's make none, as at the view's ticks.
        if (train->GetStateCode() != CTrain::StateStabled)
            train->UpdateEngineSound(0.0f, this, GetSoundSlots());
    }
    if (followedTrain_ != nullptr)
        followedTrain_->CentreView(this);
    OnPause();
}
