/*
 * Maps small temporary files and checks the view, the move and close behaviour, and the status and
 * error code left by a failed open. An object can be opened again without closing it first, and a
 * failure leaves it closed.
 */
#include "platform/core/MappedFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform
{
namespace
{

TEST(MappedFileTest, MapsAWholeFileReadOnly)
{
    TemporaryFolder folder;
    // The explicit length of 15 keeps the embedded null byte, which would otherwise end the string
    // after 12 characters.
    const auto path = folder.Write("index.dat", std::string("line 1\r\nline\0 2", 15));
    MappedFile file;
    ASSERT_EQ(file.Open(path), MapStatus::Ok);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.View(), std::string_view("line 1\r\nline\0 2", 15));
    EXPECT_EQ(file.Size(), 15u);

    MappedFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(moved.View().substr(0, 6), "line 1");
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(moved.Size(), 0u);
}

TEST(MappedFileTest, FailuresNameTheStepAndKeepTheErrorCode)
{
    TemporaryFolder folder;
    const auto mapped = folder.Write("some.stk", "x");
    folder.Write("empty.stk", "");
    std::filesystem::create_directory(folder.Path() / "folder");
    // An empty file and a folder can both be opened for reading and fail only when mapped, so just
    // the missing file reports a failed open.
    const struct
    {
        const char* name;
        MapStatus status;
        int error;
    } cases[] = {
        {"empty.stk", MapStatus::MapFailed, EINVAL},
        {"missing.stk", MapStatus::OpenFailed, ENOENT},
        {"folder", MapStatus::MapFailed, ENODEV},
    };
    for (const auto& c : cases)
    {
        MappedFile file;
        ASSERT_EQ(file.Open(mapped), MapStatus::Ok);
        // A failed open also drops the earlier mapping.
        EXPECT_EQ(file.Open(folder.Path() / c.name), c.status) << c.name;
        EXPECT_EQ(file.ErrorCode(), c.error) << c.name;
        EXPECT_FALSE(file.IsOpen()) << c.name;
        EXPECT_EQ(file.Data(), nullptr) << c.name;
    }
}

} // namespace
} // namespace platform
