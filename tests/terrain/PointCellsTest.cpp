#include "terrain/PointCells.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

std::vector<std::uint32_t> Listed(const PointCells& cells, std::uint64_t key)
{
    std::vector<std::uint32_t> listed;
    cells.ForEach(key,
                  [&](std::uint32_t n)
                  {
                      listed.push_back(n);
                      return true;
                  });
    return listed;
}

} // namespace

TEST(PointCellsTest, EveryCellKeepsItsPointsInTheOrderTheyCameThroughGrowth)
{
    PointCells cells;
    EXPECT_TRUE(Listed(cells, 7).empty());
    // Keys close together, far apart and 0 itself, over many growths of the
    // table.
    std::map<std::uint64_t, std::vector<std::uint32_t>> expected;
    for (std::uint32_t n = 0; n < 5000; ++n)
    {
        const std::uint64_t key = (n * 7919u % 701u) * (n % 3 == 0 ? 1ull : 0x100000001ull);
        cells.Add(key, n);
        expected[key].push_back(n);
    }
    for (const auto& [key, points] : expected)
        ASSERT_EQ(Listed(cells, key), points) << key;
    EXPECT_TRUE(Listed(cells, 0xFFFFFFFFFFFFull).empty());

    std::vector<std::uint32_t> firstTwo;
    cells.ForEach(expected.begin()->first,
                  [&](std::uint32_t n)
                  {
                      firstTwo.push_back(n);
                      return firstTwo.size() < 2;
                  });
    EXPECT_EQ(firstTwo.size(), 2u);

    cells.Clear();
    EXPECT_TRUE(Listed(cells, expected.begin()->first).empty());
    cells.Add(3, 0);
    EXPECT_EQ(Listed(cells, 3), std::vector<std::uint32_t>{0});
}
