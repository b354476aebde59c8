/*
 * Runs real system programs through StartProcess and checks what ProcessResult reports: output,
 * exit code, signal, timeout and failure to start. Two polling helpers follow a process id
 * afterwards, each for up to five seconds. Vanishes needs the process to be reaped, while Stops
 * also accepts a zombie, because a grandchild is not this program's to reap.
 */
#include "platform/proc/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace platform
{
namespace
{

ProcessOptions Capturing()
{
    ProcessOptions options;
    options.captureOutput = true;
    return options;
}

// True once the process is gone for good: a zombie still answers kill(0).
bool Vanishes(int processId)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Signal 0 delivers nothing and only checks the id. An error other than ESRCH, such as
        // EPERM, means that the process still exists.
        if (kill(processId, 0) != 0 && errno == ESRCH)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True once the process no longer runs. Someone else's orphan may stay a
// zombie where nothing reaps orphans (a container without an init).
bool Stops(int processId)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
        std::string line;
        // The name in parentheses may itself hold spaces or a ')', so the state is taken after the
        // last one: "12 (sleep) Z 1" gives " Z ". A file that cannot be read means that the
        // process is gone.
        if (!std::getline(stat, line) || line.substr(line.rfind(')') + 1, 3) == " Z ")
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchanged)
{
    const std::vector<std::string> arguments = {
        "a;b",         "$(touch /tmp/vireon-owned)",
        "`id`",        "two  words",
        "'single'",    "\"double\"",
        "*",           "",
        "back\\slash", "|&>",
    };
    // printf repeats its format until the arguments run out, so each gets its own line and the
    // empty one a blank line.
    std::vector<std::string> argv = {"printf", "%s\\n"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    const ProcessResult result = StartProcess(argv, Capturing());

    ASSERT_TRUE(result.started) << result.error;
    std::string expected;
    for (const std::string& argument : arguments)
    {
        expected += argument + "\n";
    }
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ProcessTest, CapturesBothStreamsInFullAndPassesTheExitCodeThrough)
{
    // A million bytes are more than a pipe holds by default, so the child would block if it were
    // waited for before its output was read. The 8 bytes ahead of them are "out" and "err" with
    // their line ends.
    const ProcessResult result = StartProcess(
        {"/bin/sh", "-c", "echo out; echo err >&2; head -c 1000000 /dev/zero; exit 3"}, Capturing());

    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 3);
    ASSERT_EQ(result.output.size(), 8u + 1000000u);
    EXPECT_EQ(result.output.substr(0, 8), "out\nerr\n");
}

TEST(ProcessTest, AHiddenChildReadsNothingAndInheritsNoStrayFiles)
{
    const int stray = open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(stray, 0);
    ProcessOptions options = Capturing();
    options.hidden = true;

    const ProcessResult input = StartProcess({"readlink", "/proc/self/fd/0"}, options);
    // The descriptor must still be open when this child starts, so stray is closed only after both
    // runs.
    const ProcessResult files =
        StartProcess({"test", "-e", "/proc/self/fd/" + std::to_string(stray)}, options);
    close(stray);

    EXPECT_EQ(input.output, "/dev/null\n");
    EXPECT_EQ(files.exitCode, 1);
}

TEST(ProcessTest, AMissingProgramIsNotStarted)
{
    for (const bool searchPath : {true, false})
    {
        ProcessOptions options;
        options.searchPath = searchPath;
        const ProcessResult result =
            StartProcess({searchPath ? "vireon-no-such-program" : "/nonexistent/program"}, options);
        EXPECT_FALSE(result.started);
        EXPECT_NE(result.error.find("program"), std::string::npos) << result.error;
    }
    EXPECT_FALSE(StartProcess({}).started);
}

TEST(ProcessTest, ATimeoutKillsTheChildAndWhatItStarted)
{
    ProcessOptions options = Capturing();
    options.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();

    const ProcessResult result = StartProcess({"sh", "-c", "sleep 10 & echo $!; wait"}, options);

    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const int grandchild = std::atoi(result.output.c_str());
    // An id of 0 would prove nothing: there is no /proc/0, so Stops would return true at once.
    ASSERT_GT(grandchild, 0) << result.output;
    EXPECT_TRUE(Stops(grandchild));
}

TEST(ProcessTest, AChildNotWaitedForIsReapedInTheBackground)
{
    ProcessOptions options;
    options.wait = false;
    const ProcessResult quick = StartProcess({"true"}, options);
    options.timeoutMs = 100;
    // This sleep outlasts the five seconds Vanishes allows, so the test passes only if the 100 ms
    // limit also holds for a child not waited for.
    const ProcessResult slow = StartProcess({"sleep", "10"}, options);

    ASSERT_TRUE(quick.started);
    ASSERT_TRUE(slow.started);
    EXPECT_TRUE(Vanishes(quick.processId));
    EXPECT_TRUE(Vanishes(slow.processId));
}

} // namespace
} // namespace platform
