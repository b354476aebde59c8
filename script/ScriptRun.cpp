#include "script/ScriptRun.h"

#include "app/ScriptOutput.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace
{

ScriptRunLimits& CurrentLimits()
{
    static ScriptRunLimits limits;
    return limits;
}

// Scripts run on the user-interface thread only.
ScriptRun* ActiveRun = nullptr;

std::int64_t Now()
{
    return platform::CurrentClock().HighResolutionCounter();
}

// Reading the clock costs more than a statement: it is read every so many,
// or once this many bytes of text have been handled, well under a
// millisecond's work.
constexpr std::uint32_t StatementsPerClockCheck = 256;
constexpr std::size_t BytesPerClockCheck = std::size_t{1} << 20;

} // namespace

void ScriptRun::SetLimits(const ScriptRunLimits& limits)
{
    CurrentLimits() = limits;
}

const ScriptRunLimits& ScriptRun::Limits()
{
    return CurrentLimits();
}

ScriptRunScope::ScriptRunScope() : run_(ActiveRun)
{
    if (!run_)
    {
        own_.emplace();
        run_ = &*own_;
        ActiveRun = run_;
    }
}

ScriptRunScope::~ScriptRunScope()
{
    if (own_)
        ActiveRun = nullptr;
}

ScriptModalPause::ScriptModalPause() : start_(Now()) {}

ScriptModalPause::~ScriptModalPause()
{
    if (ActiveRun)
        ActiveRun->Exclude(Now() - start_);
}

ScriptRun::ScriptRun() : start_(Now()), lastCheck_(start_) {}

ScriptRun* ScriptRun::Active()
{
    return ActiveRun;
}

bool ScriptRun::CountStatement()
{
    if (!stopped_ && ++statements_ % StatementsPerClockCheck == 0)
        CheckTime();
    return !stopped_;
}

bool ScriptRun::CountLoopPass()
{
    if (stopped_)
        return false;
    if (++passes_ > Limits().loopPasses)
        Stop(platform::Format("**Script stopped: more than %lld loop passes in one run.",
                              static_cast<long long>(Limits().loopPasses)));
    else if (passes_ % StatementsPerClockCheck == 0)
        CheckTime();
    return !stopped_;
}

bool ScriptRun::EnterCall()
{
    ++depth_;
    if (!stopped_ && depth_ > Limits().callDepth)
        Stop(platform::Format("**Script stopped: calls nested more than %d deep.", Limits().callDepth));
    return !stopped_;
}

bool ScriptRun::CountText(std::size_t bytes)
{
    if (!stopped_ && bytes > Limits().textBytes)
        Stop(platform::Format("**Script stopped: a text grew past %zu bytes.", Limits().textBytes));
    return !stopped_;
}

bool ScriptRun::CountBytes(std::size_t bytes)
{
    if (stopped_)
        return false;
    bytesSinceClockCheck_ += bytes;
    if (bytesSinceClockCheck_ >= BytesPerClockCheck)
    {
        bytesSinceClockCheck_ = 0;
        CheckTime();
    }
    return !stopped_;
}

bool ScriptRun::CheckTime()
{
    const std::int64_t now = Now();
    const std::int64_t frequency = platform::CurrentClock().HighResolutionFrequency();
    const std::int64_t elapsed = (now - start_) * 1000 / frequency;
    // The work between two readings of the clock may be long (statements on
    // long texts, in a slow build): the longest so far is the budget's
    // margin, so that the run ends at the last reading before its budget
    // does rather than at the first one after it.
    longestGap_ = std::max(longestGap_, now - lastCheck_);
    lastCheck_ = now;
    const std::int64_t margin = longestGap_ * 1000 / frequency;
    const auto budget = static_cast<long long>(Limits().milliseconds);
    if (elapsed > budget)
        Stop(platform::Format("**Script stopped: it ran for more than %lld ms.", budget));
    else if (elapsed + margin > budget)
        Stop(platform::Format("**Script stopped: it would run for more than %lld ms.", budget));
    return !stopped_;
}

void ScriptRun::Stop(std::string_view reason)
{
    stopped_ = true;
    AppendScriptOutput(reason);
    AppendScriptOutput("\r\n");
}
