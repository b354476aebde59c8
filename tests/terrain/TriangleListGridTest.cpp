/*
 * Checks the grid that sorts one triangle list into squares of 4 by 4, so that a lookup sees only
 * the entries that may cover its place. Build takes the list and a table of cell ranges indexed by
 * entry, and EntriesAt can be asked once IsBuilt is true.
 */
#include "terrain/TriangleListGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Copies the span, which only refers to the entries, into a vector that can be compared.
std::vector<int> At(const TriangleListGrid& grid, std::uint16_t x, std::uint16_t y)
{
    const std::span<const int> entries = grid.EntriesAt(x, y);
    return {entries.begin(), entries.end()};
}

} // namespace

TEST(TriangleListGridTest, EachSquareHoldsTheEntriesThatMayBeFoundThereInListOrder)
{
    std::vector<TriangleCells> cells(8);
    cells[1] = {0, 3, 0, 3};       // one square
    cells[2] = {2, 5, 0, 0};       // two squares along x
    cells[3] = {};                 // found nowhere
    cells[4] = {0, 65535, 6, 6};   // all along x
    cells[5] = {254, 257, 10, 10}; // across the edge of the list's area
    cells[6] = {300, 300, 0, 0};   // beyond the area: in the square of 44
    cells[7] = {1, 1, 1, 1};
    TriangleListGrid grid;
    EXPECT_FALSE(grid.IsBuilt());
    // The entries -1 and 9 have no row in the table of eight and must be passed over. The order 7,
    // 2, 1 in the first square follows this list and not the numbers.
    grid.Build({7, 2, -1, 5, 4, 3, 1, 9, 6}, cells);
    ASSERT_TRUE(grid.IsBuilt());

    struct Case
    {
        std::uint16_t x, y;
        std::vector<int> entries;
    };
    // Coordinates repeat after 256, so 300 falls on 44 and 256 on 0. Entry 5 therefore appears at
    // x 252 to 255 and again at 0 to 3. Whole squares are returned, so entry 2 is found at y 1
    // although its range ends at 0.
    const Case cases[] = {
        {0, 0, {7, 2, 1}}, {3, 3, {7, 2, 1}}, {4, 0, {2}},   {4, 1, {2}},    {8, 0, {}},
        {200, 6, {4}},     {0, 7, {4}},       {3, 12, {}},   {255, 10, {5}}, {256, 10, {5}},
        {1, 9, {5}},       {252, 10, {5}},    {250, 10, {}}, {300, 2, {6}},  {44, 0, {6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(grid, c.x, c.y), c.entries) << c.x << ", " << c.y;

    grid.Clear();
    EXPECT_FALSE(grid.IsBuilt());
}
