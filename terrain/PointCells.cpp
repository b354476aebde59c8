#include "terrain/PointCells.h"

#include <algorithm>

// The table keeps its size: a surface lists its points again after every
// regeneration, about as many as before.
void PointCells::Clear()
{
    std::fill(slots_.begin(), slots_.end(), Slot{0, None, None});
    used_ = 0;
    next_.clear();
}

std::size_t PointCells::SlotOf(std::uint64_t key) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;;
         slot = (slot + 1) & mask)
    {
        if (slots_[slot].first == None || slots_[slot].key == key)
            return slot;
    }
}

void PointCells::Grow()
{
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2, Slot{0, None, None});
    old.swap(slots_);
    for (const Slot& slot : old)
    {
        if (slot.first != None)
            slots_[SlotOf(slot.key)] = slot;
    }
}

void PointCells::Add(std::uint64_t key, std::uint32_t n)
{
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    if (next_.size() <= n)
        next_.resize(static_cast<std::size_t>(n) + 1, None);
    Slot& slot = slots_[SlotOf(key)];
    if (slot.first == None)
    {
        slot = {key, n, n};
        ++used_;
        return;
    }
    next_[slot.last] = n;
    slot.last = n;
}
