#include "app/TrackDoc.h"
#include "tests/script/ScriptTestSupport.h"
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
    const struct
    {
        const char* file;
        const char* stop;
    } cases[] = {
        {"script-256MiB-string-runs-30s-past-2s-limit.txt", "**Script stopped: a text grew past 16777216 bytes."},
        {"script-hang-huge-string-doubling.txt", "**Script stopped: a text grew past 16777216 bytes."},
        {"script-endless-loop-costs-2s-every-tick.txt", "**Script stopped:"},
        {"script_load-hang-string-grows-between-clock-checks.txt", "**Script stopped:"},
    };
    ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 500, .callDepth = 32});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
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

    EXPECT_EQ(output.Text(), "**Script stopped: more than 10000 loop passes in one run.\r\n");
    const std::vector<LayoutCommandQueue::Command> queued = document.GetLayoutCommands().Take();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].path, other.string());
}

} // namespace
