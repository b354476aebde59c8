/*
 * Checks that a file is replaced as a whole or left as it was, with no temporary file remaining
 * beside it. ReplaceFileContents takes the new bytes in one call. For streamed output the caller
 * takes a name from TemporaryPathBeside, writes there and passes both paths to CommitReplacement.
 * Leftovers are found by counting the entries of the folder.
 */
#include "platform/core/ReplaceFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace platform
{
namespace
{

// Counts what lies directly in the folder, without going into subfolders; the empty braces stand
// for the end iterator.
std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplaceFileTest, ReplacesContentsAndKeepsPermissions)
{
    TemporaryFolder folder;
    const auto target = folder.Write("layout.trk3", "old contents, longer than the new");
    // 0640 differs from the 0600 of mkstemp and from the 0644 common for new files, so finding it
    // again shows that the mode was carried over.
    std::filesystem::permissions(target, std::filesystem::perms(0640));

    std::string error;
    // The length of 9 keeps the null byte and what follows; built from the literal alone, the
    // string would end after "new".
    ASSERT_TRUE(ReplaceFileContents(target, std::string("new\0bytes", 9), &error)) << error;
    EXPECT_EQ(ReadWholeFile(target), std::string("new\0bytes", 9));
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    const auto created = folder.Path() / "created.ini";
    ASSERT_TRUE(ReplaceFileContents(created, "fresh"));
    EXPECT_EQ(ReadWholeFile(created), "fresh");
}

TEST(ReplaceFileTest, AFailedRenameLeavesTheOldFileAndNoTemporary)
{
    TemporaryFolder folder;
    // A folder with something in it cannot be renamed over.
    const auto inside = folder.Write("target/keep.txt", "kept");
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(folder.Path() / "target", "new", &error));
    EXPECT_NE(error.find("target"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(inside), "kept");
    // The one entry is the folder "target" itself, so the temporary file is gone.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    error.clear();
    // The parent folder does not exist, so this fails before there is anything to rename, and the
    // error must be filled in here too.
    EXPECT_FALSE(ReplaceFileContents(folder.Path() / "missing" / "a.ini", "new", &error));
    EXPECT_FALSE(error.empty());
}

TEST(ReplaceFileTest, ALinkedTargetStaysALink)
{
    TemporaryFolder folder;
    const auto real = folder.Write("real.ini", "old");
    const auto link = folder.Path() / "link.ini";
    std::filesystem::create_symlink(real, link);
    // A rename onto the link's own path would put a plain file in its place, so the link has to be
    // followed to real.ini first.
    ASSERT_TRUE(ReplaceFileContents(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
}

TEST(ReplaceFileTest, StreamedReplacementCommitsOrCleansUp)
{
    TemporaryFolder folder;
    const auto target = folder.Write("layout.trk3", "old");
    const auto temporary = TemporaryPathBeside(target);
    const auto another = TemporaryPathBeside(target);
    ASSERT_FALSE(temporary.empty());
    EXPECT_NE(temporary, another);
    // A rename cannot cross file systems, so the temporary has to be in the target's own folder.
    EXPECT_EQ(temporary.parent_path(), target.parent_path());
    // This second name is not used further, and a file there would upset the count below.
    std::filesystem::remove(another);

    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before the commit.
    std::ofstream(temporary, std::ios::binary) << "streamed";
    ASSERT_TRUE(CommitReplacement(temporary, target));
    EXPECT_EQ(ReadWholeFile(target), "streamed");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    // parent_path gives the folder "busy". It holds a file, so the rename onto it must fail.
    const auto folderTarget = folder.Write("busy/keep.txt", "kept").parent_path();
    const auto failing = TemporaryPathBeside(folderTarget);
    std::string error;
    EXPECT_FALSE(CommitReplacement(failing, folderTarget, &error));
    EXPECT_FALSE(std::filesystem::exists(failing));
    EXPECT_EQ(ReadWholeFile(folderTarget / "keep.txt"), "kept");
}

} // namespace
} // namespace platform
