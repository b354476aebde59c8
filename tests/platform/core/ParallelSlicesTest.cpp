/*
 * Checks two ways of sharing a range of indices among threads. ForEachSliceInParallel knows the
 * whole count at the start, while SlicesAsTheyCome learns of items through Publish and gets the
 * final count in Finish. Both call back with half-open ranges, and a counter for each index shows
 * whether one was missed or done twice. An exception thrown in a callback has to come out in the
 * thread that made the call.
 */
#include "platform/core/ParallelSlices.h"

#include <gtest/gtest.h>

#include <atomic>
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
        // A slice size of 0 is accepted and must still cover the range. With 1001 items in slices
        // of 64, fifteen full slices cover 960 and 41 items are left.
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
                                           // A plain int is enough here: slices do not overlap, so
                                           // no two threads touch the same element, and the counts
                                           // are read after the call has returned.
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
                                            // With a slice size of 1 there is a slice that begins
                                            // at 7, so the throw is certain to be reached.
                                            if (begin == 7)
                                            {
                                                throw std::runtime_error("slice 7");
                                            }
                                        }),
                 std::runtime_error);
}

// Items come in steps that slices do not divide; a slice is handed out only
// once all its items are in, and Finish hands out the rest.
TEST(ParallelSlicesTest, ItemsThatComeOneAfterAnotherAreEachDoneOnceWhenTheyAreIn)
{
    constexpr std::size_t Count = 5000;
    std::vector<std::atomic<int>> visits(Count);
    // Holds how many items are in, for the callback to compare with. It is stored before Publish,
    // or a fast worker could see a slice that ends beyond it.
    std::atomic<std::size_t> in{0};
    {
        SlicesAsTheyCome slices(64,
                                [&](std::size_t begin, std::size_t end)
                                {
                                    ASSERT_LT(begin, end);
                                    ASSERT_LE(end, in.load());
                                    for (std::size_t i = begin; i < end; ++i)
                                    {
                                        visits[i].fetch_add(1);
                                    }
                                });
        // Starts with an empty Publish(0). 37 items do not fill a slice of 64, while 74 fill the
        // first one. The last count is 4884, or 76 full slices up to 4864, which leaves the end
        // for Finish.
        for (std::size_t count = 0; count < Count - 100; count += 37)
        {
            in.store(count);
            slices.Publish(count);
        }
        in.store(Count);
        slices.Finish(Count);
        // The counts are read while the object is still alive, so Finish itself must have waited
        // for the last slice.
        for (std::size_t i = 0; i < Count; ++i)
        {
            ASSERT_EQ(visits[i].load(), 1) << "item " << i;
        }
    }
    // Left unfinished, the threads stop without doing the rest.
    {
        SlicesAsTheyCome slices(8, [&](std::size_t, std::size_t) {});
        slices.Publish(100);
    }
    SlicesAsTheyCome failing(1,
                             [](std::size_t begin, std::size_t)
                             {
                                 if (begin == 7)
                                 {
                                     throw std::runtime_error("item 7");
                                 }
                             });
    // Publishes items 0 to 4 only, so item 7 comes in with Finish(20), and the exception has to
    // surface there.
    failing.Publish(5);
    EXPECT_THROW(failing.Finish(20), std::runtime_error);
}

} // namespace
} // namespace platform
