#include "app/AddressSet.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

// Enough addresses for the table to grow several times: each is new once,
// and stays known across the growths.
TEST(AddressSetTest, TakesEachAddressOnceThroughGrowth)
{
    static std::array<int, 1000> items{};
    AddressSet set;
    EXPECT_FALSE(set.Insert(nullptr));
    for (const int& item : items)
        EXPECT_TRUE(set.Insert(&item));
    for (const int& item : items)
        EXPECT_FALSE(set.Insert(&item));

    set.Clear();
    EXPECT_TRUE(set.Insert(&items.back()));
    EXPECT_FALSE(set.Insert(&items.back()));
}

} // namespace
