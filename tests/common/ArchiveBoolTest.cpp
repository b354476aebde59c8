/*
 * Checks that a bool is stored as one byte, 1 or 0, and that loading takes any non-zero byte as
 * true.
 */
#include "common/ArchiveBool.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ArchiveBoolTest, WritesOneByteEach)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    ArchiveWriteBool(archive, true);
    ArchiveWriteBool(archive, false);
    EXPECT_EQ(archive.Bytes(), std::string("\x01\x00", 2));
}

TEST(ArchiveBoolTest, AnyNonZeroByteIsTrue)
{
    platform::Archive archive = platform::Archive::LoadFromMemory(std::string("\x00\x01\x02\xFF", 4));
    const bool expected[] = {false, true, true, true};
    for (const bool want : expected)
    {
        // Starting from the opposite value exposes a read that leaves it untouched.
        bool value = !want;
        ArchiveReadBool(archive, value);
        EXPECT_EQ(value, want);
    }
    bool value = false;
    // The loop used up all four bytes.
    EXPECT_THROW(ArchiveReadBool(archive, value), platform::ArchiveError);
}

} // namespace
