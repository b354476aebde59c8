/*
 * Keeps a sorted tree in which each item owns its first child and its next sibling, while the
 * parent pointer owns nothing. FindLeaf and VisibleRows therefore cover the item they are called
 * on, the siblings after it and what lies below them.
 */
#include "editor/TreeItem.h"

TreeItem::TreeItem(std::string text, Record record) : text_(std::move(text)), record_(record) {}

TreeItem::~TreeItem()
{
    // A folder of thousands of models is a long chain of siblings: let them
    // go one after another rather than by recursion.
    std::unique_ptr<TreeItem> sibling = std::move(next_);
    // Each item gives up its `next_` before it is destroyed, so its own destructor finds no chain
    // to follow.
    while (sibling)
        sibling = std::move(sibling->next_);
}

std::string TreeItem::DisplayText() const
{
    const std::size_t last = text_.rfind('\\');
    if (last == std::string::npos || last == 0)
        return text_;
    // The backslash stays in the result: "a\b" shows as "\b".
    return text_.substr(last);
}

TreeItem* TreeItem::InsertChild(std::unique_ptr<TreeItem> child)
{
    child->parent_ = this;
    TreeItem* inserted = child.get();
    // An equal text does not go in front, here or in the walk below, so duplicates keep the order
    // they were inserted in.
    if (!firstChild_ || firstChild_->text_ > child->text_)
    {
        child->next_ = std::move(firstChild_);
        firstChild_ = std::move(child);
        return inserted;
    }
    TreeItem* before = firstChild_.get();
    while (before->next_ && before->next_->text_ <= child->text_)
        before = before->next_.get();
    child->next_ = std::move(before->next_);
    before->next_ = std::move(child);
    return inserted;
}

std::unique_ptr<TreeItem> TreeItem::Unlink()
{
    if (parent_ == nullptr)
        return nullptr;
    std::unique_ptr<TreeItem>* link = &parent_->firstChild_;
    while (*link && link->get() != this)
        link = &(*link)->next_;
    if (!*link)
        return nullptr;
    // Takes ownership before the link is overwritten; the other way round, the assignment would
    // destroy this item.
    std::unique_ptr<TreeItem> self = std::move(*link);
    *link = std::move(next_);
    parent_ = nullptr;
    return self;
}

TreeItem* TreeItem::FindLeaf(const std::string& text)
{
    for (TreeItem* item = this; item != nullptr; item = item->next_.get())
    {
        // An item without children counts as a leaf, while a folder with children is searched but
        // never returned itself.
        if (!item->firstChild_)
        {
            if (item->text_ == text)
                return item;
        }
        else if (TreeItem* found = item->firstChild_->FindLeaf(text))
        {
            return found;
        }
    }
    return nullptr;
}

void TreeItem::MarkDuplicateUpwards()
{
    for (TreeItem* item = this; item != nullptr; item = item->parent_)
        item->duplicate = true;
}

std::vector<TreeItem::Row> TreeItem::VisibleRows()
{
    std::vector<Row> rows;
    AddVisibleRows(rows, 0);
    return rows;
}

void TreeItem::AddVisibleRows(std::vector<Row>& rows, int depth)
{
    for (TreeItem* item = this; item != nullptr; item = item->next_.get())
    {
        rows.push_back({item, depth});
        if (item->expanded && item->firstChild_)
            item->firstChild_->AddVisibleRows(rows, depth + 1);
    }
}
