/*
 * Writes through a log to a real temporary file and reads the result back. The tests cover the
 * on/off switch, a path that cannot be opened, and appends from several threads to one shared log.
 */
#include "platform/core/LogFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace platform
{
namespace
{

TEST(LogFileTest, AppendsLinesOnlyWhileEnabled)
{
    TemporaryFolder folder;
    const auto path = folder.Path() / "Vireon.LOG";
    LogFile log;
    log.SetPath(path);
    // Setting a path and appending while disabled must not even create the file.
    log.Append("before enabling");
    EXPECT_FALSE(std::filesystem::exists(path));

    log.SetEnabled(true);
    log.Append("  141\tcTerrainBlock::cTerrainBlock\tInvalid Index");
    log.Append("second");
    log.SetEnabled(false);
    log.Append("after disabling");
    // Append adds the newline itself, and lines given while disabled are dropped, not held back
    // for later.
    EXPECT_EQ(ReadWholeFile(path), "  141\tcTerrainBlock::cTerrainBlock\tInvalid Index\nsecond\n");

    // A log that cannot be opened is skipped without a word.
    log.SetPath(folder.Path() / "missing" / "Vireon.LOG");
    log.SetEnabled(true);
    log.Append("lost");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST(LogFileTest, LinesFromSeveralThreadsStayWhole)
{
    TemporaryFolder folder;
    LogFile log;
    log.SetPath(folder.Path() / "threads.LOG");
    log.SetEnabled(true);
    std::vector<std::thread> threads;
    // The log is shared by reference, but t is copied because the loop changes it while threads
    // run.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&log, t]
            {
                for (int i = 0; i < 100; ++i)
                    log.Append("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::istringstream lines(ReadWholeFile(folder.Path() / "threads.LOG"));
    int count = 0;
    // A torn line would start with something other than the prefix, and a lost or merged one would
    // break the count of 4 x 100.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
    EXPECT_EQ(count, 400);
}

} // namespace
} // namespace platform
