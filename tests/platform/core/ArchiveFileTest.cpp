/*
 * Checks how an archive file takes the place of an existing one and how failures on the way are
 * reported. A failed replacement must leave the old contents and no extra file in the folder, and
 * error texts must name the file the caller asked for rather than the one being written.
 */
#include "platform/core/ArchiveFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform
{
namespace
{

TEST(ReplaceWithArchiveTest, AWriterThatFailsLeavesTheOldFileAndNoTemporary)
{
    TemporaryFolder folder;
    const auto target = folder.Write("layout.trk3", "old layout");

    std::string error;
    EXPECT_FALSE(ReplaceWithArchive(
        target,
        [](Archive& archive)
        {
            // Something is stored before the throw, so there is partial output to discard.
            archive << std::int32_t{7};
            throw ArchiveError("the record could not be written");
        },
        error));
    EXPECT_EQ(error, "the record could not be written");
    EXPECT_EQ(ReadWholeFile(target), "old layout");
    EXPECT_EQ(FolderContents(folder.Path()), std::vector<std::string>{"layout.trk3"});

    ASSERT_TRUE(ReplaceWithArchive(
        target, [](Archive& archive) { archive << std::int32_t{7}; }, error))
        << error;
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(ReadWholeFile(target), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(FolderContents(folder.Path()), std::vector<std::string>{"layout.trk3"});
}

// The temporary file written beside the target is hidden and short-lived:
// a message naming it tells the person nothing.
TEST(ReplaceWithArchiveTest, ErrorsNameTheTargetOnceAndNeverTheTemporaryFile)
{
    TemporaryFolder folder;
    const auto notAFolder = folder.Write("plain", "a file");
    const auto overAFolder = folder.Path() / "folder.trk3";
    std::filesystem::create_directory(overAFolder);
    // The first target lies below a plain file, so nothing can be created there; the second is an
    // existing folder, which a file cannot replace.
    for (const std::filesystem::path& target : {notAFolder / "layout.trk3", overAFolder})
    {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(ReplaceWithArchive(
            target, [](Archive& archive) { archive << std::int32_t{7}; }, error));
        const std::string::size_type named = error.find(target.string());
        ASSERT_NE(named, std::string::npos) << error;
        EXPECT_EQ(error.find(target.string(), named + 1), std::string::npos) << error;
        EXPECT_EQ(error.find(".tmp"), std::string::npos) << error;
    }
}

TEST(ArchiveTest, AFileWrittenInPlaceOfAnotherIsNamedAfterIt)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to make the write fail";
    Archive archive = Archive::StoreToFile("/dev/full", "/home/me/layout.trk3");
    try
    {
        // Twice the buffer size forces a write before Close; the handler accepts the failure from
        // either call.
        archive << std::string(2 * Archive::BufferSize, 'x');
        archive.Close();
        FAIL() << "the write to /dev/full succeeded";
    }
    catch (const ArchiveError& failure)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(failure.what()).rfind("Cannot write /home/me/layout.trk3: ", 0), 0u)
            << failure.what();
    }
}

} // namespace
} // namespace platform
