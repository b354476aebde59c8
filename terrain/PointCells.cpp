/*
 * Keeps point indices grouped by cell key in a hash table whose slots hold the first and last
 * index of a chain running through one shared array. Adding and inserting make room first, then
 * find the slot by probing and link the index in; removal unlinks it but leaves the slot taken.
 * Since each index has a single link, a point can be in one cell at a time.
 */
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

// The mask works because the size is a power of two, 64 doubled any number of times. The table
// must not be empty, and it needs a free slot for the loop to end on an absent key; keeping it at
// most half full provides that. An emptied slot of another key is stepped over.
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
    // Emptied cells are left behind, so a table that they fill keeps its
    // size.
    const auto live = static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(),
                      [](const Slot& slot) { return slot.first != None && slot.first != Emptied; }));
    // With 64 slots, 32 of them used, the next new point leads here. With 16 or more live cells
    // the table doubles to 128; with 15 or fewer it is rebuilt at 64, which frees the emptied
    // slots.
    const std::size_t size = slots_.empty()                   ? 64
                             : 4 * (live + 1) > slots_.size() ? slots_.size() * 2
                                                              : slots_.size();
    std::vector<Slot> old(size, Slot{0, None, None});
    // The new, empty table has to be in place before SlotOf searches it. The chains need no
    // change, as they link point indices and not slots.
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old)
    {
        if (slot.first != None && slot.first != Emptied)
        {
            slots_[SlotOf(slot.key)] = slot;
            ++used_;
        }
    }
}

void PointCells::Add(std::uint64_t key, std::uint32_t n)
{
    // This comes before the slot reference is taken, since Grow replaces the table the reference
    // would point into.
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    if (next_.size() <= n)
        next_.resize(static_cast<std::size_t>(n) + 1, None);
    // Remove leaves the old link of a point in place, so it is cleared before the point is listed
    // again.
    next_[n] = None;
    Slot& slot = slots_[SlotOf(key)];
    if (slot.first == None || slot.first == Emptied)
    {
        // used_ counts emptied slots too, so taking one over does not raise it.
        used_ += slot.first == None ? 1 : 0;
        slot = {key, n, n};
        return;
    }
    next_[slot.last] = n;
    slot.last = n;
}

void PointCells::Insert(std::uint64_t key, std::uint32_t n)
{
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    if (next_.size() <= n)
        next_.resize(static_cast<std::size_t>(n) + 1, None);
    Slot& slot = slots_[SlotOf(key)];
    next_[n] = None;
    if (slot.first == None || slot.first == Emptied)
    {
        used_ += slot.first == None ? 1 : 0;
        slot = {key, n, n};
    }
    else if (n > slot.last)
    {
        next_[slot.last] = n;
        slot.last = n;
    }
    else if (n < slot.first)
    {
        next_[n] = slot.first;
        slot.first = n;
    }
    else
    {
        // Here n lies between first and last, so the walk stops at the last point at the latest.
        // In the chain 2, 5, 9 a new 7 stops at 5 and is linked between 5 and 9.
        std::uint32_t before = slot.first;
        while (next_[before] < n)
            before = next_[before];
        next_[n] = next_[before];
        next_[before] = n;
    }
}

bool PointCells::Remove(std::uint64_t key, std::uint32_t n)
{
    if (slots_.empty())
        return false;
    Slot& slot = slots_[SlotOf(key)];
    if (slot.first == None || slot.first == Emptied)
        return false;
    if (slot.first == n)
    {
        // If n was the only point its link is None and the slot becomes Emptied; used_ stays,
        // because the slot still takes up room in the search.
        slot.first = next_[n];
        if (slot.first == None)
            slot.first = slot.last = Emptied;
        return true;
    }
    std::uint32_t before = slot.first;
    while (next_[before] != None && next_[before] != n)
        before = next_[before];
    if (next_[before] != n)
        return false;
    // Taking out the last point makes its predecessor the last, or later additions would be linked
    // behind a point no longer in the chain.
    next_[before] = next_[n];
    if (slot.last == n)
        slot.last = before;
    return true;
}
