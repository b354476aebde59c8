#include "app/TrackDoc.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/SteppingClock.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

namespace
{

std::string Reproducer(const std::string& name)
{
    std::ifstream file(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Hostile timer events: each is stopped with a message well within the
// budget of a run, whatever it builds on the way.
TEST(ScriptBudgetTest, HostileTimerEventsAreStoppedWithinTheBudget)
{
    // The doubling texts get a time budget they cannot reach first on a busy
    // machine, so that the text limit is what stops them.
    const struct
    {
        const char* file;
        std::int64_t milliseconds;
        const char* stop;
    } cases[] = {
        {"script-256MiB-string-runs-30s-past-2s-limit.txt", 60000,
         "**Script stopped: a text grew past 16777216 bytes."},
        {"script-hang-huge-string-doubling.txt", 60000, "**Script stopped: a text grew past 16777216 bytes."},
        {"script-endless-loop-costs-2s-every-tick.txt", 500, "**Script stopped:"},
        {"script_load-hang-string-grows-between-clock-checks.txt", 500, "**Script stopped:"},
        // One comparison that works a long text as arithmetic.
        {"script-comparing-a-900KB-text-with-a-number-runs-20s-per-timer-event.txt", 500,
         "**Script stopped: it ran for more than 500 ms."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = c.milliseconds, .callDepth = 32});
        ScriptOutputCapture output;
        std::unique_ptr<cScript> script = LoadedScript(Reproducer(c.file));
        const std::clock_t started = std::clock();

        script->CallFunction("OnTimer()", nullptr, {});

        // Processor time, so a busy machine does not count; without the
        // limits these run for minutes or exhaust the memory.
        EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 20.0);
        EXPECT_NE(output.Text().find(c.stop), std::string::npos) << output.Text().substr(0, 200);
    }
}

// A search of a long text takes time in proportion to the texts, not to
// their product: the timer event ends with the answer, where the search
// took 45 s. The run's clock moves 1 ms at each reading, so that a slow
// build on a busy machine stays within the budget the answer proves.
TEST(ScriptBudgetTest, InStrOverLongTextsAnswersWithinTheBudget)
{
    ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 2000, .callDepth = 32});
    SteppingClock clock{1, 1000};
    platform::SetCurrentClock(&clock);
    ScriptOutputCapture output;
    std::unique_ptr<cScript> script =
        LoadedScript(Reproducer("script-instr-on-2MiB-text-runs-45s-per-timer-event.txt"));
    const std::clock_t started = std::clock();

    script->CallFunction("OnTimer()", nullptr, {});

    platform::SetCurrentClock(nullptr);
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 15.0);
    EXPECT_EQ(output.Text(), "-1");
}

// InStr without a comma has no sought text: the empty text is found at the
// start, and the search is not handed a null pointer.
TEST(ScriptBudgetTest, InStrWithoutSoughtTextFindsItAtTheStart)
{
    ScriptOutputCapture output;
    std::unique_ptr<cScript> script = LoadedScript(
        Reproducer("script-instr-without-sought-text-passes-null-to-memmem.txt") +
        "\nOnTimer()\n{\ndebug.print(InStr(\"abc\"));\ndebug.print(InStr(\"abc\", \"c\"));\n}\n");

    script->CallFunction("Init()", nullptr, {});
    script->CallFunction("OnTimer()", nullptr, {});

    EXPECT_EQ(output.Text(), "02");
}

// Each statement on 8 MiB texts takes longer than many short ones: the run
// reads the clock by the bytes handled, and is stopped at the first reading
// past its 2 s budget, however long the work between two readings. Every
// reading of the clock moves it on as long as that work takes.
TEST(ScriptBudgetTest, LoopsOverLongTextsStopAtTheFirstReadingPastTheBudget)
{
    for (const std::int64_t step : {250, 300, 700, 1500})
    {
        SCOPED_TRACE(step);
        ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 2000, .callDepth = 32});
        SteppingClock clock{step, 1000};
        platform::SetCurrentClock(&clock);
        ScriptOutputCapture output;
        std::unique_ptr<cScript> script = LoadedScript(Reproducer("script-8MiB-texts-overrun-the-2s-budget.txt"));
        // The run's first reading of the clock is the next one.
        const std::int64_t started = clock.HighResolutionCounter() + step;
        const std::clock_t processorStarted = std::clock();

        script->CallFunction("OnTimer()", nullptr, {});

        // The reading after the last one the run made.
        const std::int64_t ended = clock.HighResolutionCounter() - step;
        platform::SetCurrentClock(nullptr);
        EXPECT_GT(ended - started, 2000);
        EXPECT_LE(ended - started, 2000 + step);
        // Read every 256 statements only, the clock let some 2 000 statements
        // on 8 MiB texts run, minutes of work.
        EXPECT_LT(double(std::clock() - processorStarted) / CLOCKS_PER_SEC, 20.0);
        EXPECT_EQ(output.Text().find("**Script stopped: it ran for more than 2000 ms.\r\n"), 0u) << output.Text();
    }
}

// The timer event doubles a text of parentheses to 15 MiB in 20 loop
// passes, then compares it with a number again and again: each comparison
// works the text as 15 million groups, each an evaluation of its own,
// seconds of work. The pass reads the clock as it goes, and the run ends
// within the first comparison, stopped by its time, not by the passes
// that would follow. Every reading moves the clock on by 10 ms, so that
// building the text stays well within the budget.
TEST(ScriptBudgetTest, AComparisonOfATextOfParenthesesEndsWithTheRun)
{
    ScopedRunLimits limits({.loopPasses = 21, .milliseconds = 2000, .callDepth = 32});
    SteppingClock clock{10, 1000};
    platform::SetCurrentClock(&clock);
    ScriptOutputCapture output;
    std::unique_ptr<cScript> script =
        LoadedScript(Reproducer("script-comparisons-of-a-15MiB-text-of-parentheses-overrun-the-2s-budget.txt"));
    const std::clock_t started = std::clock();

    script->CallFunction("OnTimer()", nullptr, {});

    platform::SetCurrentClock(nullptr);
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 20.0);
    EXPECT_EQ(output.Text().find("**Script stopped: it ran for more than 2000 ms.\r\n"), 0u) << output.Text();
}

// However long the work between two readings of the clock, a run is let go
// on while its time is within the budget, and stopped at the first reading
// past it. Each call hands the run more text than it handles between two
// readings; every reading moves the clock on by the step.
TEST(ScriptBudgetTest, ARunWithinItsBudgetIsNeverStopped)
{
    const struct
    {
        std::int64_t step;
        int readingsLetGo;
    } cases[] = {
        {1500, 1}, // one reading after more than half the budget
        {1000, 2}, // the second right at the budget
        {667, 2},  // the third 1 ms past it
        {2001, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 2000, .callDepth = 32});
        SteppingClock clock{c.step, 1000};
        platform::SetCurrentClock(&clock);
        ScriptOutputCapture output;
        int readingsLetGo = 0;
        {
            ScriptRun run;
            while (readingsLetGo < 10 && run.CountBytes(std::size_t{64} << 20))
                ++readingsLetGo;
        }
        platform::SetCurrentClock(nullptr);
        EXPECT_EQ(readingsLetGo, c.readingsLetGo);
        EXPECT_EQ(output.Text(), "**Script stopped: it ran for more than 2000 ms.\r\n");
    }
}

TEST(ScriptBudgetTest, ALoopOfLoadRequestsQueuesOneLoad)
{
    TemporaryFolder folder;
    const std::filesystem::path other = folder.Write("other.trk3", "x");
    std::string text = Reproducer("script-load-queue-flood-freezes-after-step.txt");
    text.replace(text.find("@DIR@"), 5, folder.Path().string());
    ScopedRunLimits limits({.loopPasses = 10'000, .milliseconds = 2000, .callDepth = 32});
    ScriptOutputCapture output;
    cTrackDoc document;
    std::unique_ptr<cScript> script = LoadedScript(text);
    script->SetDocument(&document);

    script->CallFunction("OnTimer()", nullptr, {});

    EXPECT_EQ(output.Text(),
              "**Script stopped: more than 10000 loop passes in one run.\r\n"
              "**OnTimer() switched off until the script is edited or the layout opened again.\r\n");
    const std::vector<LayoutCommandQueue::Command> queued = document.GetLayoutCommands().Take();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].path, other.string());
}

} // namespace
