/*
 * Sets a file's times and reads the modification time back in whole seconds, with no value for a
 * missing file.
 */
#include "platform/core/FileTimes.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{
namespace
{

TEST(FileTimesTest, ModificationTimeInSecondsSinceTheEpoch)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder.Write("a.trk3", "x");
    // The second entry is the modification time; its half second is dropped, not rounded up.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(FileModificationTime(file), 1234567890);
    EXPECT_EQ(FileModificationTime(folder.Path() / "missing"), std::nullopt);
}

} // namespace
} // namespace platform
