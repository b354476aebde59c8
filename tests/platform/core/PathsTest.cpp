/*
 * Checks how the program's folder is found and how stored paths, which may use backslashes, become
 * paths of this system. JoinStoredPath only converts and joins, IsSafeRelativePath judges the text
 * alone, and ResolveUnder looks in a real folder for names that differ in case. The name of the
 * variable that gives the program's folder is shared by the whole process, so the test that
 * changes it sets it back.
 */
#include "platform/core/Paths.h"

#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform
{
namespace
{

TEST(PathsTest, ProgramFolderFollowsTheProgramsVariable)
{
    const ScopedEnvironment keep("PATHS_TEST_HOME", "/opt/vireon");
    // The variable has its value already, but ProgramFolder has not been told its name yet.
    EXPECT_NE(ProgramFolder(), std::filesystem::path("/opt/vireon"));
    SetProgramFolderVariable("PATHS_TEST_HOME");
    EXPECT_EQ(ProgramFolder(), std::filesystem::path("/opt/vireon"));
    // An empty value has to count like a missing one: both must give the program's own folder,
    // which is compared after unsetenv.
    setenv("PATHS_TEST_HOME", "", 1);
    const std::filesystem::path own = ProgramFolder();
    unsetenv("PATHS_TEST_HOME");
    EXPECT_EQ(ProgramFolder(), own);
    // Puts the usual name back, or later tests in this process would look up PATHS_TEST_HOME.
    SetProgramFolderVariable(ProgramFolderVariable);
    EXPECT_TRUE(own.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(own));
}

TEST(PathsTest, JoinStoredPathTurnsBackslashesIntoComponents)
{
    EXPECT_EQ(JoinStoredPath("/lib", "Stock\\Loco.stk"), std::filesystem::path("/lib/Stock/Loco.stk"));
    // Leading separators have to be dropped before joining: std::filesystem's "/lib" / "/a/b" is
    // "/a/b", which loses the root.
    EXPECT_EQ(JoinStoredPath("/lib", "\\\\Textures\\brick.bmp"),
              std::filesystem::path("/lib/Textures/brick.bmp"));
    EXPECT_EQ(JoinStoredPath("/lib", "/a/b"), std::filesystem::path("/lib/a/b"));
}

TEST(PathsTest, FileNameIsWhatFollowsTheLastSeparatorOfEitherKind)
{
    EXPECT_EQ(FileNameOf("/home/me/Layouts/Main.trk3"), "Main.trk3");
    EXPECT_EQ(FileNameOf("Layouts\\Main.trk3"), "Main.trk3");
    EXPECT_EQ(FileNameOf("a\\b/c"), "c");
    EXPECT_EQ(FileNameOf("Main.trk3"), "Main.trk3");
    EXPECT_EQ(FileNameOf("Layouts/"), "");
}

TEST(PathsTest, OnlyRelativePathsWithoutParentStepsAreSafe)
{
    // Dots count as a parent step only when a component is exactly "..", so "a..b" and "..." pass.
    // "Stock/../x" is refused although it would end up inside the root, because any parent step is
    // enough.
    const struct
    {
        const char* stored;
        bool safe;
    } cases[] = {
        {"Stock\\Loco.stk", true},
        {"Stock/./Loco.stk", true},
        {"a..b\\...\\c", true},
        {"", false},
        {"\\Stock", false},
        {"/etc/passwd", false},
        {"C:\\Windows", false},
        {"C:Windows", false},
        {"..", false},
        {"..\\x", false},
        {"Stock\\..\\..\\x", false},
        {"Stock/../x", false},
        {"Stock\\..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeRelativePath(c.stored), c.safe) << '"' << c.stored << '"';
    // The length of 10 takes the view past the null byte. Read as a C string this would be just
    // "a", hiding the parent steps behind it.
    EXPECT_FALSE(IsSafeRelativePath(std::string_view("a\0/../../x", 10)));
}

TEST(PathsTest, ResolveUnderMatchesEachComponentIgnoringCase)
{
    TemporaryFolder root;
    root.Write("stock/loco.stk", "loco");
    // These two names, like data and DATA below, differ only in case, so the test needs a file
    // system that tells them apart.
    root.Write("Textures/Brick.bmp", "mixed");
    root.Write("Textures/BRICK.BMP", "upper");
    root.Write("data", "a file where a folder is wanted");
    root.Write("DATA/x.txt", "x");
    const std::filesystem::path& r = root.Path();

    // For "textures\\brick.bmp" neither file matches exactly. BRICK.BMP is the first in byte
    // order, as 'R' is 0x52 and 'r' is 0x72. For "data\\X.TXT" the exact match "data" is a file,
    // so the search must go on to DATA.
    const struct
    {
        const char* stored;
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"Stock\\Loco.STK", r / "stock/loco.stk"},
        {"stock\\loco.stk", r / "stock/loco.stk"},
        {"STOCK\\", r / "stock"},
        {"Textures\\Brick.bmp", r / "Textures/Brick.bmp"}, // exact spelling wins
        {"textures\\brick.bmp", r / "Textures/BRICK.BMP"}, // else the first in listing order
        {"data\\X.TXT", r / "DATA/x.txt"},                 // only folders in the middle
        {"Stock\\missing.stk", std::nullopt},
        {"Missing\\loco.stk", std::nullopt},
        {"..\\x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"stock\\..\\stock\\loco.stk", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUnder(r, c.stored), c.expected) << c.stored;
}

} // namespace
} // namespace platform
