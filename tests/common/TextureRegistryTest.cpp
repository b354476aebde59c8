/*
 * Checks that a registry gives each distinct name one id, counting up from 1, and finds name and
 * path again by that id. The cases cover repeated and unknown entries, a registry filled to
 * capacity, and a second thread that reads while the first registers.
 */
#include "common/TextureRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

TEST(TextureRegistryTest, GivesEachExactNameOneIdAndKeepsTheFirstOwner)
{
    TextureRegistry registry;
    EXPECT_EQ(registry.Register("Brick.bmp", "/lib/Station.mdl"), 1);
    EXPECT_EQ(registry.Register("brick.bmp", "/lib/Shed.mdl"), 2);
    EXPECT_EQ(registry.Register("Brick.bmp", "/lib/Bridge.mdl"), 1);
    // The empty name is a name like others and gets id 3, so an empty answer from GetName does not
    // by itself prove that an id is unknown.
    EXPECT_EQ(registry.Register("", ""), 3);

    EXPECT_EQ(registry.GetName(1), "Brick.bmp");
    EXPECT_EQ(registry.GetPath(1), "/lib/Station.mdl");
    EXPECT_EQ(registry.GetName(2), "brick.bmp");
    EXPECT_EQ(registry.GetPath(2), "/lib/Shed.mdl");

    // Below the first id, just past the last one given, and the top of the 16-bit range.
    for (std::uint16_t unknown : {0, 4, 65535})
    {
        EXPECT_EQ(registry.GetName(unknown), "") << unknown;
        EXPECT_EQ(registry.GetPath(unknown), "") << unknown;
    }
}

TEST(TextureRegistryTest, RefusesNewNamesOnceEveryIdIsGivenButStillAnswersKnownOnes)
{
    TextureRegistry registry;
    for (std::size_t i = 1; i <= TextureRegistry::Capacity; ++i)
    {
        // ASSERT stops at the first wrong id instead of reporting tens of thousands of failures.
        ASSERT_EQ(registry.Register("t" + std::to_string(i), ""), static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(registry.Register("one too many", "/lib/Late.mdl"), TextureRegistry::NoTexture);
    EXPECT_EQ(registry.GetName(TextureRegistry::NoTexture), "");
    // A full registry still has to look for a known name before it refuses.
    EXPECT_EQ(registry.Register("t7", ""), 7);
    EXPECT_EQ(registry.GetName(65535), "t65535");
    EXPECT_EQ(registry.GetName(1), "t1");
}

TEST(TextureRegistryTest, AReaderThreadSeesEveryPublishedEntryComplete)
{
    TextureRegistry registry;
    constexpr int count = 2000;
    std::atomic<int> published{0};
    std::thread reader(
        [&]
        {
            int seen = 0;
            while (seen < count)
            {
                // Pairs with the release store below, which follows Register: each id up to seen
                // must therefore be complete here.
                seen = published.load(std::memory_order_acquire);
                // A stride of 97 samples ids 1, 98, 195 and so on, which keeps each round short.
                for (int id = 1; id <= seen; id += 97)
                {
                    ASSERT_EQ(registry.GetName(static_cast<std::uint16_t>(id)), "tex" + std::to_string(id));
                    ASSERT_EQ(registry.GetPath(static_cast<std::uint16_t>(id)),
                              "/lib/m" + std::to_string(id));
                }
                // Ids being added meanwhile are either absent or whole.
                const std::string next = registry.GetName(static_cast<std::uint16_t>(seen + 1));
                ASSERT_TRUE(next.empty() || next == "tex" + std::to_string(seen + 1));
            }
        });
    for (int id = 1; id <= count; ++id)
    {
        registry.Register("tex" + std::to_string(id), "/lib/m" + std::to_string(id));
        published.store(id, std::memory_order_release);
    }
    reader.join();
}

} // namespace
