/*
 * Checks where the program log is placed and what each logging call writes, with the program
 * folder redirected to a temporary one through VIREON_HOME. A test settles the environment first,
 * then switches logging on, then logs and reads the whole file back. The switch is shared by the
 * whole process, so the fixture turns it off again when a test ends.
 */
#include "common/ProgramLog.h"

#include "platform/core/LogFile.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

class ProgramLogTest : public ::testing::Test
{
protected:
    ProgramLogTest() : home_("VIREON_HOME", root_.Path().string()) {}
    ~ProgramLogTest() override { SetLoggingEnabled(false); }

    std::string Logged() const { return ReadWholeFile(ProgramLogPath()); }

    // Must stay declared before home_: members are built in this order, and home_ takes its value
    // from this folder's path.
    TemporaryFolder root_;
    ScopedEnvironment home_;
};

TEST_F(ProgramLogTest, LogFileIsBesideTheProgram)
{
    const std::filesystem::path path = ProgramLogPath();
    EXPECT_EQ(path.parent_path(), root_.Path());
    EXPECT_EQ(path.extension(), ".LOG");
}

TEST_F(ProgramLogTest, AProgramFolderThatCannotBeWrittenLogsToTheStateFolder)
{
    const TemporaryFolder state;
    const ScopedEnvironment stateHome("XDG_STATE_HOME", state.Path().string());
    // Hides the fixture's variable with a folder that is never created, which leaves
    // XDG_STATE_HOME to decide the place.
    const ScopedEnvironment installed("VIREON_HOME", (root_.Path() / "not-there").string());
    SetLoggingEnabled(true);
    AppendLog("installed");
    const std::filesystem::path path = ProgramLogPath();
    EXPECT_EQ(path.parent_path(), state.Path() / "Tallowind");
    EXPECT_EQ(ReadWholeFile(path), "installed\n");
}

TEST_F(ProgramLogTest, TraceLineForms)
{
    SetLoggingEnabled(true);
    // The number is right-aligned in five columns: 141 gets two blanks and 7 gets four, while
    // 123456 is wider and is written whole.
    LogTraceMessage("cTerrainBlock::cTerrainBlock", 141, "Invalid Index");
    LogTracePoint("CTrackView::Init()", 7);
    LogTracePoint("cLink::BuildVBSleepers", 123456);
    LogDiagnostic("plain");
    EXPECT_EQ(Logged(), "  141\tcTerrainBlock::cTerrainBlock\tInvalid Index\n"
                        "    7\tCTrackView::Init()\n"
                        "123456\tcLink::BuildVBSleepers\n"
                        "plain\n");
}

TEST_F(ProgramLogTest, AppendsToWhatIsThere)
{
    root_.Write(ProgramLogPath().filename(), "earlier run\n");
    SetLoggingEnabled(true);
    AppendLog("this run");
    EXPECT_EQ(Logged(), "earlier run\nthis run\n");
}

TEST_F(ProgramLogTest, NothingWrittenWhileOff)
{
    // Switching on and straight off again must not leave even an empty file, as the last check
    // shows.
    SetLoggingEnabled(true);
    SetLoggingEnabled(false);
    EXPECT_FALSE(LoggingEnabled());
    AppendLog("a");
    LogDiagnostic("b");
    LogTraceMessage("f", 1, "c");
    LogTracePoint("f", 2);
    EXPECT_FALSE(std::filesystem::exists(ProgramLogPath()));
}

TEST_F(ProgramLogTest, NothingWrittenForRelativeProgramFolder)
{
    ScopedEnvironment relative("VIREON_HOME", "relative/home");
    EXPECT_TRUE(ProgramLogPath().empty());
    SetLoggingEnabled(true);
    AppendLog("lost");
    EXPECT_TRUE(platform::ProgramLog().Path().empty());
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

} // namespace
