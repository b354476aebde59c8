#include "network/NetworkPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace
{

struct Pooled : PooledInNetwork<Pooled>
{
    explicit Pooled(std::uint64_t mark) : marks{mark, ~mark, mark * 3} {}
    bool Intact(std::uint64_t mark) const { return marks[0] == mark && marks[1] == ~mark && marks[2] == mark * 3; }
    std::uint64_t marks[3];
};

// Threads make objects, free some of them, hand the rest to other threads
// to free and end, giving back the slots they kept; no slot is ever handed
// out twice, and none is changed while its object lives.
TEST(NetworkPoolTest, ObjectsMadeAndFreedOnManyThreadsNeverShareASlot)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 5000;
    std::vector<std::vector<Pooled*>> kept(Threads);
    std::vector<std::thread> makers;
    for (int thread = 0; thread < Threads; ++thread)
    {
        makers.emplace_back(
            [&kept, thread]
            {
                std::vector<Pooled*>& mine = kept[static_cast<std::size_t>(thread)];
                for (int i = 0; i < PerThread; ++i)
                {
                    mine.push_back(new Pooled(static_cast<std::uint64_t>(thread * PerThread + i)));
                    // Every third object lives only briefly.
                    if (i % 3 == 2)
                    {
                        delete mine[mine.size() - 2];
                        mine.erase(mine.end() - 2);
                    }
                }
            });
    }
    for (std::thread& maker : makers)
        maker.join();

    // Half of each thread's objects are freed by another thread, which then ends.
    std::vector<std::thread> freers;
    for (int thread = 0; thread < Threads; ++thread)
    {
        std::vector<Pooled*>& theirs = kept[static_cast<std::size_t>((thread + 1) % Threads)];
        std::vector<Pooled*> handed(theirs.begin() + static_cast<std::ptrdiff_t>(theirs.size() / 2), theirs.end());
        theirs.resize(theirs.size() / 2);
        freers.emplace_back(
            [handed]
            {
                for (Pooled* object : handed)
                    delete object;
            });
    }
    for (std::thread& freer : freers)
        freer.join();

    std::set<const Pooled*> live;
    for (const std::vector<Pooled*>& objects : kept)
        live.insert(objects.begin(), objects.end());
    std::vector<Pooled*> fresh;
    for (int i = 0; i < Threads * PerThread; ++i)
    {
        fresh.push_back(new Pooled(0));
        ASSERT_TRUE(live.insert(fresh.back()).second) << "a slot handed out twice";
    }
    for (int thread = 0; thread < Threads; ++thread)
    {
        for (const Pooled* object : kept[static_cast<std::size_t>(thread)])
        {
            const auto first = static_cast<std::uint64_t>(thread * PerThread);
            EXPECT_TRUE(object->Intact(object->marks[0]) && object->marks[0] >= first &&
                        object->marks[0] < first + PerThread);
        }
    }
    for (const std::vector<Pooled*>& objects : kept)
        for (Pooled* object : objects)
            delete object;
    for (Pooled* object : fresh)
        delete object;
}

} // namespace
