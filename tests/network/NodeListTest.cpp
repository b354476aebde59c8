/*
 * Checks that the node list behaves as a set kept in order of arrival, newest first, through
 * adding, removing and clearing.
 */
#include "network/NodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Only the addresses matter: the set never looks into its nodes.
cNode* Fake(int index)
{
    // Eight bytes give eight distinct addresses, so an index must stay within 0 to 7.
    static char storage[8];
    return reinterpret_cast<cNode*>(&storage[index]);
}

std::vector<cNode*> Members(const cNodeList& list)
{
    std::vector<cNode*> nodes;
    for (const cNodeList::Item* item = list.First(); item != nullptr; item = item->next)
    {
        nodes.push_back(item->node);
    }
    return nodes;
}

} // namespace

TEST(NodeListTest, HoldsEachNodeOnceNewestFirst)
{
    cNodeList list;
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(Fake(0));
    list.Add(Fake(1));
    list.Add(Fake(0));
    EXPECT_EQ(Members(list), (std::vector<cNode*>{Fake(1), Fake(0)}));
}

TEST(NodeListTest, RemovesOnlyTheGivenNode)
{
    cNodeList list;
    list.Remove(Fake(0));
    EXPECT_EQ(list.GetCount(), 0);

    for (int i = 0; i < 4; ++i)
    {
        list.Add(Fake(i));
    }
    // The chain is 3, 2, 1, 0 here: this takes one from the middle, then the head, then a node
    // that was not in the list.
    list.Remove(Fake(2));
    list.Remove(Fake(3));
    list.Remove(Fake(7));
    EXPECT_EQ(Members(list), (std::vector<cNode*>{Fake(1), Fake(0)}));

    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
}
