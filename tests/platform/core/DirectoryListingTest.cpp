/*
 * Pins down wildcard matching on plain names, then the directory listing that applies such
 * patterns to real entries in a temporary folder. Both ignore case; the listing adds a filter by
 * entry kind, a sort order and an empty result for a missing folder.
 */
#include "platform/core/DirectoryListing.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace platform
{
namespace
{

TEST(WildcardTest, MatchesAsTheOriginalFileSearchDid)
{
    // A final dot and star may match nothing, so README fits *.* and abc fits abc.*. Elsewhere a
    // question mark needs a character other than a dot, so a?c refuses both ac and a.c.
    const struct
    {
        const char* wildcard;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.st?", "loco.stk", true},
        {"*.st?", "LOCO.STO", true},
        {"*.st?", "loco.st", true}, // '?' may match nothing at the end
        {"*.st?", "loco.stkx", false},
        {"*.stk", "loco.stk.bak", false},
        {"*.stk", "a.b.stk", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"abc.*", "abc", true},
        {"abc.*", "abcd", false},
        {"a?.txt", "a.txt", true}, // and before a dot
        {"a?c", "abc", true},
        {"a?c", "a.c", false},
        {"a?c", "ac", false},
        {"*a*b*c*", "xxAxxBxxCxx", true},
        {"*a*b*c*", "xxAxxCxxBxx", false},
        {"loco", "loco2", false},
        {"*", ".hidden", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(c.wildcard, c.name), c.matches) << c.wildcard << " vs " << c.name;
}

TEST(ListDirectoryTest, ListsMatchesSortedIgnoringCase)
{
    TemporaryFolder folder;
    for (const char* name : {"b.STK", "A.stk", "a.stk", "c.st", "_x.stk", "Aa.sto", "d.txt"})
        folder.Write(name, "x");
    std::filesystem::create_directory(folder.Path() / "e.stk");

    // The underscore (0x5F) sorts after the letters, so case is folded to upper, not lower. Names
    // equal but for case put the capital first. The folder e.stk is absent because files alone are
    // the default.
    const std::vector<std::string> expected = {"A.stk", "a.stk", "Aa.sto", "b.STK", "c.st", "_x.stk"};
    EXPECT_EQ(ListDirectory(folder.Path(), "*.st?"), expected);
    EXPECT_EQ(ListDirectory(folder.Path(), "*.ST?", ListEntries::Folders), std::vector<std::string>{"e.stk"});
    EXPECT_EQ(ListDirectory(folder.Path(), "?.stk", ListEntries::FilesAndFolders),
              (std::vector<std::string>{"A.stk", "a.stk", "b.STK", "e.stk"}));
    EXPECT_TRUE(ListDirectory(folder.Path() / "missing", "*").empty());
}

} // namespace
} // namespace platform
