#include "terrain/PointCells.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A point moved to another cell is found there, in index order among the
// points of that cell, and no longer where it was; cells emptied on the way
// neither hide the cells placed beyond them in the table nor come back.
TEST(PointCellsTest, PointsMovedBetweenCellsKeepEveryCellInIndexOrder)
{
    PointCells cells;
    std::map<std::uint64_t, std::vector<std::uint32_t>> expected;
    for (std::uint32_t n = 0; n < 3000; ++n)
    {
        cells.Add(n % 300, n);
        expected[n % 300].push_back(n);
    }
    const auto move = [&](std::uint32_t n, std::uint64_t from, std::uint64_t to)
    {
        ASSERT_TRUE(cells.Remove(from, n)) << n;
        cells.Insert(to, n);
        std::erase(expected[from], n);
        auto& points = expected[to];
        points.insert(std::upper_bound(points.begin(), points.end(), n), n);
    };
    // Into the middle, the front and the back of other cells, and every
    // point of cell 7 out to new cells, many enough to grow the table.
    move(1500, 0, 1);
    move(5, 5, 299);
    move(2999, 299, 2);
    for (std::uint32_t n = 7; n < 3000; n += 300)
        move(n, 7, 1000 + n);
    EXPECT_FALSE(cells.Remove(3, 4));
    EXPECT_FALSE(cells.Remove(7, 7));
    for (std::uint64_t key = 300; key < 2000; ++key)
        cells.Add(key + 100000, static_cast<std::uint32_t>(3000 + key));
    for (const auto& [key, points] : expected)
        ASSERT_EQ(Listed(cells, key), points) << key;
    // An emptied cell takes points again.
    move(7, 1007, 7);
    EXPECT_EQ(Listed(cells, 7), std::vector<std::uint32_t>{7});
}
