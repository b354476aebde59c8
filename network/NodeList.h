#pragma once

class cNode;

// A small set of node pointers, newest first (the view keeps the nodes in
// drawing range in one). It owns its items, never the nodes.
class cNodeList
{
public:
    cNodeList() = default;
    virtual ~cNodeList();
    cNodeList(const cNodeList&) = delete;
    cNodeList& operator=(const cNodeList&) = delete;

    // Nothing when the node is held already.
    void Add(cNode* node);
    // Nothing when the node is not held.
    void Remove(const cNode* node);
    void RemoveAll();
    int GetCount() const;
    bool Contains(const cNode* node) const;

    // Walking the set: for (auto* item = list.First(); item; item = item->next)
    struct Item
    {
        Item* next;
        cNode* node;
    };
    const Item* First() const { return head_; }

private:
    Item* head_ = nullptr;
};
