/*
 * Keeps the active and discarded tree blocks and the camera view under one mutex, shared by the UI
 * thread and the worker. Blocks are owned by the list they are in, so erasing an entry deletes its
 * block. Invalidate and Clear reset a block before deleting it, which keeps its destructor quiet
 * about a locked buffer.
 */
#include "terrain/TreeBlockList.h"

#include "terrain/TreeBlock.h"

#include <algorithm>

// Defined here because destroying the lists needs the complete cTreeBlock, which the header only
// declares.
TreeBlockList::TreeBlockList() = default;

TreeBlockList::~TreeBlockList()
{
    Clear();
}

void TreeBlockList::SetView(const View& view)
{
    const std::lock_guard lock(mutex_);
    view_ = view;
}

TreeBlockList::View TreeBlockList::GetView() const
{
    const std::lock_guard lock(mutex_);
    return view_;
}

bool TreeBlockList::IsActiveAt(float originX, float originY) const
{
    // The caller must already hold mutex_, which is not recursive; locking it here again would
    // deadlock EnsureAt.
    return std::any_of(active_.begin(), active_.end(),
                       [&](const auto& block) { return block->HasOrigin(originX, originY); });
}

void TreeBlockList::EnsureAt(float originX, float originY)
{
    const std::lock_guard lock(mutex_);
    // Test and append share one lock, so no other thread can add the same square in between.
    if (!IsActiveAt(originX, originY))
        active_.push_back(std::make_unique<cTreeBlock>(originX, originY));
}

void TreeBlockList::DeleteDiscarded()
{
    // Declared outside the locked scope, so the blocks are destroyed after the mutex is released
    // and the worker does not wait for it.
    std::list<std::unique_ptr<cTreeBlock>> gone;
    {
        const std::lock_guard lock(mutex_);
        gone.swap(discarded_);
    }
}

void TreeBlockList::Invalidate(float x, float y)
{
    const float originX = cTreeBlock::OriginOf(x);
    const float originY = cTreeBlock::OriginOf(y);
    const std::lock_guard lock(mutex_);
    const auto hit = std::find_if(active_.begin(), active_.end(),
                                  [&](const auto& block) { return block->HasOrigin(originX, originY); });
    if (hit != active_.end())
    {
        (*hit)->ResetState();
        active_.erase(hit);
    }
}

void TreeBlockList::Clear()
{
    const std::lock_guard lock(mutex_);
    for (auto* list : {&active_, &discarded_})
    {
        for (const std::unique_ptr<cTreeBlock>& block : *list)
            block->ResetState();
        list->clear();
    }
}

std::size_t TreeBlockList::Count() const
{
    const std::lock_guard lock(mutex_);
    return active_.size();
}

std::size_t TreeBlockList::DiscardedCount() const
{
    const std::lock_guard lock(mutex_);
    return discarded_.size();
}

std::vector<int> TreeBlockList::TreeCounts() const
{
    const std::lock_guard lock(mutex_);
    std::vector<int> counts;
    counts.reserve(active_.size());
    for (const std::unique_ptr<cTreeBlock>& block : active_)
        counts.push_back(block->GetTreeCount());
    return counts;
}
