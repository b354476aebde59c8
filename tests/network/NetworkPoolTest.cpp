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

// Objects of a kilobyte fill a block every two thousand: making them by
// the thousand, as a load does, takes block after block, each made ready on
// the pool's own thread while the one before fills. Every object gets a
// slot of its own, in memory that stays as the object left it.
struct Large : PooledInNetwork<Large>
{
    explicit Large(std::uint64_t mark) { std::fill(std::begin(marks), std::end(marks), mark); }
    bool Intact(std::uint64_t mark) const
    {
        return std::all_of(std::begin(marks), std::end(marks), [mark](std::uint64_t held) { return held == mark; });
    }
    std::uint64_t marks[128];
};

TEST(NetworkPoolTest, ObjectsMadeOverBlocksMadeReadyAheadNeverShareASlot)
{
    constexpr int Made = 12000;
    std::vector<Large*> made;
    std::set<const Large*> slots;
    for (int i = 0; i < Made; ++i)
    {
        made.push_back(new Large(static_cast<std::uint64_t>(i)));
        ASSERT_TRUE(slots.insert(made.back()).second) << "a slot handed out twice";
    }
    for (int i = 0; i < Made; ++i)
    {
        EXPECT_TRUE(made[static_cast<std::size_t>(i)]->Intact(static_cast<std::uint64_t>(i))) << i;
    }
    for (Large* object : made)
        delete object;
}

} // namespace
