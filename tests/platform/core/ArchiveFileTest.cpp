#include "platform/core/ArchiveFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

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
            archive << std::int32_t{7};
            throw ArchiveError("the record could not be written");
        },
        error));
    EXPECT_EQ(error, "the record could not be written");
    EXPECT_EQ(ReadWholeFile(target), "old layout");
    EXPECT_EQ(FolderContents(folder.Path()), std::vector<std::string>{"layout.trk3"});

    ASSERT_TRUE(ReplaceWithArchive(target, [](Archive& archive) { archive << std::int32_t{7}; }, error)) << error;
    EXPECT_EQ(ReadWholeFile(target), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(FolderContents(folder.Path()), std::vector<std::string>{"layout.trk3"});
}

} // namespace
} // namespace platform
