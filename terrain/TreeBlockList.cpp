#include "terrain/TreeBlockList.h"

#include "platform/core/Clock.h"
#include "terrain/TreeBlock.h"

#include <algorithm>
#include <cmath>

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
    return std::any_of(active_.begin(), active_.end(),
                       [&](const auto& block) { return block->HasOrigin(originX, originY); });
}

void TreeBlockList::UpdateOnWorker()
{
    const platform::Clock& clock = platform::CurrentClock();
    const std::int64_t started = clock.HighResolutionCounter();
    {
        const std::lock_guard lock(mutex_);
        if (!view_.set)
            return;
        const double sine = std::sin(view_.heading);
        const double cosine = std::cos(view_.heading);
        for (float ahead = 0.0f; ahead <= view_.range; ahead += cTreeBlock::Size)
        {
            for (float across = -ahead; across <= ahead; across += cTreeBlock::Size)
            {
                const auto x = static_cast<float>(view_.cameraX + ahead * sine + across * cosine);
                const auto y = static_cast<float>(view_.cameraY + ahead * cosine - across * sine);
                const float originX = cTreeBlock::OriginOf(x);
                const float originY = cTreeBlock::OriginOf(y);
                // A block beyond the range would only be taken out again.
                if (std::hypot(originX - view_.cameraX, originY - view_.cameraY) <= view_.range &&
                    !IsActiveAt(originX, originY))
                    active_.push_back(std::make_unique<cTreeBlock>(originX, originY));
            }
        }
        for (auto block = active_.begin(); block != active_.end(); ++block)
        {
            if ((*block)->CheckDiscard(view_.cameraX, view_.cameraY, view_.range))
            {
                discarded_.splice(discarded_.begin(), active_, block);
                break;
            }
            if ((*block)->NeedsBuild())
                (*block)->Build();
        }
    }
    passTicks_.store(clock.HighResolutionCounter() - started, std::memory_order_relaxed);
}

void TreeBlockList::EnsureAt(float originX, float originY)
{
    const std::lock_guard lock(mutex_);
    if (!IsActiveAt(originX, originY))
        active_.push_back(std::make_unique<cTreeBlock>(originX, originY));
}

void TreeBlockList::DeleteDiscarded()
{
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
        (*hit)->ReleaseBuffers();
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
        {
            block->ReleaseBuffers();
            block->ResetState();
        }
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
