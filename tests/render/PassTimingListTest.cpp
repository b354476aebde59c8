#include "render/PassTimingList.h"

#include <gtest/gtest.h>

namespace
{

TEST(PassTimingListTest, TheLongestPassComesFirstAndEqualTimesKeepTheirOrder)
{
    PassTimings timings{};
    timings[ScenePasses::Trains] = 7'999;
    timings[ScenePasses::Terrain] = 12'345;
    timings[ScenePasses::NodeRender] = 7'000;
    timings[ScenePasses::Smoke] = 99'000;
    const std::vector<PassTimingLine> lines = PassTimingList(timings);
    ASSERT_EQ(lines.size(), 9u) << "the smoke is not listed";
    EXPECT_EQ(lines[0], (PassTimingLine{"012 TerrainRender", 0xFFFFFF00}));
    EXPECT_EQ(lines[1].text, "007 NodeRender") << "an equal thousand: the earlier line first";
    EXPECT_EQ(lines[2].text, "007 TrainRender");
    EXPECT_EQ(lines[3].text, "000 NodeFetch");
    EXPECT_EQ(lines[8], (PassTimingLine{"000 SignalRender", 0xFF800000}));
}

} // namespace
