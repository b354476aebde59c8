#include "script/ScriptRun.h"

#include "app/ScriptOutput.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"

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

ScriptRun::ScriptRun() : start_(Now()) {}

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
    // A run that ends within its budget is never stopped, however long the
    // work between two readings; one past it ends at the first reading
    // after.
    const std::int64_t elapsed =
        (Now() - start_) * 1000 / platform::CurrentClock().HighResolutionFrequency();
    const auto budget = static_cast<long long>(Limits().milliseconds);
    if (elapsed > budget)
        Stop(platform::Format("**Script stopped: it ran for more than %lld ms.", budget));
    return !stopped_;
}

void ScriptRun::Stop(std::string_view reason)
{
    stopped_ = true;
    AppendScriptOutput(reason);
    AppendScriptOutput("\r\n");
}
