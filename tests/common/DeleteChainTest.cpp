#include "common/DeleteChain.h"

#include <gtest/gtest.h>

namespace
{

int liveLinks = 0;

// A chain element that frees the rest of its chain, as the layout's do.
struct Link
{
    Link() { ++liveLinks; }
    ~Link()
    {
        --liveLinks;
        DeleteChain(next, &Link::next);
    }
    Link* next = nullptr;
};

TEST(DeleteChainTest, FreesAChainTooLongForRecursionExactlyOnce)
{
    // Far deeper than the stack would allow one destructor frame a link.
    constexpr int Length = 2'000'000;
    auto* first = new Link;
    Link* last = first;
    for (int i = 1; i < Length; ++i)
        last = last->next = new Link;
    ASSERT_EQ(liveLinks, Length);

    delete first;
    EXPECT_EQ(liveLinks, 0);

    Link* none = nullptr;
    DeleteChain(none, &Link::next);
    EXPECT_EQ(none, nullptr);
}

} // namespace
