/*
 * Pins the numbers drawn for a given seed, and checks that threads do not disturb each other's
 * program generator.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform
{
namespace
{

std::vector<int> Draw(Random& random, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Next());
    return values;
}

TEST(RandomTest, SeedOneGivesTheClassicSequence)
{
    // Built without a seed, the generator must start as if seeded with 1; Seed(1) then restarts
    // the same sequence at 41.
    Random random;
    EXPECT_EQ(Draw(random, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);

    Random a(12345);
    Random b(12345);
    const std::vector<int> drawn = Draw(a, 1000);
    EXPECT_EQ(Draw(b, 1000), drawn);
    for (const int value : drawn)
        EXPECT_TRUE(value >= 0 && value <= Random::Max);
}

TEST(RandomTest, EachThreadHasItsOwnProgramGenerator)
{
    ProgramRandom().Seed(99);
    const int seeded = ProgramRandom().Next();
    int other = -1;
    // The join comes before other is read. The new thread must start at 41, untouched by the seed
    // 99 set in this one.
    std::thread([&other] { other = ProgramRandom().Next(); }).join();
    EXPECT_EQ(other, 41);
    ProgramRandom().Seed(99);
    EXPECT_EQ(ProgramRandom().Next(), seeded);
}

} // namespace
} // namespace platform
