#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Bounds on one run of scripts: everything that runs from the moment an
// event or a command starts script statements until it returns, across the
// functions it calls and the other scripts it sets off meanwhile.
struct ScriptRunLimits
{
    std::int64_t loopPasses = 1'000'000;
    std::int64_t milliseconds = 2000;
    int callDepth = 32;
    // The longest text one value may hold.
    std::size_t textBytes = std::size_t{16} * 1024 * 1024;
};

// The run in progress. Once a limit is passed the run is stopped: a message
// goes to the script output and every function of the run ends at its next
// statement.
class ScriptRun
{
public:
    static void SetLimits(const ScriptRunLimits& limits);
    static const ScriptRunLimits& Limits();

    ScriptRun();
    // The run in progress; none outside a run.
    static ScriptRun* Active();

    bool Stopped() const { return stopped_; }
    // Each returns false once the run is stopped.
    bool CountStatement();
    bool CountLoopPass();
    bool EnterCall();
    // A text that size is being made.
    bool CountText(std::size_t bytes);
    // Bytes of text copied or searched: a statement on long texts takes far
    // longer than the statements between two readings of the clock.
    bool CountBytes(std::size_t bytes);
    void LeaveCall() { --depth_; }
    // Time spent in a modal box does not count.
    void Exclude(std::int64_t counts) { start_ += counts; }

private:
    bool CheckTime();
    void Stop(std::string_view reason);

    std::int64_t start_;
    std::int64_t passes_ = 0;
    std::uint32_t statements_ = 0;
    std::size_t bytesSinceClockCheck_ = 0;
    int depth_ = 0;
    bool stopped_ = false;
};

// Joins the run in progress, or starts one that ends with the scope.
class ScriptRunScope
{
public:
    ScriptRunScope();
    ~ScriptRunScope();
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;
    ScriptRun& Run() { return *run_; }
    // True for the scope that started the run.
    bool Began() const { return own_.has_value(); }

private:
    std::optional<ScriptRun> own_;
    ScriptRun* run_;
};

// Around a modal box a script opens: the time it stays open counts for
// nothing against the run.
class ScriptModalPause
{
public:
    ScriptModalPause();
    ~ScriptModalPause();
    ScriptModalPause(const ScriptModalPause&) = delete;
    ScriptModalPause& operator=(const ScriptModalPause&) = delete;

private:
    std::int64_t start_;
};
