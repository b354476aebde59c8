/*
 * Checks AdviseHugePages on one 2 MiB block: the advice may be taken or not, but the bytes stay as
 * they were.
 */
#include "platform/core/MemoryAdvice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform
{
namespace
{

TEST(MemoryAdviceTest, AdviceNeverChangesTheMemoryAndAMisalignedStartIsRefused)
{
    // 2 << 20 is 2097152 bytes. Size serves as alignment and length alike, since aligned_alloc
    // wants a length that is a multiple of the alignment.
    constexpr std::size_t Size = std::size_t{2} << 20;
    const std::unique_ptr<char, decltype(&std::free)> block(
        static_cast<char*>(std::aligned_alloc(Size, Size)), &std::free);
    ASSERT_NE(block, nullptr);
    std::memset(block.get(), 0x5a, Size);

    // Whether the kernel takes it depends on its configuration.
    static_cast<void>(AdviseHugePages(block.get(), Size));
    // One byte off the alignment; the length shrinks by one too, so the range still ends with the
    // block.
    EXPECT_FALSE(AdviseHugePages(block.get() + 1, Size - 1));

    EXPECT_EQ(block.get()[0], 0x5a);
    EXPECT_EQ(block.get()[Size - 1], 0x5a);
}

} // namespace
} // namespace platform
