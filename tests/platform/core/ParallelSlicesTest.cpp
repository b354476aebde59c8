#include "platform/core/ParallelSlices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace platform
{
namespace
{

TEST(ParallelSlicesTest, EveryIndexIsVisitedOnceWhateverTheSliceSize)
{
    EXPECT_GE(ParallelWorkerCount(), 1u);
    EXPECT_LE(ParallelWorkerCount(), 8u);
    // An empty range, one smaller than a slice, and one that does not divide.
    for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{1001}})
    {
        for (const std::size_t sliceSize : {std::size_t{0}, std::size_t{1}, std::size_t{64}})
        {
            std::vector<int> visits(count, 0);
            ForEachSliceInParallel(count, sliceSize,
                                   [&](std::size_t begin, std::size_t end)
                                   {
                                       ASSERT_LT(begin, end);
                                       ASSERT_LE(end, count);
                                       for (std::size_t i = begin; i < end; ++i)
                                       {
                                           ++visits[i];
                                       }
                                   });
            for (std::size_t i = 0; i < count; ++i)
            {
                ASSERT_EQ(visits[i], 1) << "index " << i << " of " << count << " in slices of " << sliceSize;
            }
        }
    }
}

TEST(ParallelSlicesTest, AFailingSliceIsThrownAgainToTheCaller)
{
    EXPECT_THROW(ForEachSliceInParallel(100, 1,
                                        [](std::size_t begin, std::size_t)
                                        {
                                            if (begin == 7)
                                            {
                                                throw std::runtime_error("slice 7");
                                            }
                                        }),
                 std::runtime_error);
}

} // namespace
} // namespace platform
