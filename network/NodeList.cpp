/*
 * Keeps the set as a singly linked list: Add puts new items at the head after a search for
 * duplicates, so its cost grows with the count.
 */
#include "network/NodeList.h"

cNodeList::~cNodeList()
{
    RemoveAll();
}

void cNodeList::Add(cNode* node)
{
    if (Contains(node))
    {
        return;
    }
    head_ = new Item{head_, node};
}

void cNodeList::Remove(const cNode* node)
{
    // Points at the pointer that leads to the current item, so the head needs no special case;
    // after a removal it already leads to the next one.
    Item** link = &head_;
    while (*link != nullptr)
    {
        Item* item = *link;
        if (item->node == node)
        {
            *link = item->next;
            delete item;
        }
        else
        {
            link = &item->next;
        }
    }
}

void cNodeList::RemoveAll()
{
    while (head_ != nullptr)
    {
        Item* next = head_->next;
        delete head_;
        head_ = next;
    }
}

int cNodeList::GetCount() const
{
    int count = 0;
    for (const Item* item = head_; item != nullptr; item = item->next)
    {
        ++count;
    }
    return count;
}

bool cNodeList::Contains(const cNode* node) const
{
    for (const Item* item = head_; item != nullptr; item = item->next)
    {
        if (item->node == node)
        {
            return true;
        }
    }
    return false;
}
